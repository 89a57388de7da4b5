// The label lists and the hit buckets of a panel: refusals that leave them unchanged, the band a
// click looks at, the reach by source and the order that breaks ties.
#include "chart/chart_object_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalog/object_record.h"

namespace {

struct Lists {
  ChartObjectList list = {};
  ChartHitBuckets buckets = {};
  ~Lists() {
    for (int k = 0; k < kChartObjectKinds; ++k) ClearChartObjectList(&list, k);
    ClearHitBuckets(&buckets);
  }
};

}  // namespace

TEST(ChartObjectLists, AddRefuseGetAndClear) {
  Lists l;
  ChartObjectList* list = &l.list;
  EXPECT_TRUE(IsChartObjectKindEmpty(list, kLabelKindGrid));
  EXPECT_EQ(AddChartObject(list, kLabelKindGrid, "12h", 100, -200, 5, 4), 1);
  const std::string name32(32, 'n'), name33(33, 'n');
  struct Refused {
    int kind;
    const char* name;
    int x, y;
  } refused[] = {
      {0, "x", 40000, 0}, {0, "x", 0, -32768}, {0, name33.c_str(), 0, 0}, {40, "x", 0, 0}, {-1, "x", 0, 0},
  };
  for (const Refused& r : refused) EXPECT_EQ(AddChartObject(list, r.kind, r.name, r.x, r.y, 0, 0), -1) << r.x;
  EXPECT_EQ(AddChartObject(nullptr, 0, "x", 0, 0, 0, 0), -1);
  EXPECT_EQ(list->counts[0], 1) << "refusals leave the count";
  EXPECT_EQ(AddChartObject(list, kLabelKindGrid, name32.c_str(), 32767, -32767, -3, 6), 2);
  EXPECT_EQ(AddChartObject(list, kLabelKindHorizon, "N", 1, 2, 0, 0), 1);

  char name[kChartObjectNameSize];
  int32_t x, y, value, flag;
  ASSERT_EQ(GetChartObject(list, 0, 1, name, &x, &y, &value, &flag), 1);
  EXPECT_EQ(std::string(name), name32) << "32 characters stored whole";
  EXPECT_EQ(x, 32767);
  EXPECT_EQ(y, -32767);
  EXPECT_EQ(value, -3);
  EXPECT_EQ(flag, 6);
  ASSERT_EQ(GetChartObject(list, 0, 0, name, &x, &y, &value, &flag), 1);
  EXPECT_STREQ(name, "12h");
  EXPECT_EQ(y, -200);
  EXPECT_EQ(GetChartObject(list, 0, 2, name, &x, &y, &value, &flag), 0) << "index = count";
  EXPECT_EQ(GetChartObject(list, 0, -1, name, &x, &y, &value, &flag), 0);
  EXPECT_EQ(GetChartObject(nullptr, 0, 0, name, &x, &y, &value, &flag), -1);

  EXPECT_EQ(ClearChartObjectList(list, 0), 1);
  EXPECT_TRUE(IsChartObjectKindEmpty(list, 0));
  EXPECT_EQ(list->entries[0], nullptr);
  EXPECT_FALSE(IsChartObjectKindEmpty(list, 1)) << "other kinds keep theirs";
}

TEST(ChartObjectLists, HitBucketsFindTheNearestWithinTheBand) {
  Lists l;
  ChartHitBuckets* hits = &l.buckets;
  const int h = 599;
  EXPECT_EQ(HitBucketOf(300, h), 400);
  // The click at y = 300 looks at buckets 396..403: entries at the band's edges and just outside.
  struct Placed {
    int y;
    int bucket;
  } placed[] = {{296, 395}, {297, 396}, {302, 403}, {303, 404}};
  for (const Placed& p : placed) {
    ASSERT_EQ(HitBucketOf(p.y, h), p.bucket) << p.y;
    ASSERT_EQ(AddHitEntry(hits, 500, p.y, h, kSourceGalaxy, 0, 0, p.bucket), 1);
  }
  ObjectRecord r;
  ASSERT_EQ(FindObjectAtPoint(hits, 500, 300, h, &r), 1);
  EXPECT_EQ(+r.id, 396) << "the lowest bucket of the band wins a tie";
  ClearHitBuckets(hits);
  AddHitEntry(hits, 500, 296, h, kSourceGalaxy, 0, 0, 395);
  AddHitEntry(hits, 500, 303, h, kSourceGalaxy, 0, 0, 404);
  EXPECT_EQ(FindObjectAtPoint(hits, 500, 300, h, &r), 0) << "both outside the band";

  // Reach by source: a star 7 px away is missed, a galaxy 20 px away found; 6 and 24 are out.
  ClearHitBuckets(hits);
  AddHitEntry(hits, 93, 300, h, kSourceStar, 0, 0, 1);
  EXPECT_EQ(FindObjectAtPoint(hits, 100, 300, h, &r), 0);
  AddHitEntry(hits, 94, 300, h, kSourceUserStar, 0, 0, 2);
  EXPECT_EQ(FindObjectAtPoint(hits, 100, 300, h, &r), 0);
  AddHitEntry(hits, 120, 300, h, kSourceGalaxy, 3, 7, 3);
  AddHitEntry(hits, 76, 300, h, kSourceGalaxy, 0, 0, 4);
  ASSERT_EQ(FindObjectAtPoint(hits, 100, 300, h, &r), 1);
  EXPECT_EQ(+r.id, 3);
  EXPECT_EQ(r.source, kSourceGalaxy);
  EXPECT_EQ(r.subKind, 3);
  EXPECT_EQ(r.component, 7);
  // The same distance on the other side, later in the same bucket: the earlier entry stays.
  AddHitEntry(hits, 80, 300, h, kSourceGalaxy, 0, 0, 5);
  ASSERT_EQ(FindObjectAtPoint(hits, 100, 300, h, &r), 1);
  EXPECT_EQ(+r.id, 3);
  AddHitEntry(hits, 101, 300, h, kSourceStar, 0, 0, 6);
  ASSERT_EQ(FindObjectAtPoint(hits, 100, 300, h, &r), 1);
  EXPECT_EQ(+r.id, 6) << "nearer wins";

  EXPECT_EQ(AddHitEntry(hits, 0, -10, h, kSourceStar, 0, 0, 0), 0) << "above the drawing";
  EXPECT_EQ(AddHitEntry(hits, 0, 600, h, kSourceStar, 0, 0, 0), 0) << "bucket 800";
  EXPECT_EQ(AddHitEntry(nullptr, 0, 10, h, kSourceStar, 0, 0, 0), 0);
  EXPECT_EQ(FindObjectAtPoint(hits, 0, 700, h, &r), 0);
  EXPECT_EQ(FindObjectAtPoint(nullptr, 0, 10, h, &r), 0);
  ClearHitBuckets(nullptr);
}

// A star layer appends tens of thousands of entries to one list: every one reads back, also
// after a clear and a second filling.
TEST(ChartObjectLists, LongListsKeepEveryEntry) {
  Lists l;
  constexpr int kCount = 5000;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kCount; ++i) {
      ASSERT_EQ(AddChartObject(&l.list, kLabelKindStars, std::to_string(i).c_str(), i, -i, i * 3, pass), i + 1);
      ASSERT_EQ(AddHitEntry(&l.buckets, i, 0, 1000, kSourceStar, 0, 0, i + pass), 1);
    }
    const int bucket = HitBucketOf(0, 1000);
    ASSERT_EQ(l.buckets.counts[bucket], kCount);
    char name[kChartObjectNameSize];
    int32_t x, y, value, flag;
    for (int i = 0; i < kCount; ++i) {
      ASSERT_EQ(GetChartObject(&l.list, kLabelKindStars, i, name, &x, &y, &value, &flag), 1);
      ASSERT_EQ(std::string(name), std::to_string(i));
      ASSERT_EQ(x, i);
      ASSERT_EQ(y, -i);
      ASSERT_EQ(value, i * 3);
      ASSERT_EQ(flag, pass);
      // Packed records: copied out before comparing (no reference to a misaligned field).
      const auto hit = l.buckets.entries[bucket][i];
      const int32_t hitX = hit.x, hitId = hit.id;
      ASSERT_EQ(hitX, i);
      ASSERT_EQ(hitId, i + pass);
    }
    ClearChartObjectList(&l.list, kLabelKindStars);
    ClearHitBuckets(&l.buckets);
  }
}

// A window renders view after view into the same buckets: emptied, they keep their arrays, find
// nothing until refilled, take more entries than before and read every one back.
TEST(ChartObjectLists, EmptiedHitBucketsKeepTheirRoomForTheNextRender) {
  Lists l;
  const int h = 1000, bucket = HitBucketOf(10, h);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(AddHitEntry(&l.buckets, i, 10, h, kSourceStar, 0, 0, i), 1);
  const HitEntry* array = l.buckets.entries[bucket];
  EmptyHitBuckets(&l.buckets);
  EXPECT_EQ(l.buckets.counts[bucket], 0);
  EXPECT_EQ(FindObjectAtPoint(&l.buckets, 50, 10, h, nullptr), 0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(AddHitEntry(&l.buckets, i, 10, h, kSourceGalaxy, 0, 0, -i), 1);
  EXPECT_EQ(l.buckets.entries[bucket], array) << "no new array for as many entries";
  for (int i = 100; i < 300; ++i) ASSERT_EQ(AddHitEntry(&l.buckets, i, 10, h, kSourceGalaxy, 0, 0, -i), 1);
  ASSERT_EQ(l.buckets.counts[bucket], 300);
  for (int i = 0; i < 300; ++i) {
    const HitEntry e = l.buckets.entries[bucket][i];
    const int32_t x = e.x, id = e.id;
    ASSERT_EQ(x, i);
    ASSERT_EQ(id, -i);
    ASSERT_EQ(e.source, kSourceGalaxy);
  }
  EmptyHitBuckets(nullptr);
}
