// counted_records.h: the small record files that begin with a 16-bit record count followed by
// fixed-size records (the sites in user/loc.bin, the observers in user/observer.bin): opening
// with creation, reading, appending, overwriting and deleting a record by index, and the undo
// copy that their dialogs make before editing and put back on Cancel.
//
// Record i stands at 2 + i x recordSize. The count is kept unsigned, so a count can never read
// as negative; a count of more records than the file holds marks a damaged file, which is
// refused rather than grown. Deleting moves the later records down and lowers the count, in one
// replacement of the file; the file is never shortened, so bytes past the last counted record
// are stale and never read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Size of the count that heads the file.
constexpr size_t kRecordCountSize = 2;
// The highest count the 16-bit field holds; an append beyond it is refused.
constexpr int32_t kMaxRecordCount = 65535;

// Opens `path` "r+b" with its count read into *count, positioned at record 0. A missing file is
// created with count 0 (whole, in one replacement). Null when the file cannot be opened or
// created, or its count cannot be read or counts more records than the file holds (an existing
// file is then left as it is).
FILE* OpenCountedRecords(const char* path, size_t recordSize, int32_t* count);
// Reads the stored count (and leaves the position after it). 1/0.
int ReadRecordCount(FILE* file, int32_t* count);
// Reads record `index` when 0 <= index < the stored count. 1/0.
int ReadCountedRecord(FILE* file, int32_t index, size_t recordSize, void* out);
// Writes the record at 2 + count x recordSize, then raises the count. 1/0; 0 without writing
// when the file is shorter than its count says.
int AppendCountedRecord(FILE* file, const void* record, size_t recordSize);
// Overwrites record `index` when 0 <= index < the stored count; nothing is written otherwise. 1/0.
int WriteCountedRecord(FILE* file, int32_t index, size_t recordSize, const void* record);
// Moves every record after `index` one place down and lowers the count, writing the whole file
// anew in one replacement of `path`, the file that `file` holds open (atomic_file.h): a stop at
// any point leaves either the old file or the new one. `file` is then open on the file again. 1/0.
int DeleteCountedRecord(FILE* file, const char* path, int32_t index, size_t recordSize);

// Copies the count and then the counted records, one by one, from `source` into `destination`.
// The copy is written to a temporary twin that replaces the destination only once every record
// has been read and written, so a failed copy leaves the destination as it was. 1/0.
int CopyCountedRecords(const char* source, const char* destination, size_t recordSize);

// ---- Files headed by a 16-bit last id handed out and a 16-bit count (user/instr.bin,
// user/eyep.bin): record i at 4 + i x recordSize.
constexpr long kIdCountHeaderSize = 4;
// Reads the header from the file's start; the outputs may be null. With a recordSize, a count of
// more records than the file holds is refused; 0 skips that check. 1/0 (the outputs untouched).
int ReadIdCountHeader(FILE* file, size_t recordSize, uint16_t* lastId, int32_t* count);
// Copies the header and the counted records of `source` to `destination`, which is replaced only
// when the whole copy was written. 1/0.
int CopyIdCountedFile(const char* source, const char* destination, size_t recordSize);
