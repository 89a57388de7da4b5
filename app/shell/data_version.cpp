/*
 * Decides at start-up whether the user's data must go through the updater. A readable key 33 at or
 * above the current marker skips it. Otherwise updater.exe runs, and key 33 is rewritten only when
 * a store already existed and the updater returned 0.
 */
#include "shell/data_version.h"

#include <windows.h>

#include <cstdio>

#include "shell/shell_seams.h"
#include "store/settings_store.h"

// Fields are compared in order, so a later field matters only on a tie. For example, 2.2'g'
// against 2.2'h' gives -1 from the letter alone.
int CompareDataVersion(const DataVersionMarker& a, const DataVersionMarker& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.letter != b.letter) return a.letter < b.letter ? -1 : 1;
  return 0;
}

long CheckDataVersion(const char* programFolder) {
  const bool hasStore = HasSettingsStore() != 0;
  if (hasStore) {
    DataVersionMarker stored = {};
    if (ReadSettingsBlob(&stored, sizeof stored, kDataVersionKey) &&
        CompareDataVersion(stored, kCurrentDataVersion) >= 0)
      return 0;
  }
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "%s\\updater.exe", programFolder);
  const long code = shellSeams.runAndWait(path, nullptr);
  // Without a store the main window's creation makes one and writes the marker.
  if (hasStore && code == 0) WriteSettingsBlob(&kCurrentDataVersion, sizeof kCurrentDataVersion, kDataVersionKey);
  return code;
}
