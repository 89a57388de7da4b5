// Catalogue designations in their fixed text form.
#include "catalog/designations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Packs the four fields at bits 0, 8, 15 and 20 with no masking, so each value must stay below the
// next field's shift; for example 61 with 30 gives 61 | 30 << 8 = 7741.
uint32_t BayerFlamsteed(int flamsteed, int constellation, int letter, int superscript) {
  return (uint32_t)flamsteed | (uint32_t)constellation << 8 | (uint32_t)letter << 15 | (uint32_t)superscript << 20;
}

}  // namespace

// Each case formats into a buffer filled with 'x' beforehand, so a missing terminator or a stray
// write shows up in the string comparison. The empty-text cases check that a rejected Bayer or
// Flamsteed value still leaves a terminated empty string and returns 0.
TEST(Designations, FixedFormsAndTheirEdges) {
  struct Case {
    const char* want;
    int result;  // -1: the text's length
    std::function<int(char*)> format;
  };
  // By the expected texts, the second PK value is printed in tenths with two integer digits: 12
  // becomes 01.2 and 123 becomes 12.3.
  const PkDesignation pk5 = {5, 12}, pk5wide = {5, 123};
  // A third ESO value of 2 adds the letter B; 0 adds none.
  const EsoDesignation eso = {352, 4, 2}, esoBare = {352, 4, 0};
  // Signs are printed as they come, so a negative second MCG value yields a double dash, and a
  // final 1 adds the suffix A.
  const McgDesignation mcgNegative = {-7, 1, 3, 0}, mcgSuffix = {5, -12, 40, 1};
  const CcdmDesignation ccdm = {123, 4567, '-'};
  const Case cases[] = {
      {"M 31", -1, [](char* o) { return FormatMessierDesignation(o, 31); }},
      {"NGC 2237", -1, [](char* o) { return FormatNGCDesignation(o, 2237, 0); }},
      {"NGC 2237A", -1, [](char* o) { return FormatNGCDesignation(o, 2237, 1); }},
      {"NGC 2237B", -1, [](char* o) { return FormatNGCDesignation(o, 2237, 2 + 256); }},  // low 8 bits
      {"IC 434", -1, [](char* o) { return FormatICDesignation(o, 434, -3); }},
      {"PK 005-01.2", -1, [&](char* o) { return FormatPKDesignation(o, &pk5, '-'); }},
      {"PK 005-12.3", -1, [&](char* o) { return FormatPKDesignation(o, &pk5wide, '-'); }},
      {"PN G002.3-3.4", -1, [](char* o) { return FormatPNGDesignation(o, 2.3, -3.4); }},
      {"PN G359.9+10.2", -1, [](char* o) { return FormatPNGDesignation(o, 359.9, 10.2); }},
      {"Markarian 421C", -1, [](char* o) { return FormatMarkarianDesignation(o, 421, 3); }},
      {"Arp 220", -1, [](char* o) { return FormatArpDesignation(o, 220); }},
      {"UGC 12158", -1, [](char* o) { return FormatUGCDesignation(o, 12158, 0); }},
      {"ESO 352 4B", -1, [&](char* o) { return FormatESODesignation(o, &eso); }},
      {"ESO 352 4", -1, [&](char* o) { return FormatESODesignation(o, &esoBare); }},
      {"MCG -7-1-3", -1, [&](char* o) { return FormatMCGDesignation(o, &mcgNegative); }},
      {"MCG 5--12-40A", -1, [&](char* o) { return FormatMCGDesignation(o, &mcgSuffix); }},
      {"PGC 2557", -1, [](char* o) { return FormatPGCDesignation(o, 2557); }},
      {"61 Cyg", 1, [](char* o) { return FormatFlamsteedDesignation(o, BayerFlamsteed(61, 30, 0, 0)); }},
      {"", 0, [](char* o) { return FormatFlamsteedDesignation(o, BayerFlamsteed(0, 30, 1, 0)); }},
      {"12 Vul", 1, [](char* o) { return FormatFlamsteedDesignation(o, BayerFlamsteed(12, 87, 0, 0)); }},
      {"", 0, [](char* o) { return FormatFlamsteedDesignation(o, BayerFlamsteed(12, 88, 0, 0)); }},
      {"Pi 1 Cyg", 1, [](char* o) { return FormatBayerDesignation(o, BayerFlamsteed(80, 30, 16, 1)); }},
      {"Alpha Cen", 1, [](char* o) { return FormatBayerDesignation(o, BayerFlamsteed(0, 18, 1, 0)); }},
      {"Omega Vul", 1, [](char* o) { return FormatBayerDesignation(o, BayerFlamsteed(0, 87, 24, 0)); }},
      {"Tau Sex", 1, [](char* o) { return FormatBayerDesignation(o, BayerFlamsteed(0, 76, 19, 0)); }},
      {"", 0, [](char* o) { return FormatBayerDesignation(o, BayerFlamsteed(0, 30, 0, 2)); }},   // superscript only
      {"", 0, [](char* o) { return FormatBayerDesignation(o, BayerFlamsteed(0, 30, 25, 0)); }},  // no 25th letter
      {"CCDM 0123-4567", 1, [&](char* o) { return FormatCCDMDesignation(o, &ccdm); }},
      {"TYC 01234-0567 1", 1, [](char* o) { return FormatTychoDesignation(o, 1234, 567, 1); }},
      {"GSC 00012-0003", 1, [](char* o) { return FormatGSCDesignation(o, 12, 3); }},
  };
  for (const Case& c : cases) {
    char out[kDesignationTextSize];
    std::memset(out, 'x', sizeof out);
    int result = c.format(out);
    EXPECT_STREQ(out, c.want);
    // A table result of -1 stands for the text's length, so "M 31" must return 4.
    EXPECT_EQ(result, c.result < 0 ? (int)std::strlen(c.want) : c.result) << c.want;
  }
}

// Values of 1e300 would need hundreds of characters. The output must stop at kDesignationTextSize
// - 1 characters and leave the byte at index kDesignationTextSize, one past the designation
// buffer, still 'x'.
TEST(Designations, ValuesTooWideForTheBufferAreCutNotOverrun) {
  char out[kDesignationTextSize + 8];
  std::memset(out, 'x', sizeof out);
  int length = FormatPNGDesignation(out, 1e300, -1e300);
  EXPECT_EQ(length, kDesignationTextSize - 1);
  EXPECT_EQ(out[kDesignationTextSize], 'x');
}
