// The event finders with the built series files, the planet-moon table and the shower table
// against PyEphem and ERFA (event_finders_reference.inc, made by
// make_event_finders_reference.py): lunar phases 2000-2030, planetary phenomena 2010-2030,
// shower peaks, Galilean events of 2024 November and the elongations of Io and Titan in 2024;
// the minor planets' magnitude limit, and the rules that have no outside reference (Triton).
// Needs KV_SS_DIR as solar_series_data_test.cpp does.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalog/object_record.h"
#include "catalog/planet_moon_table.h"
#include "engine/event_finders.h"
#include "engine/two_body_trackers.h"
#include "platform/file_helpers.h"
#include "refdata_test_support.h"
#include "reference_rows.h"
#include "series_folder_fixture.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kMinute = 1.0 / 1440;

const ReferenceRow kReference[] = {
#include "event_finders_reference.inc"
};

std::vector<ReferenceRow> Rows(int table) { return RowsOfTable(kReference, table); }

const VisibilityCriteria kAnySky = {};

// The series folder, and in a scratch folder (the current one) the planet-moon table, the
// shower table and the event sets.
class EventFindersData : public SeriesFolderTest {
 protected:
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd{dir.path()};
  EventSetHeader header = {};
  void SetUp() override {
    SeriesFolderTest::SetUp();
    if (IsSkipped()) return;
    RefdataContext ctx;
    ctx.outDir = dir.path();
    for (const char* step : {"planet_moons", "meteor_showers"}) {
      const RefdataStep* s = FindRefdataStep(step);
      ASSERT_NE(s, nullptr);
      ASSERT_EQ(s->run(ctx), 1);
    }
    ASSERT_EQ(LoadPlanetMoonData(), 1);
    const std::string ss = std::string(std::getenv("KV_SS_DIR")) + "/";
    SetSolarSystemFolders(ss.c_str(), ss.c_str());
    InitObserverSite(&header.site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "anchor");
  }
  void TearDown() override {
    SetSolarSystemFolders("", "");
    FreePlanetMoonData();
  }
  // Runs a finder over the span from the Julian day and reads back what the set holds.
  std::vector<EventRecord> Run(double start, double span,
                               const std::function<int(FILE*, const AstroTime*, double)>& finder, int* inserted) {
    ClearEventSet(&header);
    header.start = start;
    header.span = span;
    AstroTime t = {};
    SetApproachTime(&header.site, &t, start);
    FILE* f = WriteEventSetHeader(&header);
    EXPECT_NE(f, nullptr);
    *inserted = finder(f, &t, span);
    std::vector<EventRecord> out((size_t)header.count);
    for (int32_t i = 0; i < header.count; ++i) EXPECT_EQ(ReadEventRecord(f, i, &out[(size_t)i]), 1);
    std::fclose(f);
    EXPECT_EQ(SaveEventSetHeader(&header), 1);
    return out;
  }
  // The elongations of the header's moons over the span from the Julian day.
  std::vector<EventRecord> Elongations(double start, double span) {
    int inserted = 0;
    return Run(
        start, span,
        [&](FILE* f, const AstroTime* t, double s) {
          return FindSatelliteElongations(&header, f, nullptr, t, s, &kAnySky, nullptr, nullptr);
        },
        &inserted);
  }
};

// The event slot of the code nearest to jd among the records; its distance in days.
double Nearest(const std::vector<EventRecord>& events, int code, double jd, int id2 = -1) {
  double best = 1e9;
  for (const EventRecord& e : events) {
    if (id2 >= 0 && e.id2 != id2) continue;
    for (int k = 0; k < e.slotCount; ++k) {
      if (e.slots[k].code == code) best = std::fmin(best, std::fabs(e.slots[k].instant - jd));
    }
  }
  return best;
}

}  // namespace

TEST_F(EventFindersData, LunarPhasesAgainstPyEphem) {
  const double start = 2451544.5, end = 2462867.5;  // 2000-2030
  int inserted = 0;
  const std::vector<EventRecord> events = Run(
      start, end - start,
      [&](FILE* f, const AstroTime* t, double span) { return FindLunarPhases(&header, f, t, span); }, &inserted);
  const std::vector<ReferenceRow> want = Rows(0);
  EXPECT_EQ(inserted, (int)want.size());
  EXPECT_EQ(events.size(), want.size());
  double worst = 0;
  for (const ReferenceRow& r : want) {
    const double d = Nearest(events, kCodeNewMoon + 2 * r.a, r.jd);
    worst = std::fmax(worst, d);
    EXPECT_LT(d, kMinute) << "phase " << r.a << " at " << r.jd;
  }
  for (const EventRecord& e : events) {
    EXPECT_EQ(+e.slots[0].visible, 1);
    EXPECT_EQ(+e.id1, kBodyMoon);
  }
  std::printf("  %zu phases, worst %.1f s\n", want.size(), worst * 86400);

  // A week around the full Moon of 2000 January 21 (04:40 UT).
  const std::vector<EventRecord> week = Run(
      2451564.5 - 3, 7, [&](FILE* f, const AstroTime* t, double span) { return FindLunarPhases(&header, f, t, span); },
      &inserted);
  ASSERT_EQ(week.size(), 1u);
  EXPECT_EQ(+week[0].slots[0].code, 11);
}

TEST_F(EventFindersData, PlanetaryPhenomenaAgainstPyEphem) {
  const double start = 2455197.5, end = 2462502.5;  // 2010-2030
  header.classFlags = kClassConjunctions | kClassOppositions | kClassElongations;
  for (int b = 0; b < 7; ++b) header.classFlags |= 1u << (kClassFirstPlanet + b);  // Mercury .. Neptune
  int ticks = 0;
  static int* tickCount;
  tickCount = &ticks;
  int inserted = 0;
  const std::vector<EventRecord> events = Run(
      start, end - start,
      [&](FILE* f, const AstroTime* t, double span) {
        return FindPlanetaryPhenomena(&header, f, t, span, &kAnySky, nullptr, [](int) { ++*tickCount; });
      },
      &inserted);
  EXPECT_EQ(ticks, 7);  // seven bodies: one tick each
  // A minimum is seen one coarse step after it: the span's last day is left out of the count.
  std::vector<ReferenceRow> want;
  for (const ReferenceRow& r : Rows(1)) {
    if (r.jd < end - 1) want.push_back(r);
  }
  size_t inner = 0;
  for (const EventRecord& e : events) inner += e.instant < end - 1;
  EXPECT_EQ(inner, want.size());
  std::map<int, double> worst;
  for (const ReferenceRow& r : want) {
    double best = 1e9;
    for (const EventRecord& e : events) {
      if (e.id1 == r.a && e.slots[0].code == r.b) best = std::fmin(best, std::fabs(e.instant - r.jd));
    }
    worst[r.a] = std::fmax(worst[r.a], best);
    EXPECT_LT(best, 1.0 / 24) << "planet " << r.a << " code " << r.b << " at " << r.jd;
  }
  for (const EventRecord& e : events) {
    EXPECT_EQ(+e.source1, kSourceSolarSystem);
    EXPECT_EQ(+e.slots[0].valueB, 0.0);
    EXPECT_EQ(+e.slots[0].packed, 0);
    if (e.slots[0].code == kCodeOpposition) EXPECT_GT(+e.slots[0].valueA, 0.0);  // the diameter
  }
  for (const auto& w : worst) std::printf("  planet %d: worst %.1f min\n", w.first, w.second * 1440);
}

// Oppositions of the brightest minor planets: a minor planet fainter than the limit at one of
// its oppositions loses it and every later one of the search.
TEST_F(EventFindersData, MinorPlanetLimit) {
  const double start = 2455197.5, span = 7305;  // 2010-2030
  header.classFlags = kClassOppositions | kClassConjunctions | kClassMinorPlanets;
  auto run = [&](double limit) {
    header.minorPlanetLimit = limit;
    int inserted = 0;
    return Run(
        start, span,
        [&](FILE* f, const AstroTime* t, double s) {
          return FindPlanetaryPhenomena(&header, f, t, s, &kAnySky, nullptr, nullptr);
        },
        &inserted);
  };
  const std::vector<EventRecord> all = run(9);
  std::map<int, std::vector<double>> magnitudes;  // per planet, in time order
  for (const EventRecord& e : all) {
    EXPECT_EQ(+e.source1, kSourceMinorPlanet);
    EXPECT_EQ(+e.slots[0].code, kCodeOpposition);  // never conjunctions
    EXPECT_LE(+e.slots[0].valueC, 9);
    magnitudes[+e.id1].push_back(+e.slots[0].valueC);
  }
  ASSERT_GE(magnitudes[1].size(), 15u);  // Ceres: an opposition every 15 months
  ASSERT_GE(magnitudes[4].size(), 12u);  // Vesta: every 17 months
  // Vesta: a limit under one of its oppositions but above a later one.
  const std::vector<double>& v = magnitudes[4];
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    double later = 99;
    for (size_t j = i + 1; j < v.size(); ++j) later = std::fmin(later, v[j]);
    double before = -99;
    for (size_t j = 0; j < i; ++j) before = std::fmax(before, v[j]);
    if (!(later < v[i] && before < v[i])) continue;
    const double limit = std::fmax(later, before) + (v[i] - std::fmax(later, before)) / 2;
    size_t kept = 0;
    for (const EventRecord& e : run(limit)) kept += e.id1 == 4;
    EXPECT_EQ(kept, i) << "limit " << limit;
    return;
  }
  ADD_FAILURE() << "no Vesta opposition fainter than a later one";
}

TEST_F(EventFindersData, ShowerPeaksAgainstErfa) {
  double worst = 0;
  for (const ReferenceRow& r : Rows(2)) {
    ShowerRecord shower;
    AstroTime peak;
    ASSERT_GE(ReadShowerPeak(r.a, r.b, &shower, &peak), 1);
    worst = std::fmax(worst, std::fabs(peak.julianDay - r.jd));
    EXPECT_NEAR(peak.julianDay, r.jd, kMinute) << shower.name << " " << r.b;
  }
  std::printf("  worst %.1f s\n", worst * 86400);
  ShowerRecord shower;
  AstroTime peak;
  EXPECT_EQ(ReadShowerPeak(1000, 2024, &shower, &peak), 0);
  // A peak at 180.5 degrees (2024 September 23) converges in the same year from an activity
  // start days before it and from one just after it: the difference goes the short way round.
  shower = {};
  shower.peakLongitude = 180.5 * kDeg;
  shower.startMonth = 9;
  for (int32_t day : {15, 24}) {
    shower.startDay = day;
    ASSERT_GE(ComputeShowerPeak(&shower, 2024, &peak), 1);
    EXPECT_EQ(+peak.year, 2024);
    EXPECT_EQ(+peak.month, 9);
    EXPECT_EQ(+peak.day, 23);
  }

  // Several years: each shower once a year; the Quadrantids of January come from the
  // activity that began in the December before the span.
  const double start = 2460310.5;  // 2024 January 1
  int inserted = 0;
  const std::vector<EventRecord> events = Run(
      start, 3 * 365.25 + 0.5,
      [&](FILE* f, const AstroTime* t, double span) {
        return FindMeteorShowerPeaks(&header, f, 0, nullptr, t, span, &kAnySky);
      },
      &inserted);
  std::map<int, int> perShower;
  for (const EventRecord& e : events) {
    EXPECT_EQ(+e.kind, kEventPhenomenon);
    EXPECT_EQ(+e.source1, kSourceSkyPosition);
    EXPECT_EQ(+e.slots[0].code, kCodeShowerPeak);
    ++perShower[+e.id1];
  }
  EXPECT_EQ(perShower.size(), 31u);
  for (const auto& s : perShower) EXPECT_EQ(+s.second, 3) << "shower " << s.first;
  EXPECT_EQ(Nearest(events, kCodeShowerPeak, 2460314.1) < 1, true);  // the Quadrantids, 2024 Jan 4
}

TEST_F(EventFindersData, GalileanEventsAgainstPyEphem) {
  const double start = 2460615.5, span = 30;  // 2024 November
  header.moonSelection = 0xfu << kGalileanSelectionBit;
  header.galileanTypes = 0xf;
  int inserted = 0;
  const std::vector<EventRecord> events = Run(
      start, span,
      [&](FILE* f, const AstroTime* t, double s) {
        return FindGalileanEvents(&header, f, nullptr, t, s, &kAnySky, nullptr, nullptr);
      },
      &inserted);
  // The E5 series stay within 0.03 Jupiter radius of PyEphem's fitted ephemerides
  // (planet_moons_data_test.cpp): every mid of the reference is found within 3 minutes, and
  // every slot found lies that near the reference instant of its code.
  const double tolerance = 3 * kMinute;
  std::map<int, int> mids;
  for (const ReferenceRow& r : Rows(3)) {
    if ((r.b - 1) % 3 == 0) {
      ++mids[r.a];
      EXPECT_LT(Nearest(events, r.b, r.jd, r.a), tolerance) << "moon " << r.a << " code " << r.b << " at " << r.jd;
    }
  }
  std::map<int, int> found;
  double worst[4][2] = {};
  for (const EventRecord& e : events) {
    const int moon = e.id2;
    EXPECT_EQ(+e.id1, kBodyJupiter);
    ++found[moon];
    for (int k = 0; k < e.slotCount; ++k) {
      const int32_t code = e.slots[k].code;
      const double instant = e.slots[k].instant;
      if (k > 0) EXPECT_LT(+e.slots[k - 1].instant, instant);
      double best = 1e9;
      for (const ReferenceRow& r : Rows(3)) {
        if (r.a == moon && r.b == code) best = std::fmin(best, std::fabs(r.jd - instant));
      }
      double& w = worst[moon][(code - 1) % 3 != 0];
      w = std::fmax(w, best);
      EXPECT_LT(best, tolerance) << "moon " << moon << " code " << code << " at " << instant;
      if (code == 7 || code == 10) EXPECT_EQ(+e.slots[k].visible, 0);
    }
  }
  for (int m = 0; m < 4; ++m) EXPECT_EQ(found[m], mids[m]) << "moon " << m;
  EXPECT_EQ(found[3], 0);  // Callisto passes above or below the disc this month
  for (int m = 0; m < 3; ++m) {
    std::printf("  moon %d: %d events, worst mid %.1f min, contact %.1f min\n", m, found[m], worst[m][0] * 1440,
                worst[m][1] * 1440);
  }
}

TEST_F(EventFindersData, ElongationsAgainstPyEphem) {
  const double start = 2460310.5, span = 366;     // 2024
  header.moonSelection = (1u << 2) | (1u << 11);  // Io, Titan
  const std::vector<EventRecord> events = Elongations(start, span);
  // Both within 10 minutes (Titan 9); Titan's separation is only 0.03" smaller an hour from its
  // elongation, so the theory's few tenths of an arcsecond move the instant by minutes.
  std::map<int, int> counts;
  for (const EventRecord& e : events) ++counts[+e.id1];
  double worst[2] = {0, 0};
  std::map<int, int> want;
  for (const ReferenceRow& r : Rows(4)) {
    const int planet = r.a == 0 ? kBodyJupiter : kBodySaturn;
    ++want[planet];
    double best = 1e9;
    for (const EventRecord& e : events) {
      if (e.id1 == planet) best = std::fmin(best, std::fabs(e.instant - r.jd));
    }
    worst[r.a] = std::fmax(worst[r.a], best);
    EXPECT_LT(best, 10 * kMinute) << "moon " << r.a << " at " << r.jd;
  }
  EXPECT_EQ(counts[kBodyJupiter], want[kBodyJupiter]);
  EXPECT_EQ(counts[kBodySaturn], want[kBodySaturn]);
  std::printf("  Io worst %.1f min, Titan worst %.1f min\n", worst[0] * 1440, worst[1] * 1440);
}

// Callisto and Hyperion, whose separations change slowly about their maxima: every instant
// found is the largest separation within three minutes on either side, each computed afresh.
// (Sampling a whole grid around the maximum with the planet's place kept for hours put some
// 20 minutes off.)
TEST_F(EventFindersData, ElongationsAtTheLargestSeparation) {
  header.moonSelection = (1u << 5) | (1u << 12);  // Callisto, Hyperion
  const std::vector<EventRecord> events = Elongations(2460676.5, 365);
  ASSERT_GT(events.size(), 70u);
  for (const EventRecord& e : events) {
    double separation[3];
    for (int k = 0; k < 3; ++k) {
      SatelliteSystem s = {};
      s.type = e.id1;
      AstroTime t = {};
      EclipticPosition earth;
      PlanetReuse fresh = {};
      ComputeSatelliteScanBodies(&header.site, e.instant + (k - 1) * 3 * kMinute, &t, &earth, &s, e.id2 + 1, &fresh,
                                 0.0);
      separation[k] = s.separation[e.id2];
    }
    EXPECT_GE(separation[1], separation[0]) << +e.id1 << " " << +e.id2 << " at " << +e.instant;
    EXPECT_GE(separation[1], separation[2]) << +e.id1 << " " << +e.id2 << " at " << +e.instant;
  }
}

// Triton has no outside reference here: its elongations alternate east and west (or north and
// south) every half period, each at a largest separation.
TEST_F(EventFindersData, TritonByTheRules) {
  header.moonSelection = 1u << 18;
  const std::vector<EventRecord> events = Elongations(2460310.5, 60);
  const double half = GetMoonOrbitalPeriod(4, 0) / 2;
  ASSERT_GE(events.size(), 19u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(+events[i].id1, kBodyNeptune);
    EXPECT_GE(+events[i].slots[0].code, 1);
    EXPECT_LE(+events[i].slots[0].code, 4);
    if (i > 0) {
      EXPECT_NEAR(+events[i].instant - events[i - 1].instant, half, 0.1 * half);
      EXPECT_EQ((events[i].slots[0].code - events[i - 1].slots[0].code + 4) % 4, 2);
    }
  }
}

namespace {

struct Opposition {
  int planet;
  double jd;
};
const Opposition kOppositions[] = {
#include "minor_planet_oppositions.inc"
};

}  // namespace

// Oppositions of Ceres and Vesta within the epoch files' years against PyEphem propagating
// the same elements: the minor planet's longitude is compared with the shadow's, both of date.
TEST_F(EventFindersData, MinorPlanetOppositionsAgainstPyEphem) {
  header.classFlags = kClassOppositions | kClassMinorPlanets;
  header.minorPlanetLimit = 9;
  int inserted = 0;
  const std::vector<EventRecord> events = Run(
      2459396.5, 1096,  // 2021 July - 2024 July
      [&](FILE* f, const AstroTime* t, double s) {
        return FindPlanetaryPhenomena(&header, f, t, s, &kAnySky, nullptr, nullptr);
      },
      &inserted);
  for (const Opposition& o : kOppositions) {
    double best = 1e9;
    for (const EventRecord& e : events) {
      if (e.id1 == o.planet) best = std::fmin(best, std::fabs(e.instant - o.jd));
    }
    EXPECT_LT(best, 1.0 / 24) << "planet " << o.planet << " at " << o.jd;
    std::printf("  planet %d: %.1f min\n", o.planet, best * 1440);
  }
}
