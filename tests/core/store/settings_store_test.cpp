// The keyed settings store: byte layouts after each operation, damaged files, and the store
// surviving a failure at every write of every operation.
#include "store/settings_store.h"

#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kvtest::RecordWriter;
using Bytes = std::vector<uint8_t>;

namespace {
// A data folder with user/ as the current folder, as the programs run.
struct DataFolder {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd{dir.path()};
  DataFolder() { dir.Mkdir("user"); }
  Bytes Store() const { return kvtest::ReadBytes(dir.File("user/dds.bin")); }
  bool Put(const RecordWriter& w) const { return w.WriteFile(dir.File("user/dds.bin")); }
};

Bytes Blob(size_t n, uint8_t first) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(first + i);
  return b;
}

RecordWriter Entry(RecordWriter w, int16_t key, const Bytes& blob) {
  return w.I32((int32_t)blob.size()).I16(key).Bytes(blob.data(), blob.size());
}

RecordWriter End(RecordWriter w) { return w.I32(0).I16(0); }
}  // namespace

TEST(SettingsStore, LayoutAfterEachOperation) {
  DataFolder data;
  ASSERT_EQ(CreateSettingsStore(), 1);
  EXPECT_EQ(data.Store(), Bytes(6, 0));
  EXPECT_EQ(HasSettingsStore(), 1);

  // Append: header {n, k}, the blob, a new end marker: n + 12 bytes.
  Bytes a = Blob(10, 1), b = Blob(3, 50);
  ASSERT_EQ(WriteSettingsBlob(a.data(), 10, 17), 1);
  EXPECT_EQ(data.Store(), End(Entry({}, 17, a)).bytes());
  EXPECT_EQ(data.Store().size(), 22u);
  ASSERT_EQ(WriteSettingsBlob(b.data(), 3, 33), 1);
  EXPECT_EQ(data.Store(), End(Entry(Entry({}, 17, a), 33, b)).bytes());

  // Same length: rewritten in place, size and order unchanged.
  Bytes a2 = Blob(10, 100);
  ASSERT_EQ(WriteSettingsBlob(a2.data(), 10, 17), 1);
  EXPECT_EQ(data.Store(), End(Entry(Entry({}, 17, a2), 33, b)).bytes());

  // Another length: the entry moves to the end of the chain.
  Bytes a3 = Blob(4, 200);
  ASSERT_EQ(WriteSettingsBlob(a3.data(), 4, 17), 1);
  EXPECT_EQ(data.Store(), End(Entry(Entry({}, 33, b), 17, a3)).bytes());

  // A reader of another length gets 0 and an untouched buffer; its own length reads back.
  Bytes buf(10, 0xEE);
  EXPECT_EQ(ReadSettingsBlob(buf.data(), 10, 17), 0);
  EXPECT_EQ(buf, Bytes(10, 0xEE));
  EXPECT_EQ(ReadSettingsBlob(buf.data(), 4, 17), 1);
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 4), a3);
  EXPECT_EQ(ReadSettingsBlob(buf.data(), 4, 99), 0);

  // Keys compare as 16-bit values.
  EXPECT_EQ(ReadSettingsBlob(buf.data(), 3, 33 + 65536), 1);

  // Delete drops only that entry; deleting an absent key changes nothing.
  ASSERT_EQ(DeleteSettingsBlob(33), 1);
  EXPECT_EQ(data.Store(), End(Entry({}, 17, a3)).bytes());
  EXPECT_EQ(DeleteSettingsBlob(33), 0);
  EXPECT_EQ(data.Store(), End(Entry({}, 17, a3)).bytes());
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/dds.bin.tmp")));
}

TEST(SettingsStore, ZeroLengthsAndKeyZero) {
  DataFolder data;
  Bytes a = Blob(4, 1), b = Blob(2, 9);
  ASSERT_TRUE(data.Put(End(Entry(Entry({}, 20, a), 21, b))));
  Bytes before = data.Store();
  // Length 0 under an absent key stores nothing.
  EXPECT_EQ(WriteSettingsBlob(a.data(), 0, 22), 0);
  EXPECT_EQ(data.Store(), before);
  // Key 0 is the end marker: it names no blob to read, write or delete.
  Bytes buf(4, 0);
  EXPECT_EQ(WriteSettingsBlob(a.data(), 4, 0), 0);
  EXPECT_EQ(WriteSettingsBlob(a.data(), 4, 65536), 0);
  EXPECT_EQ(ReadSettingsBlob(buf.data(), 4, 0), 0);
  EXPECT_EQ(DeleteSettingsBlob(0), 0);
  EXPECT_EQ(data.Store(), before);
  // Length 0 under a key of another length drops that entry and still reports 0.
  EXPECT_EQ(WriteSettingsBlob(a.data(), 0, 20), 0);
  EXPECT_EQ(data.Store(), End(Entry({}, 21, b)).bytes());
}

TEST(SettingsStore, MissingOrEmptyStore) {
  DataFolder data;
  Bytes buf(4, 0);
  EXPECT_EQ(ReadSettingsBlob(buf.data(), 4, 17), 0);
  EXPECT_EQ(WriteSettingsBlob(buf.data(), 4, 17), 0);
  EXPECT_EQ(DeleteSettingsBlob(17), 0);
  EXPECT_EQ(HasSettingsStore(), 0);
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/dds.bin")));
  ASSERT_TRUE(kvtest::WriteText(data.dir.File("user/dds.bin"), ""));
  EXPECT_EQ(HasSettingsStore(), 0);
  EXPECT_EQ(WriteSettingsBlob(buf.data(), 4, 17), 0);
}

TEST(SettingsStore, DamagedChains) {
  Bytes a = Blob(8, 1);
  struct Case {
    const char* what;
    RecordWriter file;
  } cases[] = {
      // A negative length would walk backwards for ever.
      {"negative length", End(Entry({}, 17, a).I32(-6).I16(40))},
      // The last blob is cut short and no end marker follows.
      {"cut blob", Entry({}, 17, a).I32(100).I16(40).Fill(30, 7)},
      // A huge length in the middle of the chain.
      {"huge length", End(Entry({}, 17, a).I32(0x7FFFFFF0).I16(40).Fill(5))},
  };
  for (Case& c : cases) {
    DataFolder data;
    ASSERT_TRUE(data.Put(c.file));
    Bytes before = data.Store(), buf(100, 0xEE);
    EXPECT_EQ(ReadSettingsBlob(buf.data(), 8, 17), 1) << c.what;  // before the damage
    EXPECT_EQ(ReadSettingsBlob(buf.data(), 100, 40), 0) << c.what;
    EXPECT_EQ(Bytes(buf.begin() + 8, buf.end()), Bytes(92, 0xEE)) << c.what;
    EXPECT_EQ(WriteSettingsBlob(buf.data(), 5, 41), 0) << c.what;  // beyond the damage
    EXPECT_EQ(DeleteSettingsBlob(17), 0) << c.what;                // cannot copy the rest
    EXPECT_EQ(data.Store(), before) << c.what;
  }
}

// With a failure at write n (and every write after it, as if the machine stopped there) for
// every n an operation makes, user/dds.bin must still exist, every other blob must read back
// and the written key must hold its old or its new value, never anything else.
TEST(SettingsStore, SurvivesAFailureAtEveryWrite) {
  const Bytes a = Blob(7, 1), b = Blob(12, 40), c = Blob(3, 90);
  const Bytes bSame = Blob(12, 140), bLonger = Blob(20, 160), fresh = Blob(5, 200);
  struct Op {
    const char* what;
    int key;
    const Bytes* oldValue;  // null: key absent before
    const Bytes* newValue;  // null: key absent after
  } ops[] = {
      {"append new key", 50, nullptr, &fresh},
      {"same-length rewrite", 21, &b, &bSame},
      {"moved entry", 21, &b, &bLonger},
      {"delete", 21, &b, nullptr},
  };
  for (const Op& op : ops) {
    for (int n = 1;; ++n) {
      DataFolder data;
      ASSERT_TRUE(data.Put(End(Entry(Entry(Entry({}, 20, a), 21, b), 22, c))));
      PlatformFailWritesFrom(n);
      int result = op.newValue ? WriteSettingsBlob(op.newValue->data(), (int32_t)op.newValue->size(), op.key)
                               : DeleteSettingsBlob(op.key);
      int fired = PlatformWritesCounted() >= n;
      PlatformFailWritesFrom(0);
      SCOPED_TRACE(std::string(op.what) + ", failing from write " + std::to_string(n));

      ASSERT_TRUE(kvtest::FileExists(data.dir.File("user/dds.bin")));
      Bytes buf(64);
      for (auto [key, value] : {std::pair{20, &a}, std::pair{21, &b}, std::pair{22, &c}}) {
        if (key == op.key) continue;
        EXPECT_EQ(ReadSettingsBlob(buf.data(), (int32_t)value->size(), key), 1) << key;
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + value->size()), *value) << key;
      }
      const Bytes* now = result == 1 ? op.newValue : op.oldValue;
      if (now) {
        EXPECT_EQ(ReadSettingsBlob(buf.data(), (int32_t)now->size(), op.key), 1);
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + now->size()), *now);
      } else {
        const Bytes* other = op.newValue ? op.newValue : op.oldValue;
        EXPECT_EQ(ReadSettingsBlob(buf.data(), (int32_t)other->size(), op.key), 0);
      }
      // The store stays usable: a later write of a new key works.
      EXPECT_EQ(WriteSettingsBlob(a.data(), 2, 60), 1);
      if (!fired) {
        EXPECT_EQ(result, 1);
        break;
      }
      EXPECT_EQ(result, 0);
    }
  }
}
