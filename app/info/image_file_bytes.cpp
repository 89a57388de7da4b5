// image_file_bytes.cpp: opening an image file with its length checked, and reading it whole.
#include "info/image_decoders.h"

#include <cstdio>

FILE* OpenImageFile(const char* path, int64_t maxBytes, int64_t* length) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long bytes = std::ftell(f);  // -1 for a file past the reach of a long: refused
    if (bytes > 0 && bytes <= maxBytes && std::fseek(f, 0, SEEK_SET) == 0) {
      *length = bytes;
      return f;
    }
  }
  std::fclose(f);
  return nullptr;
}

bool ReadWholeImageFile(const char* path, int64_t maxBytes, std::vector<uint8_t>* bytes) {
  bytes->clear();
  int64_t length = 0;
  FILE* f = OpenImageFile(path, maxBytes, &length);
  if (!f) return false;
  bytes->resize((size_t)length);
  const bool ok = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
  std::fclose(f);
  if (!ok) bytes->clear();
  return ok;
}
