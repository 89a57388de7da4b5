// Folder and file helpers: chunked copies, folder copies and removal, paths, backup folders.
#include "platform/file_helpers.h"

#include "platform/platform.h"
#include "store/store_backup.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {
Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(i * 7 + 3);
  return b;
}

bool Put(const std::string& path, const Bytes& b) {
  return kvtest::RecordWriter().Bytes(b.data(), b.size()).WriteFile(path);
}
}  // namespace

TEST(FileHelpers, CopyFileChunked) {
  kvtest::TempDir dir;
  std::string empty = dir.File("empty.bin"), big = dir.File("big.bin"), dst = dir.File("dst.bin");
  ASSERT_TRUE(Put(empty, {}));
  ASSERT_TRUE(Put(big, Pattern(4097)));  // two chunks: 4096 and 1
  // Empty or missing sources copy nothing and do not create the destination.
  EXPECT_EQ(CopyFileChunked(empty.c_str(), dst.c_str()), 2);
  EXPECT_EQ(CopyFileChunked(dir.File("none.bin").c_str(), dst.c_str()), 2);
  EXPECT_FALSE(kvtest::FileExists(dst));
  EXPECT_EQ(CopyFileChunked(big.c_str(), dst.c_str()), 1);
  EXPECT_EQ(kvtest::ReadBytes(dst), Pattern(4097));
  EXPECT_EQ(FileSizeByName(dst.c_str()), 4097u);
  EXPECT_EQ(CopyFileChunked(big.c_str(), dir.File("no/dst.bin").c_str()), 0);

  // Over an existing file, a failure at any write leaves the old file whole.
  std::string old = dir.File("old.bin");
  for (int n = 1;; ++n) {
    ASSERT_TRUE(Put(old, Pattern(10)));
    PlatformFailWritesFrom(n);
    int result = CopyFileChunked(big.c_str(), old.c_str());
    bool fired = PlatformWritesCounted() >= n;
    PlatformFailWritesFrom(0);
    EXPECT_EQ(kvtest::ReadBytes(old), result == 1 ? Pattern(4097) : Pattern(10)) << n;
    if (!fired) break;
    EXPECT_EQ(result, 0) << n;
  }
}

TEST(FileHelpers, FolderCopyAndRemoval) {
  kvtest::TempDir dir;
  std::string src = dir.Mkdir("src"), dst = dir.Mkdir("dst");
  ASSERT_TRUE(Put(src + "/a.bin", Pattern(5)));
  ASSERT_TRUE(Put(src + "/b.bin", Pattern(5000)));
  ASSERT_TRUE(Put(src + "/empty.bin", {}));
  dir.Mkdir("src/sub");
  ASSERT_TRUE(Put(src + "/sub/c.bin", Pattern(3)));
  EXPECT_EQ(CopyFolderFiles(src.c_str(), dst.c_str()), 1);
  EXPECT_EQ(kvtest::ReadBytes(dst + "/a.bin"), Pattern(5));
  EXPECT_EQ(kvtest::ReadBytes(dst + "/b.bin"), Pattern(5000));
  EXPECT_FALSE(kvtest::FileExists(dst + "/empty.bin"));
  EXPECT_EQ(PathExists((dst + "/sub").c_str()), 0);
  EXPECT_EQ(CopyFolderFiles(src.c_str(), dir.File("missing").c_str()), 0);
  EXPECT_EQ(CopyFolderFiles(dir.File("missing").c_str(), dst.c_str()), 0);

  EXPECT_EQ(RemoveFolderTree(src.c_str()), 1);
  EXPECT_EQ(PathExists(src.c_str()), 0);
  EXPECT_EQ(RemoveFolderTree(src.c_str()), 0);
}

#ifndef _WIN32
// A link in the tree goes as a link: the folder it points to, outside the tree, keeps its files.
TEST(FileHelpers, FolderRemovalLeavesWhatALinkPointsTo) {
  kvtest::TempDir dir;
  std::string outside = dir.Mkdir("outside"), tree = dir.Mkdir("tree");
  ASSERT_TRUE(Put(outside + "/keep.bin", Pattern(7)));
  ASSERT_EQ(symlink(outside.c_str(), (tree + "/link").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/keep.bin").c_str(), (tree + "/file-link").c_str()), 0);
  EXPECT_EQ(RemoveFolderTree(tree.c_str()), 1);
  EXPECT_EQ(PathExists(tree.c_str()), 0);
  EXPECT_EQ(kvtest::ReadBytes(outside + "/keep.bin"), Pattern(7));

  ASSERT_EQ(symlink(outside.c_str(), dir.File("top-link").c_str()), 0);
  EXPECT_EQ(RemoveFolderTree(dir.File("top-link").c_str()), 1);
  EXPECT_EQ(kvtest::ReadBytes(outside + "/keep.bin"), Pattern(7));
}
#endif

TEST(FileHelpers, PathsAndFolders) {
  kvtest::TempDir dir;
  std::string a = dir.File("a"), ab = dir.File("a/b"), xy = dir.File("x/y");
  EXPECT_EQ(PathExists(a.c_str()), 0);
  EXPECT_EQ(EnsureFolder(a.c_str()), 1);
  EXPECT_EQ(EnsureFolder(a.c_str()), 1);
  EXPECT_EQ(EnsureFolder(ab.c_str()), 1);
  EXPECT_EQ(EnsureFolder(xy.c_str()), 0);  // one level only
  EXPECT_EQ(PathExists(ab.c_str()), 1);
  EXPECT_EQ(FileSizeByName(a.c_str()), 0u);

  char path[] = "C:\\data\\mp\\x.bin";
  EXPECT_EQ(ForwardSlashes(path), 16);
  EXPECT_STREQ(path, "C:/data/mp/x.bin");

  std::string tooLong(300, 'd');
  struct Case {
    const char* first;
    const char* second;
    const char* wantFirst;
    const char* wantSecond;
    int set;
  } cases[] = {
      {"C:\\kv\\mp", "#\\sol\\", "C:/kv/mp/", "#/sol/", 1},
      {"mp/", "", "mp/", "", 1},
      {"mp", tooLong.c_str(), "", "", 0},
  };
  for (const Case& c : cases) {
    SetSolarSystemFolders(c.first, c.second);
    const SolarSystemFolders* f = GetSolarSystemFolders();
    EXPECT_STREQ(f->minorPlanet, c.wantFirst);
    EXPECT_STREQ(f->elements, c.wantSecond);
    EXPECT_EQ(f->set, c.set);
  }
}

TEST(StoreBackup, DatedSubFolderAndSafetyFolder) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  char path[260];
  EXPECT_EQ(BeginStoreBackup("bk", "2024-05-01", "/notes", path, sizeof path), 1);
  EXPECT_STREQ(path, "bk/kelvaron backup 2024-05-01/notes");
  EXPECT_EQ(PathExists(path), 1);
  EXPECT_EQ(BeginStoreBackup("bk", "2024-05-01", "/notes", path, sizeof path), 2);
  EXPECT_EQ(BeginStoreBackup("no/such", "2024-05-01", "/notes", path, sizeof path), 0);
  char tiny[10];
  EXPECT_EQ(StoreBackupPath("bk", "2024-05-01", "/notes", tiny, sizeof tiny), 0);

  ASSERT_EQ(ResetSafetyFolder("tmp/notes"), 1);
  ASSERT_TRUE(kvtest::WriteText(dir.File("tmp/notes/left.bin"), "x"));
  dir.Mkdir("tmp/notes/sub");
  ASSERT_EQ(ResetSafetyFolder("tmp/notes"), 1);
  EXPECT_FALSE(kvtest::FileExists(dir.File("tmp/notes/left.bin")));
  EXPECT_EQ(PathExists("tmp/notes/sub"), 0);
  EXPECT_EQ(PathExists("tmp/notes"), 1);
}
