// log_entry_files.cpp: the entry files of the observing log (the record, the embedded user
// records of a user object, the comment) and the per-object summary lists.
#include <cstdlib>
#include <cstring>

#include "catalog/object_references.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"
#include "store/observing_log.h"

namespace {

// A summary list is a four-byte count followed by that many records of this size, so the record at
// index i starts at byte 4 + i * kSummarySize.
constexpr long kSummarySize = (long)sizeof(LogSummaryRecord);

}  // namespace

void LogObjectListPath(uint32_t typeMask, int32_t id, int isUser, char* out, size_t size) {
  char file[32];
  // The number SplitLogObjectKey gives is padded to nine digits, and a user object's list gets an
  // extra s, so 1234 gives 000001234.pix or 000001234s.pix.
  std::snprintf(file, sizeof file, isUser ? "%09ds.pix" : "%09d.pix", SplitLogObjectKey(id, nullptr));
  if (!LogClassFilePath(GetLogClassFromTypeMask(typeMask), file, out, size) && size > 0) out[0] = 0;
}

void LogEntryPath(uint32_t typeMask, int32_t number, char* out, size_t size) {
  char file[32];
  // Entry 57 is stored as 00000057.bin in its class folder; a negative number leaves the path
  // empty, which callers test for.
  std::snprintf(file, sizeof file, "%08d.bin", number);
  if (number < 0 || !LogClassFilePath(GetLogClassFromTypeMask(typeMask), file, out, size)) {
    if (size > 0) out[0] = 0;
  }
}

int WriteLogEntryFile(FILE* f, const LogEntry* entry, const char* comment) {
  if (!f || !entry) return 0;
  LogEntry record = *entry;
  const size_t length = comment ? std::strlen(comment) : 0;
  // The stored length counts the terminating NUL; an absent or empty comment is stored as length 1
  // with no text bytes after the record.
  record.commentLength = length > 0 ? (int32_t)(length + 1) : 1;
  if (PlatformFileWrite(&record, sizeof record, 1, f) != 1) return 0;
  // A user object's own records go between the entry and the comment, the order ReadLogEntryFile
  // reads them back in.
  if (IsUserSource(record.source) && !WriteUserObjectRecords(f, record.source, record.id)) return 0;
  return length == 0 || PlatformFileWrite(comment, length + 1, 1, f) == 1;
}

int ReadLogEntryFile(FILE* f, LogEntry* out, char** comment, int translate, int rewrite) {
  if (comment) *comment = nullptr;
  if (!f || !out || std::fread(out, sizeof *out, 1, f) != 1) return 0;
  if (IsUserSource(out->source)) {
    int32_t pid = out->id;
    const int read = ReadUserObjectRecords(f, out->source, &pid, nullptr, 0, translate);
    if (read == kUserRecordsFailed) return 0;
    if (translate && read == kUserRecordsRead && pid != out->id && pid > 0) {
      out->id = pid;
      if (rewrite) {
        // The local database knows the object under another pid: the entry says so from now on.
        const long end = std::ftell(f);
        // The record is rewritten at offset 0 and the stream put back where the user records
        // ended, so the comment read below still starts at the right byte.
        if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0 || PlatformFileWrite(out, sizeof *out, 1, f) != 1 ||
            std::fseek(f, end, SEEK_SET) != 0)
          return 0;
      }
    }
  }
  if (!comment) return 1;
  const int32_t length = out->commentLength;
  // A length larger than the bytes left in the file is refused before anything is allocated.
  if (length >= 2 && (long)length > StreamBytesLeft(f)) return 0;
  // Spare bytes keep the buffer terminated even when the stored text lacks its NUL; a length under
  // 2 gives an empty string the caller still frees.
  char* text = static_cast<char*>(std::malloc(length >= 2 ? (size_t)length + 2 : 2));
  if (!text) return 0;
  text[0] = 0;
  if (length >= 2) {
    if (std::fread(text, 1, (size_t)length, f) != (size_t)length) {
      std::free(text);
      return 0;
    }
    text[length] = 0;
  }
  *comment = text;
  return 1;
}

int ReadLogEntry(uint32_t typeMask, int32_t number, LogEntry* out, char** comment) {
  if (comment) *comment = nullptr;
  char path[260];
  LogEntryPath(typeMask, number, path, sizeof path);
  if (!path[0]) return 0;
  // Opened for update because reading may rewrite the record with a translated pid.
  FILE* f = PlatformFileOpen(path, "r+b");
  if (!f) return 0;
  const int ok = ReadLogEntryFile(f, out, comment, 1, 1);
  PlatformFileClose(f);
  return ok;
}

int RewriteLogEntryFile(uint32_t typeMask, int32_t number, const LogEntry* entry, const char* comment) {
  char path[260];
  LogEntryPath(typeMask, number, path, sizeof path);
  AtomicFile out;
  if (!path[0] || !BeginAtomicFile(&out, path)) return 0;
  if (!WriteLogEntryFile(out.file, entry, comment)) {
    AbandonAtomicFile(&out);
    return 0;
  }
  return CommitAtomicFile(&out);
}

FILE* OpenObjectLogList(uint32_t typeMask, int32_t id, int isUser, int32_t* count) {
  char path[260];
  LogObjectListPath(typeMask, id, isUser, path, sizeof path);
  if (!path[0]) return nullptr;
  FILE* f = PlatformFileOpen(path, "r+b");
  // A list is created with a zero count only when nothing exists at the path; an existing file
  // that will not open is not overwritten.
  if (!f && !PathExists(path)) {
    f = PlatformFileOpen(path, "w+b");
    const int32_t zero = 0;
    if (f && PlatformFileWrite(&zero, sizeof zero, 1, f) != 1) {
      PlatformFileClose(f);
      PlatformDeleteFile(path);
      return nullptr;
    }
  }
  if (!f) return nullptr;
  // The count must fit the remaining bytes, e.g. three summaries need at least 3 * kSummarySize
  // bytes after it; the stream is left at the first summary.
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(count, sizeof *count, 1, f) != 1 || *count < 0 ||
      (long)*count > StreamBytesLeft(f) / kSummarySize) {
    PlatformFileClose(f);
    return nullptr;
  }
  return f;
}

int32_t ReadNextLogSummary(FILE* list, LogSummaryRecord* out) {
  // Reads at the stream's current position, so calls follow OpenObjectLogList in order; gives the
  // entry number, or -1 at the end or on a failed read.
  if (!list || std::fread(out, sizeof *out, 1, list) != 1) return -1;
  return out->entry;
}

int ReadLogSummaries(uint32_t typeMask, int32_t id, int isUser, LogSummaryRecord** summaries, int32_t* count) {
  *summaries = nullptr;
  *count = 0;
  char path[260];
  LogObjectListPath(typeMask, id, isUser, path, sizeof path);
  if (!path[0]) return 0;
  // No list means the object has no entries: success with a null array and a count of 0.
  if (!PathExists(path)) return 1;
  int32_t n = 0;
  FILE* f = OpenObjectLogList(typeMask, id, isUser, &n);
  if (!f) return 0;
  int ok = 1;
  if (n > 0) {
    *summaries = static_cast<LogSummaryRecord*>(std::malloc((size_t)n * sizeof(LogSummaryRecord)));
    ok = *summaries && std::fread(*summaries, sizeof(LogSummaryRecord), (size_t)n, f) == (size_t)n;
  }
  PlatformFileClose(f);
  if (!ok) {
    std::free(*summaries);
    *summaries = nullptr;
    return 0;
  }
  *count = n;
  return 1;
}

int RewriteUserObjectLogEntries(int source, uint32_t typeMask, int32_t id) {
  if (!IsUserSource(source)) return 0;
  LogSummaryRecord* summaries = nullptr;
  int32_t count = 0;
  if (!ReadLogSummaries(typeMask, id, 1, &summaries, &count) || count == 0) {
    std::free(summaries);
    return 0;
  }
  int32_t read = 0, written = 0;
  for (int32_t i = 0; i < count; ++i) {
    char path[260];
    LogEntryPath(typeMask, summaries[i].entry, path, sizeof path);
    FILE* f = path[0] ? PlatformFileOpen(path, "rb") : nullptr;
    if (!f) continue;
    LogEntry entry;
    char* comment = nullptr;
    // Read without translating or rewriting the pid; RewriteLogEntryFile then writes the entry
    // again, calling WriteUserObjectRecords for its id.
    const int ok = ReadLogEntryFile(f, &entry, &comment, 0, 0);
    PlatformFileClose(f);
    if (ok) {
      ++read;
      written += RewriteLogEntryFile(typeMask, summaries[i].entry, &entry, comment);
    }
    std::free(comment);
  }
  std::free(summaries);
  // 1 only when every summary's entry file opened, was read and was rewritten; a missing file
  // counts against it.
  return read == written && read == count;
}
