// The ephemeris table file without built data: the default file, the span and step arithmetic,
// the column texts of each table kind, the sort by every sortable column, and a binary-star
// request without a component.
#include "store/ephemeris_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "astro/time_text.h"
#include "store_fixture.h"

namespace {

// Radians per degree; angles in rows and sites are stored in radians.
const double kDeg = 3.141592653589793 / 180;

// A site at latitude 51.5° and longitude 0, whose time zone is the given offset in hours.
ObserverSite Site(double zone) {
  ObserverSite site;
  InitObserverSite(&site, 0, 51.5 * kDeg, 0, 6, zone, "site");
  return site;
}

EphemerisRequest Request(uint8_t kind) {
  EphemerisRequest r;
  InitEphemerisRequest(&r);
  r.kind = kind;
  r.site = Site(0);
  // -1 leaves rows in file order, as the first sort case shows (tags 1, 2, 3).
  r.sortColumn = -1;
  return r;
}

// ephem.bin holding the request and the rows.
void WriteTable(EphemerisRequest request, const std::vector<EphemerisRow>& rows) {
  // The store is created with the request as its header. The rows are appended raw, then the
  // header is rewritten at offset 0 with rowCount set, so the count matches the rows. The request
  // is taken by value, so the caller's copy keeps rowCount unchanged.
  FILE* f = CreateEphemerisStore(&request);
  ASSERT_NE(f, nullptr);
  for (const EphemerisRow& row : rows) fwrite(&row, sizeof row, 1, f);
  request.rowCount = (int32_t)rows.size();
  fseek(f, 0, SEEK_SET);
  fwrite(&request, sizeof request, 1, f);
  fclose(f);
}

std::vector<std::string> Texts(const ObserverSite& site, int32_t set, int32_t index, int32_t* darkness = nullptr,
                               int32_t* altitude = nullptr) {
  // Room for up to seven column texts, each kEphemerisTextSize long. It is zeroed so every slot
  // reads as a C string. n is how many slots the row filled: 7 for the position and nightly kinds,
  // 3 for a binary orbit, 0 past the row count.
  char texts[7 * kEphemerisTextSize];
  std::memset(texts, 0, sizeof texts);
  const int n = FormatEphemerisRow(&site, set, index, texts, darkness, altitude);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(texts + i * kEphemerisTextSize);
  return out;
}

TEST(EphemerisTable, DefaultFileAndMissingComponent) {
  storetest::DataFolder data;
  EphemerisRequest r;
  // With no ephem.bin present, the open writes a 195-byte default file holding just the request
  // header.
  FILE* f = OpenEphemerisStore(&r);
  ASSERT_NE(f, nullptr);
  fclose(f);
  storetest::Bytes want(195, 0);
  want[0] = 0;
  want[1] = 10;   // id
  want[5] = 2;    // source: with id 10 the Moon
  want[168] = 2;  // frame kind
  want[169] = 1;  // evaluate visibility
  EXPECT_EQ(data.Read(kEphemerisPath), want);

  EphemerisRequest orbit = Request(kEphemerisBinaryOrbit);
  // A component of 255 is the missing component. The call returns 0, and the file keeps only its
  // header (195 bytes, no rows).
  orbit.component = 255;
  orbit.step = 1;
  orbit.stepUnit = kUnitYears;
  orbit.span = 10;
  orbit.spanUnit = kUnitYears;
  EXPECT_EQ(GenerateEphemeris(&orbit, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(data.Read(kEphemerisPath).size(), 195u);
}

TEST(EphemerisTable, SpansAndSteps) {
  EphemerisRequest r = Request(kEphemerisPosition);
  // 15 Nov 2005, 21:30.
  r.start = CalendarToJulianDay(11, 15, 2005, 21.5);
  struct Case {
    double span;
    uint8_t unit;
    double days;
  } spans[] = {
      {2, kUnitMonths, 62},                                // 15 Nov 2005 to 15 Jan 2006, plus one day
      {14, kUnitMonths, 427},     {2.9, kUnitMonths, 62},  // whole months only
      {1.5, kUnitYears, 547.875}, {2, kUnitWeeks, 14},        {3, kUnitDays, 3},
      {36, kUnitHours, 1.5},      {90, kUnitMinutes, 0.0625}, {1, 9, 0},
  };
  for (const Case& k : spans) {
    r.span = k.span;
    r.spanUnit = k.unit;
    // Months count whole calendar months from the start plus one day. For 14 months: 15 Nov 2005
    // to 15 Nov 2006 is 365 days, to 15 Jan 2007 a further 61, plus 1 gives 427. Years use 365.25
    // days (1.5 × 365.25 = 547.875), and the unknown unit 9 gives 0.
    EXPECT_NEAR(EphemerisSpanDays(&r), k.days, 1e-6) << k.span << " " << (int)k.unit;
  }
  // A month step is 28 days; the nightly table steps one day whatever is asked.
  r.step = 1;
  r.stepUnit = kUnitMonths;
  EXPECT_DOUBLE_EQ(EphemerisStepDays(&r), 28);
  r.stepUnit = kUnitHours;
  r.step = 6;
  EXPECT_DOUBLE_EQ(EphemerisStepDays(&r), 0.25);
  r.kind = kEphemerisNightly;
  EXPECT_DOUBLE_EQ(EphemerisStepDays(&r), 1);
}

TEST(EphemerisTable, RowTextsOfEachKind) {
  storetest::DataFolder data;
  SetClockFormat(kClock24Hour);
  const ObserverSite site = Site(1);  // an hour east of Greenwich
  EphemerisRow star = {};
  // JD 2460000.5 is 2023 Feb 25 at 0 h UT. Adding 21.5 h gives 21:30 UT, shown as 22:30 with the
  // site's one-hour zone.
  star.instant = 2460000.5 + 21.5 / 24;                // 2023 Feb 25 21:30 UT, 22:30 local
  star.ra = (6 + 45 / 60.0 + 8.9 / 3600) * 15 * kDeg;  // Sirius
  star.dec = -(16 + 42 / 60.0 + 58 / 3600.0) * kDeg;
  star.magnitude = -1.46;
  // The high byte (0xF4) comes back as darkness and the low byte (0x80) as altitude, as the two
  // checks below show.
  star.packed = 0xF480;
  EphemerisRow moon = {};
  moon.instant = 2460000.5;
  moon.ra = 2 * 15 * kDeg;
  moon.dec = 10.5 * kDeg;
  moon.magnitude = -12.71;
  moon.earthDistance = 384399.6;
  moon.sunDistance = 1.0;
  moon.elongation = 91.6 * kDeg;
  WriteTable(Request(kEphemerisPosition), {star, moon});
  int32_t darkness = -1, altitude = -1;
  EXPECT_EQ(Texts(site, 0, 0, &darkness, &altitude), (std::vector<std::string>{"2023 Feb 25 22:30", "06h45m08.9s",
                                                                               "-16\xB0"
                                                                               "42'58\"",
                                                                               " 0.00", " 0.00", "  0", " -1.5"}));
  EXPECT_EQ(darkness, 0xF4);
  EXPECT_EQ(altitude, 0x80);
  // Worked texts: 0 h UT shows as 01:00 local. A dec of 10.5° reads +10°30'00", and 384399.6
  // rounds to 384400. An elongation of 91.6° reads " 92", and -12.71 keeps one decimal as "-12.7".
  EXPECT_EQ(Texts(site, 0, 1), (std::vector<std::string>{"2023 Feb 25 01:00", "02h00m00.0s",
                                                         "+10\xB0"
                                                         "30'00\"",
                                                         " 1.00", "384400", " 92", "-12.7"}));
  EXPECT_TRUE(Texts(site, 0, 2).empty());  // past the row count

  EphemerisRow best = star;
  // JD 2460001.5 + 1.25 h is Feb 26 at 01:15 UT, or 02:15 local, yet the nightly date shown is the
  // evening's date, Feb 25.
  best.instant = 2460001.5 + 1.25 / 24;  // 02:15 local on Feb 26: the night of Feb 25
  best.darkness = 0.974;
  best.altitudeFraction = 0.3;
  WriteTable(Request(kEphemerisNightly), {best});
  EXPECT_EQ(Texts(site, 1, 0), (std::vector<std::string>{"2023 Feb 25", "02:15", "06h45m08.9s",
                                                         "-16\xB0"
                                                         "42'58\"",
                                                         " -1.5", "27", " 97"}));

  EphemerisRow orbit = {};
  // Half a year in gives 2 July. The position angle is shown to one decimal and the separation to
  // two.
  orbit.year = 2023.5;
  orbit.positionAngle = 63.28;
  orbit.separation = 11.256;
  WriteTable(Request(kEphemerisBinaryOrbit), {orbit});
  // Set to -1 first, so the zeros checked below show that the binary kind writes both outputs.
  darkness = altitude = -1;
  EXPECT_EQ(Texts(site, 2, 0, &darkness, &altitude), (std::vector<std::string>{"2023 Jul  2", " 63.3", " 11.26"}));
  EXPECT_EQ(darkness, 0);
  EXPECT_EQ(altitude, 0);
}

// Sorting three rows by each column: the tags (kept in a field the kind does not use) in order.
TEST(EphemerisTable, SortsByEachColumn) {
  storetest::DataFolder data;
  struct Case {
    uint8_t kind;
    int32_t column;
    std::vector<int> tags;
  } cases[] = {
      {kEphemerisPosition, -1, {1, 2, 3}},
      {kEphemerisPosition, 0, {2, 3, 1}},
      {kEphemerisPosition, 1, {3, 1, 2}},
      {kEphemerisPosition, 2, {1, 3, 2}},
      {kEphemerisPosition, 3, {2, 1, 3}},
      {kEphemerisPosition, 4, {3, 2, 1}},
      {kEphemerisPosition, 5, {1, 2, 3}},  // largest elongation first
      {kEphemerisPosition, 6, {2, 3, 1}},
      {kEphemerisPosition, 7, {3, 1, 2}},  // best observability first
      {kEphemerisPosition, 8, {1, 2, 3}},
      {kEphemerisNightly, 1, {2, 3, 1}},  // 23:00, 01:00, 03:00 local on the night axis
      {kEphemerisNightly, 5, {1, 2, 3}},
      {kEphemerisNightly, 6, {2, 3, 1}},  // highest, darkest first
      {kEphemerisBinaryOrbit, 0, {3, 2, 1}},
      {kEphemerisBinaryOrbit, 2, {2, 3, 1}},
      {kEphemerisBinaryOrbit, 3, {1, 2, 3}},
  };
  // JD 2460000.5 is 2023 Feb 25, 0 h UT.
  const double night = 2460000.5;  // midnight UT, local with zone 0
  for (const Case& k : cases) {
    std::vector<EphemerisRow> rows(3);
    // Row 1 is at Feb 25 03:00, row 2 at Feb 23 23:00 and row 3 at Feb 24 01:00. Sorting by
    // instant therefore gives 2, 3, 1, and so does sorting by time of night, which ignores the
    // date.
    const double instants[3] = {night + 3.0 / 24, night - 1.0 / 24 - 1, night + 1.0 / 24 - 1};
    // Columns of each row: [1] ra, [2] dec, [3] sun distance, [4] earth distance, [5] elongation
    // in degrees, [6] magnitude. For example, ra is 2, 3, 1, so an ascending sort by ra gives tags
    // 3, 1, 2.
    const double values[3][8] = {{0, 2, 1, 2, 3, 30, 5, 0}, {0, 3, 3, 1, 2, 20, 2, 0}, {0, 1, 2, 3, 1, 10, 3, 0}};
    // The low bytes 0x40, 0x20 and 0x60 give the order 3, 1, 2 when the largest comes first
    // (column 7).
    const uint16_t packed[3] = {0xFF40, 0xFF20, 0xFF60};
    for (int i = 0; i < 3; ++i) {
      EphemerisRow& r = rows[i];
      r.instant = instants[i];
      r.ra = values[i][1];
      r.dec = values[i][2];
      r.sunDistance = values[i][3];
      r.earthDistance = values[i][4];
      r.elongation = values[i][5] * kDeg;
      r.magnitude = values[i][6];
      r.packed = packed[i];
      r.darkness = values[i][2] / 10;
      r.altitudeFraction = values[i][4] / 10;
      // A binary row is cleared and keeps only year (2000 + earth distance) and separation. Its
      // tag moves into instant, because year is now sorted data.
      if (k.kind == kEphemerisBinaryOrbit) {
        r = EphemerisRow{};
        r.year = 2000 + values[i][4];
        r.separation = values[i][6];
        r.instant = i + 1;
      } else {
        r.year = i + 1;
      }
    }
    EphemerisRequest request = Request(k.kind);
    request.source = kSourceGalaxy;
    WriteTable(request, rows);
    // Set only after WriteTable, so the stored header still says -1. The sort works on the file,
    // which is then reopened to read the new order.
    request.sortColumn = k.column;
    SortEphemerisRows(&request);
    EphemerisRequest stored;
    FILE* f = OpenEphemerisStore(&stored);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(int32_t(stored.rowCount), 3) << "the count survives the sort";
    std::vector<int> tags;
    EphemerisRow row;
    // Reads rows in file order until ReadNextEphemerisRow reports none left.
    while (ReadNextEphemerisRow(f, &row))
      tags.push_back(k.kind == kEphemerisBinaryOrbit ? (int)row.instant : (int)row.year);
    fclose(f);
    EXPECT_EQ(tags, k.tags) << "kind " << (int)k.kind << " column " << k.column;
  }
}

}  // namespace
