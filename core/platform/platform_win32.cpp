// platform_win32.cpp: the platform door for the Win32 product (string resources, clock, files).
#include "platform/platform.h"
#include "platform/write_seam.h"

#include <windows.h>

#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>

namespace {
HINSTANCE g_module = nullptr;

void FillClock(const SYSTEMTIME& st, PlatformClock* out) {
  out->year = st.wYear;
  out->month = st.wMonth;
  out->day = st.wDay;
  out->hour = st.wHour;
  out->minute = st.wMinute;
  out->second = st.wSecond;
  out->millisecond = st.wMilliseconds;
  out->weekday = st.wDayOfWeek;
}

// Time-zone names come as UTF-16; keep them as ANSI text.
void NarrowName(const WCHAR* w, char* out, int size) {
  if (WideCharToMultiByte(CP_ACP, 0, w, -1, out, size, nullptr, nullptr) == 0) out[0] = 0;
  out[size - 1] = 0;
}
}  // namespace

void PlatformSetResourceModule(void* module) { g_module = (HINSTANCE)module; }

int PlatformLoadString(int id, char* buf, int size) {
  if (!buf || size <= 0) return 0;
  buf[0] = 0;
  HINSTANCE h = g_module ? g_module : GetModuleHandleA(nullptr);
  // The texts are code page 1252 bytes (the degree sign is 0xB0, as the formatters that splice
  // it in expect). LoadStringA would convert through the user's ANSI code page and give other
  // bytes under a multi-byte one, so take the stored UTF-16 text (a buffer size of 0 yields a
  // read-only pointer into the resource) and convert it to 1252 here.
  const WCHAR* text = nullptr;
  int length = LoadStringW(h, (UINT)id, (LPWSTR)&text, 0);
  if (length <= 0 || !text) return 0;
  if (length > size - 1) length = size - 1;
  int n = 0;
  if (length > 0) n = WideCharToMultiByte(1252, 0, text, length, buf, size - 1, nullptr, nullptr);
  buf[n] = 0;
  return n;
}

void PlatformGetLocalTime(PlatformClock* out) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FillClock(st, out);
}

void PlatformGetUniversalTime(PlatformClock* out) {
  SYSTEMTIME st;
  GetSystemTime(&st);
  FillClock(st, out);
}

// The run-time library's TZ variable, when it names a zone, takes precedence over the
// Windows setting (as it does for the library's own local-time functions).
static int CrtTimeZone(PlatformTimeZone* out) {
  const char* tz = getenv("TZ");
  if (!tz || !tz[0]) return 0;
  _tzset();
  long west = _timezone;
  int daylight = _daylight;
  time_t now = time(nullptr);
  // The caller's own struct: localtime's shared buffer is not safe when worker threads ask too.
  struct tm local;
  const bool haveLocal = localtime_s(&local, &now) == 0;
  out->standardOffsetMinutes = -(int)(west / 60);
  out->daylightRule = daylight != 0;
  out->daylightNow = daylight && haveLocal && local.tm_isdst > 0;
  // The run-time library's TZ rules always shift by one hour.
  out->daylightOffsetMinutes = out->daylightNow ? 60 : 0;
  snprintf(out->standardName, sizeof out->standardName, "%s", _tzname[0] ? _tzname[0] : "");
  snprintf(out->daylightName, sizeof out->daylightName, "%s", _tzname[1] ? _tzname[1] : "");
  return 1;
}

int PlatformGetTimeZone(PlatformTimeZone* out) {
  memset(out, 0, sizeof *out);
  if (CrtTimeZone(out)) return 1;
  TIME_ZONE_INFORMATION tz;
  DWORD r = GetTimeZoneInformation(&tz);
  if (r == TIME_ZONE_ID_INVALID) return 0;
  // Windows keeps UT = local + bias, in minutes: the opposite sense of ours.
  out->standardOffsetMinutes = -(int)(tz.Bias + tz.StandardBias);
  out->daylightNow = r == TIME_ZONE_ID_DAYLIGHT;
  out->daylightRule = tz.DaylightDate.wMonth != 0 && tz.DaylightBias != 0;
  out->daylightOffsetMinutes = out->daylightNow ? -(int)(tz.DaylightBias - tz.StandardBias) : 0;
  NarrowName(tz.StandardName, out->standardName, sizeof out->standardName);
  NarrowName(tz.DaylightName, out->daylightName, sizeof out->daylightName);
  return 1;
}

uint64_t PlatformFileTimeNow() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

int PlatformCopyFile(const char* from, const char* to) { return CopyFileA(from, to, FALSE) ? 1 : 0; }

int PlatformDeleteFile(const char* path) { return DeleteFileA(path) ? 1 : 0; }

int PlatformRenameFile(const char* from, const char* to) { return MoveFileA(from, to) ? 1 : 0; }

int PlatformReplaceFile(const char* from, const char* to) {
  if (!PlatformWriteAllowed()) return 0;
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1 : 0;
}

int PlatformReplaceFileUnderStream(FILE* stream, const char* from, const char* to, const char* mode) {
  if (!stream || !from || !to || !mode || fflush(stream) != 0) return 0;
  // Park the stream on the null device so that no handle of ours holds `to` during the move.
  if (!freopen("NUL", "rb", stream)) return 0;
  int replaced = PlatformReplaceFile(from, to);
  if (!freopen(to, mode, stream)) {
    if (!freopen("NUL", "rb", stream)) return 0;
    fseek(stream, 0, SEEK_END);
    return 0;
  }
  return replaced;
}

int PlatformIsHiddenFile(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) ? 1 : 0;
}

FILE* PlatformFileOpen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  return fopen(path, mode);
}

int PlatformFileCommit(FILE* file) {
  if (!file || !PlatformWriteAllowed()) return 0;
  if (fflush(file) != 0) return 0;
  return _commit(_fileno(file)) == 0 ? 1 : 0;
}

namespace {

// The OVERLAPPED of a positioned transfer on a synchronous handle (which also moves the
// handle's file pointer: the stream's next access seeks anyway).
OVERLAPPED At(int64_t offset) {
  OVERLAPPED o = {};
  o.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return o;
}

}  // namespace

int PlatformFileReadAt(FILE* file, int64_t offset, void* data, size_t size) {
  if (!file || !data || offset < 0 || size > 0xFFFFFFFFu) return 0;
  HANDLE h = (HANDLE)_get_osfhandle(_fileno(file));
  if (h == INVALID_HANDLE_VALUE) return 0;
  OVERLAPPED o = At(offset);
  DWORD got = 0;
  return ReadFile(h, data, static_cast<DWORD>(size), &got, &o) && got == size ? 1 : 0;
}

int PlatformFileWriteAt(FILE* file, int64_t offset, const void* data, size_t size) {
  if (!file || !data || offset < 0 || size > 0xFFFFFFFFu || !PlatformWriteAllowed()) return 0;
  HANDLE h = (HANDLE)_get_osfhandle(_fileno(file));
  if (h == INVALID_HANDLE_VALUE) return 0;
  OVERLAPPED o = At(offset);
  DWORD put = 0;
  return WriteFile(h, data, static_cast<DWORD>(size), &put, &o) && put == size ? 1 : 0;
}

int PlatformFileExists(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int PlatformStreamIsFile(FILE* stream, const char* path) {
  if (!stream || !path) return 0;
  HANDLE open = (HANDLE)_get_osfhandle(_fileno(stream));
  if (open == INVALID_HANDLE_VALUE) return 0;
  HANDLE other = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (other == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION a, b;
  int same = GetFileInformationByHandle(open, &a) && GetFileInformationByHandle(other, &b) &&
             a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
             a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(other);
  return same ? 1 : 0;
}

int PlatformIsDirectory(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int PlatformMakeDirectory(const char* path) {
  if (CreateDirectoryA(path, nullptr)) return 1;
  return GetLastError() == ERROR_ALREADY_EXISTS && PlatformIsDirectory(path) ? 1 : 0;
}

int PlatformRemoveDirectory(const char* path) { return RemoveDirectoryA(path) ? 1 : 0; }

int PlatformIsLink(const char* path) {
  const DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) ? 1 : 0;
}

// A directory junction or link goes with RemoveDirectory (which does not follow it), a file
// link with DeleteFile.
int PlatformRemoveLink(const char* path) {
  const DWORD a = GetFileAttributesA(path);
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
  return ((a & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryA(path) : DeleteFileA(path)) ? 1 : 0;
}

int64_t PlatformFileSize(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &d)) return -1;
  if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return ((int64_t)d.nFileSizeHigh << 32) | d.nFileSizeLow;
}

int PlatformListDirectory(const char* folder, const char* pattern, PlatformDirCallback fn, void* ctx) {
  std::string query = folder && *folder ? folder : ".";
  if (query.back() != '/' && query.back() != '\\') query += '\\';
  query += "*";
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(query.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
  int count = 0;
  do {
    if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, "..")) continue;
    // Matched here rather than by FindFirstFile so that both builds agree on the rules
    // (FindFirstFile also matches 8.3 short names).
    if (pattern && *pattern && !PlatformMatchWildcard(pattern, fd.cFileName)) continue;
    ++count;
    if (fn && fn(fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0, ctx)) break;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return count;
}
