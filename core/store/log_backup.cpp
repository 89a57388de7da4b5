// log_backup.cpp: the observing log's dated backup and its restore, which adds every saved
// entry and note again so that numbers, lists and indexes are rebuilt.
#include "store/log_exchange.h"

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/file_helpers.h"
#include "store/folder_listing.h"
#include "store/store_backup.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr const char* kTempLog = "tmp/log";

std::string Join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::vector<std::string> Files(const std::string& folder, const char* pattern) {
  return ListPlainFiles(folder.c_str(), pattern);
}

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// The sub-folders of user/log that hold saved files: thirteen class folders, "misc", then the
// six index folders.
std::vector<std::string> ClassFolders() {
  std::vector<std::string> names;
  char name[kLogClassFolderNameSize];
  for (int c = 0; c < kLogClassCount; ++c)
    if (GetLogClassFolderName(c, name)) names.push_back(name);
  return names;
}
std::vector<std::string> IndexFolders() {
  std::vector<std::string> names;
  for (int k = 0; k < kLogIndexKinds; ++k) names.push_back(LogIndexFolderName(k));
  return names;
}

// Copies the *.bin files of `from` into `to` (lower-cased names when asked), leaving out the
// names in `skip`. 1, 0 at the first failing copy.
int CopyBinFiles(const std::string& from, const std::string& to, bool lower, std::vector<std::string> skip) {
  if (!EnsureFolder(to.c_str())) return 0;
  for (const std::string& name : Files(from, "*.bin")) {
    bool skipped = false;
    for (const std::string& s : skip) skipped = skipped || CompareNoCase(name.c_str(), s.c_str()) == 0;
    if (skipped) continue;
    if (CopyFileChunked(Join(from, name).c_str(), Join(to, lower ? Lower(name) : name).c_str()) == 0) return 0;
  }
  return 1;
}

// Copies every plain file of user/log/<sub> into <to>/<sub>. 1/0.
int SaveFolder(const std::string& sub, const std::string& to) {
  std::string from = Join(kLogFolder, sub), dest = Join(to, sub);
  if (!EnsureFolder(dest.c_str())) return 0;
  return !PlatformIsDirectory(from.c_str()) || CopyFolderFiles(from.c_str(), dest.c_str());
}

// Deletes every plain file of user/log/<sub>. 1/0.
int ClearFolder(const std::string& sub) {
  std::string folder = Join(kLogFolder, sub);
  for (const std::string& name : Files(folder, "*"))
    if (!PlatformDeleteFile(Join(folder, name).c_str())) return 0;
  return 1;
}

// The saved files of tmp/log back into user/log. 1/0.
int RollBack() {
  std::vector<std::string> folders = ClassFolders();
  folders.push_back("misc");
  for (const std::string& f : IndexFolders()) folders.push_back(f);
  for (const std::string& sub : folders) {
    std::string saved = Join(kTempLog, sub), live = Join(kLogFolder, sub);
    if (!PlatformIsDirectory(saved.c_str())) continue;
    if (!EnsureFolder(live.c_str()) || !CopyFolderFiles(saved.c_str(), live.c_str())) return 0;
  }
  return 1;
}

// Re-adds the saved entries of one class folder of the backup. 1 or a LogRestoreResult.
int AddSavedEntries(int logClass, const std::string& backupFolder) {
  if (!CreateLogClassFiles(logClass)) return kLogRestoreAddEntry;
  for (const std::string& name : Files(backupFolder, "*.bin")) {
    if (CompareNoCase(name.c_str(), "pid.bin") == 0) continue;
    FILE* f = PlatformFileOpen(Join(backupFolder, name).c_str(), "rb");
    if (!f) return kLogRestoreOpenEntry;
    LogEntry entry;
    char* comment = nullptr;
    int read = ReadLogEntryFile(f, &entry, &comment, 1, 0);
    PlatformFileClose(f);
    if (!read) return kLogRestoreReadEntry;
    // Every entry that names an object comes back, also those of the objects whose id is 0
    // (the Sun, the first constellation) and that carry no comment.
    int32_t added = entry.source != 0 ? AddLogEntry(&entry, comment) : 0;
    std::free(comment);
    if (added < 0) return kLogRestoreAddEntry;
  }
  return 1;
}

// Re-adds the saved notes. 1 or a LogRestoreResult.
int AddSavedNotes(const std::string& backupFolder) {
  for (const std::string& name : Files(backupFolder, "*.bin")) {
    FILE* f = PlatformFileOpen(Join(backupFolder, name).c_str(), "rb");
    if (!f) return kLogRestoreOpenNote;
    LogNoteHeader header;
    char* text = nullptr;
    int read = ReadLogNote(f, &header, &text);
    PlatformFileClose(f);
    if (!read) return kLogRestoreReadNote;
    int added = AddLogNote(header.name, text);
    std::free(text);
    if (added == 0) return kLogRestoreAddNote;
  }
  return 1;
}

// Steps 3 to 6 of the restore, after the safety copy: 1 or a LogRestoreResult.
int ReplaceLog(const std::string& logs) {
  std::vector<std::string> classes = ClassFolders();
  for (const std::string& sub : classes)
    if (!ClearFolder(sub)) return kLogRestoreClearClasses;
  if (!ClearFolder("misc")) return kLogRestoreClearClasses;
  for (const std::string& sub : IndexFolders())
    if (!ClearFolder(sub)) return kLogRestoreClearIndexes;
  for (int c = 0; c < (int)classes.size(); ++c) {
    int r = AddSavedEntries(c, Join(logs, classes[c]));
    if (r != 1) return r;
  }
  int r = AddSavedNotes(Join(logs, "misc"));
  if (r != 1) return r;
  for (const std::string& sub : IndexFolders()) {
    std::string from = Join(logs, sub);
    if (PlatformIsDirectory(from.c_str()) && !CopyBinFiles(from, Join(kLogFolder, sub), false, {}))
      return kLogRestoreCopyComments;
  }
  CopyFileChunked(Join(logs, "registry.bin").c_str(), kLogRegistryPath);
  return 1;
}
}  // namespace

int BackupObservingLog(const char* folder, const char* date) {
  char logs[300];
  int begun = BeginStoreBackup(folder, date, "/logs", logs, sizeof logs);
  if (begun != 1) return begun;
  for (const std::string& sub : ClassFolders())
    if (!CopyBinFiles(Join(kLogFolder, sub), Join(logs, sub), true, {"pid.bin"})) return 0;
  if (!CopyBinFiles(Join(kLogFolder, "misc"), Join(logs, "misc"), true, {"index.bin", "pid.bin"})) return 0;
  for (const std::string& sub : IndexFolders())
    if (!CopyBinFiles(Join(kLogFolder, sub), Join(logs, sub), false, {})) return 0;
  CopyFileChunked(kLogRegistryPath, Join(logs, "registry.bin").c_str());
  return 1;
}

int RestoreObservingLog(const char* folder, const char* date) {
  RemoveLogTempFolder();
  char logs[300];
  if (!StoreBackupPath(folder, date, "/logs", logs, sizeof logs) || !PlatformIsDirectory(logs))
    return kLogRestoreNoBackup;
  if (!ResetSafetyFolder(kTempLog)) return kLogRestoreSaveClasses;
  int code = 1;
  for (const std::string& sub : ClassFolders())
    if (code == 1 && !SaveFolder(sub, kTempLog)) code = kLogRestoreSaveClasses;
  if (code == 1 && !SaveFolder("misc", kTempLog)) code = kLogRestoreSaveMisc;
  for (const std::string& sub : IndexFolders())
    if (code == 1 && !SaveFolder(sub, kTempLog)) code = kLogRestoreSaveIndexes;
  if (code != 1) {
    RemoveLogTempFolder();
    return code;
  }
  code = ReplaceLog(logs);
  if (code == 1) return kLogRestored;  // the safety copy stays until the next restore
  if (!RollBack()) return kLogRestoreRollBackFailed;
  RemoveLogTempFolder();
  return code;
}

void RemoveLogTempFolder() {
  if (PathExists(kTempLog)) RemoveFolderTree(kTempLog);
}
