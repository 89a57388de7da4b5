// test_support.cpp: temporary folders and record writers for tests.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include "catalog/catalog_files.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace kvtest {

// The base is the system temporary folder, or the current folder when that cannot be found; names
// join a random value with a process-wide counter. create_directory gives false for a folder that
// already exists, so a clash just moves on to the next name, and the loop ends only once a folder
// has been made.
TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = fs::current_path();
  for (;;) {
    char name[64];
    std::snprintf(name, sizeof name, "kvtest-%08x-%u", (unsigned)rd(), counter++);
    fs::path p = base / name;
    if (fs::create_directory(p, ec)) {
      // The generic form uses forward slashes, which matches the "/" that File and Mkdir append.
      path_ = p.generic_string();
      return;
    }
  }
}

// The error_code overload keeps the destructor from throwing when removal fails.
TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

std::string TempDir::Mkdir(const std::string& name) const {
  std::string p = File(name);
  std::error_code ec;
  // Errors are ignored here: the path comes back whether or not the folder could be made.
  fs::create_directories(p, ec);
  return p;
}

// This uses the throwing overload, so a folder that cannot be entered throws from the constructor,
// and the destructor then never runs.
ScopedCwd::ScopedCwd(const std::string& dir) {
  old_ = fs::current_path().string();
  fs::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  fs::current_path(old_, ec);
}

// The field is always exactly `width` bytes: "AB" at width 4 with pad '.' gives "AB..", while
// "ABCDE" at width 3 gives "ABC".
RecordWriter& RecordWriter::Text(const std::string& text, size_t width, char pad) {
  for (size_t i = 0; i < width; ++i) bytes_.push_back(i < text.size() ? (uint8_t)text[i] : (uint8_t)pad);
  return *this;
}

RecordWriter& RecordWriter::Bytes(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  bytes_.insert(bytes_.end(), b, b + n);
  return *this;
}

// The image only ever grows: at size 10, PadTo(8) changes nothing.
RecordWriter& RecordWriter::PadTo(size_t offset, uint8_t v) {
  if (bytes_.size() < offset) bytes_.resize(offset, v);
  return *this;
}

// An empty image still creates or truncates the file. Success needs both the full write and a
// clean fclose.
static bool Put(const std::string& path, const char* mode, const std::vector<uint8_t>& b) {
  FILE* f = std::fopen(path.c_str(), mode);
  if (!f) return false;
  bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

bool RecordWriter::WriteFile(const std::string& path) const { return Put(path, "wb", bytes_); }
bool RecordWriter::AppendFile(const std::string& path) const { return Put(path, "ab", bytes_); }

bool WriteText(const std::string& path, const std::string& text) {
  return Put(path, "wb", std::vector<uint8_t>(text.begin(), text.end()));
}

// Reads in 64 KiB chunks until fread gives 0, so a read error part-way returns the bytes read so
// far.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Members are built in declaration order (dir, then chart, then cat), so the folder exists before
// Mkdir runs. A failed EXPECT records the failure but the object is still built.
CatalogFolders::CatalogFolders() : chart(dir.Mkdir("chart")), cat(dir.Mkdir("cat")) {
  EXPECT_EQ(SetReferenceFolders(chart.c_str(), cat.c_str(), dir.path().c_str()), 1);
}

}  // namespace kvtest
