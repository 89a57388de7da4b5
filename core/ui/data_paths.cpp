// data_paths.cpp: reading and writing "kelvaron.ini" and finding the data CD.
#include "ui/data_paths.h"

#include <cstdio>
#include <cstring>

#include "astro/series_files.h"
#include "catalog/catalog_files.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"

namespace {

constexpr const char* kGroupFolders[3] = {"/ref/", "/map/", "/ss/"};
constexpr int kGroupTiers[3] = {3, 3, 2};

// The next line of `f` without its line end ("\n", or "\r\n" from an editor). 1, or 0 at the end
// of the file or for a line that does not fit kIniLineSize with its line feed.
int ReadIniLine(FILE* f, char line[kIniLineSize]) {
  if (!std::fgets(line, kIniLineSize, f)) return 0;
  size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] == '\n')
    line[--n] = 0;
  else if (!std::feof(f))
    return 0;  // longer than a line may be
  if (n > 0 && line[n - 1] == '\r') line[--n] = 0;
  return 1;
}

// Copies the eight lines of `from` to `to`, each with a line feed, in one replacement of `to`.
int CopyIniLines(const char* from, const char* to) {
  FILE* in = PlatformFileOpen(from, "rb");
  if (!in) return 0;
  AtomicFile out;
  if (!BeginAtomicFile(&out, to)) {
    std::fclose(in);
    return 0;
  }
  int copied = 0;
  char line[kIniLineSize + 1];
  while (copied < kIniLineCount && ReadIniLine(in, line)) {
    std::strcat(line, "\n");
    if (!AtomicFileWrite(&out, line, std::strlen(line))) break;
    ++copied;
  }
  std::fclose(in);
  if (copied != kIniLineCount) {
    AbandonAtomicFile(&out);
    return 0;
  }
  return CommitAtomicFile(&out);
}

}  // namespace

char FindDataCd() {
  char path[32];
  for (char drive = 'D'; drive <= 'Z'; ++drive) {
    std::snprintf(path, sizeof path, "%c:/kelvaron2.id", drive);
    if (PlatformFileExists(path)) return drive;
  }
  return 0;
}

int LoadDataPaths(const char* stem) {
  char name[kIniLineSize];
  if (!stem || std::snprintf(name, sizeof name, "%s.ini", stem) >= (int)sizeof name) return 0;
  FILE* f = PlatformFileOpen(name, "rb");
  if (!f) return 0;
  char folders[kIniLineCount][kIniLineSize];
  char cd = 0;  // looked for once, at the first '#' line
  int ok = 1;
  for (int i = 0; ok && i < kIniLineCount; ++i) {
    char* line = folders[i];
    ok = ReadIniLine(f, line) && line[0] != 0;
    if (ok && line[0] == '#') {
      if (!cd) cd = FindDataCd();
      ok = cd != 0;
      line[0] = cd;
    }
    ok = ok && PlatformIsDirectory(line);
  }
  std::fclose(f);
  if (!ok) return 0;
  // Handed over only once all eight exist, so that a failed reload keeps the folders in use.
  if (!SetReferenceFolders(folders[0], folders[1], folders[2])) return 0;
  if (!SetStarTierFolders(folders[3], folders[4], folders[5])) return 0;
  SetSolarSystemFolders(folders[6], folders[7]);
  const SolarSystemFolders* ss = GetSolarSystemFolders();
  if (!ss->set) return 0;
  LoadEphemerisData(ss->minorPlanet);
  return 1;
}

int FormatIniLines(int level, char* out, int size) {
  if (level < 0 || level > 2 || !out || size <= 0) return 0;
  int used = 0;
  out[0] = 0;
  for (int group = 0; group < 3; ++group) {
    for (int tier = 0; tier < kGroupTiers[group]; ++tier) {
      int n =
          std::snprintf(out + used, (size_t)(size - used), "%s%s\n", tier <= level ? "." : "#:", kGroupFolders[group]);
      if (n < 0 || n >= size - used) return 0;
      used += n;
    }
  }
  return 1;
}

int WriteIniFile(int level) {
  char text[kIniLineCount * kIniLineSize];
  if (!FormatIniLines(level, text, sizeof text)) return 0;
  AtomicFile out;
  if (!BeginAtomicFile(&out, kIniFileName)) return 0;
  AtomicFileWrite(&out, text, std::strlen(text));
  return CommitAtomicFile(&out);
}

int BackupIniFile() { return CopyIniLines(kIniFileName, kIniBackupName); }

int RestoreIniFile() { return CopyIniLines(kIniBackupName, kIniFileName); }
