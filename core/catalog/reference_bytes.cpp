// reference_bytes.cpp: whole-file reads and the store of reference-file bytes.
#include "catalog/reference_bytes.h"

#include <cstdlib>
#include <cstring>

#include "catalog/catalog_files.h"
#include "platform/platform.h"

namespace {

thread_local ReferenceFileStore* t_store = nullptr;

// A file larger than this is refused rather than read into memory: every file read this way is
// a few hundred kilobytes at most.
constexpr long kLargestFile = 256L << 20;

size_t Budget(const ReferenceFileStore* store) { return store->budget ? store->budget : kReferenceFileStoreBudget; }

bool StoreIsCurrent(const ReferenceFileStore* store) {
  return store->referenceGeneration == ReferenceFolderGeneration() &&
         store->tierGeneration == StarTierFolderGeneration();
}

// The length of the stream from its position on (checked against the file's length), the
// stream left at that position; -1 on a failed seek or a file too large.
long RemainingLength(FILE* f) {
  const long start = std::ftell(f);
  if (start < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  if (end < start || end - start > kLargestFile || std::fseek(f, start, SEEK_SET) != 0) return -1;
  return end - start;
}

ByteFile* NewByteFile(const uint8_t* data, size_t size, uint8_t* own) {
  ByteFile* file = static_cast<ByteFile*>(std::malloc(sizeof(ByteFile)));
  if (!file) {
    std::free(own);
    return nullptr;
  }
  *file = {data, size, 0, own};
  return file;
}

// The rest of the stream into a new buffer (one byte at least, so that an empty file has one);
// the stream is closed.
uint8_t* ReadRest(FILE* f, size_t* size) {
  uint8_t* bytes = nullptr;
  const long length = RemainingLength(f);
  if (length >= 0) bytes = static_cast<uint8_t*>(std::malloc(length > 0 ? (size_t)length : 1));
  if (bytes && length > 0 && std::fread(bytes, 1, (size_t)length, f) != (size_t)length) {
    std::free(bytes);
    bytes = nullptr;
  }
  std::fclose(f);
  *size = bytes ? (size_t)length : 0;
  return bytes;
}

// Opens a file for one whole read: unbuffered, so the read goes straight into the caller's memory.
FILE* OpenForWholeRead(const char* path) {
  FILE* f = PlatformFileOpen(path, "rb");
  if (f) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

}  // namespace

void EmptyReferenceFileStore(ReferenceFileStore* store) {
  if (!store) return;
  store->files.clear();
  store->bytes = 0;
  store->reads = 0;
}

ReferenceFileStore* SetReferenceFileStore(ReferenceFileStore* store) {
  if (store && !StoreIsCurrent(store)) {
    EmptyReferenceFileStore(store);
    store->referenceGeneration = ReferenceFolderGeneration();
    store->tierGeneration = StarTierFolderGeneration();
  }
  ReferenceFileStore* previous = t_store;
  t_store = store;
  return previous;
}

ByteFile* OpenReferenceBytes(const char* path) {
  if (!path) return nullptr;
  ReferenceFileStore* store = t_store && StoreIsCurrent(t_store) ? t_store : nullptr;
  if (store) {
    const auto kept = store->files.find(path);
    if (kept != store->files.end()) return NewByteFile(kept->second.bytes.get(), kept->second.size, nullptr);
  }
  FILE* f = OpenForWholeRead(path);
  if (!f) return nullptr;
  size_t size = 0;
  uint8_t* bytes = ReadRest(f, &size);
  if (!bytes) return nullptr;
  if (store && store->bytes <= Budget(store) && size <= Budget(store) - store->bytes) {
    KeptFileBytes& kept = store->files[path];
    kept.bytes.reset(bytes);  // the store's from here
    kept.size = size;
    store->bytes += size;
    ++store->reads;
    return NewByteFile(bytes, size, nullptr);
  }
  return NewByteFile(bytes, size, bytes);
}

ByteFile* OpenCatalogBytes(int code) {
  if (!GetCatalogFolder(0) || code < 0 || code >= kCatalogCodeCount) return nullptr;
  char path[kCatalogPathSize];
  return OpenReferenceBytes(CatalogFilePath(path, code, CatalogFolderOfCode(code)));
}

ByteFile* ReadStreamBytes(FILE* stream) {
  if (!stream) return nullptr;
  size_t size = 0;
  uint8_t* bytes = ReadRest(stream, &size);
  return bytes ? NewByteFile(bytes, size, bytes) : nullptr;
}

void CloseByteFile(ByteFile* file) {
  if (!file) return;
  std::free(file->own);
  std::free(file);
}

size_t ReadByteFile(ByteFile* file, void* out, size_t n) {
  if (!file || file->position >= file->size) return 0;
  const size_t left = file->size - file->position;
  const size_t taken = n < left ? n : left;
  std::memcpy(out, file->data + file->position, taken);
  file->position += taken;
  return taken;
}

int SeekByteFile(ByteFile* file, long offset) {
  if (!file || offset < 0) return -1;
  file->position = (size_t)offset;
  return 0;
}
