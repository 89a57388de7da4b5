// log_comments.cpp: the free comment kept beside each index key of the observing log (the report
// of a night, a site, an instrument ...): i32 length, then that many bytes of text.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/file_helpers.h"
#include "store/observing_log.h"

namespace {

// The stored text (malloc'd, terminated) and its stored length. 1/0.
int ReadStored(FILE* f, char** text, int32_t* length) {
  *text = nullptr;
  // Every read starts from offset 0, so the same open file can be read again after a write. A
  // negative stored length is read as empty text, but `*length` keeps the stored value.
  if (!f || std::fseek(f, 0, SEEK_SET) != 0 || std::fread(length, sizeof *length, 1, f) != 1) return 0;
  const int32_t n = *length > 0 ? *length : 0;
  // The length is checked against the bytes left before the buffer is allocated.
  if ((long)n > StreamBytesLeft(f)) return 0;
  *text = static_cast<char*>(std::malloc((size_t)n + 1));
  if (!*text) return 0;
  if (n > 0 && std::fread(*text, 1, (size_t)n, f) != (size_t)n) {
    std::free(*text);
    *text = nullptr;
    return 0;
  }
  (*text)[n] = 0;
  return 1;
}

// Rewrites from offset 0 without shortening the file; bytes past the new text stay in the file,
// but the stored length means they are never read. The flush sends the text to the file while it
// stays open.
int WriteText(FILE* f, const char* text, int32_t length) {
  if (!f || std::fseek(f, 0, SEEK_SET) != 0) return 0;
  if (length < 0) length = 0;
  return PlatformFileWrite(&length, sizeof length, 1, f) == 1 &&
         (length == 0 || PlatformFileWrite(text, (size_t)length, 1, f) == 1) && std::fflush(f) == 0;
}

}  // namespace

FILE* OpenLogComment(int kind, int32_t number, const char* name, size_t nameSize) {
  char path[260], folder[64];
  const char* folderName = LogIndexFolderName(kind);
  if (!folderName || !LogKeyFilePath(kind, number, name, nameSize, ".bin", path, sizeof path)) return nullptr;
  std::snprintf(folder, sizeof folder, "%s/%s", kLogFolder, folderName);
  if (!EnsureFolder(kLogFolder) || !EnsureFolder(folder)) return nullptr;
  // If the file exists but cannot be opened, f is null and it is returned as is, so an existing
  // comment is never replaced by an empty one.
  FILE* f = PlatformFileOpen(path, "r+b");
  if (f || PathExists(path)) return f;
  f = PlatformFileOpen(path, "w+b");
  if (!f) return nullptr;
  const int32_t zero = 0;
  // A new file starts with a length of 0 and is rewound for reading. If that write fails, the
  // half-made file is deleted.
  if (PlatformFileWrite(&zero, sizeof zero, 1, f) != 1 || std::fseek(f, 0, SEEK_SET) != 0) {
    PlatformFileClose(f);
    PlatformDeleteFile(path);
    return nullptr;
  }
  return f;
}

FILE* OpenClassComments(int logClass) { return OpenLogComment(kLogIndexClass, logClass, nullptr, 0); }
FILE* OpenNightComments(int32_t year, int32_t month, int32_t day) {
  // The night key packs the date as year*10000 + month*100 + day; for example, month 3 and day 9
  // add 309 to year*10000.
  return OpenLogComment(kLogIndexNight, year * 10000 + month * 100 + day, nullptr, 0);
}
FILE* OpenObserverComments(const char* observer) {
  return OpenLogComment(kLogIndexObserver, 0, observer, kObserverNameSize);
}
FILE* OpenLocationComments(const char* site) {
  return OpenLogComment(kLogIndexLocation, 0, site, sizeof(ObserverSite::name));
}
FILE* OpenInstrumentComments(const char* instrument) {
  return OpenLogComment(kLogIndexInstrument, 0, instrument, kLogInstrumentNameSize);
}
FILE* OpenConstellationComments(int32_t constellation) {
  return OpenLogComment(kLogIndexConstellation, constellation, nullptr, 0);
}

int ReadLogComment(FILE* f, char** text) {
  int32_t length = 0;
  return ReadStored(f, text, &length);
}

int WriteLogComment(FILE* f, const char* text, int32_t length) {
  // Null text is accepted only with length 0, which stores an empty comment.
  if (!text && length > 0) return 0;
  return WriteText(f, text, length);
}

// Returns 0 on empty input or a failure, 2 when the stored text already contains the imported text
// (its leading blanks left out), and 1 after the imported text has been added.
int MergeLogComment(FILE* f, const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  char* stored = nullptr;
  int32_t storedLength = 0;
  if (!ReadStored(f, &stored, &storedLength)) return 0;
  // The imported text ends at its first zero byte or at `length`, whichever comes first.
  const size_t importedLength = strnlen(text, (size_t)length);
  const char* rest = text;
  while (*rest == ' ' && rest < text + importedLength) ++rest;
  const size_t restLength = importedLength - (size_t)(rest - text);
  const size_t kept = std::strlen(stored);
  // The containment check needs text on both sides; when either side is empty, the import is
  // simply written.
  if (storedLength > 0 && restLength > 0 && kept > 0) {
    char* wanted = static_cast<char*>(std::malloc(restLength + 1));
    if (!wanted) {
      std::free(stored);
      return 0;
    }
    std::memcpy(wanted, rest, restLength);
    wanted[restLength] = 0;
    const int contained = std::strstr(stored, wanted) != nullptr;
    std::free(wanted);
    if (contained) {
      std::free(stored);
      return 2;
    }
  }
  // The stored text, a blank when there is one, then the imported text.
  const size_t head = storedLength > 0 ? kept : 0;
  const size_t total = head + (head > 0 ? 1 : 0) + importedLength;
  char* merged = static_cast<char*>(std::malloc(total + 1));
  int ok = merged != nullptr;
  if (ok) {
    std::memcpy(merged, stored, head);
    if (head > 0) merged[head] = ' ';
    std::memcpy(merged + head + (head > 0 ? 1 : 0), text, importedLength);
    merged[total] = 0;
    // The written length includes the terminator, 12 bytes in the example.
    ok = WriteText(f, merged, (int32_t)total + 1);
  }
  std::free(merged);
  std::free(stored);
  return ok ? 1 : 0;
}
