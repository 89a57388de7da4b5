// store_backup.cpp: dated backup folders and the safety folder of a restore.
#include "store/store_backup.h"

#include "platform/platform.h"
#include "platform/file_helpers.h"

#include <cstdio>

int StoreBackupPath(const char* folder, const char* date, const char* subFolder, char* out, size_t size) {
  if (!folder || !date || !out || size == 0) return 0;
  int n = snprintf(out, size, "%s/kelvaron backup %s%s", folder, date, subFolder ? subFolder : "");
  return n >= 0 && (size_t)n < size ? 1 : 0;
}

int BeginStoreBackup(const char* folder, const char* date, const char* subFolder, char* out, size_t size) {
  char root[260];
  if (!StoreBackupPath(folder, date, "", root, sizeof root) || !StoreBackupPath(folder, date, subFolder, out, size))
    return 0;
  if (!EnsureFolder(folder) || !EnsureFolder(root)) return 0;
  if (PathExists(out)) return 2;
  return EnsureFolder(out);
}

int ResetSafetyFolder(const char* safetyFolder) {
  if (!safetyFolder || !EnsureFolder("tmp")) return 0;
  if (PathExists(safetyFolder)) RemoveFolderTree(safetyFolder);
  return !PathExists(safetyFolder) && EnsureFolder(safetyFolder) ? 1 : 0;
}
