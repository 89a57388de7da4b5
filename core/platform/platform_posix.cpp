// platform_posix.cpp: the platform door for the portable build (Linux, C library calls).
#include "platform/platform.h"
#include "platform/write_seam.h"
#include "string_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// Converts '\\' separators so that Windows-style paths from callers work here too.
std::string NativePath(const char* path) {
  // A null path becomes the empty string, which no stat, open or rename below finds;
  // PlatformListDirectory turns an empty folder into "." instead.
  std::string p = path ? path : "";
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

void FillClock(const struct tm& t, long usec, PlatformClock* out) {
  out->year = t.tm_year + 1900;
  out->month = t.tm_mon + 1;
  out->day = t.tm_mday;
  out->hour = t.tm_hour;
  out->minute = t.tm_min;
  out->second = t.tm_sec;
  // Microseconds are cut down, not rounded, to milliseconds 0..999: 123999 us gives 123.
  out->millisecond = (int)(usec / 1000);
  out->weekday = t.tm_wday;
}
}  // namespace

// The portable build has no module to remember: PlatformLoadString reads the table compiled into
// the program.
void PlatformSetResourceModule(void*) {}

int PlatformLoadString(int id, char* buf, int size) {
  if (!buf || size <= 0) return 0;
  buf[0] = 0;
  const StringTableEntry* end = kStringTable + kStringTableSize;
  // The binary search holds only while kStringTable is sorted by ascending id; the equality check
  // that follows turns a near miss into "no such entry".
  const StringTableEntry* e =
      std::lower_bound(kStringTable, end, id, [](const StringTableEntry& s, int v) { return s.id < v; });
  if (e == end || e->id != id) return 0;
  // strnlen stops at size-1 so the terminator always fits: size 4 and "Hello" give n = 3 and buf
  // "Hel".
  int n = (int)strnlen(e->text, (size_t)size - 1);
  memcpy(buf, e->text, (size_t)n);
  buf[n] = 0;
  return n;
}

namespace {
// Reads the clock now through localtime_r or gmtime_r.
void ReadClock(struct tm* (*convert)(const time_t*, struct tm*), PlatformClock* out) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  struct tm t;
  time_t s = tv.tv_sec;
  // convert is localtime_r or gmtime_r, so the same reading serves both the local and the UT
  // clock.
  convert(&s, &t);
  FillClock(t, tv.tv_usec, out);
}
}  // namespace

void PlatformGetLocalTime(PlatformClock* out) { ReadClock(localtime_r, out); }

void PlatformGetUniversalTime(PlatformClock* out) { ReadClock(gmtime_r, out); }

int PlatformGetTimeZone(PlatformTimeZone* out) {
  memset(out, 0, sizeof *out);
  // Refreshes tzname and daylight from the TZ setting before they are read below.
  tzset();
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // The C library gives the offset now; the standard offset is taken from a month in which
  // the zone is not on daylight time.
  long offsetNow = local.tm_gmtoff;
  long standard = offsetNow;
  // Only while daylight time is in force now is a standard month looked for. Each probe is the
  // 15th of one month with tm_isdst = -1, so mktime itself decides. A zone at +120 minutes now and
  // +60 in January gives standard 60 and daylight offset 60. When no month proves standard,
  // standard stays the offset now and the daylight offset comes out 0.
  if (local.tm_isdst > 0) {
    for (int m = 0; m < 12; ++m) {
      struct tm probe = local;
      probe.tm_mon = m;
      probe.tm_mday = 15;
      probe.tm_isdst = -1;
      time_t t = mktime(&probe);
      struct tm back;
      localtime_r(&t, &back);
      if (back.tm_isdst == 0) {
        standard = back.tm_gmtoff;
        break;
      }
    }
  }
  out->standardOffsetMinutes = (int)(standard / 60);
  out->daylightNow = local.tm_isdst > 0;
  // A zone counts as having a daylight rule when the C library says so or when daylight time is on
  // right now.
  out->daylightRule = daylight != 0 || out->daylightNow;
  out->daylightOffsetMinutes = out->daylightNow ? (int)((offsetNow - standard) / 60) : 0;
  snprintf(out->standardName, sizeof out->standardName, "%s", tzname[0] ? tzname[0] : "");
  snprintf(out->daylightName, sizeof out->daylightName, "%s", tzname[1] ? tzname[1] : "");
  return 1;
}

uint64_t PlatformFileTimeNow() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  // Seconds between 1601-01-01 and 1970-01-01.
  const uint64_t kEpochDiff = 11644473600ULL;
  // Ticks of 100 ns: tv_sec 0 gives 11644473600 * 10000000 = 116444736000000000, and each
  // microsecond adds 10.
  return ((uint64_t)tv.tv_sec + kEpochDiff) * 10000000ULL + (uint64_t)tv.tv_usec * 10ULL;
}

int PlatformCopyFile(const char* from, const char* to) {
  std::string src = NativePath(from), dst = NativePath(to);
  FILE* in = fopen(src.c_str(), "rb");
  if (!in) return 0;
  FILE* out = fopen(dst.c_str(), "wb");
  if (!out) {
    fclose(in);
    return 0;
  }
  // Copies through a 64 KiB stack buffer. This copy does not pass through the failure seam. A read
  // error is caught by ferror, and a failing fclose of `to` (its last buffered bytes not written)
  // also makes the result 0.
  char buf[65536];
  size_t n;
  bool ok = true;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0)
    if (fwrite(buf, 1, n, out) != n) {
      ok = false;
      break;
    }
  if (ferror(in)) ok = false;
  fclose(in);
  if (fclose(out) != 0) ok = false;
  return ok ? 1 : 0;
}

int PlatformDeleteFile(const char* path) { return unlink(NativePath(path).c_str()) == 0 ? 1 : 0; }

int PlatformRenameFile(const char* from, const char* to) {
  std::string dst = NativePath(to);
  struct stat st;
  // rename would silently overwrite an existing `to`, so any existing name, file or folder,
  // refuses the move first.
  if (stat(dst.c_str(), &st) == 0) return 0;  // as MoveFile: never over an existing file
  return rename(NativePath(from).c_str(), dst.c_str()) == 0 ? 1 : 0;
}

int PlatformReplaceFile(const char* from, const char* to) {
  // Counts one write for the seam before anything on disk changes, so a stopped replace leaves
  // `to` whole.
  if (!PlatformWriteAllowed()) return 0;
  std::string src = NativePath(from), dst = NativePath(to);
  int fd = open(src.c_str(), O_RDONLY);
  if (fd >= 0) {
    // Puts the new file's data on the disk before its name takes the place of `to`.
    fsync(fd);
    close(fd);
  }
  if (rename(src.c_str(), dst.c_str()) != 0) return 0;
  // The rename itself lives in the folder: make it durable too.
  size_t slash = dst.find_last_of('/');
  // "a/b.dat" gives "a", "/b.dat" gives "/", and a bare "b.dat" gives ".".
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : dst.substr(0, slash);
  fd = open(folder.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return 1;
}

int PlatformReplaceFileUnderStream(FILE* stream, const char* from, const char* to, const char* mode) {
  if (!stream || !from || !to || !mode || fflush(stream) != 0) return 0;
  // Park the stream on the null device so that no handle of ours holds `to` during the move.
  if (!freopen("/dev/null", "rb", stream)) return 0;
  int replaced = PlatformReplaceFile(from, to);
  // Reopens on `to` whether or not the replace went through: on the new file if it did, on the old
  // one if not.
  if (!freopen(NativePath(to).c_str(), mode, stream)) {
    if (!freopen("/dev/null", "rb", stream)) return 0;
    // As the header promises, a stream that could not reopen on `to` sits at the end of the null
    // device, so every read finds end of file.
    fseek(stream, 0, SEEK_END);
    return 0;
  }
  return replaced;
}

int PlatformIsHiddenFile(const char* path) {
  std::string p = NativePath(path);
  size_t slash = p.find_last_of('/');
  const char* name = p.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  // A leading dot marks a hidden name; "." and ".." themselves do not count.
  return name[0] == '.' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 ? 1 : 0;
}

FILE* PlatformFileOpen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  return fopen(NativePath(path).c_str(), mode);
}

int PlatformFileCommit(FILE* file) {
  if (!file || !PlatformWriteAllowed()) return 0;
  if (fflush(file) != 0) return 0;
  // The seam counts the write before the flush. fflush moves the stream's buffer to the descriptor
  // so that fsync has it.
  return fsync(fileno(file)) == 0 ? 1 : 0;
}

int PlatformFileReadAt(FILE* file, int64_t offset, void* data, size_t size) {
  if (!file || !data || offset < 0) return 0;
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = pread(fileno(file), at, size, static_cast<off_t>(offset));
    // An interrupted call is retried. A return of 0 (end of file) fails the call because not every
    // byte was read.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 0;
    at += got;
    offset += got;
    size -= static_cast<size_t>(got);
  }
  return 1;
}

int PlatformFileWriteAt(FILE* file, int64_t offset, const void* data, size_t size) {
  // The seam counts one write per call, however many pwrite steps it takes.
  if (!file || !data || offset < 0 || !PlatformWriteAllowed()) return 0;
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = pwrite(fileno(file), at, size, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return 0;
    at += put;
    offset += put;
    size -= static_cast<size_t>(put);
  }
  return 1;
}

int PlatformFileExists(const char* path) {
  struct stat st;
  // stat follows links, so a link to a regular file counts as a file; folders never do.
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int PlatformStreamIsFile(FILE* stream, const char* path) {
  struct stat a, b;
  if (!stream || !path || fstat(fileno(stream), &a) != 0 || stat(NativePath(path).c_str(), &b) != 0) return 0;
  // The same device and inode number mean one file on disk under any name.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

int PlatformIsDirectory(const char* path) {
  struct stat st;
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int PlatformMakeDirectory(const char* path) {
  std::string p = NativePath(path);
  if (mkdir(p.c_str(), 0777) == 0) return 1;
  // EEXIST alone could mean a file of that name; only an existing folder counts as success.
  return errno == EEXIST && PlatformIsDirectory(path) ? 1 : 0;
}

int PlatformRemoveDirectory(const char* path) { return rmdir(NativePath(path).c_str()) == 0 ? 1 : 0; }

int PlatformIsLink(const char* path) {
  struct stat st;
  return lstat(NativePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? 1 : 0;
}

// Checking for a link first keeps this from deleting a plain file.
int PlatformRemoveLink(const char* path) { return PlatformIsLink(path) && PlatformDeleteFile(path) ? 1 : 0; }

int64_t PlatformFileSize(const char* path) {
  struct stat st;
  // Folders and other non-regular entries give -1, as does a missing path.
  if (stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return (int64_t)st.st_size;
}

int PlatformListDirectory(const char* folder, const char* pattern, PlatformDirCallback fn, void* ctx) {
  std::string dir = NativePath(folder);
  if (dir.empty()) dir = ".";
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  int count = 0;
  while (struct dirent* e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    // A null or empty pattern lists every entry.
    if (pattern && *pattern && !PlatformMatchWildcard(pattern, e->d_name)) continue;
    std::string full = dir + "/" + e->d_name;
    ++count;
    // The count includes the entry whose callback stopped the walk. isDir comes from stat, which
    // follows links, so a link to a folder is reported as a folder.
    if (fn && fn(e->d_name, PlatformIsDirectory(full.c_str()), ctx)) break;
  }
  closedir(d);
  return count;
}
