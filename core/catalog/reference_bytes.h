// reference_bytes.h: read-only reference files read whole, in one read, and walked in memory, and
// the store that keeps their bytes from one chart render to the next. Under Wine every open is a
// round trip to the server and every buffer refill a system call; a render reads a dozen
// catalogue and chart-data files and the galaxy tiles of its field, so it reads each once and, with
// a store installed, not again while the folders stay the same. User files (which the editor
// rewrites while the program runs) are read whole too but never kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>

// A file's bytes and a read position. Reads and seeks give what fread and fseek(SEEK_SET) give on
// the file: a seek past the end succeeds and the reads there return nothing.
struct ByteFile {
  const uint8_t* data;  // the store's bytes or `own`
  size_t size;
  size_t position;
  uint8_t* own;  // bytes read for this reader alone, freed by CloseByteFile
};

// Bytes a store keeps unless its budget says otherwise: every deep-sky, chart-data and galaxy-tile
// file of the built data fits about four times over.
constexpr size_t kReferenceFileStoreBudget = size_t{16} << 20;

// A kept file's bytes (malloc'd) and their count.
struct KeptFileBytes {
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> bytes;
  size_t size;
};

// Whole files kept by path. All zero (= {}) is an empty store with the default budget. A file
// that does not fit the budget is read for its reader alone each time. The owner (a chart panel)
// serves one render at a time with it.
struct ReferenceFileStore {
  std::unordered_map<std::string, KeptFileBytes> files;
  size_t bytes;                                  // bytes held
  size_t budget;                                 // 0: kReferenceFileStoreBudget
  uint32_t referenceGeneration, tierGeneration;  // the folder sets the bytes were read under
  uint32_t reads;                                // files read into the store since it was emptied
};

// Drops every file held (the budget stays).
void EmptyReferenceFileStore(ReferenceFileStore* store);
// Makes `store` (null: none) the store this thread's OpenReferenceBytes calls use, emptied first
// when the reference or star-tier folders have been set since its bytes were read; returns the
// store it replaces, to be put back when the render is done.
ReferenceFileStore* SetReferenceFileStore(ReferenceFileStore* store);
// Installs a store (null: none) for a scope and puts the previous one back.
class ScopedReferenceFileStore {
 public:
  explicit ScopedReferenceFileStore(ReferenceFileStore* store) : previous_(SetReferenceFileStore(store)) {}
  ~ScopedReferenceFileStore() { SetReferenceFileStore(previous_); }
  ScopedReferenceFileStore(const ScopedReferenceFileStore&) = delete;
  ScopedReferenceFileStore& operator=(const ScopedReferenceFileStore&) = delete;

 private:
  ReferenceFileStore* previous_;
};

// A reference file at `path`: the installed store's bytes (read into it on first use when they
// fit), else the whole file read for this reader. Null when the file cannot be opened or read.
// While the folders have changed since the installed store was refreshed, nothing is taken from
// it or added to it.
ByteFile* OpenReferenceBytes(const char* path);
// The file of a catalogue code (OpenCatalogFile's file) the same way; null when the reference
// folders are not set or the code is outside 0..84.
ByteFile* OpenCatalogBytes(int code);
// The rest of an open stream from its position, read for this reader alone (never kept); the
// stream is closed in every case. Null for a null stream or a failed read.
ByteFile* ReadStreamBytes(FILE* stream);
// Closes the reader and frees what it owns; null is fine.
void CloseByteFile(ByteFile* file);

// fread(out, 1, n): the bytes copied, fewer at the end of the file.
size_t ReadByteFile(ByteFile* file, void* out, size_t n);
// fseek(offset, SEEK_SET): 0, or -1 for a negative offset or no file.
int SeekByteFile(ByteFile* file, long offset);
