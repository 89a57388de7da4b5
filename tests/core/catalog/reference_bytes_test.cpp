// Reference files read whole: reads and seeks answer as fread and fseek on the same file; the
// store keeps a file's bytes until the reference or star-tier folders are set again, keeps
// nothing past its budget, and never keeps a stream read for one reader.
#include "catalog/reference_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "support/test_support.h"

namespace {

// The bytes of a reader's file from its position on.
std::string Rest(ByteFile* f) {
  std::string out;
  char c;
  while (ReadByteFile(f, &c, 1) == 1) out += c;
  return out;
}

std::string ReadAll(const std::string& path) {
  ByteFile* f = OpenReferenceBytes(path.c_str());
  if (!f) return "<none>";
  const std::string bytes = Rest(f);
  CloseByteFile(f);
  return bytes;
}

class ReferenceStore : public ::testing::Test {
 protected:
  void SetUp() override { SetFolders(); }
  void TearDown() override { SetReferenceFileStore(nullptr); }
  void SetFolders() {
    const std::string d = dir_.path() + "/";
    ASSERT_EQ(SetReferenceFolders(d.c_str(), d.c_str(), d.c_str()), 1);
    ASSERT_EQ(SetStarTierFolders(d.c_str(), d.c_str(), d.c_str()), 1);
  }
  kvtest::TempDir dir_;
  ReferenceFileStore store_ = {};
};

}  // namespace

TEST(ByteFile, ReadsAndSeeksAnswerAsTheStreamDoes) {
  kvtest::TempDir dir;
  const std::string path = dir.File("ten.bin");
  ASSERT_TRUE(kvtest::WriteText(path, "0123456789"));
  FILE* stream = std::fopen(path.c_str(), "rb");
  ByteFile* bytes = OpenReferenceBytes(path.c_str());
  ASSERT_NE(stream, nullptr);
  ASSERT_NE(bytes, nullptr);
  struct Step {
    long seek;  // -2: read instead
    size_t read;
  };
  // Reads across the end come back short, a seek past the end succeeds and reads nothing there,
  // a negative seek fails and leaves the position alone.
  const Step steps[] = {{-2, 3}, {-2, 0}, {7, 0},  {-2, 5}, {-2, 1}, {4, 0}, {-1, 0},
                        {-2, 2}, {10, 0}, {-2, 1}, {25, 0}, {-2, 4}, {0, 0}, {-2, 10}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seek == -2 ? "read " + std::to_string(s.read) : "seek " + std::to_string(s.seek));
    if (s.seek != -2) {
      EXPECT_EQ(SeekByteFile(bytes, s.seek), std::fseek(stream, s.seek, SEEK_SET) == 0 ? 0 : -1);
      continue;
    }
    char a[16] = {}, b[16] = {};
    const size_t n = std::fread(a, 1, s.read, stream);
    ASSERT_EQ(ReadByteFile(bytes, b, s.read), n);
    EXPECT_EQ(std::string(a, n), std::string(b, n));
  }
  std::fclose(stream);
  CloseByteFile(bytes);
  EXPECT_EQ(OpenReferenceBytes(dir.File("missing.bin").c_str()), nullptr);
  EXPECT_EQ(ReadByteFile(nullptr, nullptr, 4), 0u);
  EXPECT_EQ(SeekByteFile(nullptr, 0), -1);
}

TEST_F(ReferenceStore, KeepsBytesUntilTheFoldersAreSetAgain) {
  const std::string path = dir_.File("qso.bin");
  ASSERT_TRUE(kvtest::WriteText(path, "first"));
  SetReferenceFileStore(&store_);
  EXPECT_EQ(ReadAll(path), "first");
  ASSERT_TRUE(kvtest::WriteText(path, "second"));
  EXPECT_EQ(ReadAll(path), "first") << "kept from the first read";
  EXPECT_EQ(store_.reads, 1u);
  EXPECT_EQ(store_.bytes, 5u);
  SetReferenceFileStore(nullptr);
  EXPECT_EQ(ReadAll(path), "second") << "without the store every open reads the file";

  // Each folder set (the same folders again included) empties the store at the next render.
  for (int set = 0; set < 2; ++set) {
    SCOPED_TRACE(set ? "star-tier folders" : "reference folders");
    ASSERT_TRUE(kvtest::WriteText(path, set ? "fourth" : "third"));
    const std::string d = dir_.path() + "/";
    if (set)
      ASSERT_EQ(SetStarTierFolders(d.c_str(), d.c_str(), d.c_str()), 1);
    else
      ASSERT_EQ(SetReferenceFolders(d.c_str(), d.c_str(), d.c_str()), 1);
    SetReferenceFileStore(&store_);
    EXPECT_EQ(ReadAll(path), set ? "fourth" : "third");
    EXPECT_EQ(store_.bytes, set ? 6u : 5u);
    SetReferenceFileStore(nullptr);
  }

  // Folders set while the store is installed (mid-render): nothing is taken from it or added.
  SetReferenceFileStore(&store_);
  const uint32_t reads = store_.reads;
  ASSERT_TRUE(kvtest::WriteText(path, "fifth"));
  SetFolders();
  EXPECT_EQ(ReadAll(path), "fifth");
  EXPECT_EQ(ReadAll(dir_.File("other.bin")), "<none>");
  EXPECT_EQ(store_.reads, reads);
}

TEST_F(ReferenceStore, KeepsNothingPastItsBudgetNorAStreamReadForOneReader) {
  ASSERT_TRUE(kvtest::WriteText(dir_.File("big.bin"), "0123456789"));
  ASSERT_TRUE(kvtest::WriteText(dir_.File("small.bin"), "abc"));
  ASSERT_TRUE(kvtest::WriteText(dir_.File("empty.bin"), ""));
  store_.budget = 8;
  SetReferenceFileStore(&store_);
  EXPECT_EQ(ReadAll(dir_.File("big.bin")), "0123456789");
  EXPECT_EQ(ReadAll(dir_.File("small.bin")), "abc");
  EXPECT_EQ(ReadAll(dir_.File("empty.bin")), "");
  EXPECT_EQ(ReadAll(dir_.File("big.bin")), "0123456789");
  EXPECT_EQ(store_.bytes, 3u);
  EXPECT_EQ(store_.reads, 2u) << "small.bin and empty.bin kept, big.bin read each time";

  FILE* stream = std::fopen(dir_.File("small.bin").c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(std::fgetc(stream), 'a');
  ByteFile* rest = ReadStreamBytes(stream);  // closes the stream
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(Rest(rest), "bc");
  CloseByteFile(rest);
  EXPECT_EQ(store_.reads, 2u);
  EXPECT_EQ(ReadStreamBytes(nullptr), nullptr);

  // A catalogue code's file is the one OpenCatalogFile opens.
  char path[kCatalogPathSize];
  ASSERT_TRUE(kvtest::WriteText(CatalogFilePath(path, 38, CatalogFolderOfCode(38)), "clusters"));
  ByteFile* clusters = OpenCatalogBytes(38);
  ASSERT_NE(clusters, nullptr);
  EXPECT_EQ(Rest(clusters), "clusters");
  CloseByteFile(clusters);
  EXPECT_EQ(OpenCatalogBytes(85), nullptr);
  EmptyReferenceFileStore(&store_);
  EXPECT_EQ(store_.bytes, 0u);
  EXPECT_TRUE(store_.files.empty());
}
