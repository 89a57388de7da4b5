// String-table lookups and vocabulary accessors, in both builds.
#include "astro/resource_strings.h"
#include "platform/platform.h"
#include "string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

// The order and uniqueness of the ids is checked when string_table.h compiles.

// Under Wine this compares windres's reading of every entry with the C++ compiler's.
TEST(ResourceStrings, EveryEntryLoadsAsWritten) {
  size_t longest = 0;
  for (const StringTableEntry& e : kStringTable) {
    const std::string text = e.text;
    longest = std::max(longest, text.size());
    ASSERT_FALSE(text.empty()) << e.id;  // the Win32 table cannot hold an empty entry
    EXPECT_EQ(GetResString(e.id), text.substr(0, 127)) << e.id;
    char buf[64];
    EXPECT_EQ(LoadResStringTo(buf, e.id), text.substr(0, 63)) << e.id;
  }
  EXPECT_GT(longest, 50u);  // the walk reached the long texts
}

TEST(ResourceStrings, BytesOutsidePlainTextSurviveBothBuilds) {
  // Size formats carry the degree sign as the single byte 0xB0 and the double quote as the
  // arcsecond sign; percent signs and ampersands must reach printf and list boxes untouched.
  struct Case {
    int32_t id;
    const char* want;
  } cases[] = {
      {8608, "%.1lf\xB0"},
      {8609, "%.1lf\xB0x%5.1lf\xB0"},
      {8611, "%.1lf'x%5.1lf'"},
      {8613, "%.0lf\"x%3.0lf\""},
      {8690, "V: %6.3lf"},
      {9711, "Sun, Moon & Planets"},
      {8860, "Lynd's Bright Neb (LBN)"},
      {8752, "GMT+"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(GetResString(c.id)), c.want) << c.id;
    char buf[64];
    EXPECT_EQ(std::string(LoadResStringTo(buf, c.id)), c.want) << c.id;
  }
}

TEST(ResourceStrings, VocabularyAccessors) {
  InitResourceAccess(nullptr);
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {GetSolarSystemBodyName(3), "Earth"},         {GetSolarSystemBodyName(10), "Moon"},
      {GetSolarSystemBodyName(11), "Earth Shadow"}, {GetPlanetMoonName(2, 5), "Titan"},
      {GetPlanetMoonName(3, 0), "Ariel"},           {GetPlanetMoonName(5, 0), "Charon"},
      {GetVariableTypeCode(1, 13), "ZZ"},           {GetVariableTypeCode(6, 3), "L:"},
      {GetVariableSubtypeCode(3, 9), "Z"},          {GetCatalogFileStem(0), "stars"},
      {GetCatalogFileStem(14), "ccdm_i"},           {GetCatalogFileStem(84), "nebother"},
      {GetGalaxyTypeName(2), "Barred Spiral"},      {GetQuasarMethodName(4), "Objective Prism"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ResourceStrings, ListsStartAndEndAtTheirIds) {
  // The pick lists are read by position (first id + kind - 1), so a shifted list shows up at
  // its ends; the open-cluster prefixes are read as 8346 + kind.
  struct Case {
    int32_t id;
    const char* want;
  } cases[] = {
      {8300, "Common Name"},       {8318, "GSC"},
      {8330, "Common Name"},       {8332, "Hickson Compact Group (HCG)"},
      {8333, "Common Name"},       {8346, "Discovery Designation"},
      {8346 + 6, "Berkeley"},      {8346 + 53, "Raab"},
      {8400, "Common Name"},       {8409, "ESO"},
      {8410, "Common Name"},       {8416, "Discovery Designation"},
      {8417, "Common Name"},       {8419, "Periodic Number"},
      {8432, "Minor Planet Name"}, {8433, "Minor Planet Number"},
      {8545, "Common Name"},       {8547, "Hewitt-Burbidge QSO"},
      {8548, "Common Name"},       {8552, "Globule Designation"},
      {8852, "Common Name"},       {8861, "Other Designation"},
      {9710, "Constellations"},    {9727, "Enter J2000 Position"},
      {8591 + 1, "Definitive"},    {8591 + 5, "Indeterminate"},
      {8577, "Face on"},           {8581, "Edge on"},
  };
  for (const Case& c : cases) EXPECT_STREQ(GetResString(c.id), c.want) << c.id;
}

TEST(ResourceStrings, SharedBufferIsOverwrittenByTheNextCall) {
  const char* first = GetSolarSystemBodyName(1);
  EXPECT_STREQ(first, "Mercury");
  const char* second = GetSolarSystemBodyName(2);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "Venus");
}

TEST(ResourceStrings, MissingEntryIsEmpty) {
  // Slots after the last code of a group have no entry.
  EXPECT_STREQ(GetVariableTypeCode(5, 1), "");
  EXPECT_STREQ(GetResString(1), "");
}

TEST(ResourceStrings, CallerBufferHoldsAtMost63Characters) {
  char buf[80];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_STREQ(LoadResStringTo(buf, 8283), "Dwarf");
  EXPECT_EQ(buf[6], 'x');  // nothing written past the terminator
}

TEST(ResourceStrings, ShortBufferCutsTheEntryAtItsSize) {
  // No entry reaches the 63- or 127-character limits of the two lookups, so the cut is shown
  // with smaller buffers on the longest entry (53 characters).
  const std::string full = "From Fourth Catalog of Orbits of Visual Binary Stars:";
  for (int size : {1, 2, 10, 53, 54, 80}) {
    char buf[96];
    std::memset(buf, 'x', sizeof buf);
    const size_t want = std::min(full.size(), (size_t)size - 1);
    EXPECT_EQ(PlatformLoadString(8719, buf, size), (int)want) << size;
    EXPECT_EQ(std::string(buf), full.substr(0, want)) << size;
    EXPECT_EQ(buf[size], 'x') << size;  // nothing written past the buffer
  }
}

TEST(ResourceStrings, EachThreadHasItsOwnBuffer) {
  const char* mine = GetSolarSystemBodyName(5);
  std::string other;
  std::thread t([&] { other = GetSolarSystemBodyName(6); });
  t.join();
  EXPECT_STREQ(mine, "Jupiter");
  EXPECT_EQ(other, "Saturn");
}
