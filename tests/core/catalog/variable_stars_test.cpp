// Variable-star names and codes, the vref/vindex/vnames/nsvref/varexpl files, type texts.
#include "catalog/variable_stars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Constellation numbers run from 1 to 88, the same numbering the vindex and vnames heads below
// use.
constexpr int kLyr = 52, kHer = 40, kCyg = 31, kCep = 20, kCar = 17, kPav = 61, kBoo = 9, kPeg = 62;

// Packs a designation word: constellation in bits 0-6, bit 7 set for codes of 9000 and up, the
// code's low 12 bits (less 9000 when bit 7 is set) in bits 8-19 and the raw magnitude in bits
// 20-31; 9004 gives bit 7 and 4 in bits 8-19.
uint32_t DesignationWord(int constellation, int code, int magnitudeRaw) {
  uint32_t low = code >= 9000 ? (uint32_t)(code - 9000) | 0x100000u : (uint32_t)code;
  return (uint32_t)constellation | (low & 0x100000u ? 0x80u : 0u) | (low & 0xFFF) << 8 | (uint32_t)magnitudeRaw << 20;
}

// One 59-byte vref.bin record: designation, magnitude fields and type parts; the rest fixed.
struct Vref {
  // 0xFFF in a magnitude field and a single 0xFF type byte stand for missing values, so a record
  // built from defaults decodes with no magnitudes and no type parts.
  int constellation, code, superscript = 0;
  int maxRaw = 0xFFF, minRaw = 0xFFF;
  std::vector<uint8_t> typeParts = {0xFF};

  void Write(kvtest::RecordWriter& w) const {
    size_t start = w.size();
    // A full turn is 2^32, so 2^29 is a quarter turn (pi/2) and -2^28 is -pi/4, the values the
    // decode test expects.
    w.I32(536870912).I32(-268435456);         // 6h, -45 degrees
    // Proper motions are stored in 1e-5 arcsec per year offset by 750000: 762345 decodes to
    // +0.12345.
    w.U24(750000 + 12345).U24(750000 - 500);  // +0.12345, -0.005 arcsec/yr
    // The first word carries only the minimum field; the second carries the designation and the
    // maximum.
    w.U32(DesignationWord(0, 0, minRaw)).U32(DesignationWord(constellation, code, maxRaw));
    // Epoch day 2451545 sits in the low 24 bits with rise percent 30 above it; the first float
    // adds 0.25 to the epoch and the second is the period.
    w.U32(2451545u | 30u << 24).F32(0.25f).F32(0.566f);
    // Superscript in the high nibble, and 7 in the low nibble, which decodes as byte34Code.
    w.U8((uint8_t)(superscript << 4 | 7));
    // Four single-bit flags (bits 0, 1, 3 and 12), 2 in bits 6-7, period code 4 in bits 8-11, and
    // the year stored as 1987 - 1053 = 934 from bit 20.
    w.U32(1u | 2u | 8u | 2u << 6 | 4u << 8 | 1u << 12 | (uint32_t)(1987 - 1053) << 20);
    // Two star numbers in the low 24 bits, each with a flag character in its top byte: 1234 with
    // '<' and 0 with '('.
    w.U32(1234u | (uint32_t)'<' << 24).U32(0u | (uint32_t)'(' << 24);
    w.Bytes(typeParts.data(), typeParts.size());
    // The 0xFF padding also ends the type-part list after the given bytes.
    w.PadTo(start + kVariableStarRecordSize, 0xFF);
  }
};

// Points the reference folders at a fresh temporary tree, with the catalog files under its cat
// folder.
struct VariableFixture {
  kvtest::TempDir dir;
  std::string cat;
  VariableFixture() {
    cat = dir.Mkdir("cat");
    EXPECT_EQ(SetReferenceFolders(dir.Mkdir("chart").c_str(), cat.c_str(), dir.path().c_str()), 1);
  }
  std::string File(const char* name) const { return cat + "/" + name + ".bin"; }
};

// Lyr holds codes 1..10 and no named section; Her follows with codes 1..64 and a named
// section of two 9107 records, 9121 and 9004.
void WriteVariableCatalog(const VariableFixture& fx) {
  // vindex holds one 8-byte head per constellation 1 to 88: byte offset of its first vref record,
  // count of numbered records, count of named records.
  kvtest::RecordWriter vref, vindex;
  for (int code = 1; code <= 10; ++code) Vref{kLyr, code}.Write(vref);
  // Her's records start after Lyr's 10, at byte 10 * kVariableStarRecordSize; its named records
  // are 1-based records 75 to 78.
  const int herFirst = 10;
  for (int code = 1; code <= 64; ++code) Vref{kHer, code}.Write(vref);
  for (int code : {9107, 9121, 9107, 9004}) Vref{kHer, code}.Write(vref);
  for (int k = 1; k <= 88; ++k) {
    if (k == kLyr)
      vindex.I32(0).U16(10).U16(0);
    else if (k == kHer)
      vindex.I32(herFirst * kVariableStarRecordSize).U16(64).U16(4);
    else
      vindex.I32(0).U16(0).U16(0);
  }
  ASSERT_TRUE(vref.WriteFile(fx.File("vref")));
  ASSERT_TRUE(vindex.WriteFile(fx.File("vindex")));
}

std::string Name(int constellation, int code, int superscript = 0) {
  char out[kVariableNameSize];
  FormatVariableStarName(constellation, code, superscript, out);
  return out;
}

}  // namespace

// Each case lists every code a name can stand for; some names, such as ZZ Car, read both as a
// numbered code and as a code from the 9100s.
TEST(VariableStarNames, ParseTable) {
  struct Case {
    const char* text;
    int constellation;
    std::vector<int> codes;  // empty: unreadable (0)
  };
  const Case cases[] = {
      {"RR Lyr", kLyr, {10}},
      {"V1500 Cyg", kCyg, {1500}},
      {"delta Cep", kCep, {9004}},
      {"Del Cep", kCep, {9004}},
      {"AK Her", kHer, {64}},       // J skipped
      {"ak   h er  ", kHer, {64}},  // blanks inside the constellation part go
      {"ZZ Car", kCar, {54, 9112}},
      {"Z Car", kCar, {9}},  // a whole name only: Z, not ZZ
      {"Z Her", kHer, {9}},
      {"ZZ Her", kHer, {54, 9107, 9121}},
      {"R Pav", kPav, {1}},  // R, not rho
      {"RH Pav", kPav, {}},
      {"RHO Pav", kPav, {9017}},
      {"rho Pav", kPav, {9017}},
      {"I Boo", kBoo, {9109}},
      {"I Lyr", kLyr, {9209}},
      {"EQ Peg", kPeg, {160, 9160}},
      {"A Lyr", kLyr, {9201}},
      {"QZ Lyr", kLyr, {334}},
      {"R Xyz", kUnknownVariableConstellation, {1}},
      // Names that do not exist give nothing rather than a neighbour's code.
      {"BA Her", kHer, {}},  // would read as AZ
      {"AJ Her", kHer, {}},  // would read as AI
      {"JK Her", kHer, {}},
      {"V5 Cyg", kCyg, {}},     // would read as V Cyg
      {"V9001 Cyg", kCyg, {}},  // would read as alpha Cyg
      {"V12x Cyg", kCyg, {}},
      {"RRR Lyr", kLyr, {}},
      {"R1 Lyr", kLyr, {}},
      {"RR", 0, {}},  // no blank
      {"RR   ", 0, {}},
      {" Lyr", 0, {}},  // no star part
  };
  for (const Case& c : cases) {
    int32_t constellation = 0, codes[3] = {0, 0, 0};
    int32_t count = ParseVariableStarName(&constellation, codes, c.text);
    ASSERT_EQ(count, (int32_t)c.codes.size()) << c.text;
    for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(codes[i], c.codes[i]) << c.text;
    // The constellation is checked only when parsing found something.
    if (count > 0) {
      EXPECT_EQ(constellation, c.constellation) << c.text;
    }
  }
  int32_t constellation, codes[3];
  EXPECT_EQ(ParseVariableStarName(&constellation, codes, (std::string(38, 'R') + " L").c_str()), 0);  // 40 characters
}

// One-letter names are padded to two characters with a blank; Greek-letter names are capitalised
// and take the superscript as a trailing digit.
TEST(VariableStarNames, FormatTable) {
  EXPECT_EQ(Name(kHer, 64), "AK Her");
  EXPECT_EQ(Name(kLyr, 1), "R  Lyr");
  EXPECT_EQ(Name(kCep, 9004, 2), "Delta2 Cep");
  EXPECT_EQ(Name(kCep, 9004), "Delta Cep");
  EXPECT_EQ(Name(kPeg, 9160), "EQ Peg");
  EXPECT_EQ(Name(kBoo, 9109), "I  Boo");
  EXPECT_EQ(Name(kCar, 9112), "ZZ Car");
  EXPECT_EQ(Name(kLyr, 243), "IZ Lyr");
  EXPECT_EQ(Name(kLyr, 244), "KK Lyr");
  // Codes 1 to 9 are R to Z, 10 to 54 RR to ZZ and 55 to 334 AA to QZ, so 335 is the first
  // V-number name.
  EXPECT_EQ(Name(88, 335), "V335 Vul");
  EXPECT_EQ(Name(77, 1), "R  Sex");
  // Zero, negative, out-of-range and gap codes format as an empty string.
  for (int code : {0, -5, 9000, 9025, 9099, 9300, 20000}) EXPECT_EQ(Name(kLyr, code), "") << code;
}

// The 9100s are left out: they format as names that also read as a numbered code, so parsing them
// gives more than one code.
TEST(VariableStarNames, EveryCodeRoundTrips) {
  std::vector<int> codes;
  for (int code = 1; code <= 8999; ++code) codes.push_back(code);
  for (int code = 9001; code <= 9024; ++code) codes.push_back(code);
  for (int code = 9201; code <= 9217; ++code) codes.push_back(code);
  std::string previous;
  for (int code : codes) {
    std::string name = Name(kLyr, code);
    // Neighbouring codes must never share a name.
    ASSERT_NE(name, previous) << code;
    int32_t constellation = 0, parsed[3] = {0, 0, 0};
    ASSERT_EQ(ParseVariableStarName(&constellation, parsed, name.c_str()), 1) << name;
    EXPECT_EQ(parsed[0], code) << name;
    EXPECT_EQ(constellation, kLyr) << name;
    if (code < 9000) {
      EXPECT_EQ(name.find('J'), std::string::npos) << name;
    }
    previous = name;
  }
  EXPECT_EQ(Name(kLyr, 54), "ZZ Lyr");
  EXPECT_EQ(Name(kLyr, 55), "AA Lyr");
}

// The type bytes hold parts of three bytes each: a head byte with class in bits 0-2, type in bits
// 3-6 and bit 7 for uncertain, then two bytes of subtype nibbles; a head byte of 0xFF ends the
// list.
TEST(VariableStarCatalog, DecodesEveryFieldGroup) {
  kvtest::RecordWriter w;
  Vref v{kCep, 9004, 2, 1500, 150, {0x80 | 3 << 3 | 4, 0xFF, 0xFF, 0x04, 0x21, 0xF3, 0xFF}};
  v.Write(w);
  VariableStarRecord r;
  // Zeroing first shows which fields a decode fills.
  std::memset(&r, 0, sizeof r);
  DecodeVariableStarRecord(w.bytes().data(), &r, kVariableAllFields);
  EXPECT_NEAR(r.ra, 3.14159265358979 / 2, 1e-8);
  EXPECT_NEAR(r.dec, -3.14159265358979 / 4, 1e-8);
  EXPECT_NEAR(r.pmRa, 0.12345, 1e-9);
  EXPECT_NEAR(r.pmDec, -0.005, 1e-9);
  EXPECT_EQ(r.constellation, kCep);
  EXPECT_EQ(r.code, 9004);
  EXPECT_EQ(r.superscript, 2);
  EXPECT_STREQ(r.name, "Delta2 Cep");
  EXPECT_EQ(r.star1, 1234);
  EXPECT_EQ(r.star2, 0);
  // The minimum field holds an amplitude of 0.50 below a maximum of 9.00.
  EXPECT_NEAR(r.magnitudeMax, 9.0, 1e-9);
  EXPECT_NEAR(r.magnitudeMin, 9.5, 1e-9);
  EXPECT_EQ(r.minFlag, '<');
  EXPECT_EQ(r.maxFlag, '(');
  EXPECT_NEAR(r.epoch, 2451545.25, 1e-9);
  EXPECT_NEAR(r.period, 0.566, 1e-6);
  EXPECT_EQ(r.risePercent, 30);
  EXPECT_EQ(r.year, 1987);
  EXPECT_EQ(r.byte34Code, 7);
  EXPECT_EQ(r.deletedFromGcvs + r.flagBit1 + r.yearApproximate + r.flagBit12, 4);
  EXPECT_EQ(r.flagBit2 + r.flagBit4 + r.flagBit5 + r.flagBit11, 0);
  EXPECT_EQ(r.code2Bit, 2);
  EXPECT_EQ(r.periodCode, 4);
  ASSERT_EQ(r.typePartCount, 2);
  EXPECT_EQ(r.typeParts[0].typeClass, 4);
  EXPECT_EQ(r.typeParts[0].type, 3);
  EXPECT_EQ(r.typeParts[0].uncertain, 128);
  EXPECT_EQ(r.typeParts[0].subtypeCount, 0);
  ASSERT_EQ(r.typeParts[1].subtypeCount, 3);  // nibbles from the low end until 15
  EXPECT_EQ(r.typeParts[1].subtypes[0] * 100 + r.typeParts[1].subtypes[1] * 10 + r.typeParts[1].subtypes[2], 123);
  // Missing values.
  kvtest::RecordWriter empty;
  Vref{kCep, 1}.Write(empty);
  std::vector<uint8_t> raw = empty.bytes();
  // Bytes 22 to 25 are the epoch and rise-percent word; all ones makes both read -1.
  raw[22] = raw[23] = raw[24] = raw[25] = 0xFF;
  // The year is the top 12 bits of the flag word at byte 35; setting them all makes it read -1.
  raw[35 + 2] |= 0xF0;
  raw[35 + 3] = 0xFF;
  DecodeVariableStarRecord(raw.data(), &r, kVariableMagnitudes | kVariableDetails);
  EXPECT_DOUBLE_EQ(r.magnitudeMax, 99.9);
  EXPECT_DOUBLE_EQ(r.magnitudeMin, 99.9);
  EXPECT_EQ(r.epoch, -1);
  EXPECT_EQ(r.risePercent, -1);
  EXPECT_EQ(r.year, -1);
  EXPECT_EQ(r.typePartCount, 0);
}

// Records are 1-based; ZZ Her finds its numbered record 64, then the named records of 9107 (75,
// 77) and 9121 (76).
TEST(VariableStarCatalog, FindByNameReadsTheIndexedPlacesOnly) {
  VariableFixture fx;
  WriteVariableCatalog(fx);
  CatalogFilePair* pair = OpenVariableStarCatalog();
  ASSERT_NE(pair, nullptr);
  VariableStarRecord found[8];
  struct Case {
    const char* text;
    std::vector<int> records;  // 1-based vref records
  };
  const Case cases[] = {
      {"RR Lyr", {10}},
      {"Z Her", {10 + 9}},
      {"AK Her", {10 + 64}},
      {"delta Her", {78}},
      {"ZZ Her", {10 + 54, 75, 77, 76}},  // the code, then every record of each named code
      {"alpha Her", {}},                  // not in the named section
      {"RS Lyr", {}},                     // past Lyr's records: Her's first record is not RS Lyr
      {"R And", {}},                      // an index entry that places nothing there
      {"R Xyz", {}},
      {"nonsense", {}},
  };
  for (const Case& c : cases) {
    std::memset(found, 0, sizeof found);
    int32_t n = FindVariableStarsByName(pair, c.text, found, 8, kVariablePosition);
    ASSERT_EQ(n, (int32_t)c.records.size()) << c.text;
    for (int i = 0; i < n; ++i) EXPECT_EQ(found[i].vrefRecord, c.records[i]) << c.text;
  }
  // The caller's array bounds what is kept.
  std::memset(found, 0x55, sizeof found);
  EXPECT_EQ(FindVariableStarsByName(pair, "ZZ Her", found, 2, kVariableDesignation), 2);
  EXPECT_STREQ(found[1].name, "ZZ Her");
  EXPECT_EQ(found[2].code, 0x5555);

  VariableStarRecord r;
  // Record 12 is Her's second numbered record, S; -1 then reads the record after it, T.
  EXPECT_EQ(ReadVariableStar(pair, 12, &r, kVariableDesignation), 1);
  EXPECT_STREQ(r.name, "S  Her");
  EXPECT_EQ(ReadVariableStar(pair, -1, &r, kVariableDesignation), 1);
  EXPECT_STREQ(r.name, "T  Her");
  // A number within the catalog count but past the 78 written records fails as well.
  EXPECT_EQ(ReadVariableStar(pair, kVariableStarCount + 1, &r, kVariableDesignation), 0);
  EXPECT_EQ(ReadVariableStar(pair, 1000, &r, kVariableDesignation), 0);  // past the file
  EXPECT_EQ(ReadVariableStar(nullptr, 1, &r, kVariableDesignation), 0);
  CloseVariableStarCatalog(pair);
}

// vnames holds 88 heads of a 4-byte offset and a 2-byte count (so entries start at 88 * 6), then
// 5-byte entries of code, superscript and vref record.
TEST(VariableStarCatalog, NameListsPageThroughOneConstellation) {
  VariableFixture fx;
  kvtest::RecordWriter w;
  for (int k = 1; k <= 88; ++k) w.I32(k == kLyr ? 88 * 6 : 0).U16(k == kLyr ? 3 : 0);
  w.U16(1).U8(0).U16(1).U16(10).U8(0).U16(10).U16(9004).U8(2).U16(600);
  ASSERT_TRUE(w.WriteFile(fx.File("vnames")));
  VariableNameIndex* index = OpenVariableNameIndex();
  ASSERT_NE(index, nullptr);
  int32_t record = 0;
  char name[kVariableNameSize];
  EXPECT_EQ(NextVariableName(index, -1, &record, name), 0);  // nothing selected
  // Selecting returns the constellation's entry count.
  ASSERT_EQ(SelectVariableNameConstellation(index, kLyr), 3);
  std::vector<std::string> names;
  while (NextVariableName(index, -1, &record, name)) names.push_back(name + std::string("/") + std::to_string(record));
  EXPECT_EQ(names, (std::vector<std::string>{"R  Lyr/1", "RR Lyr/10", "Delta2 Lyr/600"}));
  // A non-negative index picks that 0-based entry; -1 then goes on from it.
  EXPECT_EQ(NextVariableName(index, 1, &record, name), 1);
  EXPECT_STREQ(name, "RR Lyr");
  EXPECT_EQ(NextVariableName(index, -1, &record, name), 1);
  EXPECT_STREQ(name, "Delta2 Lyr");
  EXPECT_EQ(NextVariableName(index, 3, &record, name), 0);
  EXPECT_EQ(SelectVariableNameConstellation(index, 89), 0);
  // A failed select leaves nothing selected, so even entry 0 fails.
  EXPECT_EQ(NextVariableName(index, 0, &record, name), 0);
  CloseVariableNameIndex(index);
}

// Each nsvref record carries magnitudes packed with min in bits 0-11, max in bits 12-23 and the
// flag in the top byte, two star numbers, byte18, a flag byte, then one type part whose nibbles
// give one subtype.
TEST(VariableStarCatalog, SuspectedVariables) {
  VariableFixture fx;
  kvtest::RecordWriter w;
  for (int n = 1; n <= kSuspectedVariableCount; ++n) {
    // Minimum field 0.30 (an amplitude), maximum 11.00, flag ':'.
    w.I32(0).I32(n).U32(190u | 1260u << 12 | (uint32_t)':' << 24).U24(n).U24(0).U8(9).U8(0x20 | 0x10 | 3);
    w.U8(0x01).U16(0xFFF1).U8(0xFF).U16(0);
  }
  ASSERT_TRUE(w.WriteFile(fx.File("nsvref")));
  FILE* f = OpenSuspectedVariableCatalog();
  ASSERT_NE(f, nullptr);
  SuspectedVariableRecord r;
  ASSERT_EQ(ReadSuspectedVariable(f, 5, 0, &r, kVariableAllFields), 1);
  EXPECT_STREQ(r.name, "NSV 5");
  EXPECT_EQ(r.star1, 5);
  EXPECT_NEAR(r.magnitudeMax, 11.0, 1e-9);
  EXPECT_NEAR(r.magnitudeMin, 11.3, 1e-9);
  EXPECT_EQ(r.magnitudeFlag, ':');
  EXPECT_EQ(r.deletedFromGcvs, 1);
  EXPECT_EQ(r.dubious, 1);
  EXPECT_EQ(r.code2Bit, 3);
  EXPECT_EQ(r.byte18, 9);
  ASSERT_EQ(r.typePartCount, 1);
  EXPECT_EQ(r.typeParts[0].subtypeCount, 1);
  ASSERT_EQ(ReadSuspectedVariable(f, -1, 0, &r, kVariableDesignation), 1);
  EXPECT_STREQ(r.name, "NSV 6");
  // With the last argument 1, record 1 is named NSV 14812 instead of NSV 1.
  ASSERT_EQ(ReadSuspectedVariable(f, 1, 1, &r, kVariableDesignation), 1);
  EXPECT_STREQ(r.name, "NSV 14812");
  EXPECT_EQ(ReadSuspectedVariable(f, kSuspectedVariableCount + 1, 0, &r, kVariableDesignation), 0);
  EXPECT_EQ(ReadSuspectedVariable(nullptr, 1, 0, &r, kVariableDesignation), 0);
  std::fclose(f);
}

// Parts are joined with '+', and an uncertain part ends with ':'.
TEST(VariableTypes, TypeText) {
  VariableTypePart parts[2] = {{4, 0, 0, {0}, 1}, {4, 7, 128, {0}, 0}};
  char out[32];
  FormatVariableTypeText(parts, 2, out, sizeof out);
  EXPECT_STREQ(out, "EA+SD:");
  char small[4];
  // A 4-byte buffer keeps three characters and the terminator.
  FormatVariableTypeText(parts, 2, small, sizeof small);
  EXPECT_STREQ(small, "EA+");
}

namespace {

// varexpl.bin whose entry e reads "E<e>"; entry 110 is 200 characters long.
void WriteExplanations(const VariableFixture& fx) {
  // Each head is a 4-byte offset and a 2-byte length, so the texts start after all 111 heads.
  const int entries = 111;
  std::vector<std::string> texts;
  for (int e = 0; e < entries; ++e) texts.push_back(e == 110 ? std::string(200, 'x') : "E" + std::to_string(e));
  kvtest::RecordWriter w;
  int32_t offset = entries * kVariableExplanationHeadSize;
  for (const std::string& t : texts) {
    w.I32(offset).I16((int16_t)t.size());
    offset += (int32_t)t.size();
  }
  for (const std::string& t : texts) w.Bytes(t.data(), t.size());
  ASSERT_TRUE(w.WriteFile(fx.File("varexpl")));
}

}  // namespace

TEST(VariableTypes, ExplanationsByClassTypeAndSubtype) {
  VariableFixture fx;
  WriteExplanations(fx);
  struct Case {
    int typeClass, type;
    std::vector<int32_t> subtypes;
    int result;
    const char* classText;
    const char* typeText;
  };
  // Texts are joined with blanks; a failing case still reports the text built before it stopped.
  const Case cases[] = {
      {0, 2, {}, 1, "E0", "E7"},
      {0, 2, {2}, 1, "E0", "E54 "},  // a lone subtype 2 or 3 has its own entry
      {0, 2, {2, 1}, 1, "E0", "E58 E57 "},
      {0, 6, {0, 5}, 1, "E0", "E11 E62 E61 "},
      {0, 6, {1}, 0, "E0", "E11 "},  // an unknown subtype ends with failure
      {1, 9, {3, 1, 5}, 1, "E1", "E22 E71 E73"},
      {1, 4, {0, 1, 2}, 1, "E1", "E17 E67 E66"},
      {1, 12, {4}, 1, "E1", "E25 E80"},
      {2, 0, {1, 2}, 1, "E2", "E27 E83 E83"},
      {3, 1, {2}, 1, "E3", "E34 E85"},
      {4, 6, {2, 5, 3}, 1, "E4", "E43 E102 E101"},
      {5, 0, {}, 1, "", "E45"},
      {5, 0, {1}, 1, "", " E104"},  // subtypes replace the type text
      {6, 2, {1}, 1, "", "E48"},
      {7, 0, {1}, 1, "", ""},
      {6, 70, {}, 0, "", ""},  // past the file's heads
  };
  for (const Case& c : cases) {
    int32_t subtypes[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < c.subtypes.size(); ++i) subtypes[i] = c.subtypes[i];
    char classText[64], typeText[64];
    EXPECT_EQ(ExplainVariableType(c.typeClass, c.type, 0, subtypes, (int32_t)c.subtypes.size(), classText,
                                  sizeof classText, typeText, sizeof typeText),
              c.result)
        << c.typeClass << "/" << c.type;
    EXPECT_STREQ(classText, c.classText) << c.typeClass << "/" << c.type;
    EXPECT_STREQ(typeText, c.typeText) << c.typeClass << "/" << c.type;
  }
}

TEST(VariableTypes, AppendStaysWithinTheCallersBuffer) {
  VariableFixture fx;
  WriteExplanations(fx);
  FILE* f = std::fopen(fx.File("varexpl").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char text[24];
  std::memset(text, '#', sizeof text);
  std::strcpy(text, "Long: ");
  // The limit of 16 counts the terminator: 6 characters already present plus 9 of the 200 make 15,
  // and byte 16 keeps its '#'.
  EXPECT_EQ(AppendVariableExplanation(f, 110, text, 16), 1);
  EXPECT_EQ(std::string(text), "Long: " + std::string(9, 'x'));
  EXPECT_EQ(text[16], '#');
  // Entry 500 lies past the 111 heads.
  EXPECT_EQ(AppendVariableExplanation(f, 500, text, 16), 0);
  EXPECT_EQ(ReadVariableClassExplanation(f, 3, text, sizeof text), 1);
  EXPECT_STREQ(text, "E3");
  std::fclose(f);
  // Without folders' files: nothing.
  std::remove(fx.File("varexpl").c_str());
  // On failure both buffers are emptied, not left holding their old text.
  char classText[8] = "old", typeText[8] = "old";
  const int32_t none[4] = {0, 0, 0, 0};
  EXPECT_EQ(ExplainVariableType(1, 1, 0, none, 0, classText, 8, typeText, 8), 0);
  EXPECT_STREQ(classText, "");
  EXPECT_STREQ(typeText, "");
}
