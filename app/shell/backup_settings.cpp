// backup_settings.cpp: the Backup and Restore pages' settings blobs, their folder lists, backup
// paths and the clock they stamp with.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "astro/time_scales.h"
#include "shell/data_manager.h"
#include "shell/shell_seams.h"
#include "store/settings_store.h"
#include "ui/file_pickers.h"

// Rewrites path in place. Each backslash becomes a slash and drops any slashes or backslashes
// straight after it, and then one trailing slash is removed: "C:\data\" becomes "C:/data" and
// "C:\" becomes "C:". The text never grows, so the buffer's own size is enough. Always returns 1.
int NormalizeBackupPath(char* path) {
  char* out = path;
  for (const char* in = path; *in;) {
    if (*in == '\\') {
      *out++ = '/';
      while (*in == '\\' || *in == '/') in++;
    } else {
      *out++ = *in++;
    }
  }
  *out = '\0';
  if (out > path && out[-1] == '/') out[-1] = '\0';
  return 1;
}

// A stored blob is kept, with its folder count set to 0 when it lies outside 0..kBackupFolderSlots
// and each folder forced to end in a zero. Without a stored blob, every category except image
// files is on, reminder is 1 (seven days in Due), and defaultFolder is the only folder.
BackupSettings ReadBackupSettings(const char* defaultFolder) {
  BackupSettings s;
  if (ReadSettingsBlob(&s, sizeof s, kBackupSettingsKey)) {
    if (s.folderCount < 0 || s.folderCount > kBackupFolderSlots) s.folderCount = 0;
    for (auto& folder : s.folders) folder[sizeof folder - 1] = '\0';
    return s;
  }
  std::memset(&s, 0, sizeof s);
  s.backupLogs = s.backupLists = s.backupNotes = s.backupLinks = s.backupImageLinks = s.backupSupp =
      s.backupPreferences = 1;
  std::snprintf(s.folders[0], sizeof s.folders[0], "%s", defaultFolder);
  s.folderCount = 1;
  s.reminder = 1;
  return s;
}

// Checks a stored blob the same way as ReadBackupSettings, and also resets a column count outside
// 0..4. Without a stored blob, everything is zero except the single folder "C:\".
RestoreSettings ReadRestoreSettings() {
  RestoreSettings s;
  if (ReadSettingsBlob(&s, sizeof s, kRestoreSettingsKey)) {
    if (s.folderCount < 0 || s.folderCount > kBackupFolderSlots) s.folderCount = 0;
    if (s.columnCount < 0 || s.columnCount > 4) s.columnCount = 0;
    for (auto& folder : s.folders) folder[sizeof folder - 1] = '\0';
    return s;
  }
  std::memset(&s, 0, sizeof s);
  std::snprintf(s.folders[0], sizeof s.folders[0], "%s", "C:\\");
  s.folderCount = 1;
  return s;
}

// Takes the current UT from the shellSeams clock, with minutes, seconds and milliseconds folded
// into fractional hours; 18:30:00.000 gives 18.5.
double ClockJulianDay() {
  SYSTEMTIME now;
  shellSeams.universalTime(&now);
  AstroTime t = {};
  SetTimeFromDate(&t, nullptr, now.wMonth, now.wDay, now.wYear,
                  now.wHour + now.wMinute / 60.0 + (now.wSecond + now.wMilliseconds / 1000.0) / 3600.0, kHoursAreUT);
  return t.julianDay;
}

void FillFolderList(HWND list, const char (*folders)[256], int32_t count, int32_t selected) {
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count && i < kBackupFolderSlots; i++)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folders[i]));
  // The selection falls back to 0 when selected lies outside 0..count-1.
  SendMessageA(list, CB_SETCURSEL, selected >= 0 && selected < count ? selected : 0, 0);
}

// Returns 0 when no folder is chosen. Otherwise the folder is put at the top and selected, and
// when the list then holds more than kBackupFolderSlots entries the last one is deleted.
int BrowseIntoFolderList(HWND page, HWND list, int normalize) {
  char folder[MAX_PATH] = "";
  if (!BrowseForFolder(page, "Select Back Up Folder", folder)) return 0;
  if (normalize) NormalizeBackupPath(folder);
  SendMessageA(list, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(folder));
  SendMessageA(list, CB_SETCURSEL, 0, 0);
  if (SendMessageA(list, CB_GETCOUNT, 0, 0) > kBackupFolderSlots)
    SendMessageA(list, CB_DELETESTRING, kBackupFolderSlots, 0);
  return 1;
}

void ReadFolderList(HWND list, char (*folders)[256], int32_t* count, int32_t* selected) {
  // Zeroed first, so that unused slots and entries too long for 256 bytes stay empty strings.
  std::memset(folders, 0, sizeof(char[256]) * kBackupFolderSlots);
  int n = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
  if (n < 0) n = 0;
  if (n > kBackupFolderSlots) n = kBackupFolderSlots;
  for (int i = 0; i < n; i++) {
    if (SendMessageA(list, CB_GETLBTEXTLEN, i, 0) < 256)
      SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(folders[i]));
  }
  *count = n;
  // With no selection (a negative result) the index stored is 0.
  const int sel = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
  *selected = sel < 0 ? 0 : sel;
}

// out stays empty when nothing is selected or the text would not fit in size; the result is then
// normalized.
void ChosenBackupFolder(HWND list, char* out, size_t size) {
  out[0] = '\0';
  const int sel = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
  if (sel >= 0 && SendMessageA(list, CB_GETLBTEXTLEN, sel, 0) < static_cast<LRESULT>(size))
    SendMessageA(list, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(out));
  NormalizeBackupPath(out);
}
