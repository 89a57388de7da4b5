// label_placement.h: free places for chart labels. Every label drawn during one paint of a panel
// asks for a spot near its object; the first candidate box that lies inside the panel and meets
// no box already taken wins and is taken in turn. Window-free, so the portable build tests it.
#pragma once
#include <cstdint>

// One taken box: x1..x2 as passed, y1 not above y2.
struct LabelRect {
  int32_t x1, x2, y1, y2;
};

// The boxes taken during one paint of a panel. Counts are 32-bit: a dense chart can take more
// boxes than a 16-bit count holds.
struct LabelSpace {
  int32_t count;
  int32_t capacity;
  int32_t left, top, right, bottom;  // labels must lie inside this frame
  LabelRect* rects;
};

// The boxes are allocated at the first reservation and grow by this many when full.
constexpr int32_t kLabelSpaceGrowth = 300;

void InitLabelSpace(LabelSpace* space, int32_t left, int32_t top, int32_t right, int32_t bottom);
void SetLabelSpaceFrame(LabelSpace* space, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Takes the box (x1, x2, min(ya, yb), max(ya, yb)). 1, or 0 without a space or memory.
int32_t ReserveLabelRect(LabelSpace* space, int32_t x1, int32_t x2, int32_t ya, int32_t yb);
// Appends every box of source to target. 1, or 0 when memory runs out part-way.
int32_t MergeLabelSpace(LabelSpace* target, const LabelSpace* source);
void FreeLabelSpace(LabelSpace* space);

// 1 unless one box ends left of the other's start or their y ranges (each min..max) do not meet;
// touching edges overlap.
int32_t RectsOverlap(const LabelRect* a, const LabelRect* b);

// Placement flags.
constexpr int32_t kPlaceAround = 0x1;       // rings of directions round a point object
constexpr int32_t kPlaceSides = 0x2;        // the four sides (targets, path ticks, grid labels)
constexpr int32_t kPlaceSingleSide = 0x4;   // one side chosen by the entry flag (atlas grid)
constexpr int32_t kPlaceCorners = 0x8;      // the corners of an extended object's box
constexpr int32_t kPlaceCloser = 0x10;      // diagonals pulled in (dark nebulae)
constexpr int32_t kPlaceSpread = 0x1000;    // more rings, ring 0 always spaced out
constexpr int32_t kPlaceNoLeader = 0x2000;  // no leader line

// Two leader segments, each (x, y) to (x, y); a segment whose ends coincide is not drawn.
struct LabelLeader {
  int32_t x1, y1, x2, y2;
  int32_t x3, y3, x4, y4;
};

// Finds a free place for a w x h text about the object at (x, y) of radius r and takes it.
// Returns 0 when no place was found (the label is not drawn), 1 for horizontal text with
// (textX, textY) its top-left corner, or -1 for text turned 90 degrees (reading upwards) with
// (textX, textY) its bottom-left corner.
int32_t PlaceLabel(LabelSpace* space, double sizeFactor, int32_t x, int32_t y, int32_t r, int32_t w, int32_t h,
                   int32_t* textX, int32_t* textY, LabelLeader* leader, int32_t flags, int32_t entry);
