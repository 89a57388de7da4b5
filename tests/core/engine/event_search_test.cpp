// The event searches without series files (the Current Events span, the progress of an empty
// search, the same-body refusal, the abort, the purge) and the event texts of every kind.
#include "engine/event_search.h"
#include "engine/event_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/object_record.h"
#include "support/test_support.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kDeg / 3600;

// Members are built in declaration order, so the temporary folder exists before the working
// directory moves into it. The engine's relative paths such as user/events then land in the
// folder, and both are undone when the test ends.
struct EventFolder {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd{dir.path()};
  EventSetHeader header = {};
  // The zone defaults to 0 so local time equals UT. The purge test relies on this when it builds
  // local times straight from Julian days.
  explicit EventFolder(double zone = 0.0) {
    InitObserverSite(&header.site, 0.0, 51.5 * kDeg, 0, 6, zone, "Greenwich");
    header.start = 2460676.5;  // 2025 Jan 1
  }
  // Writes a fresh set, inserts every record with a span of 1e9 days and no span check, then saves
  // the header so the stored count matches. An ASSERT here only leaves this helper, so callers
  // check the count afterwards.
  void Store(const std::vector<EventRecord>& records) {
    FILE* f = WriteEventSetHeader(&header);
    ASSERT_NE(f, nullptr);
    // InsertEventRecord updates header.count in memory. The count only reaches the file through
    // the save below.
    for (const EventRecord& r : records) InsertEventRecord(f, &header, 1e9, &r, 0);
    std::fclose(f);
    ASSERT_EQ(SaveEventSetHeader(&header), 1);
  }
};

// Shared by every test that passes a progress callback, so each such test clears it before its
// search.
std::vector<int> calls;
void Record(int code) { calls.push_back(code); }
int32_t abortFlag = 0;
// Sets the flag the search reads through the pointer it is given, at the eclipse step. Every code
// is still recorded, so the test can see which steps ran after the abort.
void AbortAtEclipses(int code) {
  calls.push_back(code);
  if (code == kProgressEclipses) abortFlag = 1;
}

// Builds a record with the given slots filled in order. slotCount ends at the number of slots
// passed.
EventRecord Event(uint8_t kind, double jd, int32_t s1, int32_t id1, int32_t s2, int32_t id2,
                  std::vector<std::pair<int32_t, double>> slots) {
  EventRecord r = {};
  r.kind = kind;
  r.instant = jd;
  r.source1 = s1;
  r.id1 = id1;
  r.source2 = s2;
  r.id2 = id2;
  // Every unfilled slot keeps code -1.
  for (EventSlot& s : r.slots) s.code = -1;
  for (const auto& s : slots) {
    EventSlot& slot = r.slots[r.slotCount++];
    slot.code = s.first;
    slot.instant = s.second;
  }
  return r;
}

}  // namespace

// The start is rounded down to local midnight and the span ends at local midnight after the last
// day of a month. Starting 14 March with span 2 ends at 1 May, but starting 15 March ends at 1
// June. So from the 15th on, the span reaches one month further.
TEST(EventSearch, CurrentEventsEndAtTheEndOfAMonth) {
  EventFolder ev;
  ev.header.span = 2;
  const struct {
    int day;
    double endJd;  // local 24:00 of the last day searched, here UT
  } cases[] = {{14, CalendarToJulianDay(5, 1, 2024, 0.0)}, {15, CalendarToJulianDay(6, 1, 2024, 0.0)}};
  for (const auto& c : cases) {
    ev.header.start = CalendarToJulianDay(3, c.day, 2024, 13.5);
    AstroTime start;
    const double span = CurrentEventsSpan(&ev.header, &start);
    EXPECT_DOUBLE_EQ(start.julianDay, CalendarToJulianDay(3, c.day, 2024, 0.0)) << c.day;
    EXPECT_DOUBLE_EQ(start.julianDay + span, c.endJd) << c.day;
  }
  // Across the year's end.
  ev.header.span = 3;
  ev.header.start = CalendarToJulianDay(11, 20, 2024, 0.0);
  AstroTime start;
  const double span = CurrentEventsSpan(&ev.header, &start);
  EXPECT_DOUBLE_EQ(start.julianDay + span, CalendarToJulianDay(3, 1, 2025, 0.0));
}

TEST(EventSearch, EmptyCurrentSearchStillReportsItsSteps) {
  EventFolder ev;
  ev.header.listCount = 1;
  ev.header.list[0] = {kSourceSolarSystem, kBodyMars};
  ev.header.span = 1;
  calls.clear();
  EXPECT_EQ(SearchCurrentEvents(&ev.header, nullptr, Record), 0);
  // The search makes sixteen progress calls for this set, every one with code 0, even though it
  // stores no event.
  EXPECT_EQ(calls, std::vector<int>(16, 0));
  EXPECT_EQ(+ev.header.setType, kEventSetCurrent);
  EXPECT_EQ(+ev.header.count, 0);
  // The search writes the site's set files even when it finds nothing.
  EXPECT_TRUE(HasSiteEventSets(&ev.header.site));
}

TEST(EventSearch, SameBodyTwiceOpensNothing) {
  EventFolder ev;
  ev.header.setType = kEventSetTwoBodies;
  ev.header.body1Source = ev.header.body2Source = kSourceSolarSystem;
  ev.header.body1Id = ev.header.body2Id = kBodyMoon;
  for (uint8_t kind : {kEventOccultation, kEventCloseApproach}) {
    ev.header.twoBodyKind = kind;
    // Both kinds return 0 for the Moon paired with itself, with no abort flag and no progress
    // callback.
    EXPECT_EQ(SearchSpecialEvents(&ev.header, nullptr, nullptr), 0);
  }
  EXPECT_FALSE(HasSiteEventSets(&ev.header.site));
  // Not even the events folder is created.
  EXPECT_FALSE(std::filesystem::exists("user/events"));
}

TEST(EventSearch, AbortDuringEclipsesEndsEveryLaterClass) {
  EventFolder ev;
  ev.header.span = 2;
  // The five classes plus one planet bit. This gives the search several classes that come after
  // eclipses.
  ev.header.classFlags = kClassEclipses | kClassPlanetaryPhenomena | kClassGalileanEvents | kClassSatelliteElongations |
                         kClassConjunctions | (1u << kClassFirstPlanet);
  ev.header.moonSelection = 0xffffffffu;
  ev.header.galileanTypes = 0xf;
  ev.header.listCount = 3;
  ev.header.list[0] = {kSourceSolarSystem, kBodyMars};
  ev.header.list[1] = {kSourceSolarSystem, kBodyJupiter};
  ev.header.list[2] = {kSourceSolarSystem, kBodySaturn};
  calls.clear();
  abortFlag = 0;
  // The flag is raised at the eclipse step; the search still returns 0.
  EXPECT_EQ(SearchCurrentEvents(&ev.header, &abortFlag, AbortAtEclipses), 0);
  // Every class still announces itself and the search ends with its last step.
  std::vector<int> classes;
  for (int c : calls) {
    if (c) classes.push_back(c);
  }
  // The nonzero codes appear once each, in this order, after the flag was raised. Aborting
  // therefore leaves later classes announcing themselves rather than skipping them.
  EXPECT_EQ(classes, (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(calls.back(), 0);
  // The header was saved: the stored one says Current Events with no events.
  EventSetHeader stored = ev.header;
  // 99 is a marker. OpenEventSet fills the header from the file, so a count of 0 shows the saved
  // header was read, not this copy.
  stored.count = 99;
  FILE* f = OpenEventSet(&stored);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(+stored.count, 0);
  EXPECT_EQ(+stored.setType, kEventSetCurrent);
}

TEST(EventSearch, PurgeByOption) {
  EventFolder ev;
  ev.header.setType = kEventSetCurrent;
  AstroTime now = {};
  SetTimeToNow(&ev.header.site, &now);
  // The night now belongs to, as a local date, and 02:00 local on the morning after it.
  AstroTime evening = {};
  // Half a day back gives the local date of the night "now" belongs to. For example, 09:00 on the
  // 10th steps back to 21:00 on the 9th, so nightStart is the 9th at 00:00.
  evening.julianDay = now.julianDay - 0.5;
  JulianDayToTime(&ev.header.site, &evening);
  const double nightStart = CalendarToJulianDay(evening.month, evening.day, evening.year, 0.0);
  const double morning = nightStart + 1.0 + 2.0 / 24;  // zone 0: local is UT
  const double earlyEvening = nightStart - 0.5 / 24;   // 23:30 the night before
  // The four records sit 40 days back, 23:30 before the night's date, 02:00 after it, and 3 days
  // ahead. The store keeps them in this instant order.
  const std::vector<EventRecord> records = {
      Event(kEventPhenomenon, now.julianDay - 40, kSourceSolarSystem, kBodyMars, 0, 0, {{3, now.julianDay - 40}}),
      Event(kEventPhenomenon, earlyEvening, kSourceSolarSystem, kBodyMoon, 0, 0, {{7, earlyEvening}}),
      Event(kEventPhenomenon, morning, kSourceSolarSystem, kBodyMoon, 0, 0, {{11, morning}}),
      Event(kEventPhenomenon, now.julianDay + 3, kSourceSolarSystem, kBodyVenus, 0, 0, {{4, now.julianDay + 3}})};
  ev.Store(records);
  ASSERT_EQ(+ev.header.count, 4);

  EventSetHeader h = ev.header;
  h.purgeOption = kPurgeBeforeTonight;
  EXPECT_EQ(PurgeCurrentEvents(&h), 1);
  // The event 40 days back and the 23:30 event go. The first record left is the 02:00 one.
  EXPECT_EQ(+h.count, 2);  // the 02:00 event of this morning stays with its night
  FILE* f = OpenEventSetRecords(&h);
  EventRecord r;
  ASSERT_EQ(ReadEventRecord(f, 0, &r), 1);
  std::fclose(f);
  EXPECT_DOUBLE_EQ(r.instant, morning);

  // Starts again from the same four records for the monthly option.
  ClearEventSet(&ev.header);
  ev.Store(records);
  h = ev.header;
  h.purgeOption = kPurgeMonthly;
  // -1 matches no month, so the first call purges and then records the current month.
  h.lastPurgeMonth = -1;
  ASSERT_EQ(SaveEventSetHeader(&h), 1);
  EXPECT_EQ(PurgeCurrentEvents(&h), 1);
  EXPECT_EQ(+h.lastPurgeMonth, now.month);
  const int32_t kept = h.count;
  EXPECT_GE(kept, 1);  // the event 40 days ago goes, the one in 3 days stays
  // The monthly cutoff is not pinned down here, so only the bounds are checked. This keeps the
  // test independent of where "now" falls.
  EXPECT_LE(kept, 3);
  ASSERT_EQ(SaveEventSetHeader(&h), 1);
  EXPECT_EQ(PurgeCurrentEvents(&h), 0);  // once a month
  EXPECT_EQ(+h.count, kept);

  h.purgeOption = kPurgeNever;
  EXPECT_EQ(PurgeCurrentEvents(&h), 0);
  h.purgeOption = kPurgeBeforeNow;
  h.setType = kEventSetGeneral;
  // With an option set, a general set still is not purged.
  EXPECT_EQ(PurgeCurrentEvents(&h), 0);
}

TEST(EventTexts, Separations) {
  const struct {
    double radians;
    const char* want;
  } cases[] = {{30 * kArcsec, "30\""}, {5 * kArcsec, "5.0\""}, {120 * kArcsec, "2.0'"}, {15 * 60 * kArcsec, "15'"},
               {5 * kDeg, "5.0\xB0"},  {20 * kDeg, "20\xB0"},  {0.0, "0.0\""}};
  char out[32];
  for (const auto& c : cases) EXPECT_STREQ(FormatEventSeparation(out, sizeof out, c.radians), c.want) << c.radians;
}

TEST(EventTexts, EveryKind) {
  EventFolder ev;
  std::filesystem::create_directories("ref");
  std::filesystem::create_directories("user/events");
  {
    // One shower and two descriptions, the second longer than a title.
    int32_t count = 1;
    ShowerRecord s = {};
    std::strcpy(s.name, "Perseids");
    s.startMonth = 7;
    s.startDay = 17;
    s.endMonth = 8;
    s.endDay = 24;
    s.peakLongitude = 140 * kDeg;
    s.radiantRa = 48 * kDeg;
    s.radiantDec = 58 * kDeg;
    s.zhr = 100;
    // The shower file is an int32 count followed by the raw ShowerRecord bytes, so its layout is
    // the struct's in-memory layout.
    std::string bytes(reinterpret_cast<const char*>(&count), 4);
    bytes.append(reinterpret_cast<const char*>(&s), sizeof s);
    ASSERT_TRUE(kvtest::WriteText("ref/showers.bin", bytes));
    // The second description line has 254 characters. The described event that uses it expects
    // only the first 127 of them.
    ASSERT_TRUE(kvtest::WriteText("user/events/event_desc.txt", "Star party\n" + std::string(254, 'x') + "\n"));
  }
  // With zone 0, 02:00 UT on the 16th belongs to the night of the 15th. The title shows Jan 15,
  // while the detail cells show Jan 16 and 02:00.
  const double t = CalendarToJulianDay(1, 16, 2025, 2.0);  // 02:00, the night of Jan 15
  struct Case {
    EventRecord record;
    int title;
    const char* date;
    const char* text;
    int cells;
    const char* line;  // slot 0; null: none
  };
  // Takes the record by value and returns the changed copy. The same values go into every filled
  // slot.
  auto with = [](EventRecord r, double a, double b, double c, uint16_t packed, int32_t front) {
    for (int k = 0; k < r.slotCount; ++k) {
      r.slots[k].valueA = a;
      r.slots[k].valueB = b;
      r.slots[k].valueC = c;
      r.slots[k].packed = packed;
    }
    r.front = front;
    return r;
  };
  const std::string title254 = std::string(127, 'x');
  // The Perseids row shows radiant RA 48 degrees printing as 03h12m, since 48 / 15 = 3.2 h. Mars's
  // 14.6 arcsecond diameter prints rounded to 15".
  std::vector<Case> cases = {
      {with(Event(kEventPhenomenon, t, kSourceSolarSystem, kBodyMars, 0, 0, {{3, t}}), 14.6 * kArcsec, 0, -1.4, 0, 0),
       3, "2025 Jan 15", "Mars Opposition", 6, "2025 Jan 16 02:00  Mars Opposition, Diam=15\", Mag=-1.4"},
      {with(Event(kEventPhenomenon, t, kSourceSolarSystem, kBodyVenus, 0, 0, {{1, t}}), 0, 0, 0, 0, 0), 3,
       "2025 Jan 15", "Venus Inferior Conjunction", 4, "2025 Jan 16 02:00  Venus Inferior Conjunction"},
      {with(Event(kEventPhenomenon, t, kSourceSolarSystem, kBodyMoon, 0, 0, {{11, t}}), 0, 0.5, 30 * kDeg, 0x8040, 0),
       3, "2025 Jan 15", "Full Moon", 4, "2025 Jan 16 02:00  Full Moon"},
      {with(Event(kEventPhenomenon, t, kSourceSkyPosition, 0, 0, 0, {{100, t}}), 0, 1.0, 40 * kDeg, 0xff20, 0), 3,
       "2025 Jan 15", "Perseids peak", 8,
       "2025 Jan 16 02:00  Perseids peak, Radiant: RA=03h12m Dec=+58\xB0"
       "00', ZHR=100, Alt=40\xB0, 100% Dark"},
      {with(Event(kEventSolarEclipse, t, kSourceSolarSystem, kBodySun, kSourceSolarSystem, kBodyMoon, {{1, t}}),
            30 * kArcsec, 0, 45 * kDeg, 0x0010, 1),
       4, "2025 Jan 15", "Solar Eclipse", 6,
       "2025 Jan 16 02:00  Solar Eclipse, Mid-eclipse, Sep=+00\xB0"
       "00'30\", Alt=45\xB0"},
      {with(Event(kEventLunarEclipse, t, kSourceSolarSystem, kBodyMoon, kSourceSolarSystem, kBodyEarthShadow, {{8, t}}),
            kDeg, 1, 60 * kDeg, 0xff30, 1),
       4, "2025 Jan 15", "Lunar Eclipse", 6,
       "2025 Jan 16 02:00  Lunar Eclipse, Enter Penumbra, Sep=+01\xB0"
       "00'00\", Alt=60\xB0"},
      {with(Event(kEventOccultation, t, kSourceSolarSystem, kBodyJupiter, kSourceSolarSystem, kBodyMoon, {{12, t}}),
            0.25 * kDeg, 0.9, 20 * kDeg, 0xe610, 1),
       4, "2025 Jan 15", "Moon occults Jupiter", 8,
       "2025 Jan 16 02:00  Moon occults Jupiter, Entry, Sep=+00\xB0"
       "15'00\", Alt=20\xB0, 90% Dark"},
      {with(Event(kEventTransit, t, kSourceSolarSystem, kBodySun, kSourceSolarSystem, kBodyMercury, {{0x84, t}}),
            0.2 * kDeg, 0, 10 * kDeg, 0x0008, 1),
       4, "2025 Jan 15", "Mercury transits Sun", 8,
       "2025 Jan 16 02:00  Mercury transits Sun, First Contact, Sep=+00\xB0"
       "12'00\", Alt=10\xB0, 0% Dark"},
      {with(Event(kEventCloseApproach, t, kSourceSolarSystem, kBodyVenus, kSourceSolarSystem, kBodyJupiter, {{0, t}}),
            30 * kArcsec, 0.25, 5 * kDeg, 0x4004, 0),
       3, "2025 Jan 15", "Venus and Jupiter 30\" apart", 8,
       "2025 Jan 16 02:00  Venus and Jupiter 30\" apart, Sep=+00\xB0"
       "00'30\", Alt=5\xB0, 25% Dark"},
      {with(Event(kEventElongation, t, kSourceSolarSystem, kBodyJupiter, 0, 0, {{2, t}}), 2 * 60 * kArcsec, 1,
            50 * kDeg, 0xff40, 0),
       3, "2025 Jan 15", "Io Eastern Elongation", 8,
       "2025 Jan 16 02:00  Io Eastern Elongation, Sep=+00\xB0"
       "02'00\", Alt=50\xB0, 100% Dark"},
      {with(Event(kEventGalilean, t, kSourceSolarSystem, kBodyJupiter, 0, 1, {{7, t}, {8, t - 0.01}}), 0, 1, 50 * kDeg,
            0xff40, 0),
       3, "2025 Jan 15", "Europa Occulted by Jupiter", 7, nullptr},
      {with(Event(kEventDescribed, t, 0, 0, 0, 0, {{1, t}}), 0, 0, 0, 0, 0), 3, "2025 Jan 15", title254.c_str(), 0,
       nullptr},
      {with(Event(kEventDescribed, t, kSourceSolarSystem, kBodySaturn, 0, 0, {{0, t}}), 0, 0, 0, 0, 0), 3,
       "2025 Jan 15", "Star party", 4, nullptr},
  };
  // Ordered by instant as the set keeps them: every case at the same instant, stored in turn.
  std::vector<EventRecord> records;
  for (size_t i = 0; i < cases.size(); ++i) {
    // 1e-3 day is 86.4 s, wider than the 45 s window in which the store merges matching records.
    // No case therefore replaces another, and they stay in index order.
    cases[i].record.instant = t + i * 1e-3;  // a second apart, kept in this order
    // Slot 0 stays at t, so every printed time is 02:00 whatever the record instant.
    cases[i].record.slots[0].instant = t;
    records.push_back(cases[i].record);
  }
  ev.Store(records);
  ASSERT_EQ(+ev.header.count, (int32_t)cases.size());
  AstroTime night = {};
  night.year = 2025;
  night.month = 1;
  night.day = 15;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.text);
    char title[kEventTitleSize];
    // Zeroed so that cells the call leaves unwritten read as empty strings.
    std::memset(title, 0, sizeof title);
    EXPECT_EQ(FormatEventTitle(&ev.header, &night, (int32_t)i, title), c.title);
    EXPECT_STREQ(title, c.date);
    // The event text starts kEventTextCell bytes into the title, after the date cell.
    EXPECT_STREQ(title + kEventTextCell, c.text);
    EventCells cells;
    int darkness, altitude;
    EXPECT_EQ(FormatEventDetails(&ev.header, &c.record, 0, cells, &darkness, &altitude), c.cells);
    if (c.cells) {
      EXPECT_STREQ(cells[0], "2025 Jan 16");
      EXPECT_STREQ(cells[1], "02:00");
    }
    char line[kEventLineSize];
    // Returns 1 when a line was written and 0 when the record prints none.
    EXPECT_EQ(FormatEventDetailLine(&ev.header, &c.record, 0, title, line, sizeof line), c.line ? 1 : 0);
    if (c.line) {
      EXPECT_STREQ(line, c.line);
    }
  }
  // The Galilean occultation's ingress prints; its levels come from the packed value.
  char title[kEventTitleSize];
  // Index 10 is the Europa record.
  ASSERT_EQ(FormatEventTitle(&ev.header, &night, 10, title), 3);
  char line[kEventLineSize];
  EXPECT_EQ(FormatEventDetailLine(&ev.header, &cases[10].record, 1, title, line, sizeof line), 1);
  // Slot 1 is 0.01 day, or 14.4 minutes, before 02:00. That is 01:45:36, printed as 01:45.
  EXPECT_STREQ(line, "2025 Jan 16 01:45  Europa Occulted by Jupiter, Occultation ingress, Alt=50\xB0, 100% Dark");
  EventCells cells;
  int darkness, altitude;
  ASSERT_EQ(FormatEventDetails(&ev.header, &cases[10].record, 1, cells, &darkness, &altitude), 7);
  // The packed value 0xff40 splits into darkness 0xff from its high byte and altitude 0x40 from
  // its low byte.
  EXPECT_EQ(darkness, 0xff);
  EXPECT_EQ(altitude, 0x40);
  EXPECT_STREQ(cells[3], "Europa");
  EXPECT_STREQ(cells[4], "Jupiter");
  // A minor planet without a diameter prints its magnitude alone.
  EventRecord minor = with(Event(kEventPhenomenon, t, kSourceMinorPlanet, 1, 0, 0, {{3, t}}), 0.0, 0, 7.0, 0, 0);
  // The record is not in the set, so the title text is supplied by hand.
  std::strcpy(title + kEventTextCell, "Ceres Opposition");
  EXPECT_EQ(FormatEventDetailLine(&ev.header, &minor, 0, title, line, sizeof line), 1);
  EXPECT_STREQ(line, "2025 Jan 16 02:00  Ceres Opposition, Mag=7.0");
  // Another night, a record past the end, an unknown kind.
  night.day = 16;
  // The record belongs to the night of the 15th, so asking for the 16th returns 1 instead of 3.
  EXPECT_EQ(FormatEventTitle(&ev.header, &night, 0, title), 1);
  // An index equal to the count is past the last record, so the call returns 0.
  EXPECT_EQ(FormatEventTitle(&ev.header, &night, (int32_t)cases.size(), title), 0);
  // Kind 1 is used as a kind neither formatter handles; both return 0.
  EventRecord unknown = Event(1, t, 0, 0, 0, 0, {{0, t}});
  EXPECT_EQ(FormatEventRecordTitle(&ev.header, &unknown, title), 0);
  EXPECT_EQ(FormatEventDetails(&ev.header, &unknown, 0, cells, &darkness, &altitude), 0);
  // Without the descriptions file a described event keeps the title it had.
  std::filesystem::remove("user/events/event_desc.txt");
  std::strcpy(title + kEventTextCell, "as it was");
  // Index 11 is the described event whose text came from the removed file.
  EXPECT_EQ(FormatEventTitle(&ev.header, &night, 11, title), 1);
  EXPECT_STREQ(title + kEventTextCell, "as it was");
}
