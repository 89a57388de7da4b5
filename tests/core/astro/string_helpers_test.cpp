// Case-insensitive comparisons, trimming, bounded copies and fixed-width number readers.
#include "astro/string_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The cases show a case-insensitive prefix test: the pattern must fit at the start of the text, so
// "January" against "jan" fails; a leading '*' or an empty pattern matches any text, even "*xyz"
// against "abc".
TEST(StringHelpers, MatchPrefixNoCase) {
  struct Case {
    const char* pattern;
    const char* text;
    int32_t want;
  } cases[] = {
      {"jan", "January", 1}, {"January", "jan", 0}, {"*", "anything", 1}, {"*xyz", "abc", 1},
      {"", "January", 1},    {"", "", 1},           {"JAN", "janx", 1},   {"jab", "January", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchPrefixNoCase(c.pattern, c.text), c.want) << c.pattern << " / " << c.text;
  }
}

TEST(StringHelpers, CompareNoCaseOrdersLikeStrcmpOfLowerCopies) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Vega", "VEGA", 0}, {"abc", "ABD", -1}, {"b", "A", 1}, {"ab", "AB c", -1},
      {"", "", 0},         {"[", "a", -1},  // '[' sorts below 'a' once both are lower case (not below 'A')
  };
  for (const Case& c : cases) {
    int got = CompareNoCase(c.a, c.b);
    // Only the sign is compared; (got > 0) - (got < 0) folds any magnitude to -1, 0 or 1, so got =
    // -7 gives 0 - 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST(StringHelpers, ContainsNoCase) {
  EXPECT_NE(ContainsNoCase("Crab Nebula", "NEB"), 0);
  EXPECT_NE(ContainsNoCase("Crab Nebula", "ula"), 0);
  // An empty needle counts as found in any text, but an empty text holds no non-empty needle.
  EXPECT_NE(ContainsNoCase("Crab", ""), 0);
  EXPECT_EQ(ContainsNoCase("Crab Nebula", "nebulae"), 0);
  EXPECT_EQ(ContainsNoCase("", "a"), 0);
}

TEST(StringHelpers, ContainsNoCaseHasNoLengthLimit) {
  // Texts beyond the old 2047-character work buffers: the match at the far end still counts.
  std::string text(5000, 'x');
  text += "Andromeda";
  std::string pattern(3000, 'X');
  pattern += "ANDROMEDA";
  EXPECT_NE(ContainsNoCase(text.c_str(), pattern.c_str()), 0);
  // Reversed, the 5009-character text cannot fit inside the 3009-character pattern, so no match.
  EXPECT_EQ(ContainsNoCase(pattern.c_str(), text.c_str()), 0);
}

TEST(StringHelpers, Trimming) {
  struct Case {
    const char* in;
    const char* trailing;
    int32_t last;
    const char* leading;
  } cases[] = {
      {"  M 31  ", "  M 31", 5, "M 31  "},
      {"    ", "", -1, ""},
      {"", "", -1, ""},
      {"\tx\t ", "\tx\t", 2, "\tx\t "},  // only the blank character is trimmed
  };
  // Each input is copied into two 16-byte buffers so the trailing and leading trims are checked
  // apart; inputs must stay under 16 characters. The return is the index of the last kept
  // character, -1 when none remains: "  M 31  " keeps indices 0 to 5.
  for (const Case& c : cases) {
    char a[16], b[16];
    std::strcpy(a, c.in);
    std::strcpy(b, c.in);
    EXPECT_EQ(TrimTrailingBlanks(a), c.last) << '"' << c.in << '"';
    EXPECT_STREQ(a, c.trailing);
    TrimLeadingBlanks(b);
    EXPECT_STREQ(b, c.leading);
  }
}

TEST(StringHelpers, Copies) {
  char dst[16];
  std::memset(dst, 'x', sizeof dst);
  // 11 is the length of the input " N G C 224 ", not of the 6 characters kept.
  EXPECT_EQ(RemoveBlanks(" N G C 224 ", dst), 11);
  EXPECT_STREQ(dst, "NGC224");

  std::memset(dst, 'x', sizeof dst);
  // Exactly 5 bytes are copied, the embedded NUL among them, then a terminator at dst[5]; dst[6]
  // keeps its 'x'.
  CopyFixedField(dst, "AB\0CD", 5);
  EXPECT_EQ(std::memcmp(dst, "AB\0CD\0", 6), 0);
  EXPECT_EQ(dst[6], 'x');

  std::memset(dst, 'x', sizeof dst);
  // The size counts the terminator: 1 leaves only "", 5 gives the 4 characters "Andr".
  EXPECT_STREQ(CopyStringBounded(dst, "Andromeda", 1), "");
  EXPECT_EQ(dst[1], 'x');
  EXPECT_STREQ(CopyStringBounded(dst, "Andromeda", 5), "Andr");
  EXPECT_STREQ(CopyStringBounded(dst, "M31", 16), "M31");
  dst[0] = 'q';
  CopyStringBounded(dst, "M31", 0);  // no room even for the terminator: nothing written
  EXPECT_EQ(dst[0], 'q');

  char path[] = "C:\\data/user\\obs.001";
  char name[16];
  // Both '\\' and '/' separate parts; the returned pointer is into path itself, at index 13, just
  // past "C:\\data/user\\".
  char* part = FileNameOfPath(path, name);
  EXPECT_STREQ(name, "obs.001");
  EXPECT_EQ(part, path + 13);
  char bare[] = "loc.bin";
  EXPECT_EQ(FileNameOfPath(bare, name), bare);
  EXPECT_STREQ(name, "loc.bin");

  char s[] = "abc";
  EXPECT_EQ(FindStringEnd(s), s + 3);
}

// Blanks and a point are skipped between digits, so "12.7" reads 1, 2, 7 as 127; a sign after
// digits ends the number ("12-3" gives 12), and blank fields, doubled signs, values beyond int32
// and widths of zero or less give kNoIntValue.
TEST(FixedFields, ParseFixedInt) {
  struct Case {
    const char* field;
    int32_t width;
    int32_t want;
  } cases[] = {
      {" 1 2", 4, 12},
      {"+5  ", 4, 5},
      {"12.7", 4, 127},
      {"    ", 4, kNoIntValue},
      {"-42 ", 4, -42},
      {"- 42", 4, -42},
      {"1234", 2, 12},
      {"12\0"
       "34",
       4, 12},
      {"--5", 3, kNoIntValue},
      {"-", 1, kNoIntValue},
      {"ab", 2, kNoIntValue},
      {"12-3", 4, 12},
      {"2147483647", 10, 2147483647},
      {"-2147483648", 11, INT32_MIN},
      {"2147483648", 10, kNoIntValue},
      {"99999999999999999999", 20, kNoIntValue},
      {"12", 0, kNoIntValue},
      {"12", -3, kNoIntValue},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFixedInt(c.field, c.width), c.want) << '"' << c.field << "\" width " << c.width;
  }
}

// Width truncates ("12.5" in 3 columns is 12.0); a bare 'e' or trailing letters are dropped, while
// inf, nan, overflow and lone signs or points give kNoRealValue, and "0x10" reads only its leading
// 0.
TEST(FixedFields, ParseFixedReal) {
  struct Case {
    const char* field;
    int32_t width;
    double want;
  } cases[] = {
      {" 1.5e3 ", 7, 1500.0},
      {"     ", 5, kNoRealValue},
      {"-0.25", 5, -0.25},
      {"+ 7", 3, 7.0},
      {"1 2.5", 5, 12.5},
      {"12.5", 3, 12.0},
      {"1.5e", 4, 1.5},
      {"-.5", 3, -0.5},
      {"5.", 2, 5.0},
      {"1e3x", 4, 1000.0},
      {"1.5\0"
       "99",
       6, 1.5},
      {"abc", 3, kNoRealValue},
      {".", 1, kNoRealValue},
      {"+-1", 3, kNoRealValue},
      {"inf", 3, kNoRealValue},
      {"nan", 3, kNoRealValue},
      {"1e999", 5, kNoRealValue},
      {"0x10", 4, 0.0},
      {"1.5E-2", 6, 0.015},
      {"2.5", 0, kNoRealValue},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFixedReal(c.field, c.width), c.want) << '"' << c.field << "\" width " << c.width;
  }
}

// i * 997 reaches at most 1994000, seven digits plus a sign, so it fits the 8-column field.
TEST(FixedFields, ReadersAgreeWithTheCLibraryOverAGrid) {
  // Plain numbers printed the way element lines print them read back as strtod/strtol do.
  for (int i = -2000; i <= 2000; i += 7) {
    char field[32];
    double x = i * 0.3711;
    std::snprintf(field, sizeof field, "%12.4f", x);
    EXPECT_EQ(ParseFixedReal(field, (int32_t)std::strlen(field)), std::strtod(field, nullptr)) << field;
    std::snprintf(field, sizeof field, "%10.3e", x);
    EXPECT_EQ(ParseFixedReal(field, (int32_t)std::strlen(field)), std::strtod(field, nullptr)) << field;
    std::snprintf(field, sizeof field, "%8d", i * 997);
    EXPECT_EQ(ParseFixedInt(field, 8), std::strtol(field, nullptr, 10)) << field;
  }
}

// A thousand digits overflow to no value, yet 599 leading blanks before '4' still read as 4, so
// blanks do not count toward the length limit.
TEST(FixedFields, HostileFieldsGiveNoValueWithoutOverrun) {
  // Fields far wider than any work buffer, exactly sized heap blocks without a terminator:
  // the sanitizer build reports any read past `width`.
  std::vector<char> digits(1000, '7');
  EXPECT_EQ(ParseFixedInt(digits.data(), 1000), kNoIntValue);
  EXPECT_EQ(ParseFixedReal(digits.data(), 1000), kNoRealValue);

  std::vector<char> padded(600, ' ');
  padded[599] = '4';
  EXPECT_EQ(ParseFixedInt(padded.data(), 600), 4);
  EXPECT_EQ(ParseFixedReal(padded.data(), 600), 4.0);

  std::vector<char> letters(300, 'Q');
  EXPECT_EQ(ParseFixedInt(letters.data(), 300), kNoIntValue);
  EXPECT_EQ(ParseFixedReal(letters.data(), 300), kNoRealValue);

  // 79 characters of number still read; 80 are no value.
  std::string ok = "1." + std::string(77, '0');
  // ok is "1." plus 77 zeros, 79 characters; one more zero makes it unreadable.
  std::string tooLong = ok + "0";
  EXPECT_EQ(ParseFixedReal(ok.data(), (int32_t)ok.size()), 1.0);
  EXPECT_EQ(ParseFixedReal(tooLong.data(), (int32_t)tooLong.size()), kNoRealValue);
}
