// data_copy.cpp: the copy and deletion of the data of an install level.
#include "ui/data_copy.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "astro/resource_strings.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"

// Every function here reads this state: CopyDataFile fails without a buffer, ticks occur only for
// a positive progressStep, and every path is built from the two roots.
DataCopyState dataCopy;

namespace {

// Level 2 makes one folder below ref/gsc for each of these 24 names, 12 starting with N and 12
// with S.
constexpr const char* kGscRegions[24] = {"N0000", "N0730", "N1500", "N2230", "N3000", "N3730", "N4500", "N5230",
                                         "N6000", "N6730", "N7500", "N8230", "S0000", "S0730", "S1500", "S2230",
                                         "S3000", "S3730", "S4500", "S5230", "S6000", "S6730", "S7500", "S8230"};
// The catalogues that stay on the disk at every level (the chart data) are not deleted.
constexpr int kKeptCatalogs[9] = {36, 38, 41, 44, 45, 46, 47, 55, 59};
// Codes 0 to 69 are checked; the 9 kept codes are all in that range, which leaves 61 catalogue
// files per level.
constexpr int kLevelCatalogCodes = 70;
constexpr const char* kReferenceFolder = "ref";

// One folder of a level, relative to the roots: `copy` when its files are copied (else it is
// only made, as the parent of the folders that follow it).
struct LevelFolder {
  std::string path;
  bool copy;
};

// Each parent folder comes before its children, and RemoveLevelData depends on that order. Level 1
// gives 17 entries, level 2 gives 50, and any other level gives none.
std::vector<LevelFolder> LevelFolders(int level) {
  std::vector<LevelFolder> folders;
  char name[32];
  if (level == 1) {
    folders.push_back({"ss/elements", true});
    folders.push_back({kReferenceFolder, true});
    folders.push_back({"map/mag10", false});
    for (int i = 0; i < 14; ++i) {
      std::snprintf(name, sizeof name, "map/mag10/db%02d", i);
      folders.push_back({name, true});
    }
  } else if (level == 2) {
    folders.push_back({"ref/gsc", true});
    for (const char* region : kGscRegions) folders.push_back({std::string("ref/gsc/") + region, true});
    folders.push_back({"map/mag15", false});
    for (int i = 0; i < 24; ++i) {
      std::snprintf(name, sizeof name, "map/mag15/db%02d", i);
      folders.push_back({name, true});
    }
  }
  return folders;
}

std::string Below(const char* root, const std::string& path) { return std::string(root) + "/" + path; }

bool IsBeneath(const std::string& path, const std::string& parent) {
  // "ref/gsc/N0000" is beneath "ref/gsc", but "refx" is not beneath "ref": the next character must
  // be '/'.
  return path.size() > parent.size() && path.compare(0, parent.size(), parent) == 0 && path[parent.size()] == '/';
}

int CollectFile(const char* name, int isDir, void* ctx) {
  // Only plain files are collected; sub-folders are neither copied nor deleted through this list.
  if (!isDir) static_cast<std::vector<std::string>*>(ctx)->push_back(name);
  return 0;
}

// The files (not sub-folders) of a folder, listed before anything is copied or deleted in it.
// false when the folder cannot be read.
bool ListFiles(const std::string& folder, std::vector<std::string>* files) {
  // A negative listing result means the folder cannot be read; an empty folder still returns true.
  return PlatformListDirectory(folder.c_str(), "*", CollectFile, files) >= 0;
}

// The catalogue files of a level's reference folder that RemoveLevelData deletes.
std::vector<std::string> LevelCatalogFiles() {
  std::vector<std::string> files;
  for (int code = 0; code < kLevelCatalogCodes; ++code) {
    bool kept = false;
    for (int k : kKeptCatalogs) kept = kept || k == code;
    if (!kept)
      files.push_back(Below(dataCopy.destinationRoot, std::string(kReferenceFolder) + "/") + GetCatalogFileStem(code) +
                      ".bin");
  }
  return files;
}

void Count(int64_t n, CopyTick tick) {
  if (dataCopy.progressStep <= 0) return;
  dataCopy.sinceTick += n;
  // Example: with a step of 1000, a count of 900 plus 2500 gives 3400, which produces three ticks
  // and leaves 400.
  while (dataCopy.sinceTick >= dataCopy.progressStep) {
    dataCopy.sinceTick -= dataCopy.progressStep;
    if (tick) tick();
  }
}

int DeleteIfThere(const std::string& path, CopyTick tick) {
  Count(1, tick);
  // Every file counts one step, even one that is missing, and a missing file counts as deleted.
  return !PlatformFileExists(path.c_str()) || PlatformDeleteFile(path.c_str());
}

int DeleteCatalogFiles(int force, CopyTick tick) {
  for (const std::string& file : LevelCatalogFiles())
    if (!DeleteIfThere(file, tick) && !force) return 0;
  return 1;
}

}  // namespace

int AllocateCopyBuffer() {
  if (!dataCopy.buffer) dataCopy.buffer = static_cast<char*>(std::malloc(kCopyBlockBytes + 1));
  return dataCopy.buffer != nullptr;
}

void FreeCopyBuffer() {
  std::free(dataCopy.buffer);
  dataCopy.buffer = nullptr;
}

void SetProgressStep(int64_t step) {
  dataCopy.progressStep = step;
  dataCopy.sinceTick = 0;
}

void SetCopyAbort(int flag) { dataCopy.abort = flag; }
int GetCopyAbort() { return dataCopy.abort; }

int CopyDataFile(const char* source, const char* destination, CopyTick tick) {
  // The abort flag is checked before any I/O, so an aborted run skips each remaining file at once.
  if (GetCopyAbort()) return 0;
  const int64_t size = PlatformFileSize(source);
  // A missing or empty source fails; it is never taken as copied.
  if (size <= 0) return 0;
  // Only the size is compared. A destination of equal size is skipped but still counts its bytes
  // towards progress.
  if (PlatformFileSize(destination) == size) {
    Count(size, tick);  // already there, whole
    return 1;
  }
  if (!dataCopy.buffer) return 0;
  FILE* in = PlatformFileOpen(source, "rb");
  if (!in) return 0;
  AtomicFile out;
  if (!BeginAtomicFile(&out, destination)) {
    std::fclose(in);
    return 0;
  }
  for (int64_t done = 0; done < size;) {
    // Example: 2,500,000 bytes are read as 1,024,000, then 1,024,000, then 452,000.
    const size_t want = (size_t)(size - done < kCopyBlockBytes ? size - done : kCopyBlockBytes);
    const size_t got = std::fread(dataCopy.buffer, 1, want, in);
    // A short read, a failed write or an abort between blocks discards the temporary twin, so the
    // destination is never left half-written.
    if (got != want || !AtomicFileWrite(&out, dataCopy.buffer, got) || GetCopyAbort()) {
      std::fclose(in);
      AbandonAtomicFile(&out);
      return 0;
    }
    done += (int64_t)got;
    Count((int64_t)got, tick);
  }
  std::fclose(in);
  if (!CommitAtomicFile(&out)) return 0;
  // Only files actually written add to copiedBytes; skipped ones do not.
  dataCopy.copiedBytes += size;
  return 1;
}

int CopyDataFolder(const char* source, const char* destination, CopyTick tick) {
  std::vector<std::string> files;
  if (!ListFiles(source, &files)) return 0;
  for (const std::string& name : files) {
    const std::string from = std::string(source) + "/" + name;
    const std::string to = std::string(destination) + "/" + name;
    if (!CopyDataFile(from.c_str(), to.c_str(), tick)) return 0;
  }
  return 1;
}

int DeleteDataFolder(const char* folder, CopyTick tick) {
  // A folder that is not there counts as deleted.
  if (!PlatformIsDirectory(folder)) return 1;
  std::vector<std::string> files;
  if (!ListFiles(folder, &files)) return 0;
  for (const std::string& name : files)
    if (!DeleteIfThere(std::string(folder) + "/" + name, tick)) return 0;
  return PlatformRemoveDirectory(folder);
}

int InstallLevelData(int level, CopyTick tick) {
  const std::vector<LevelFolder> folders = LevelFolders(level);
  // Only levels 1 and 2 have folders, so any other level fails at once.
  if (folders.empty()) return 0;
  for (const LevelFolder& f : folders) {
    const std::string to = Below(dataCopy.destinationRoot, f.path);
    // The folder is made even when it is not copied, or when the source lacks it, so its children
    // can be created below it.
    if (!EnsureFolder(to.c_str())) return 0;
    // A folder the CD does not carry (this data set has no Guide Star Catalog tree) has nothing
    // to copy; its readers find no files there, as on the CD.
    const std::string from = Below(dataCopy.sourceRoot, f.path);
    if (f.copy && PlatformIsDirectory(from.c_str()) && !CopyDataFolder(from.c_str(), to.c_str(), tick)) return 0;
  }
  return 1;
}

int RemoveLevelData(int level, int force, CopyTick tick) {
  const std::vector<LevelFolder> folders = LevelFolders(level);
  if (folders.empty()) return 0;
  // Each folder goes after the folders beneath it, which follow it in the list.
  const std::string* parent = nullptr;
  for (size_t i = 0; i < folders.size(); ++i) {
    const std::string& path = folders[i].path;
    int ok = 1;
    if (i + 1 < folders.size() && IsBeneath(folders[i + 1].path, path))
      parent = &path;
    else if (path == kReferenceFolder)
      ok = DeleteCatalogFiles(force, tick);
    else
      ok = DeleteDataFolder(Below(dataCopy.destinationRoot, path).c_str(), tick);
    if (!ok && !force) return 0;
    // The pending parent is deleted once the next entry is no longer beneath it, or when the list
    // ends.
    if (parent && (i + 1 == folders.size() || !IsBeneath(folders[i + 1].path, *parent))) {
      ok = DeleteDataFolder(Below(dataCopy.destinationRoot, *parent).c_str(), tick);
      parent = nullptr;
      if (!ok && !force) return 0;
    }
  }
  return 1;
}

int64_t LevelDataBytes(int level) {
  int64_t bytes = 0;
  for (const LevelFolder& f : LevelFolders(level)) {
    if (!f.copy) continue;
    const std::string from = Below(dataCopy.sourceRoot, f.path);
    std::vector<std::string> files;
    // An unreadable or missing source folder adds no bytes, since the listing result is not
    // checked.
    ListFiles(from, &files);
    for (const std::string& name : files) {
      const int64_t size = PlatformFileSize((from + "/" + name).c_str());
      if (size > 0) bytes += size;
    }
  }
  return bytes;
}

int64_t LevelDataFiles(int level) {
  int64_t count = 0;
  for (const LevelFolder& f : LevelFolders(level)) {
    // For ref, only the catalogue files present are counted, the same files DeleteCatalogFiles
    // deletes.
    if (f.path == kReferenceFolder) {
      for (const std::string& file : LevelCatalogFiles()) count += PlatformFileExists(file.c_str());
      continue;
    }
    std::vector<std::string> files;
    // Destination files are counted in every folder, including parents that are not copied.
    ListFiles(Below(dataCopy.destinationRoot, f.path), &files);
    count += (int64_t)files.size();
  }
  return count;
}
