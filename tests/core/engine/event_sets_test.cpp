// The event-set store: file names, the insert edge cases, a randomised comparison with a plain
// sorted-vector model, deletion, the site moved under the same name, the read-only collection
// of the user objects, and the slot sort.
#include "engine/event_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "catalog/object_record.h"
#include "platform/platform.h"
#include "store/sites_store.h"
#include "support/test_support.h"

namespace {

const double kSecond = 1.0 / 86400.0;
const double kDeg = 3.141592653589793 / 180;

struct EventFolder {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd{dir.path()};
  EventSetHeader header = {};
  EventFolder() {
    InitObserverSite(&header.site, 106 * kDeg, 35 * kDeg, 0, 6, -7, "Home");
    header.start = 2460000.5;
  }
};

EventRecord Event(uint8_t kind, double t, int32_t code, int32_t s1, int32_t id1, int32_t s2 = 0, int32_t id2 = 0) {
  EventRecord r = {};
  r.kind = kind;
  r.instant = t;
  r.source1 = s1;
  r.id1 = id1;
  r.source2 = s2;
  r.id2 = id2;
  r.slotCount = 1;
  for (EventSlot& s : r.slots) s.code = -1;
  r.slots[0].code = code;
  r.slots[0].instant = t;
  return r;
}

// Inserts through the store as a finder does: open, insert, save the header.
int Insert(EventSetHeader* h, const EventRecord& r, double span = 1e6, int check = 0) {
  FILE* f = OpenEventSet(h);
  EXPECT_NE(f, nullptr);
  if (!f) return -1;
  const int result = InsertEventRecord(f, h, span, &r, check);
  std::fclose(f);
  EXPECT_EQ(SaveEventSetHeader(h), 1);
  return result;
}

std::vector<EventRecord> ReadAll(EventSetHeader* h) {
  std::vector<EventRecord> out;
  FILE* f = OpenEventSet(h);
  EventRecord r;
  for (int32_t i = 0; f && i < h->count && ReadEventRecord(f, i, &r); ++i) out.push_back(r);
  if (f) std::fclose(f);
  return out;
}

}  // namespace

TEST(EventSets, FileNamesOfBothSets) {
  struct Case {
    const char* site;
    const char* special;
    const char* current;
  } cases[] = {
      {"Home", "user/events/Home.bin", "user/events/HomeCE.bin"},
      {"Obs: A/B", "user/events/Obs@ A&B.bin", "user/events/Obs@ A&BCE.bin"},
      {"CON", "user/events/;ON.bin", "user/events/;ONCE.bin"},
  };
  for (const Case& c : cases) {
    ObserverSite site = {};
    std::snprintf(site.name, sizeof site.name, "%s", c.site);
    char path[96];
    ASSERT_EQ(EventSetFileName(&site, 0, path, sizeof path), 1);
    EXPECT_STREQ(path, c.special);
    ASSERT_EQ(EventSetFileName(&site, 1, path, sizeof path), 1);
    EXPECT_STREQ(path, c.current);
  }
}

TEST(EventSets, CreateFindAndDeleteSiteSets) {
  EventFolder ef;
  EXPECT_EQ(HasSiteEventSets(&ef.header.site), 0);
  ef.header.setType = kEventSetCurrent;
  ASSERT_EQ(SaveEventSetHeader(&ef.header), 1);
  EXPECT_EQ(PlatformFileSize("user/events/HomeCE.bin"), 1094);
  EXPECT_EQ(HasSiteEventSets(&ef.header.site), 1);
  EXPECT_EQ(DeleteSiteEventSets(&ef.header.site), 1);
  EXPECT_EQ(HasSiteEventSets(&ef.header.site), 0);
}

// A renamed site takes both its files along, their headers naming it; a new name that already
// has a file keeps it and the old file stays.
TEST(EventSets, RenameSiteSetsMovesFilesAndHeaders) {
  EventFolder ef;
  ASSERT_EQ(SaveEventSetHeader(&ef.header), 1);
  ef.header.setType = kEventSetCurrent;
  ASSERT_EQ(SaveEventSetHeader(&ef.header), 1);
  ObserverSite renamed = ef.header.site;
  std::strcpy(renamed.name, "Ridge: north");
  ASSERT_EQ(RenameSiteEventSets(&ef.header.site, &renamed), 1);
  EXPECT_EQ(HasSiteEventSets(&ef.header.site), 0);
  for (const char* path : {"user/events/Ridge@ north.bin", "user/events/Ridge@ northCE.bin"}) {
    EventSetHeader stored = {};
    FILE* f = std::fopen(path, "rb");
    ASSERT_TRUE(f) << path;
    ASSERT_EQ(std::fread(&stored, sizeof stored, 1, f), 1u);
    std::fclose(f);
    EXPECT_STREQ(stored.site.name, "Ridge: north") << path;
  }
  ASSERT_EQ(SaveEventSetHeader(&ef.header), 1);  // "HomeCE.bin" again
  EXPECT_EQ(RenameSiteEventSets(&ef.header.site, &renamed), 0);
  EXPECT_EQ(HasSiteEventSets(&ef.header.site), 1);
  EXPECT_EQ(RenameSiteEventSets(&renamed, &renamed), 1);
}

TEST(EventSets, InsertEdgeCases) {
  const double t0 = 2460010.5;
  const EventRecord newMoon = Event(kEventPhenomenon, t0, 7, kSourceSolarSystem, 10);
  {  // First insert at 1094, count 1; 40 s later overwrites; 50 s later appends.
    EventFolder ef;
    EXPECT_EQ(Insert(&ef.header, newMoon), 1);
    EXPECT_EQ(+ef.header.count, 1);
    EXPECT_EQ(PlatformFileSize("user/events/Home.bin"), 1094 + 388);
    EventRecord later = newMoon;
    later.instant += 40 * kSecond;
    EXPECT_EQ(Insert(&ef.header, later), 0);
    EXPECT_EQ(+ef.header.count, 1);
    EXPECT_DOUBLE_EQ(+ReadAll(&ef.header)[0].instant, +later.instant);
    later.instant += 50 * kSecond;
    EXPECT_EQ(Insert(&ef.header, later), 1);
    EXPECT_EQ(+ef.header.count, 2);
  }
  {  // A-B replaces B-A; different bodies or codes stay apart.
    EventFolder ef;
    EXPECT_EQ(Insert(&ef.header, Event(kEventCloseApproach, t0, 0, 2, 2, 5, 1234)), 1);
    EXPECT_EQ(Insert(&ef.header, Event(kEventCloseApproach, t0 + 10 * kSecond, 0, 5, 1234, 2, 2)), 0);
    EXPECT_EQ(Insert(&ef.header, Event(kEventCloseApproach, t0 + 10 * kSecond, 0, 5, 1234, 2, 3)), 1);
    EXPECT_EQ(Insert(&ef.header, Event(kEventPhenomenon, t0, 9, 2, 10)), 1);
    EXPECT_EQ(+ef.header.count, 3);
  }
  {  // Galilean: "Transit egress" (3) replaces "Mid Transit" (1) of the same moon, not another
     // moon's; the shadow group stays apart.
    EventFolder ef;
    EXPECT_EQ(Insert(&ef.header, Event(kEventGalilean, t0, 1, 2, 5, 0, 1)), 1);
    EXPECT_EQ(Insert(&ef.header, Event(kEventGalilean, t0 + 30 * kSecond, 4, 2, 5, 0, 1)), 1);
    EXPECT_EQ(Insert(&ef.header, Event(kEventGalilean, t0 + 20 * kSecond, 3, 2, 5, 0, 1)), 0);
    EXPECT_EQ(Insert(&ef.header, Event(kEventGalilean, t0 + 25 * kSecond, 1, 2, 5, 0, 2)), 1);
    const std::vector<EventRecord> all = ReadAll(&ef.header);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(+all[0].slots[0].code, 3);
    EXPECT_EQ(+all[1].id2, 2);
    EXPECT_EQ(+all[2].slots[0].code, 4);
  }
  {  // Elongations: Rhea and Titan both east of Saturn within 45 s are two events; Titan's found
     // again replaces its own.
    EventFolder ef;
    EXPECT_EQ(Insert(&ef.header, Event(kEventElongation, t0, 2, 2, 6, 0, 4)), 1);
    EXPECT_EQ(Insert(&ef.header, Event(kEventElongation, t0 + 20 * kSecond, 2, 2, 6, 0, 5)), 1);
    EXPECT_EQ(Insert(&ef.header, Event(kEventElongation, t0 + 30 * kSecond, 2, 2, 6, 0, 5)), 0);
    const std::vector<EventRecord> all = ReadAll(&ef.header);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(+all[0].id2, 4);
    EXPECT_EQ(+all[1].id2, 5);
  }
  {  // Span check: start + span is kept, 1 s later dropped.
    EventFolder ef;
    EXPECT_EQ(Insert(&ef.header, Event(kEventPhenomenon, ef.header.start + 30, 11, 2, 10), 30, 1), 1);
    EXPECT_EQ(Insert(&ef.header, Event(kEventPhenomenon, ef.header.start + 30 + kSecond, 13, 2, 10), 30, 1), 0);
    EXPECT_EQ(+ef.header.count, 1);
  }
}

// A same event beside records of other events: every stored record within 45 s is looked at,
// on both sides, and the replaced record moves to its new instant's place.
TEST(EventSets, ReplacementKeepsOrder) {
  EventFolder ef;
  const double t0 = 2460010.5;
  for (int k = 0; k < 5; ++k) Insert(&ef.header, Event(kEventCloseApproach, t0 + k * 5 * kSecond, 0, 2, k, 2, 9));
  // The approach of bodies 0 and 9 found again 30 s later, past four other records.
  EXPECT_EQ(Insert(&ef.header, Event(kEventCloseApproach, t0 + 30 * kSecond, 0, 2, 9, 2, 0)), 0);
  const std::vector<EventRecord> all = ReadAll(&ef.header);
  ASSERT_EQ(all.size(), 5u);
  for (size_t k = 1; k < all.size(); ++k) EXPECT_LE(+all[k - 1].instant, +all[k].instant);
  EXPECT_EQ(+all.back().id1, 9);
}

TEST(EventSets, MatchesSortedModel) {
  std::mt19937 rng(12345);
  for (int size : {1, 2, 7, 60, 2000}) {
    EventFolder ef;
    FILE* f = OpenEventSet(&ef.header);
    ASSERT_NE(f, nullptr);
    std::vector<EventRecord> model;
    std::uniform_int_distribution<int> cluster(0, 40), kind(0, 2), body(0, 3), jitter(0, 600);
    for (int n = 0; n < size; ++n) {
      // Clustered instants: many events within a minute of each other at a few dozen instants.
      const double t = 2460000.5 + cluster(rng) * 0.25 + jitter(rng) * 0.1 * kSecond;
      const int k = kind(rng);
      const EventRecord r = k == 0   ? Event(kEventPhenomenon, t, 7 + 2 * body(rng), 2, 10)
                            : k == 1 ? Event(kEventCloseApproach, t, 0, 2, body(rng), 2, body(rng))
                                     : Event(kEventGalilean, t, 1 + body(rng) * 3, 2, 5, 0, body(rng));
      // The model: the nearest same event within 45 s goes; the new one stands before any
      // equal instants.
      int same = -1;
      double best = 1e9;
      for (size_t i = 0; i < model.size(); ++i) {
        const double d = std::fabs(model[i].instant - t);
        if (d < kSameEventWindow && IsSameEvent(&r, &model[i]) && (d < best || (d == best && model[i].instant < t))) {
          same = (int)i;
          best = d;
        }
      }
      if (same >= 0) model.erase(model.begin() + same);
      auto at =
          std::lower_bound(model.begin(), model.end(), t, [](const EventRecord& a, double v) { return a.instant < v; });
      model.insert(at, r);
      ASSERT_EQ(InsertEventRecord(f, &ef.header, 0, &r, 0), same < 0 ? 1 : 0) << n;
    }
    std::fclose(f);
    ASSERT_EQ(SaveEventSetHeader(&ef.header), 1);
    const std::vector<EventRecord> stored = ReadAll(&ef.header);
    ASSERT_EQ(stored.size(), model.size()) << size;
    for (size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(std::memcmp(&stored[i], &model[i], sizeof(EventRecord)), 0) << size << " record " << i;
    }
  }
}

TEST(EventSets, DeletionKeepsLength) {
  EventFolder ef;
  for (int k = 0; k < 4; ++k) Insert(&ef.header, Event(kEventPhenomenon, 2460010.5 + k, 7, 2, 10));
  const int64_t length = PlatformFileSize("user/events/Home.bin");
  FILE* f = OpenEventSet(&ef.header);
  EXPECT_EQ(DeleteEventRecord(f, &ef.header, 4), 0);
  EXPECT_EQ(DeleteEventRecord(f, &ef.header, 3), 1);
  EXPECT_EQ(DeleteEventRecord(f, &ef.header, 0), 1);
  std::fclose(f);
  EXPECT_EQ(PlatformFileSize("user/events/Home.bin"), length);
  const std::vector<EventRecord> all = ReadAll(&ef.header);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_DOUBLE_EQ(+all[0].instant, 2460011.5);

  // Deleting a class: lunar phases go, the close approach stays.
  Insert(&ef.header, Event(kEventCloseApproach, 2460030.5, 0, 2, 2, 2, 3));
  const EventRecord phase = Event(kEventPhenomenon, 0, 11, 2, 10);
  ASSERT_EQ(DeleteSimilarEvents(&ef.header, &phase), 1);
  EXPECT_EQ(+ef.header.count, 1);
  SaveEventSetHeader(&ef.header);
  EXPECT_EQ(+ReadAll(&ef.header)[0].kind, kEventCloseApproach);
}

// The record is on disk before a count covers it: a write stopped after the record's write leaves
// the stored count at the old value.
TEST(EventSets, RecordBeforeCount) {
  EventFolder ef;
  Insert(&ef.header, Event(kEventPhenomenon, 2460010.5, 7, 2, 10));
  FILE* f = OpenEventSet(&ef.header);
  const EventRecord earlier = Event(kEventPhenomenon, 2460000.5, 9, 2, 10);
  PlatformFailWritesFrom(3);  // the shift and the new record pass, the header's write fails
  EXPECT_EQ(InsertEventRecord(f, &ef.header, 0, &earlier, 0), 1);
  std::fclose(f);
  EXPECT_EQ(SaveEventSetHeader(&ef.header), 0);
  PlatformFailWritesFrom(0);
  EventSetHeader stored = ef.header;
  std::fclose(OpenEventSet(&stored));
  EXPECT_EQ(+stored.count, 1);
}

TEST(EventSets, SiteMovedUnderSameName) {
  EventFolder ef;
  ASSERT_EQ(SaveEventSetHeader(&ef.header), 1);
  int32_t count = 0;
  FILE* store = OpenLocationStore(&count);
  ASSERT_NE(store, nullptr);
  ObserverSite moved;
  InitObserverSite(&moved, 100 * kDeg, 40 * kDeg, 1500, 6, -7, "Home");
  const SiteExtras extras = {};
  ASSERT_EQ(AppendLocation(store, &moved, &extras), 1);
  std::fclose(store);
  EventSetHeader h = ef.header;
  FILE* f = OpenEventSet(&h);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_DOUBLE_EQ(+h.site.latitude, 40 * kDeg);
  EXPECT_DOUBLE_EQ(+h.site.elevation, 1500);
}

TEST(EventSets, UserObjectsOfAllSets) {
  EventFolder ef;
  EventSetHeader current = ef.header;
  current.setType = kEventSetCurrent;
  current.listCount = 3;
  current.list[0] = {kSourceUserStar, 7};
  current.list[1] = {kSourceStar, 8};
  current.list[2] = {kSourceUserComet, 2};
  ASSERT_EQ(SaveEventSetHeader(&current), 1);
  ef.header.body1Source = kSourceUserDeepSky;
  ef.header.body1Id = 4;
  ef.header.body2Source = kSourceSolarSystem;
  ASSERT_EQ(SaveEventSetHeader(&ef.header), 1);
  // A set with a broken header is passed over.
  EventSetHeader broken = ef.header;
  std::snprintf(broken.site.name, sizeof broken.site.name, "Broken");
  broken.start = -1;
  broken.body1Id = 99;
  ASSERT_EQ(SaveEventSetHeader(&broken), 1);

  EventObjectRef* pairs = nullptr;
  const int32_t n = CollectEventSetUserObjects(&pairs);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(+pairs[0].source, kSourceUserStar);
  EXPECT_EQ(+pairs[2].source, kSourceUserDeepSky);
  ObjectRecord o = {};
  o.source = kSourceUserComet;
  o.id = 2;
  EXPECT_EQ(IsObjectInEventSets(pairs, &o, n), 1);
  o.id = 3;
  EXPECT_EQ(IsObjectInEventSets(pairs, &o, n), 0);
  std::free(pairs);
}

TEST(EventSets, SlotSortByColumn) {
  EventFolder ef;
  EventRecord r = Event(kEventOccultation, 2460010.5, 2, 2, 10, 5, 77);
  r.slotCount = 3;
  const double instants[] = {3, 1, 2}, separations[] = {0.2, 0.3, 0.1};
  for (int k = 0; k < 3; ++k) {
    r.slots[k].code = 4 + k;
    r.slots[k].instant = 2460010.5 + instants[k];
    r.slots[k].valueA = separations[k];
  }
  Insert(&ef.header, r);
  struct Case {
    int32_t column;
    int32_t codes[3];
  } cases[] = {{0, {5, 6, 4}}, {4, {6, 4, 5}}, {2, {6, 4, 5}}};
  for (const Case& c : cases) {
    r.sortColumn = c.column;
    ASSERT_EQ(WriteEventRecord(&ef.header, &r, 0), 1);
    const EventRecord back = ReadAll(&ef.header)[0];
    for (int k = 0; k < 3; ++k) EXPECT_EQ(+back.slots[k].code, c.codes[k]) << c.column;
  }
}

TEST(EventSets, Descriptions) {
  EventFolder ef;
  ASSERT_EQ(PlatformMakeDirectory("user"), 1);
  ASSERT_EQ(PlatformMakeDirectory("user/events"), 1);
  ASSERT_EQ(AppendEventDescription("Star party"), 1);
  ASSERT_EQ(AppendEventDescription(std::string(300, 'x').c_str()), 1);
  ASSERT_EQ(AppendEventDescription("Last"), 1);
  FILE* f = OpenEventDescriptions();
  ASSERT_NE(f, nullptr);
  char line[kEventDescriptionLine + 1];
  ASSERT_EQ(ReadEventDescription(f, line), 1);
  EXPECT_STREQ(line, "Star party");
  ASSERT_EQ(ReadEventDescription(f, line), 1);
  EXPECT_EQ(std::strlen(line), 254u);
  ASSERT_EQ(ReadEventDescription(f, line), 1);
  EXPECT_STREQ(line, "Last");
  EXPECT_EQ(ReadEventDescription(f, line), 0);
  std::fclose(f);
}
