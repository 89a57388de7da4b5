// list_backup.cpp: the list folder's dated backup and its restore with roll-back.
#include "store/list_exchange.h"

#include "platform/platform.h"
#include "platform/file_helpers.h"
#include "store/folder_listing.h"
#include "store/store_backup.h"

#include <string>
#include <vector>

namespace {
constexpr const char* kSafetyFolder = "tmp/lists";
}  // namespace

int BackupLists(const char* folder, const char* date) {
  char lists[300];
  int begun = BeginStoreBackup(folder, date, "/lists21", lists, sizeof lists);
  if (begun != 1) return begun;
  return !PlatformIsDirectory(kListFolder) || CopyFolderFiles(kListFolder, lists) ? 1 : 0;
}

int RestoreLists(const char* folder, const char* date) {
  ClearListRestoreFolder();
  char backup[300];
  if (!StoreBackupPath(folder, date, "/lists21", backup, sizeof backup)) return 0;
  if (!PlatformIsDirectory(backup) &&
      (!StoreBackupPath(folder, date, "/lists", backup, sizeof backup) || !PlatformIsDirectory(backup)))
    return 0;
  if (!ResetSafetyFolder(kSafetyFolder) || !EnsureFolder(kListFolder)) return 0;
  if (!CopyFolderFiles(kListFolder, kSafetyFolder)) {
    ClearListRestoreFolder();
    return 0;
  }
  // The files saved are the ones to delete (empty files are neither saved nor deleted).
  int ok = 1;
  for (const std::string& name : ListPlainFiles(kSafetyFolder, "*"))
    if (ok) ok = PlatformDeleteFile((std::string(kListFolder) + "/" + name).c_str());
  if (ok) ok = CopyFolderFiles(backup, kListFolder);
  if (ok) {
    ClearListRestoreFolder();
    return 1;
  }
  if (!CopyFolderFiles(kSafetyFolder, kListFolder)) return 0;  // tmp/lists keeps the saved files
  ClearListRestoreFolder();
  return 0;
}

void ClearListRestoreFolder() {
  if (PathExists(kSafetyFolder)) RemoveFolderTree(kSafetyFolder);
}
