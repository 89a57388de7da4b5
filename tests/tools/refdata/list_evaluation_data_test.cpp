// The observing-list refresh pass over a small list of sky positions, with a counting loader in
// place of the catalogues: what a pass lists, that a second pass for the same night and site
// loads nothing and writes nothing, that another site or an aborted pass recomputes every
// entry, the magnitude limit and hidden selections, and an entry deleted by another window
// while the pass computes it; best times and windows of real objects from the built catalogues
// and a comet against PyEphem on a one-minute grid (observing_window_reference.inc, made by
// make_observing_window_reference.py); the darkness modes under a full and a new Moon; and
// ephemeris tables of a planet and a star. Needs the built series (KV_SS_DIR) and the
// catalogues beside it.
#include "store/list_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/comets.h"
#include "catalog/deepsky_index.h"
#include "catalog/object_loader.h"
#include "catalog/object_place.h"
#include "engine/sky_darkness.h"
#include "platform/file_helpers.h"
#include "store/ephemeris_table.h"
#include "store/observing_lists.h"
#include "core/store/store_fixture.h"
#include "series_folder_fixture.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;

int gLoads = 0;
int gDeleteOnLoad = -1;  // the list whose entry 0 is deleted at the first load

int CountingLoader(ObjectRecord* rec, double, const ObserverSite* site, const AstroTime* time) {
  ++gLoads;
  if (gDeleteOnLoad >= 0) {
    int32_t count = 0;
    FILE* other = OpenList(gDeleteOnLoad, &count);
    if (other) {
      LockListFiles();
      DeleteListEntry(other, 0, &count);
      UnlockListFiles();
      StoreListEntryCount(other, gDeleteOnLoad, count);
    }
    gDeleteOnLoad = -1;
  }
  rec->apparentRa = rec->packedRa * (2 * kPi) / 2147483647.0;
  rec->apparentDec = rec->packedDec * (2 * kPi) / 2147483647.0;
  rec->ra2000 = rec->apparentRa;
  rec->dec2000 = rec->apparentDec;
  rec->magnitude = (float)(6 + rec->id % 5);
  rec->displaySize = 0.001f;
  rec->typeMask = kTypeSkyPositionStored;
  ComputeRiseTransitSet(site, time, 0, rec);
  return 1;
}

ObserverSite North() {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "north");
  return site;
}

AstroTime Midnight(const ObserverSite& site, int month, int day) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, month, day, 2024, 0.0, kHoursAreLocal);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(&site, &t);
  return t;
}

ObjectRecord Position(int32_t id, double raHours, double decDeg) {
  ObjectRecord r;
  InitObjectRecord(&r);
  r.source = kSourceSkyPosition;
  r.id = id;
  r.packedRa = (int32_t)std::lround(raHours / 24 * 2147483647.0);
  r.packedDec = (int32_t)std::lround(decDeg / 360 * 2147483647.0);
  r.flags = 2;
  r.bestTime = -2;
  return r;
}

// 97 quarter-hour slots: dark from 20 h to 28 h on the night axis.
std::vector<uint8_t> Strip() {
  std::vector<uint8_t> s(97);
  for (int i = 0; i < 97; ++i) s[i] = (uint8_t)(i >= 32 && i <= 64 ? 255 : 0);
  return s;
}

struct ListPassData : storetest::DataFolder {
  ObserverSite site = North();
  AstroTime night = Midnight(site, 3, 10);
  VisibilityCriteria criteria = {kHorizonDip, 0, 0, 0, -1, 0, 0};
  std::vector<uint8_t> strip = Strip();
  SunMoonTimes times = {5.5, 12.0, 18.5, 4.0, 20.0, 6.5, 12.2, 18.0};
  int32_t list = -1;
  volatile int32_t abort = 0;
  double magnitudeLimit = 99;
  int hideSelected = 0;

  ListPassData() {
    gLoads = 0;
    list = CreateList("tonight", nullptr);
    int32_t count = 0;
    FILE* f = OpenList(list, &count);
    // Up in the evening, up at midnight, never rising at 35 N, a circumpolar one.
    for (const ObjectRecord& r : {Position(1, 5, 20), Position(2, 11, 10), Position(3, 12, -80), Position(4, 2, 80)})
      AppendListEntry(f, &r, &count);
    StoreListEntryCount(f, list, count);
  }
  // One pass; the 1-based numbers it lists, or {-1} when it fails.
  std::vector<int> Run(int abortAfter = -1) {
    int32_t count = 0;
    FILE* f = OpenList(list, &count);
    std::vector<int> listed;
    ListEvaluation c;
    if (!f || !BeginListEvaluation(f, &site, &night, &criteria, magnitudeLimit, (int16_t)count, hideSelected, &abort, 0,
                                   0, 0, 0, 0, &c)) {
      if (f) fclose(f);
      return {-1};
    }
    c.load = CountingLoader;
    int n;
    while ((n = EvaluateNextListEntry(f, &c, strip.data(), 97, &times)) > 0) {
      listed.push_back(n);
      if ((int)listed.size() == abortAfter) abort = 1;
    }
    EndListEvaluation(&c);
    fclose(f);
    abort = 0;
    if (n < 0) listed.push_back(-1);
    return listed;
  }
  ObjectRecord Entry(int32_t index) {
    int32_t count = 0;
    ObjectRecord r = {};
    FILE* f = OpenList(list, &count);
    ReadListEntry(f, index, count, &r);
    fclose(f);
    return r;
  }
  storetest::Bytes File() { return Read("user/lists21/obs.000"); }
};

class ListEvaluation : public SeriesFolderTest {};

TEST_F(ListEvaluation, SecondPassForTheSameNightLoadsAndWritesNothing) {
  ListPassData pass;
  EXPECT_EQ(pass.Run(), (std::vector<int>{1, 2, 4}));
  EXPECT_GT(gLoads, 3);
  for (int i : {0, 1, 3}) {
    const ObjectRecord e = pass.Entry(i);
    EXPECT_EQ(e.visible, 1);
    EXPECT_EQ(e.flags & 2, 0) << "reload bit cleared";
    EXPECT_NE(float(e.bestTime), -2.0f) << i;
    EXPECT_GE(float(e.bestTime), 0.0f) << i;
  }
  EXPECT_EQ(pass.Entry(2).visible, 0);
  // Entry 2 culminates near 22:40 local: its best time lies in the dark stretch, its window
  // around it.
  const ObjectRecord second = pass.Entry(1);
  EXPECT_GT(WrapHoursFrom12(second.bestTime), 20.0);
  EXPECT_LE(WrapHoursFrom12(second.windowStart), WrapHoursFrom12(second.bestTime));
  EXPECT_GE(WrapHoursFrom12(second.windowEnd), WrapHoursFrom12(second.bestTime));
  const storetest::Bytes first = pass.File();
  EXPECT_EQ(first[48], 0) << "header no longer stale";

  gLoads = 0;
  EXPECT_EQ(pass.Run(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(gLoads, 0);
  EXPECT_EQ(pass.File(), first);

  // Another night: everything again.
  pass.night = Midnight(pass.site, 3, 11);
  EXPECT_EQ(pass.Run(), (std::vector<int>{1, 2, 4}));
  EXPECT_GE(gLoads, 4);
}

TEST_F(ListEvaluation, AbortedPassMarksTheListForAFullRecompute) {
  ListPassData pass;
  EXPECT_EQ(pass.Run(1), (std::vector<int>{1, -1}));
  EXPECT_EQ(pass.File()[48], 1);
  gLoads = 0;
  EXPECT_EQ(pass.Run(), (std::vector<int>{1, 2, 4}));
  EXPECT_GE(gLoads, 4);
}

TEST_F(ListEvaluation, MagnitudeLimitAndHiddenSelections) {
  ListPassData pass;
  pass.magnitudeLimit = 8;  // magnitudes 7, 8, 9, 10 by id: only the first stays
  EXPECT_EQ(pass.Run(), (std::vector<int>{1}));
  pass.magnitudeLimit = 99;
  pass.hideSelected = 1;
  int32_t count = 0;
  FILE* f = OpenList(pass.list, &count);
  SetListEntrySelection(f, 0, 1);
  ResetListVisibilityCache(f);
  fclose(f);
  EXPECT_EQ(pass.Run(), (std::vector<int>{2, 4}));
  EXPECT_EQ(pass.Entry(0).flags & kListEntrySelected, kListEntrySelected);
}

TEST_F(ListEvaluation, EntryDeletedByAnotherWindowDuringTheRefreshIsNotOverwritten) {
  ListPassData pass;
  const ObjectRecord moved = pass.Entry(1);
  gDeleteOnLoad = pass.list;  // entry 0 goes while the pass computes it
  const std::vector<int> listed = pass.Run();
  ASSERT_FALSE(listed.empty());
  EXPECT_NE(listed.back(), -1) << "the refresh ends normally";
  int32_t count = 0;
  FILE* f = OpenList(pass.list, &count);
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(count, 3);
  // The object that moved into place 0 is still itself, not the deleted entry's values.
  const ObjectRecord now = pass.Entry(0);
  EXPECT_EQ(int32_t(now.id), int32_t(moved.id));
  EXPECT_EQ(int32_t(now.packedRa), int32_t(moved.packedRa));
  EXPECT_EQ(int32_t(pass.Entry(1).id), 3);
  EXPECT_EQ(int32_t(pass.Entry(2).id), 4);
}

struct WindowReference {
  int kind;                 // 0 M 31, 1 M 13, 2 Jupiter, 3 comet 26P
  double best, start, end;  // night-axis hours; best -1: not compared
};
const WindowReference kWindows[] = {
#include "observing_window_reference.inc"
};

class ListEvaluationCatalogues : public BuiltCataloguesTest {
 protected:
  void SetUp() override {
    BuiltCataloguesTest::SetUp();
    if (IsSkipped()) return;
    const std::string ss = std::string(std::getenv("KV_SS_DIR")) + "/";
    SetSolarSystemFolders(ss.c_str(), ss.c_str());
  }
  void TearDown() override { SetSolarSystemFolders("", ""); }
  // Messier object n as a list entry loaded for the night.
  static ObjectRecord Messier(int n, const ObserverSite& site, const AstroTime& night) {
    ObjectRecord r;
    InitObjectRecord(&r);
    FILE* f = OpenMessierIndex();
    int32_t cls = -1, record = -1;
    if (f) {
      ReadMessierEntry(f, n, &cls, &record);
      fclose(f);
    }
    r.source = cls == kDeepSkyGalaxy ? kSourceGalaxy : kSourceGlobularCluster;
    r.id = record;
    EXPECT_GT(LoadObjectById(&r, 0, &site, &night), 0) << "M " << n;
    return r;
  }
};

TEST_F(ListEvaluationCatalogues, BestTimesAndWindowsAgainstPyEphem) {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "anchor");
  const AstroTime sep3 = Midnight(site, 9, 3);  // the night of Sep 2/3, at the new Moon
  std::vector<uint8_t> strip(145);
  ASSERT_EQ(FillNightDarknessStrip(&site, &sep3, strip.data(), 145), 1);
  SunMoonTimes times;
  ComputeSunMoonTimes(&site, &sep3, &times);
  const VisibilityCriteria none = {};
  for (const WindowReference& w : kWindows) {
    ObjectRecord r;
    if (w.kind < 2) {
      r = Messier(w.kind == 0 ? 31 : 13, site, sep3);
    } else {
      InitObjectRecord(&r);
      r.source = w.kind == 2 ? kSourceSolarSystem : kSourceComet;
      const int id = w.kind == 2 ? 5 : FindCometByName("Grigg-Skjellerup");
      ASSERT_GE(id, 0);
      r.id = id;
      ASSERT_GT(LoadObjectById(&r, 0, &site, &sep3), 0) << w.kind;
    }
    ObjectRecord loaded = r;
    ASSERT_EQ(ComputeListEntryBestTime(&r, &site, &sep3, strip.data(), 145), 1);
    ASSERT_NE(float(r.bestTime), -1.0f) << w.kind;
    // A just-loaded entry gives its place to the tracker: the same best time to the bit.
    ASSERT_EQ(ComputeLoadedEntryBestTime(&loaded, &site, &sep3, strip.data(), 145), 1);
    EXPECT_EQ(float(loaded.bestTime), float(r.bestTime)) << w.kind;
    ASSERT_EQ(ComputeObservingWindow(&r, &site, &sep3, &none, strip.data(), 145, &times), 1);
    const double twoMinutes = 2.0 / 60;
    if (w.best >= 0) {
      EXPECT_NEAR(WrapHoursFrom12(r.bestTime), w.best, twoMinutes) << w.kind;
    }
    EXPECT_NEAR(WrapHoursFrom12(r.windowStart), w.start, twoMinutes) << w.kind;
    EXPECT_NEAR(WrapHoursFrom12(r.windowEnd), w.end, twoMinutes) << w.kind;
  }
}

// The star of largest proper motion among a few hundred catalogue stars, loaded for the night:
// its tracker started from the loaded entry finds the same best time as one reading the catalogue.
TEST_F(ListEvaluationCatalogues, LoadedStarGivesTheCataloguesBestTime) {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "anchor");
  const AstroTime night = Midnight(site, 9, 3);
  std::vector<uint8_t> strip(145);
  ASSERT_EQ(FillNightDarknessStrip(&site, &night, strip.data(), 145), 1);
  ObjectRecord star = {};
  double fastest = -1;
  for (int32_t id = 1; id <= 400; ++id) {
    ObjectRecord r;
    InitObjectRecord(&r);
    r.source = kSourceStar;
    r.id = id;
    if (LoadObjectById(&r, 0, &site, &night) <= 0) continue;
    const double pm = std::hypot(double(r.pmRa), double(r.pmDec));
    if (pm > fastest) {
      fastest = pm;
      star = r;
    }
  }
  ASSERT_GT(fastest, 0.0);
  ObjectRecord fromCatalogue = star;
  ASSERT_EQ(ComputeListEntryBestTime(&fromCatalogue, &site, &night, strip.data(), 145), 1);
  ASSERT_EQ(ComputeLoadedEntryBestTime(&star, &site, &night, strip.data(), 145), 1);
  EXPECT_EQ(float(star.bestTime), float(fromCatalogue.bestTime));
  EXPECT_EQ(int(star.plannerValue), int(fromCatalogue.plannerValue));
}

// A high object under the Moon: full darkness is never reached at the full Moon of Sep 17/18
// and is at the new Moon; a sunless sky is enough either way.
TEST_F(ListEvaluationCatalogues, DarknessModesUnderTheFullAndTheNewMoon) {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "anchor");
  struct Case {
    int day;
    uint8_t darkness;
    int visible;
  } cases[] = {{18, kDarknessFull, 0}, {18, kDarknessSunDown, 1}, {3, kDarknessFull, 1}, {3, kDarknessSunDown, 1}};
  for (const Case& k : cases) {
    const AstroTime night = Midnight(site, 9, k.day);
    std::vector<uint8_t> strip(145);
    ASSERT_EQ(FillNightDarknessStrip(&site, &night, strip.data(), 145), 1);
    ObjectRecord m31 = Messier(31, site, night);
    const VisibilityCriteria c = {kHorizon30, k.darkness, 0, 0, -1, 0, 0};
    EXPECT_EQ(TestObjectVisibility(&site, &night, &m31, &c, nullptr, strip.data(), 145, nullptr), k.visible)
        << k.day << " " << (int)k.darkness;
    // Without a strip the model decides the same.
    EXPECT_EQ(TestObjectVisibility(&site, &night, &m31, &c, nullptr, nullptr, 0, nullptr), k.visible)
        << k.day << " " << (int)k.darkness;
  }
}

// Position tables of Jupiter and of a catalogue star: the rows' instants follow the span and
// step; the nightly table steps by the step value in days.
TEST_F(ListEvaluationCatalogues, EphemerisTablesOfAPlanetAndAStar) {
  storetest::DataFolder data;
  struct Case {
    int32_t source, id;
    uint8_t kind;
    double step;
    uint8_t stepUnit;
    double span;
    uint8_t spanUnit;
    int rows;
    double spacing;  // days
  } cases[] = {
      {kSourceSolarSystem, 5, kEphemerisPosition, 6, kUnitHours, 2, kUnitDays, 9, 0.25},
      {kSourceStar, 1000, kEphemerisPosition, 1, kUnitMonths, 3, kUnitMonths, 4, 28},
      {kSourceSolarSystem, 5, kEphemerisNightly, 2, kUnitHours, 10, kUnitDays, 6, 2},
  };
  for (const Case& k : cases) {
    EphemerisRequest r;
    InitEphemerisRequest(&r);
    InitObserverSite(&r.site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "anchor");
    r.kind = k.kind;
    r.source = k.source;
    r.id = k.id;
    r.start = 2460556.5;  // 2024 Sep 3 0h UT
    r.step = k.step;
    r.stepUnit = k.stepUnit;
    r.span = k.span;
    r.spanUnit = k.spanUnit;
    r.evaluateVisibility = 0;
    r.sortColumn = -1;
    int calls = 0;
    ASSERT_EQ(GenerateEphemeris(
                  &r, nullptr, [](void* user, int32_t) { ++*(int*)user; }, &calls),
              1);
    EXPECT_GE(calls, 10);
    EphemerisRequest stored;
    FILE* f = OpenEphemerisStore(&stored);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(int32_t(stored.rowCount), k.rows) << k.id;
    std::vector<EphemerisRow> rows;
    EphemerisRow row;
    while ((int)rows.size() < k.rows && ReadNextEphemerisRow(f, &row)) rows.push_back(row);
    fclose(f);
    ASSERT_EQ((int)rows.size(), k.rows);
    for (size_t i = 1; i < rows.size(); ++i)
      EXPECT_NEAR(rows[i].instant - rows[i - 1].instant, k.spacing, k.kind == kEphemerisNightly ? 0.05 : 1e-6);
    char texts[7 * kEphemerisTextSize];
    int32_t dark, alt;
    EXPECT_EQ(FormatEphemerisRow(&r.site, k.kind, 0, texts, &dark, &alt), 7);
    if (k.kind == kEphemerisPosition) {
      EXPECT_STREQ(texts, k.source == kSourceStar ? "2024 Sep  2 17:00" : "2024 Sep  2 17:00");
      EXPECT_NEAR(rows[0].magnitude, k.source == kSourceStar ? rows[1].magnitude : -2.3, 0.3);
    }
  }
}

}  // namespace
