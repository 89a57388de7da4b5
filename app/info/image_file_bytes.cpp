// image_file_bytes.cpp: reading an image file whole, its length checked before it sizes memory.
#include "info/image_decoders.h"

#include <cstdio>

bool ReadWholeImageFile(const char* path, int64_t maxBytes, std::vector<uint8_t>* bytes) {
  bytes->clear();
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bool ok = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long length = std::ftell(f);  // -1 for a file past the reach of a long: refused
    if (length > 0 && length <= maxBytes && std::fseek(f, 0, SEEK_SET) == 0) {
      bytes->resize((size_t)length);
      ok = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
    }
  }
  std::fclose(f);
  if (!ok) bytes->clear();
  return ok;
}
