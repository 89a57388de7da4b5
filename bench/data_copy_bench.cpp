// Copying a 200 MB data tree (8 folders of 5 files of 5 MB, as the star-map bands of an install
// level) with CopyDataFolder, against `cp -r` of the same tree. Each operation copies the whole
// tree into an empty destination and deletes the copy again. CopyDataFolder goes through a
// temporary twin per file that is flushed to the disk before it is put in place, which cp does not.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "platform/file_helpers.h"
#include "ui/data_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 8;
constexpr int kFilesPerFolder = 5;
constexpr size_t kFileBytes = 5u << 20;

struct Tree {
  fs::path root = fs::temp_directory_path() / ("kv-data-copy-bench-" + std::to_string(std::rand()));
  bool written = false;
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write() {
    std::vector<char> bytes(kFileBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (char)(i * 2654435761u >> 13);
    for (int d = 0; d < kFolders; ++d) {
      fs::create_directories(Source(d));
      for (int f = 0; f < kFilesPerFolder; ++f) {
        FILE* out = std::fopen((Source(d) / ("stars" + std::to_string(f) + ".bin")).string().c_str(), "wb");
        if (!out) continue;
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
      }
    }
    written = true;
  }
  fs::path Source(int d) const { return root / "cd" / ("db" + std::to_string(d)); }
  fs::path Destination() const { return root / "disk"; }
};

// The tree, written by the first benchmark below (so the copies do not time its making).
Tree& TheTree() {
  static Tree tree;
  if (!tree.written) tree.Write();
  return tree;
}

}  // namespace

// Writing the source tree itself: the disk's own speed, for scale.
KV_BENCH(DataTree_200MB_write) {
  for (int64_t it = 0; it < iterations; ++it) TheTree().Write();
}

KV_BENCH(CopyDataFolder_200MB) {
  const Tree& tree = TheTree();
  AllocateCopyBuffer();
  SetProgressStep(0);
  for (int64_t it = 0; it < iterations; ++it) {
    int ok = 1;
    for (int d = 0; d < kFolders; ++d) {
      const fs::path to = tree.Destination() / ("db" + std::to_string(d));
      fs::create_directories(to);
      ok &= CopyDataFolder(tree.Source(d).string().c_str(), to.string().c_str(), nullptr);
    }
    KvDoNotOptimize(ok);
    fs::remove_all(tree.Destination());
  }
  FreeCopyBuffer();
}

#ifndef _WIN32
// The peer: cp, which only the native build has.
KV_BENCH(cp_200MB) {
  const Tree& tree = TheTree();
  const std::string command = "cp -r '" + (tree.root / "cd").string() + "' '" + tree.Destination().string() + "'";
  for (int64_t it = 0; it < iterations; ++it) {
    KvDoNotOptimize(std::system(command.c_str()));
    fs::remove_all(tree.Destination());
  }
}
#endif
