// Label placement: the first candidates round a star, refusal of touching boxes, the frame, the
// corner and side placements, and the growth of the taken boxes.
#include "chart/label_placement.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Space {
  LabelSpace s;
  Space(int32_t right = 1920, int32_t bottom = 1080) { InitLabelSpace(&s, 0, 0, right, bottom); }
  ~Space() { FreeLabelSpace(&s); }
};

struct Placed {
  int32_t result, x, y;
  LabelLeader leader;
};

Placed Place(LabelSpace* s, int32_t x, int32_t y, int32_t r, int32_t w, int32_t h, int32_t flags, int32_t entry,
             double size = 1.0) {
  Placed p = {};
  p.result = PlaceLabel(s, size, x, y, r, w, h, &p.x, &p.y, &p.leader, flags, entry);
  return p;
}

}  // namespace

// A star of radius 2 at (100, 100), text 30 x 10, size factor 1: the gap (3) is not below the
// radius, so ring 0 lies h/2 out: U = 5 + 5, diagonal 7, leader start 3, extra shift 1.
TEST(LabelPlacement, StarLabelsTakeTheDirectionsInTurn) {
  Space sp;
  const Placed first = Place(&sp.s, 100, 100, 2, 30, 10, kPlaceAround, 0);
  EXPECT_EQ(first.result, 1);
  EXPECT_EQ(first.x, 108);  // upper right
  EXPECT_EQ(first.y, 88);
  EXPECT_EQ(first.leader.x1, 103);
  EXPECT_EQ(first.leader.y1, 97);
  EXPECT_EQ(first.leader.x2, 107);
  EXPECT_EQ(first.leader.y2, 93);
  EXPECT_EQ(first.leader.x3, 0);
  EXPECT_EQ(first.leader.x4, 0);

  // The same label again: right (111, 95) meets the first box, so lower right.
  const Placed second = Place(&sp.s, 100, 100, 2, 30, 10, kPlaceAround, 0);
  EXPECT_EQ(second.result, 1);
  EXPECT_EQ(second.x, 108);
  EXPECT_EQ(second.y, 102);
  EXPECT_EQ(second.leader.x1, 103);
  EXPECT_EQ(second.leader.y1, 103);
  EXPECT_EQ(second.leader.x2, 107);
  EXPECT_EQ(second.leader.y2, 107);
  // A narrow label fits right of the object between the two.
  const Placed third = Place(&sp.s, 100, 100, 2, 4, 2, kPlaceAround, 0);
  EXPECT_EQ(third.x, 100 + 5 + 1 + 1);
  EXPECT_EQ(third.y, 99);
  EXPECT_EQ(sp.s.count, 3);

  // A disc of radius 6 puts ring 0 right at the gap, with no leader and no extra shift.
  const Placed disc = Place(&sp.s, 400, 400, 6, 30, 10, kPlaceAround | kPlaceNoLeader, 0);
  EXPECT_EQ(disc.x, 400 + 45 / 7);
  EXPECT_EQ(disc.y, 400 - 45 / 7 - 5);
  EXPECT_EQ(disc.leader.x1 | disc.leader.y1 | disc.leader.x2 | disc.leader.y2, 0);
}

// Entry flag 1 (components of a multiple star): rings 2/3 h apart, and a second leader segment
// on the other side of the object; flag 0x2000 drops the first one.
TEST(LabelPlacement, TwoSidedLeaders) {
  Space sp;
  // m = 2 + 3, U = 5 + 2 * 12 / 3 = 13, D = 9, P = 3; shifted by 1 (small radius).
  Placed p = Place(&sp.s, 100, 100, 2, 30, 12, kPlaceAround, 1);
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 100 - 9 - 6);
  const LabelLeader expected = {103, 97, 109, 91, 97, 103, 91, 109};
  EXPECT_EQ(std::memcmp(&p.leader, &expected, sizeof expected), 0);
  p = Place(&sp.s, 300, 100, 2, 30, 12, kPlaceAround | kPlaceNoLeader, 1);
  EXPECT_EQ(p.leader.x1 | p.leader.y1 | p.leader.x2 | p.leader.y2, 0);
  EXPECT_EQ(p.leader.x3, 297);
  EXPECT_EQ(p.leader.y4, 109);
}

TEST(LabelPlacement, TouchingBoxesOverlap) {
  struct Case {
    LabelRect a, b;
    int32_t overlap;
  } cases[] = {
      {{0, 10, 0, 10}, {10, 20, 0, 10}, 1},  // touching in x
      {{0, 10, 0, 10}, {11, 20, 0, 10}, 0}, {{11, 20, 0, 10}, {0, 10, 0, 10}, 0},
      {{0, 10, 0, 10}, {5, 8, 10, 12}, 1},                                        // touching in y
      {{0, 10, 0, 10}, {5, 8, 11, 12}, 0},  {{0, 10, 10, 0}, {5, 8, 12, 10}, 1},  // y ranges taken as min..max
  };
  for (const Case& c : cases) EXPECT_EQ(RectsOverlap(&c.a, &c.b), c.overlap) << c.b.x1 << "," << c.b.y1;

  // A box that only touches the upper-right candidate at its corner refuses it.
  for (int gap = 0; gap < 2; ++gap) {
    Space sp;
    ASSERT_EQ(ReserveLabelRect(&sp.s, 90, 108 - gap, 88, 70), 1);
    const Placed p = Place(&sp.s, 100, 100, 2, 30, 10, kPlaceAround, 0);
    EXPECT_EQ(p.x, gap ? 108 : 111) << gap;
  }
}

TEST(LabelPlacement, FrameLimits) {
  Space sp(200, 100);
  EXPECT_EQ(Place(&sp.s, 100, 50, 2, 201, 10, kPlaceAround, 0).result, 0);  // wider than the frame
  EXPECT_EQ(Place(&sp.s, 100, 50, 2, 201, 10, kPlaceSides, 0).result, 0);
  EXPECT_EQ(Place(&sp.s, 100, 50, 2, 201, 10, kPlaceCorners, 0).result, 0);
  EXPECT_EQ(sp.s.count, 0);
  // The right edge itself is outside: a box ending on it is refused.
  Space edge(111 + 30, 1000);
  EXPECT_EQ(Place(&edge.s, 100, 100, 2, 30, 10, kPlaceAround, 0).x, 108);
  EXPECT_NE(Place(&edge.s, 100, 100, 2, 30, 10, kPlaceAround, 0).x, 111);
  // Objects outside the coordinate range get no label.
  EXPECT_EQ(Place(&sp.s, 40000, 50, 2, 10, 10, kPlaceAround, 0).result, 0);
}

TEST(LabelPlacement, CornersAndSides) {
  Space sp;
  // Corners of an extended object of radius 30: upper left, then (upper right overlapping it)
  // lower left.
  Placed p = Place(&sp.s, 500, 500, 30, 40, 10, kPlaceCorners, 0);
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.x, 470);
  EXPECT_EQ(p.y, 460);
  p = Place(&sp.s, 500, 500, 30, 40, 10, kPlaceCorners, 0);
  EXPECT_EQ(p.x, 470);
  EXPECT_EQ(p.y, 530);

  // Sides, entry 1: above (turned, origin bottom-left), then right, and nothing else.
  p = Place(&sp.s, 900, 500, 6, 40, 10, kPlaceSides, 1);
  EXPECT_EQ(p.result, -1);
  EXPECT_EQ(p.x, 895);
  EXPECT_EQ(p.y, 494);
  p = Place(&sp.s, 900, 500, 6, 40, 10, kPlaceSides, 1);
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.x, 906);
  EXPECT_EQ(p.y, 495);
  EXPECT_EQ(Place(&sp.s, 900, 500, 6, 40, 10, kPlaceSides, 1).result, 0);

  // Flag 0x4 keeps its single side: entry 2 is right, and once taken nothing else is tried.
  p = Place(&sp.s, 1300, 500, 5, 40, 10, kPlaceSides | kPlaceSingleSide, 2);
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.x, 1305);
  EXPECT_EQ(Place(&sp.s, 1300, 500, 5, 40, 10, kPlaceSides | kPlaceSingleSide, 2).result, 0);
  EXPECT_EQ(Place(&sp.s, 1300, 800, 5, 40, 10, kPlaceSides | kPlaceSingleSide, 4).result, -1);  // below
  EXPECT_EQ(Place(&sp.s, 1300, 300, 5, 40, 10, kPlaceSides | kPlaceSingleSide, 3).result, 0);

  // With 0x1000 further rings out, the leader reaching from the object's edge.
  Space spread;
  p = Place(&spread.s, 600, 500, 5, 8, 10, kPlaceSides | kPlaceSingleSide | kPlaceSpread, 2);
  EXPECT_EQ(p.x, 600 + 5 + 5);
  EXPECT_EQ(p.leader.x1 | p.leader.x2, 0);
  p = Place(&spread.s, 600, 500, 5, 8, 10, kPlaceSides | kPlaceSingleSide | kPlaceSpread, 2);
  EXPECT_EQ(p.x, 600 + 5 + 10 + 5);
  EXPECT_EQ(p.leader.x1, 605);
  EXPECT_EQ(p.leader.x2, 620);
}

TEST(LabelPlacement, ReservationsGrowAndMerge) {
  Space sp;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(ReserveLabelRect(&sp.s, i, i + 1, 5, 2), 1);
  EXPECT_EQ(sp.s.capacity, 300);
  ASSERT_EQ(ReserveLabelRect(&sp.s, 1, 2, 3, 4), 1);
  EXPECT_EQ(sp.s.capacity, 600);
  EXPECT_EQ(sp.s.rects[0].y1, 2);
  EXPECT_EQ(sp.s.rects[0].y2, 5);
  EXPECT_EQ(ReserveLabelRect(nullptr, 0, 1, 0, 1), 0);

  // More boxes than a 16-bit count holds.
  Space big;
  int32_t taken = 0;
  for (int i = 0; i < 70000; ++i) taken += ReserveLabelRect(&big.s, i, i, 0, 1);
  EXPECT_EQ(taken, 70000);
  EXPECT_EQ(big.s.count, 70000);
  EXPECT_EQ(big.s.rects[69999].x1, 69999);

  ASSERT_EQ(MergeLabelSpace(&sp.s, &big.s), 1);
  EXPECT_EQ(sp.s.count, 70301);
  EXPECT_EQ(sp.s.rects[70300].x2, 69999);
}
