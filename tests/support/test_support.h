// test_support.h: what every test needs to build its own small data files: a temporary
// folder per test and little-endian record writers for the exact on-disk layouts.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kvtest {

// A fresh empty folder, removed with everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string File(const std::string& name) const;
  // Creates a sub-folder (and its parents) and returns its path.
  std::string Mkdir(const std::string& name) const;

 private:
  std::string path_;
};

// Makes `dir` the current folder for the scope (the programs address user/, bin/, tmp/
// relative to it), and restores the old one afterwards.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();

 private:
  std::string old_;
};

// Builds a byte image of packed little-endian records.
class RecordWriter {
 public:
  RecordWriter& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  RecordWriter& I8(int8_t v) { return U8((uint8_t)v); }
  RecordWriter& U16(uint16_t v) { return Le(v, 2); }
  RecordWriter& I16(int16_t v) { return Le((uint16_t)v, 2); }
  RecordWriter& U24(uint32_t v) { return Le(v, 3); }
  RecordWriter& U32(uint32_t v) { return Le(v, 4); }
  RecordWriter& I32(int32_t v) { return Le((uint32_t)v, 4); }
  RecordWriter& U64(uint64_t v) { return Le(v, 8); }
  RecordWriter& F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return U32(u);
  }
  RecordWriter& F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    return U64(u);
  }
  // `text` in a field of exactly `width` bytes, padded with `pad` (cut when longer).
  RecordWriter& Text(const std::string& text, size_t width, char pad = 0);
  RecordWriter& Bytes(const void* p, size_t n);
  RecordWriter& Fill(size_t n, uint8_t v = 0) {
    bytes_.insert(bytes_.end(), n, v);
    return *this;
  }
  // Pads with `v` up to an absolute offset (for records placed at their real positions).
  RecordWriter& PadTo(size_t offset, uint8_t v = 0);
  // Any packed struct, byte for byte.
  template <class T>
  RecordWriter& Raw(const T& rec) {
    return Bytes(&rec, sizeof rec);
  }

  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Writes the image to a file, replacing it; returns true on success.
  bool WriteFile(const std::string& path) const;
  // Appends the image to a file.
  bool AppendFile(const std::string& path) const;

 private:
  RecordWriter& Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back((uint8_t)(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

// A reference-data tree for catalogue tests, set as the reference folders: folder 0 "chart",
// folder 1 "cat", folder 2 the tree itself.
struct CatalogFolders {
  TempDir dir;
  std::string chart, cat;
  CatalogFolders();
  // A catalogue file of folder 1: cat/<stem>.bin.
  std::string File(const std::string& stem) const { return cat + "/" + stem + ".bin"; }
};

// Whole-file helpers.
bool WriteText(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadBytes(const std::string& path);  // empty when unreadable
std::string ReadText(const std::string& path);            // the bytes as text, empty when unreadable
bool FileExists(const std::string& path);

}  // namespace kvtest
