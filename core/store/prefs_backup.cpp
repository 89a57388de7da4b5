// prefs_backup.cpp: the preferences' dated backup and its restore with a bounded roll-back.
#include "store/prefs_backup.h"

#include "platform/platform.h"
#include "platform/file_helpers.h"
#include "store/folder_listing.h"
#include "store/settings_store.h"
#include "store/store_backup.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr const char* kSafetyFolder = "tmp/prefs";
constexpr int kBackupSettingsKey = 49;
constexpr int kBackupSettingsLength = 1305;

constexpr const char* kPreferenceFiles[] = {"dds.bin", "instr.bin",    "observer.bin", "loc.bin",           "eyep.bin",
                                            "ms.bin",  "scenario.bin", "charts.bin",   "schemeregistry.bin"};

std::string Join(const char* folder, const std::string& name) { return std::string(folder) + "/" + name; }

int CopyNamed(const char* fromFolder, const char* toFolder, const std::string& name) {
  return CopyFileChunked(Join(fromFolder, name).c_str(), Join(toFolder, name).c_str());
}

// Deletes user/<name> and copies <folder>/<name> in its place (1, 2 nothing to copy, 0 failed).
int ReplaceUserFile(const char* folder, const std::string& name) {
  std::string live = Join("user", name);
  if (PlatformFileExists(live.c_str()) && !PlatformDeleteFile(live.c_str())) return 0;
  return CopyNamed(folder, "user", name);
}

// The names of the *.dat files of a folder (none when it cannot be read).
std::vector<std::string> DatFiles(const char* folder) { return ListPlainFiles(folder, "*.dat"); }

// Copies the nine files and every *.dat from user/ into `folder`: 1, or 0 at the first failure.
int CopyPreferencesOut(const char* folder) {
  for (const char* name : kPreferenceFiles)
    if (CopyNamed("user", folder, name) == 0) return 0;
  for (const std::string& name : DatFiles("user"))
    if (CopyNamed("user", folder, name) == 0) return 0;
  return 1;
}

// One run of the roll-back: 1 when every saved file is back.
int RollBackOnce(const std::vector<std::string>& backupDats) {
  for (const char* name : kPreferenceFiles)
    if (ReplaceUserFile(kSafetyFolder, name) == 0) return 0;
  for (const std::string& name : backupDats) {
    if (!PlatformFileExists(Join(kSafetyFolder, name).c_str())) continue;  // not saved
    if (ReplaceUserFile(kSafetyFolder, name) == 0) return 0;
  }
  return 1;
}
}  // namespace

int BackupPreferences(const char* folder, const char* date) {
  char prefs[300];
  int begun = BeginStoreBackup(folder, date, "/prefs", prefs, sizeof prefs);
  if (begun != 1) return begun;
  // The backup settings are read before the copy and written back after it, so the settings
  // store in use keeps them as they were when the backup began.
  char settings[kBackupSettingsLength];
  int haveSettings = ReadSettingsBlob(settings, kBackupSettingsLength, kBackupSettingsKey) == 1;
  if (!CopyPreferencesOut(prefs)) return 0;
  std::string horizons = Join(prefs, "horizons");
  if (!EnsureFolder(horizons.c_str())) return 0;
  if (PlatformIsDirectory("user/horizons") && !CopyFolderFiles("user/horizons", horizons.c_str())) return 0;
  if (haveSettings) WriteSettingsBlob(settings, kBackupSettingsLength, kBackupSettingsKey);
  return 1;
}

int RestorePreferences(const char* folder, const char* date) {
  char prefs[300];
  if (!StoreBackupPath(folder, date, "/prefs", prefs, sizeof prefs) || !PlatformIsDirectory(prefs)) return 0;
  if (!ResetSafetyFolder(kSafetyFolder)) return 0;
  if (!CopyPreferencesOut(kSafetyFolder)) return 0;  // nothing changed yet

  std::vector<std::string> backupDats = DatFiles(prefs);
  int failed = 0;
  for (const char* name : kPreferenceFiles)
    if (ReplaceUserFile(prefs, name) == 0) {
      failed = 1;
      break;
    }
  for (size_t i = 0; !failed && i < backupDats.size(); ++i)
    if (ReplaceUserFile(prefs, backupDats[i]) == 0) failed = 1;

  if (failed) {
    for (int attempt = 0; attempt < kPrefsRollBackAttempts; ++attempt)
      if (RollBackOnce(backupDats)) {
        RemovePrefsTempFolder();
        return 0;
      }
    return 0;  // tmp/prefs keeps the saved files
  }
  std::string horizons = Join(prefs, "horizons");
  if (PlatformIsDirectory(horizons.c_str())) {
    if (!EnsureFolder("user/horizons") || !CopyFolderFiles(horizons.c_str(), "user/horizons")) return 0;
  }
  RemovePrefsTempFolder();
  return 1;
}

void RemovePrefsTempFolder() {
  if (PathExists(kSafetyFolder)) RemoveFolderTree(kSafetyFolder);
}
