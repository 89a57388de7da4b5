// supp_backup.cpp: the supplementary database's dated backup and its restore with roll-back.
#include "store/supp_backup.h"

#include "platform/platform.h"
#include "platform/file_helpers.h"
#include "store/store_backup.h"

#include <cstdio>

namespace {
constexpr const char* kSafetyFolder = "tmp/supp";

// The data files in the order of the backup copy.
constexpr const char* kBackupOrder[] = {"stellar.bin", "mp.bin", "comet.bin", "uds.bin"};
// The order in which a restore copies the backup's files in.
constexpr const char* kRestoreOrder[] = {"stellar.bin", "uds.bin", "comet.bin", "mp.bin"};
// Every file of the four stores, indexes first, that a restore clears before copying.
constexpr const char* kLiveFiles[] = {"us_alpha.bin", "us_pid.bin", "stellar.bin", "uds_alpha.bin",
                                      "uds_pid.bin",  "uds.bin",    "mpid.bin",    "mp_alpha.bin",
                                      "mpn.bin",      "mp.bin",     "comet.bin"};

int CopyNamed(const char* fromFolder, const char* toFolder, const char* name) {
  char from[300], to[300];
  if (snprintf(from, sizeof from, "%s/%s", fromFolder, name) >= (int)sizeof from ||
      snprintf(to, sizeof to, "%s/%s", toFolder, name) >= (int)sizeof to)
    return 0;
  return CopyFileChunked(from, to);
}

void DeleteUserFile(const char* name) {
  char path[64];
  snprintf(path, sizeof path, "user/%s", name);
  if (PlatformFileExists(path)) PlatformDeleteFile(path);
}
}  // namespace

int BackupSuppDatabase(const char* folder, const char* date) {
  char supp[300];
  int begun = BeginStoreBackup(folder, date, "/supp", supp, sizeof supp);
  if (begun != 1) return begun;
  for (const char* name : kBackupOrder)
    if (CopyNamed("user", supp, name) == 0) return 0;
  return 1;
}

int RestoreSuppDatabase(const char* folder, const char* date) {
  char supp[300];
  if (!StoreBackupPath(folder, date, "/supp", supp, sizeof supp) || !PlatformIsDirectory(supp)) return 0;
  if (!ResetSafetyFolder(kSafetyFolder)) return 0;
  for (const char* name : kBackupOrder)
    if (CopyNamed("user", kSafetyFolder, name) == 0) return 0;  // nothing changed yet

  for (const char* name : kLiveFiles) DeleteUserFile(name);
  int failed = 0;
  for (const char* name : kRestoreOrder)
    if (CopyNamed(supp, "user", name) == 0) {
      failed = 1;
      break;
    }
  if (!failed) {
    RemoveSuppSafetyCopy();
    return 1;
  }
  // Put the previous data files back. A store that had no file before has none afterwards,
  // so the half-copied one is removed first.
  for (const char* name : kBackupOrder) {
    DeleteUserFile(name);
    char saved[64];
    snprintf(saved, sizeof saved, "%s/%s", kSafetyFolder, name);
    if (PlatformFileExists(saved) && CopyNamed(kSafetyFolder, "user", name) == 0) return 0;  // keep tmp/supp
  }
  RemoveSuppSafetyCopy();
  return 0;
}

void RemoveSuppSafetyCopy() {
  if (PathExists(kSafetyFolder)) RemoveFolderTree(kSafetyFolder);
}
