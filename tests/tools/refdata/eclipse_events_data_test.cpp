// Eclipses, occultations and transits with the built series files and star catalogue against
// PyEphem (eclipse_reference.inc, made by make_eclipse_reference.py): lunar eclipses 2000-2030
// with every contact, the total solar eclipse of 2017 August 21 from inside the path, lunar
// occultations of Regulus and Aldebaran 2016-2018, the transits of Mercury of 2016 and 2019;
// the viewing conditions that drop a whole eclipse. Needs KV_SS_DIR as solar_series_data_test.cpp
// does.
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalog/object_record.h"
#include "catalog/star_catalog.h"
#include "engine/event_search.h"
#include "engine/two_body_trackers.h"
#include "platform/file_helpers.h"
#include "reference_rows.h"
#include "series_folder_fixture.h"
#include "support/test_support.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kMinute = 1.0 / 1440;

const ReferenceRow kReference[] = {
#include "eclipse_reference.inc"
};

// Reference rows of a table grouped by their a, each as code -> Julian day.
std::map<int, std::map<int, double>> Groups(int table) {
  std::map<int, std::map<int, double>> out;
  for (const ReferenceRow& r : kReference) {
    if (r.table == table) out[r.a][r.b] = r.jd;
  }
  return out;
}

class EclipseData : public BuiltCataloguesTest {
 protected:
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd{dir.path()};
  EventSetHeader header = {};
  void SetUp() override {
    BuiltCataloguesTest::SetUp();
    if (IsSkipped()) return;
    const std::string ss = std::string(std::getenv("KV_SS_DIR")) + "/";
    SetSolarSystemFolders(ss.c_str(), ss.c_str());
    Site(106.0, 35.0, 2000, "anchor");
  }
  void TearDown() override { SetSolarSystemFolders("", ""); }
  void Site(double westLongitude, double latitude, double elevation, const char* name) {
    InitObserverSite(&header.site, westLongitude * kDeg, latitude * kDeg, elevation, 6, 0, name);
  }
  // Runs the finder from the Julian day over the span into a fresh set; the records it holds.
  template <class Finder>
  std::vector<EventRecord> Run(double start, double span, Finder finder, int* inserted = nullptr) {
    ClearEventSet(&header);
    header.start = start;
    AstroTime t = {};
    SetApproachTime(&header.site, &t, start);
    FILE* f = WriteEventSetHeader(&header);
    EXPECT_NE(f, nullptr);
    const int n = finder(f, &t, span);
    if (inserted) *inserted = n;
    std::vector<EventRecord> out((size_t)header.count);
    for (int32_t i = 0; i < header.count; ++i) EXPECT_EQ(ReadEventRecord(f, i, &out[(size_t)i]), 1);
    std::fclose(f);
    return out;
  }
  // The record's slots as code -> Julian day.
  static std::map<int, double> Slots(const EventRecord& e) {
    std::map<int, double> out;
    for (int k = 0; k < e.slotCount; ++k) {
      const int code = e.slots[k].code;
      out[code] = e.slots[k].instant;
    }
    return out;
  }
  // Every reference event matched by one record of the kind whose mid is near, with the same
  // contacts (codes outside `compared` not looked at) each within a minute.
  void Compare(const std::vector<EventRecord>& events, const std::map<int, std::map<int, double>>& want, int midCode,
               const std::set<int>& compared, double* worst) {
    EXPECT_EQ(events.size(), want.size());
    for (const auto& w : want) {
      const double mid = w.second.at(midCode);
      const EventRecord* match = nullptr;
      for (const EventRecord& e : events) {
        const auto s = Slots(e);
        if (s.count(midCode) && std::fabs(s.at(midCode) - mid) < 0.1) match = &e;
      }
      if (!match) {
        ADD_FAILURE() << "no event at " << mid;
        continue;
      }
      std::map<int, double> got = Slots(*match);
      std::set<int> gotCodes, wantCodes;
      for (const auto& g : got) {
        if (compared.count(g.first)) gotCodes.insert(g.first);
      }
      for (const auto& c : w.second) wantCodes.insert(c.first);
      EXPECT_EQ(gotCodes, wantCodes) << "event at " << mid;
      for (const auto& c : w.second) {
        if (!got.count(c.first)) continue;
        const double d = std::fabs(got[c.first] - c.second);
        *worst = std::fmax(*worst, d);
        EXPECT_LT(d, kMinute) << "code " << c.first << " of the event at " << mid;
      }
    }
  }
  // The record number of the star with this Hipparcos number in the built catalogue, 0 if none.
  static int32_t StarByHip(uint32_t hip) {
    FILE* f = OpenStarCatalog();
    if (!f) return 0;
    StarCatalogRecord s;
    int32_t found = 0;
    for (int32_t n = 1; !found && ReadStarRecord(f, n == 1 ? 1 : -1, &s, kStarIdentifiers | kStarMagnitude); ++n) {
      if (s.hip == hip) found = n;
    }
    std::fclose(f);
    return found;
  }
};

const VisibilityCriteria kAnySky = {};

}  // namespace

TEST_F(EclipseData, LunarEclipses2000To2030) {
  const double start = 2451544.5, end = 2462867.5;
  header.twoBodyKind = kEventLunarEclipse;
  const std::vector<EventRecord> events = Run(start, end - start, [&](FILE* f, const AstroTime* t, double span) {
    return FindEclipses(&header, f, 0, nullptr, t, span, &kAnySky, nullptr);
  });
  for (const EventRecord& e : events) {
    EXPECT_EQ(+e.kind, kEventLunarEclipse);
    EXPECT_EQ(+e.id1, kBodyMoon);
    EXPECT_EQ(+e.id2, kBodyEarthShadow);
  }
  double worst = 0;
  Compare(events, Groups(0), kCodeMidEclipse, {1, 4, 5, 6, 7, 8, 11}, &worst);
  std::printf("lunar eclipses: %zu, worst %.1f s\n", events.size(), worst * 86400);
  // The anchor, 2000 January 21 (UT): the mid and umbral contacts within a minute of the values
  // of the issue; the penumbral contacts within two, the anchor's penumbra being 0.8' smaller
  // than the 2 % enlarged shadow this program draws.
  ASSERT_FALSE(events.empty());
  const auto s = Slots(events[0]);
  const double day = 2451564.5;
  const struct {
    int code;
    double hours, tolerance;
  } anchor[] = {{1, 4 + 43 / 60.0 + 29.8 / 3600, 1},
                {8, 2 + 4 / 60.0 + 23.2 / 3600, 2},
                {4, 3 + 1 / 60.0 + 47.7 / 3600, 1},
                {7, 6 + 25 / 60.0 + 12.0 / 3600, 1},
                {11, 7 + 22 / 60.0 + 40.9 / 3600, 2}};
  for (const auto& a : anchor) {
    ASSERT_TRUE(s.count(a.code)) << a.code;
    EXPECT_NEAR(s.at(a.code), day + a.hours / 24, a.tolerance * kMinute) << a.code;
    std::printf("anchor code %d: %+.1f s\n", a.code, (s.at(a.code) - day - a.hours / 24) * 86400);
  }
}

TEST_F(EclipseData, TotalSolarEclipseFromThePath) {
  Site(89.2168, 37.7273, 120, "Carbondale");
  header.twoBodyKind = kEventSolarEclipse;
  const double start = 2457985.5;  // 2017 Aug 19
  const std::vector<EventRecord> events = Run(start, 5, [&](FILE* f, const AstroTime* t, double span) {
    return FindEclipses(&header, f, 0, nullptr, t, span, &kAnySky, nullptr);
  });
  double worst = 0;
  Compare(events, Groups(1), kCodeMidEclipse, {1, 4, 5, 6, 7}, &worst);
  std::printf("solar eclipse: worst %.1f s\n", worst * 86400);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(+events[0].kind, kEventSolarEclipse);
  EXPECT_EQ(+events[0].front, 1);
  // In daylight every contact fails "Sun down": nothing is stored.
  VisibilityCriteria night = {};
  night.darknessMode = kDarknessSunDown;
  int inserted = -1;
  EXPECT_TRUE(Run(
                  start, 5,
                  [&](FILE* f, const AstroTime* t, double span) {
                    return FindEclipses(&header, f, 0, nullptr, t, span, &night, nullptr);
                  },
                  &inserted)
                  .empty());
  EXPECT_EQ(inserted, 0);
}

TEST_F(EclipseData, LunarOccultationsOfBrightStars) {
  const uint32_t hip[4] = {49669, 0, 0, 21421};  // Regulus, (Spica, Antares: none here), Aldebaran
  for (int k : {0, 3}) {
    const int32_t id = StarByHip(hip[k]);
    ASSERT_GT(id, 0) << "HIP " << hip[k];
    header.body1Source = kSourceSolarSystem;
    header.body1Id = kBodyMoon;
    header.body2Source = kSourceStar;
    header.body2Id = id;
    const double start = 2457388.5, end = 2458484.5;  // 2016-2018
    const std::vector<EventRecord> events = Run(start, end - start, [&](FILE* f, const AstroTime* t, double span) {
      return FindOccultationsAndTransits(&header, f, 0, nullptr, t, span, &kAnySky, nullptr, nullptr);
    });
    // The reference lists each star's occultations as one group: split them by mid.
    std::map<int, std::map<int, double>> mine;
    int n = 0;
    for (const ReferenceRow& r : kReference) {
      if (r.table == 2 && r.a == k) {
        if (r.b == kCodeMidOccultation) ++n;
        mine[n - 1][r.b] = r.jd;
      }
    }
    ASSERT_FALSE(mine.empty());
    for (const EventRecord& e : events) {
      EXPECT_EQ(+e.kind, kEventOccultation);
      EXPECT_EQ(+e.front, 0);
      for (int s = 0; s < e.slotCount; ++s) {
        const int code = e.slots[s].code;
        EXPECT_TRUE(code == kCodeMidOccultation || code == kCodeEntry || code == kCodeExit) << code;
      }
    }
    double worst = 0;
    Compare(events, mine, kCodeMidOccultation, {2, 12, 13}, &worst);
    std::printf("occultations of HIP %u: %zu, worst %.1f s\n", hip[k], events.size(), worst * 86400);
  }
}

TEST_F(EclipseData, TransitsOfMercury) {
  EXPECT_DOUBLE_EQ(GetContactWindow(kSourceSolarSystem, kBodySun, kSourceSolarSystem, kBodyMercury), 1.5);
  EXPECT_DOUBLE_EQ(GetContactWindow(kSourceSolarSystem, kBodyMoon, kSourceSolarSystem, kBodySun), 0.15);
  header.body1Source = header.body2Source = kSourceSolarSystem;
  header.body1Id = kBodySun;
  header.body2Id = kBodyMercury;
  for (const auto& w : Groups(3)) {
    const double mid = w.second.at(kCodeMidTransit);
    const std::vector<EventRecord> events = Run(mid - 10, 20, [&](FILE* f, const AstroTime* t, double span) {
      return FindOccultationsAndTransits(&header, f, 0, nullptr, t, span, &kAnySky, nullptr, nullptr);
    });
    ASSERT_EQ(events.size(), 1u) << w.first;
    EXPECT_EQ(+events[0].kind, kEventTransit);
    EXPECT_EQ(+events[0].front, 1);  // Mercury, body 2
    double worst = 0;
    Compare(events, {{w.first, w.second}}, kCodeMidTransit, {3, 4, 5, 6, 7}, &worst);
    std::printf("transit of Mercury %d: worst %.1f s\n", w.first, worst * 86400);
  }
}

TEST_F(EclipseData, SearchesThroughTheDrivers) {
  // Special Events, two bodies: the close approach of Venus and Jupiter of 2023 March 2 (about
  // half a degree) within a limit of 60', over three months.
  header.setType = kEventSetTwoBodies;
  header.twoBodyKind = kEventCloseApproach;
  header.body1Source = header.body2Source = kSourceSolarSystem;
  header.body1Id = kBodyVenus;
  header.body2Id = kBodyJupiter;
  header.start = 2459945.5;  // 2023 Jan 1
  header.span = 3;
  header.spanUnit = 1;
  header.separationLimit = 60;
  header.separationUnit = 1;
  ClearEventSet(&header);
  int ticks = 0;
  static int* counter;
  counter = &ticks;
  EXPECT_EQ(SearchSpecialEvents(&header, nullptr, [](int code) { *counter += code == 0; }), 1);
  EXPECT_EQ(ticks, 20);  // one per 5 % of the span
  FILE* f = OpenEventSetRecords(&header);
  EventRecord r;
  ASSERT_EQ(ReadEventRecord(f, 0, &r), 1);
  std::fclose(f);
  EXPECT_EQ(+r.kind, kEventCloseApproach);
  EXPECT_NEAR(r.instant, 2460005.5, 1.0);
  EXPECT_NEAR(r.slots[0].valueA, 0.5 * kDeg, 0.1 * kDeg);

  // Current Events with the Moon and Regulus listed: their approach of 2017 October 15 overlaps,
  // so the pair's occultation is searched and stored with its Entry and Exit.
  const int32_t regulus = StarByHip(49669);
  ASSERT_GT(regulus, 0);
  EventSetHeader current = {};
  current.site = header.site;
  current.start = 2458027.5;  // 2017 Oct 1
  current.span = 1;
  current.listCount = 2;
  current.list[0] = {kSourceSolarSystem, kBodyMoon};
  current.list[1] = {kSourceStar, regulus};
  ClearEventSet(&current);
  EXPECT_EQ(SearchCurrentEvents(&current, nullptr, nullptr), 1);
  f = OpenEventSetRecords(&current);
  ASSERT_EQ(ReadEventRecord(f, 0, &r), 1);
  std::fclose(f);
  EXPECT_EQ(+r.kind, kEventOccultation);
  const auto s = Slots(r);
  for (const ReferenceRow& ref : kReference) {
    if (ref.table == 2 && ref.a == 0 && std::fabs(ref.jd - 2458041.9) < 0.1) {
      ASSERT_TRUE(s.count(ref.b)) << ref.b;
      EXPECT_NEAR(s.at(ref.b), ref.jd, kMinute) << ref.b;
    }
  }
}
