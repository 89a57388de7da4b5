// Reference folders, catalogue paths and opening, shared file conventions, DM codes, the
// planet-moon table, Bright Star notes and the size text.
#include "catalog/catalog_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalog/bright_star_notes.h"
#include "catalog/catalog_text.h"
#include "catalog/dm_designation.h"
#include "catalog/planet_moon_table.h"
#include "support/test_support.h"

TEST(CatalogFolders, NormalisedWithOneFinalSeparator) {
  // In C source this is a\\b\c: the doubled backslash shrinks to one separator, every backslash
  // becomes '/', and one '/' is added only where the text does not already end with one, as "ref/"
  // shows. A result of 1 means all three folders were taken.
  ASSERT_EQ(SetReferenceFolders("a\\\\b\\c", "ref/", "x"), 1);
  EXPECT_STREQ(GetCatalogFolder(0), "a/b/c/");
  EXPECT_STREQ(GetCatalogFolder(1), "ref/");
  EXPECT_STREQ(GetCatalogFolder(2), "x/");
  // Only folder indices 0 to 2 exist; anything else gives a null pointer rather than a folder.
  EXPECT_EQ(GetCatalogFolder(3), nullptr);
  EXPECT_EQ(GetCatalogFolder(-1), nullptr);
  char path[kCatalogPathSize];
  // The path is the chosen folder followed by the code's file name: code 0 in folder 1 gives
  // "ref/stars.bin", code 84 in folder 0 gives "a/b/c/nebother.bin".
  EXPECT_STREQ(CatalogFilePath(path, 0, 1), "ref/stars.bin");
  EXPECT_STREQ(CatalogFilePath(path, 84, 0), "a/b/c/nebother.bin");
}

TEST(CatalogFolders, TextThatDoesNotFitIsRefusedAndNothingChanges) {
  ASSERT_EQ(SetStarTierFolders("m7", "m10", "m15"), 1);
  // A folder may hold at most 63 characters once its final separator is counted.
  const std::string fits62(62, 'd');        // 62 + '/' = 63 characters: fits
  const std::string needsSlash63(63, 'd');  // 63 + '/' = 64: does not
  const std::string ends63 = std::string(62, 'd') + "/";
  // ends63 already ends in '/', so no separator is added and its 63 characters fit.
  EXPECT_EQ(SetStarTierFolders(fits62.c_str(), ends63.c_str(), "m15"), 1);
  EXPECT_EQ(std::string(GetStarTierFolder(0)), fits62 + "/");
  // A single folder that does not fit refuses the whole call, even though the first two would fit.
  EXPECT_EQ(SetStarTierFolders("a", "b", needsSlash63.c_str()), 0);
  EXPECT_EQ(SetStarTierFolders("a", std::string(300, 'x').c_str(), "c"), 0);
  EXPECT_EQ(SetStarTierFolders(nullptr, "b", "c"), 0);
  EXPECT_EQ(std::string(GetStarTierFolder(0)), fits62 + "/");  // the earlier set stands
  // Doubled backslashes that shrink to fit are measured after normalising.
  std::string shrinks;
  // Each "d\\\\" is 'd' plus two backslashes, three characters; 31 of them make 93 raw characters.
  // Normalised, they become "d/" 31 times, 62 characters already ending in '/', so the length test
  // must run after normalising.
  for (int i = 0; i < 31; ++i) shrinks += "d\\\\";
  EXPECT_EQ(SetStarTierFolders(shrinks.c_str(), "b", "c"), 1);
  EXPECT_EQ(std::strlen(GetStarTierFolder(0)), 62u);
}

TEST(CatalogFiles, EveryCodeOpensInItsFolderAndNothingWithoutFiles) {
  kvtest::TempDir dir;
  std::string chart = dir.Mkdir("chart"), cat = dir.Mkdir("cat");
  ASSERT_EQ(SetReferenceFolders(chart.c_str(), cat.c_str(), dir.path().c_str()), 1);
  // These ten codes live in folder 0; every other code is looked for in folder 1 or 2.
  const int chartCodes[] = {36, 38, 41, 44, 45, 46, 47, 55, 59, 70};
  int inChart = 0;
  for (int code = 0; code < kCatalogCodeCount; ++code) {
    int folder = CatalogFolderOfCode(code);
    inChart += folder == 0;
    char path[kCatalogPathSize];
    // Before its file exists a code opens nothing, so a missing file is reported as null rather
    // than created.
    EXPECT_EQ(OpenCatalogFile(code), nullptr) << code;  // nothing there yet
    ASSERT_TRUE(kvtest::WriteText(CatalogFilePath(path, code, folder), "x"));
  }
  EXPECT_EQ(inChart, 10);
  for (int code : chartCodes) EXPECT_EQ(CatalogFolderOfCode(code), 0) << code;
  for (int code = 0; code < kCatalogCodeCount; ++code) {
    FILE* f = OpenCatalogFile(code);
    EXPECT_NE(f, nullptr) << code;
    if (f) std::fclose(f);
  }
  // Codes outside the table, past the end or negative, open nothing.
  EXPECT_EQ(OpenCatalogFile(85), nullptr);
  EXPECT_EQ(OpenCatalogFile(-1), nullptr);
  EXPECT_TRUE(kvtest::FileExists(chart + "/conrect.bin"));
  EXPECT_TRUE(kvtest::FileExists(cat + "/Minkowski.bin"));

  // A pair opens only when both files are there.
  CatalogFilePair* pair = OpenCatalogFilePair(14, 13);
  ASSERT_NE(pair, nullptr);
  CloseCatalogFilePair(pair);
  std::remove((cat + "/ccdm.bin").c_str());
  EXPECT_EQ(OpenCatalogFilePair(14, 13), nullptr);
  // Closing a null pair is accepted and does nothing visible.
  CloseCatalogFilePair(nullptr);
}

// The first byte of an open catalogue file, read from its start.
static int FirstByte(FILE* f) { return f && std::fseek(f, 0, SEEK_SET) == 0 ? std::fgetc(f) : -2; }

TEST(CatalogFiles, AReusableFileStaysOpenForThePassThatInstalledItsStore) {
  kvtest::CatalogFolders folders;
  char path[kCatalogPathSize];
  // Every file holds the single byte 'a', so FirstByte later shows which folder a handle came
  // from.
  for (int code : {0, 1, 2, 3, 4, 29}) ASSERT_TRUE(kvtest::WriteText(CatalogFilePath(path, code, 1), "a"));

  // No store: opened afresh each time (and closed by CloseCatalogFile).
  FILE* plain = OpenReusableCatalogFile(29);
  ASSERT_NE(plain, nullptr);
  CloseCatalogFile(plain);

  // SetCatalogFileReuse installs the store and returns the one it replaces, null here since none
  // was installed.
  CatalogFileReuse reuse = {};
  ASSERT_EQ(SetCatalogFileReuse(&reuse), nullptr);
  FILE* kept = OpenReusableCatalogFile(29);
  ASSERT_NE(kept, nullptr);
  CloseCatalogFile(kept);
  // With a store installed, the handle is kept across calls, and CloseCatalogFile leaves it open,
  // as the next line checks by reading it.
  EXPECT_EQ(OpenReusableCatalogFile(29), kept) << "one open for the pass";
  EXPECT_EQ(FirstByte(kept), 'a') << "still open after CloseCatalogFile";
  EXPECT_EQ(OpenReusableCatalogFile(-1), nullptr);

  // Four codes fill the store; a fifth is its caller's alone.
  for (int code : {0, 1, 2}) EXPECT_NE(OpenReusableCatalogFile(code), nullptr);
  FILE* extra = OpenReusableCatalogFile(3);
  ASSERT_NE(extra, nullptr);
  FILE* again = OpenReusableCatalogFile(3);
  // An unkept code gives a new handle on every call, and its caller must close each one.
  EXPECT_NE(again, extra);  // not kept: each call opens again
  for (const CatalogFileReuse::Slot& slot : reuse.slots) EXPECT_NE(slot.file, extra);
  CloseCatalogFile(extra);
  CloseCatalogFile(again);

  // Other folders: the kept file of the old ones is replaced.
  kvtest::TempDir other;
  const std::string cat = other.Mkdir("cat");
  // Changing the reference folders makes the kept handle for code 29 stale. The next open must
  // replace it with the file from the new folder, which holds 'b'.
  ASSERT_EQ(SetReferenceFolders(folders.chart.c_str(), cat.c_str(), other.path().c_str()), 1);
  ASSERT_TRUE(kvtest::WriteText(CatalogFilePath(path, 29, 1), "b"));
  FILE* moved = OpenReusableCatalogFile(29);
  EXPECT_EQ(FirstByte(moved), 'b');

  // Uninstalling returns the store. Its files stay open until CloseReusedCatalogFiles closes them
  // and clears every slot.
  EXPECT_EQ(SetCatalogFileReuse(nullptr), &reuse);
  CloseReusedCatalogFiles(&reuse);
  for (const CatalogFileReuse::Slot& slot : reuse.slots) EXPECT_EQ(slot.file, nullptr);
}

TEST(CatalogFiles, RecordsByNumberAndNextRecord) {
  kvtest::TempDir dir;
  kvtest::RecordWriter w;
  // The four-byte header (55555, 0, 2) is followed by four 3-byte records holding 1000 to 4000.
  w.U16(55555).U8(0).U8(2);
  for (uint32_t i = 1; i <= 4; ++i) w.U24(i * 1000);
  ASSERT_TRUE(w.WriteFile(dir.File("c.bin")));
  FILE* f = std::fopen(dir.File("c.bin").c_str(), "rb");
  uint8_t rec[3];
  uint32_t v;
  // Records are numbered from 1 after the header, so record 2 holds 2000. A number of -1 reads the
  // record after the last one read, here record 3.
  EXPECT_EQ(ReadCatalogRecord(f, 2, rec, 3, 4), 2);
  ReadU24(rec, &v);
  EXPECT_EQ(v, 2000u);
  EXPECT_EQ(ReadCatalogRecord(f, -1, rec, 3, 4), 3);
  ReadU24(rec, &v);
  EXPECT_EQ(v, 3000u);
  // Numbers outside 1 to the count of 4 return 0 and read nothing.
  EXPECT_EQ(ReadCatalogRecord(f, 5, rec, 3, 4), 0);
  EXPECT_EQ(ReadCatalogRecord(f, 0, rec, 3, 4), 0);
  std::fclose(f);

  uint8_t bytes[4] = {9, 9, 9, 0x77};
  uint32_t big = 0xFFABCDEF;
  // Only the low three bytes are stored: 0xFFABCDEF is written as 0xABCDEF, and bytes[3] keeps its
  // 0x77.
  StoreU24(&big, bytes);
  EXPECT_EQ(bytes[3], 0x77);
  ReadU24(bytes, &v);
  EXPECT_EQ(v, 0xABCDEFu);

  FILE* h = std::fopen(dir.File("h.bin").c_str(), "w+b");
  EXPECT_EQ(WriteCatalogHeader(h), 1);
  EXPECT_EQ(SkipCatalogHeader(h), 1);
  EXPECT_EQ(std::ftell(h), 4);
  std::fclose(h);
  // 55555 is 0xD903, stored low byte first as 03 D9, then the bytes 0 and 2; skipping the header
  // leaves the file at offset 4.
  EXPECT_EQ(kvtest::ReadBytes(dir.File("h.bin")), (std::vector<uint8_t>{0x03, 0xD9, 0, 2}));
}

TEST(DMDesignation, ZonesSuffixesAndText) {
  struct Zone {
    int code;
    char sign;
    uint32_t zone;
  } zones[] = {{89, '+', 0}, {0, '+', 89}, {90, '-', 0}, {179, '-', 89}, {180, ' ', 0}, {255, ' ', 0}};
  for (const Zone& z : zones) {
    char sign;
    uint32_t zone;
    DMZoneFromCode(z.code, &sign, &zone);
    EXPECT_EQ(sign, z.sign) << z.code;
    EXPECT_EQ(zone, z.zone) << z.code;
    if (z.code < 180) {
      EXPECT_EQ(DMZoneCode(z.sign, (int)z.zone), z.code);
    }
  }
  uint32_t code;
  EncodeDMCode(&code, '-', 23, 12345, 'b');
  // Number in the low 15 bits; zone code at 2^15, here 90 + 23 = 113; suffix at 2^23, with 'b'
  // stored as 2.
  EXPECT_EQ(code, 12345u + 113u * 32768u + 2u * 8388608u);
  DMDesignation dm;
  DecodeDMCode(&code, &dm.zone, &dm.sign, &dm.number, &dm.suffix);
  EXPECT_EQ(dm.sign, '-');
  EXPECT_EQ(dm.zone, 23u);
  EXPECT_EQ(dm.number, 12345);
  EXPECT_EQ(dm.suffix, 'b');
  // Suffix field 1 decodes as 'a', and zone code 89 as '+' with zone 0.
  code = 1u * 8388608u + 89u * 32768u + 7u;
  DecodeDMCode(&code, &dm.zone, &dm.sign, &dm.number, &dm.suffix);
  EXPECT_EQ(dm.suffix, 'a');
  EXPECT_EQ(dm.sign, '+');

  struct Text {
    int kind;
    DMDesignation dm;
    const char* want;
    int ok;
  } texts[] = {
      {1, {5, '+', 42, ' '}, "BD +05 00042", 1},
      {2, {23, '-', 12345, 'b'}, "CD -23 12345b", 1},
      {3, {60, '-', 7, 'A'}, "CP -60 00007", 1},
      {4, {5, '+', 42, ' '}, "", 0},
      {0, {5, '+', 42, ' '}, "", 0},
  };
  for (const Text& t : texts) {
    // The "junk" prefill shows the output is overwritten, emptied on failure.
    char out[32] = "junk";
    EXPECT_EQ(FormatDMDesignation(out, t.kind, t.dm), t.ok);
    EXPECT_STREQ(out, t.want);
  }
}

TEST(PlanetMoonTable, MissingThenLoaded) {
  kvtest::TempDir dir;
  // The table is read from bin/ddata.bin relative to the working directory, so the test runs
  // inside the temporary folder.
  kvtest::ScopedCwd cwd(dir.path());
  FreePlanetMoonData();
  EXPECT_EQ(GetMoonUnitRadius(1, 0), kMoonTableMissing);
  EXPECT_EQ(LoadPlanetMoonData(), 0);  // no bin/ddata.bin
  dir.Mkdir("bin");
  kvtest::RecordWriter w;
  // The table needs 192 doubles, four quantities for six planets with eight moons each; 191 values
  // are refused.
  for (int i = 0; i < 191; ++i) w.F64(i + 0.5);
  ASSERT_TRUE(w.WriteFile(dir.File("bin/ddata.bin")));
  EXPECT_EQ(LoadPlanetMoonData(), 0);  // one value short
  EXPECT_EQ(GetMoonOrbitRadius(0, 0), kMoonTableMissing);
  w.F64(191.5);
  ASSERT_TRUE(w.WriteFile(dir.File("bin/ddata.bin")));
  ASSERT_EQ(LoadPlanetMoonData(), 1);
  // Each value sits at quantity x 48 + planet x 8 + moon, with unit radius, opposition magnitude,
  // orbital period and orbit radius as quantities 0 to 3. Orbit radius (5, 7) is 144 + 40 + 7 =
  // 191, the last value.
  EXPECT_EQ(GetMoonUnitRadius(1, 2), 10.5);           // 0 x 48 + 1 x 8 + 2
  EXPECT_EQ(GetMoonOppositionMagnitude(2, 5), 69.5);  // 48 + 16 + 5
  EXPECT_EQ(GetMoonOrbitalPeriod(0, 0), 96.5);
  EXPECT_EQ(GetMoonOrbitRadius(5, 7), 191.5);
  EXPECT_EQ(GetMoonOrbitRadius(6, 0), kMoonTableMissing);  // past the table
  EXPECT_EQ(GetMoonUnitRadius(0, 8), kMoonTableMissing);
  EXPECT_EQ(GetMoonUnitRadius(-1, 0), kMoonTableMissing);
  FreePlanetMoonData();
  EXPECT_EQ(GetMoonUnitRadius(1, 2), kMoonTableMissing);
}

TEST(BrightStarNotes, CopiesAtMostTheCapacityAndTerminates) {
  kvtest::TempDir dir;
  ASSERT_EQ(SetReferenceFolders(dir.path().c_str(), dir.path().c_str(), dir.path().c_str()), 1);
  EXPECT_EQ(OpenBrightStarNotes(), nullptr);
  const std::string note = "Triple star, AB 0.1\".";
  kvtest::RecordWriter w;
  // Each index entry is a 4-byte offset and a 2-byte length, one per HR number from 1. Three
  // entries take 18 bytes, so the note starts at offset 18.
  w.U32(18).U16((uint16_t)note.size());  // HR 1
  w.U32(0).U16(5);                       // HR 2: no note
  w.U32(4000).U16(10);                   // HR 3: offset past the end
  w.Text(note, note.size());
  ASSERT_TRUE(w.WriteFile(dir.File("notes.bin")));
  FILE* f = OpenBrightStarNotes();
  ASSERT_NE(f, nullptr);
  char text[64];
  EXPECT_EQ(ReadBrightStarNote(f, 1, text, sizeof text), 1);
  EXPECT_EQ(std::string(text), note);
  char small[8];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(ReadBrightStarNote(f, 1, small, sizeof small), 1);
  // A capacity of 8 copies 7 characters and the terminator.
  EXPECT_STREQ(small, "Triple ");
  EXPECT_EQ(ReadBrightStarNote(f, 2, text, sizeof text), 0);
  // An offset beyond the file fails and leaves the text empty.
  EXPECT_EQ(ReadBrightStarNote(f, 3, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(ReadBrightStarNote(f, 99, text, sizeof text), 0);
  EXPECT_EQ(ReadBrightStarNote(f, 0, text, sizeof text), 0);
  EXPECT_EQ(ReadBrightStarNote(f, 1, text, 0), 0);
  EXPECT_EQ(ReadBrightStarNote(nullptr, 1, text, sizeof text), 0);
  std::fclose(f);
}

TEST(CatalogText, SizeTextAndBlanks) {
  struct Case {
    double major, minor;
    const char* want;
  } cases[] = {
      {0, 0, "unknown"},
      {-1, 3, "unknown"},
      {0, 5, "0.0\" x 300.0\""},
      {125, 0, "2.1\xB0"},
      {180, 90, "3.0\xB0x 1.5\xB0"},
      {10, 0, "10.0'"},
      {12.5, 3.3, "12.5'x 3.3'"},
      {0.5, 0.25, "30\"x 15\""},
      {0.5, 0, "30\""},
      {0.1, 0, "6.0\""},
      {1e300, 1, nullptr},  // does not overrun; any text
  };
  for (const Case& c : cases) {
    char out[32];
    FormatObjectSize(out, sizeof out, c.major, c.minor);
    if (c.want) {
      EXPECT_STREQ(out, c.want) << c.major << " " << c.minor;
    } else {
      // An enormous size fills the 32-byte buffer to 31 characters and stops, rather than
      // overrunning.
      EXPECT_EQ(std::strlen(out), 31u);
    }
  }
  char blanks[] = "  a   b";
  char* p = CollapseSpaces(blanks);
  // The result points past the leading blanks, which stay in the buffer. Inner and trailing runs
  // of spaces shrink to one.
  EXPECT_EQ(p, blanks + 2);
  EXPECT_STREQ(p, "a b");
  EXPECT_EQ(blanks[0], ' ');
  std::string longText(400, ' ');
  longText += std::string(300, 'z') + "   end   ";
  EXPECT_EQ(std::string(CollapseSpaces(longText.data())), std::string(300, 'z') + " end ");
  // The difference is the short way round: 0.1 and 6.2 are 2 pi - 6.1 apart, about 0.18.
  EXPECT_NEAR(AngularDifference(0.1, 6.2), 6.283185307179586 - 6.1, 1e-12);
  EXPECT_NEAR(AngularDifference(3.0, 1.0), 2.0, 1e-12);
}
