// Exchange-file header: layout, limits, counts, acceptance; the file signature; categories.
#include "store/exchange_header.h"

#include "platform/platform.h"
#include "store/link_category.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {
// Builds a little-endian 32-bit value from four bytes starting at `at`. The top byte is cast
// before the 24-bit shift so that a byte of 0x80 or more cannot reach the sign bit of int. For
// example, the bytes 05 00 00 00 give 5.
uint32_t U32At(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// Writes a header through the exporter's sequence and returns the file's bytes.
Bytes Export(const std::string& path, uint8_t kind, const char* title, const char* description) {
  // The file is opened for update ("w+b") because UpdateExchangeCounts has to go back and rewrite
  // the header after the body is written.
  FILE* f = PlatformFileOpen(path.c_str(), "w+b");
  ExchangeHeader h;
  InitExchangeHeader(&h, kind, title, description);
  // The description is passed again beside the header. The write succeeds only when its length
  // matches the one InitExchangeHeader recorded, as the refusal cases in the first test show.
  EXPECT_EQ(WriteExchangeHeader(f, &h, description), 1);
  // Four body bytes after the header let the test check that the count update rewrites the header
  // in place, leaving what follows untouched.
  PlatformFileWrite("BODY", 1, 4, f);
  ExchangeHeader again;
  EXPECT_EQ(UpdateExchangeCounts(f, &again, 11, 12, 13, 14, 15), 1);
  PlatformFileClose(f);
  return kvtest::ReadBytes(path);
}
}  // namespace

TEST(ExchangeHeader, LayoutLimitsAndCounts) {
  kvtest::TempDir dir;
  std::string title(100, 'T');
  Bytes b = Export(dir.File("n.kvx"), kExchangeNotes, title.c_str(), "hello");
  // The expected size is 103 header bytes, then "hello" with its NUL (6), then "BODY" (4), for 113
  // bytes in all.
  ASSERT_EQ(b.size(), 103u + 6 + 4);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{0x03, 0xD9, 2, 2, 'h', kExchangeNotes}));
  // A 100-character title is cut to 64 characters, which sit at offsets 6 through 69.
  EXPECT_EQ(std::string(b.begin() + 6, b.begin() + 70), std::string(64, 'T'));
  EXPECT_EQ(b[70], 0);  // the 65th title byte
  // The five counts sit at offsets 71, 75, 79, 83 and 87 and read back as 11 through 15, in the
  // order they were passed.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(U32At(b, 71 + 4 * i), 11 + i);
  // Offsets 91 and 95 together hold the stamp. For notes the test asks only that some bit is set.
  EXPECT_NE(U32At(b, 91) | U32At(b, 95), 0u);  // stamped
  // Offset 99 holds the description length without its NUL: 5 for "hello".
  EXPECT_EQ(U32At(b, 99), 5u);
  EXPECT_EQ(std::string(b.begin() + 103, b.end()), std::string("hello\0BODY", 10));

  // Chart schemes carry no stamp; an empty description is a length of 0 and one NUL.
  b = Export(dir.File("s.kvx"), kExchangeChartSchemes, "Red", "");
  // The file holds 103 header bytes, a single NUL for the empty description, then the four body
  // bytes.
  ASSERT_EQ(b.size(), 103u + 1 + 4);
  EXPECT_EQ(U32At(b, 91) | U32At(b, 95), 0u);
  EXPECT_EQ(U32At(b, 99), 0u);
  EXPECT_EQ(b[103], 0);
  // A short title is NUL-padded through offset 70, filling all 65 title bytes.
  EXPECT_EQ(std::string(b.begin() + 6, b.begin() + 71), std::string("Red") + std::string(62, '\0'));

  // Writers refuse a missing description, or one whose length the header does not give.
  FILE* f = PlatformFileOpen(dir.File("bad.kvx").c_str(), "wb");
  ExchangeHeader h;
  InitExchangeHeader(&h, kExchangeLogEntries, "x", "four");
  // None of these three refused writes may put a byte in the file; the file is checked to be empty
  // afterwards.
  EXPECT_EQ(WriteExchangeHeader(f, &h, nullptr), 0);
  // The header recorded length 4 for "four", so both a longer and a shorter text are refused.
  EXPECT_EQ(WriteExchangeHeader(f, &h, "longer text"), 0);
  EXPECT_EQ(WriteExchangeHeader(f, &h, "abc"), 0);
  PlatformFileClose(f);
  EXPECT_TRUE(kvtest::ReadBytes(dir.File("bad.kvx")).empty());
}

TEST(ExchangeHeader, StampIsUtcShiftedByTheZoneInForce) {
  ExchangeHeader h{};
  const uint64_t utc = 133000000000000000ULL;
  StampExchangeHeader(&h, &utc);
  PlatformTimeZone zone;
  // The offset in force is the standard part plus the daylight part, in minutes. If the zone
  // cannot be read, no shift is expected.
  int64_t minutes = PlatformGetTimeZone(&zone) ? zone.standardOffsetMinutes + zone.daylightOffsetMinutes : 0;
  // Each minute of offset is worth 600,000,000 stamp units, so a zone of +60 minutes lowers the
  // stamp by 36,000,000,000.
  EXPECT_EQ(ExchangeStamp(&h), utc - (uint64_t)(minutes * 600000000LL));
}

TEST(ExchangeHeader, ReadingRefusesShortOrDamagedFiles) {
  kvtest::TempDir dir;
  std::string path = dir.File("in.kvx");
  ExchangeHeader base;
  InitExchangeHeader(&base, kExchangeImages, "Set", "desc");
  // Every case starts from the same base header and changes only the recorded description length
  // and the bytes written after the header.
  auto image = [&](int32_t length, const std::string& tail) {
    ExchangeHeader h = base;
    h.descriptionLength = length;
    return kvtest::RecordWriter().Raw(h).Bytes(tail.data(), tail.size());
  };
  struct Case {
    const char* what;
    kvtest::RecordWriter file;
    int want;
    const char* text;
  } cases[] = {
      {"whole", image(4, std::string("desc\0body", 9)), 1, "desc"},
      {"no NUL stored", image(4, "descX"), 1, "desc"},
      {"short description", image(4, "de"), 0, nullptr},
      {"negative length", image(-1, "desc"), 0, nullptr},
      {"huge length", image(0x7FFFFFF0, "desc"), 0, nullptr},
      {"short header", kvtest::RecordWriter().Fill(50), 0, nullptr},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(c.file.WriteFile(path));
    FILE* f = PlatformFileOpen(path.c_str(), "rb");
    ExchangeHeader h;
    // The text pointer starts non-null so that a failed read is seen to set it to nullptr, not
    // merely leave it alone.
    char* text = (char*)"untouched";
    EXPECT_EQ(ReadExchangeHeader(f, &h, &text), c.want) << c.what;
    // On success the text is heap memory the caller frees. The "no NUL stored" case shows the
    // reader ends the text at the recorded length without needing a stored terminator.
    if (c.text) {
      EXPECT_STREQ(text, c.text) << c.what;
      free(text);
    } else {
      EXPECT_EQ(text, nullptr) << c.what;
    }
    PlatformFileClose(f);
  }
  // A title that fills all 65 bytes is read back terminated.
  ExchangeHeader full = base;
  // Every title byte is filled, including the last, so the file stores no terminator.
  memset(full.title, 'Z', sizeof full.title);
  ASSERT_TRUE(kvtest::RecordWriter().Raw(full).WriteFile(path));
  FILE* f = PlatformFileOpen(path.c_str(), "rb");
  ExchangeHeader h;
  // A null text pointer is accepted when only the header is wanted.
  ASSERT_EQ(ReadExchangeHeader(f, &h, nullptr), 1);
  EXPECT_EQ(std::string(h.title), std::string(64, 'Z'));
  PlatformFileClose(f);
}

TEST(ExchangeHeader, ImportersAcceptVersionTwoAndAbove) {
  struct Case {
    uint16_t signature;
    uint8_t major, minor, letter, kind;
    int want;
  } cases[] = {
      {55555, 2, 2, 'h', 3, 1}, {55555, 3, 0, 'z', 3, 1}, {55555, 1, 9, 'h', 3, 0},
      {55554, 2, 2, 'h', 3, 0}, {55555, 2, 2, 'h', 4, 0},
  };
  for (const Case& c : cases) {
    ExchangeHeader h{};
    // Only signature 55555 passes, and only with major 2 or above: 1.9 fails while 3.0 passes,
    // whatever the letter. The kind must also match the one asked for, so 3 passes and 4 fails for
    // kExchangeWebLinks.
    h.version = {c.signature, c.major, c.minor, c.letter};
    h.kind = c.kind;
    EXPECT_EQ(ExchangeHeaderAccepted(&h, kExchangeWebLinks), c.want) << c.major << "." << (int)c.minor;
  }
}

TEST(FileSignature, TextFormRoundTripAndVersions) {
  kvtest::TempDir dir;
  std::string path = dir.File("t.txt");
  FILE* f = PlatformFileOpen(path.c_str(), "wb");
  ASSERT_EQ(WriteTextFileSignature(f), 1);
  PlatformFileClose(f);
  auto b = kvtest::ReadBytes(path);
  EXPECT_EQ(std::string(b.begin(), b.end()), "55555\nVER 2.2h\n");
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"55555\nVER 2.2h\n", 1}, {"55555\nVER 3.0a\n", 1}, {"55555\nVER 1.9h\n", 0}, {"5555\nVER 2.2h\n", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(kvtest::WriteText(path, c.text));
    f = PlatformFileOpen(path.c_str(), "rb");
    EXPECT_EQ(ReadTextFileSignature(f), c.want) << c.text;
    PlatformFileClose(f);
  }
}

TEST(LinkCategory, MasksAndCategories) {
  struct Case {
    uint32_t mask;
    int category;
  } cases[] = {
      {0x1, 0},  {0x2, 1},  {0x10, 4}, {0x100, 5}, {0x10000, 6}, {0x20000, 10}, {0x8000, 13},
      {0x20, 4}, {0x80, 4}, {0x30, 4}, {0x3, -1},  {0x4000, -1}, {0, -1},
  };
  // 0x20, 0x80 and their union 0x30 all fall into category 4 alongside 0x10. A mask with bits from
  // two categories (0x3), an unmapped bit and 0 all give -1.
  for (const Case& c : cases) EXPECT_EQ(LinkCategoryFromTypeMask(c.mask), c.category) << std::hex << c.mask;
  // Every valid category survives the round trip through its mask. Out-of-range categories such as
  // 14 and -1 give mask 0.
  for (int i = 0; i < kLinkCategoryCount; ++i) EXPECT_EQ(LinkCategoryFromTypeMask(TypeMaskFromCategory(i)), i);
  EXPECT_EQ(TypeMaskFromCategory(14), 0u);
  EXPECT_EQ(TypeMaskFromCategory(-1), 0u);
}
