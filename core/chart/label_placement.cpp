// label_placement.cpp: the taken boxes of one paint and the candidate positions round an object.
#include "chart/label_placement.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Chart coordinates handed to GDI are clamped to this range; objects outside it get no label.
constexpr int64_t kCoordinateLimit = 32767;

bool Grow(LabelSpace* space) {
  const int64_t capacity = (int64_t)space->capacity + kLabelSpaceGrowth;
  if (capacity > INT32_MAX / (int64_t)sizeof(LabelRect)) return false;
  void* p = std::realloc(space->rects, (size_t)capacity * sizeof(LabelRect));
  if (!p) return false;
  space->rects = (LabelRect*)p;
  space->capacity = (int32_t)capacity;
  return true;
}

int32_t Append(LabelSpace* space, const LabelRect& rect) {
  if (space->count >= space->capacity && !Grow(space)) return 0;
  space->rects[space->count++] = rect;
  return 1;
}

// Takes the box (x, y) .. (x + w, y + h) when it lies inside the frame and meets no taken box.
bool TryBox(LabelSpace* space, int64_t x, int64_t y, int64_t w, int64_t h) {
  if (x < space->left || x + w >= space->right || y < space->top || y + h >= space->bottom) return false;
  // Inside the frame, so every value fits 32 bits.
  const LabelRect box = {(int32_t)x, (int32_t)(x + w), (int32_t)y, (int32_t)(y + h)};
  for (int32_t i = 0; i < space->count; ++i)
    if (RectsOverlap(&box, &space->rects[i])) return false;
  return Append(space, box) != 0;
}

struct Candidate {
  int64_t x, y;            // top-left corner of the text box
  int64_t fx, fy, tx, ty;  // leader from, to
  int sign;                // direction of the extra shift
};

// The ten directions round an object, in the order they are tried.
Candidate Direction(int dir, int64_t x, int64_t y, int64_t w, int64_t h, int64_t m, int64_t u, int64_t d, int64_t p) {
  switch (dir) {
    case 0: return {x + d, y - d - h / 2, x + p, y - p, x + d, y - d, 1};        // upper right
    case 1: return {x + u, y - h / 2, x + m, y, x + u, y, 1};                    // right
    case 2: return {x + d, y + d - h / 2, x + p, y + p, x + d, y + d, 1};        // lower right
    case 3: return {x, y - u - 2 * h / 3, x, y - m, x, y - u, 1};                // above
    case 4: return {x, y + u - h / 2, x, y + m, x, y + u, 1};                    // below
    case 5: return {x - w, y - u - 2 * h / 3, x, y - m, x, y - u, 1};            // above, left
    case 6: return {x - w, y + u - h / 2, x, y + m, x, y + u, -1};               // below, left
    case 7: return {x - d - w, y - d - h / 2, x - p, y - p, x - d, y - d, -1};   // upper left
    case 8: return {x - u - w, y - h / 2, x - m, y, x - u, y, -1};               // left
    default: return {x - d - w, y + d - h / 2, x - p, y + p, x - d, y + d, -1};  // lower left
  }
}

void SetLeader(LabelLeader* leader, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3, int64_t x4,
               int64_t y4) {
  if (!leader) return;
  *leader = {(int32_t)x1, (int32_t)y1, (int32_t)x2, (int32_t)y2, (int32_t)x3, (int32_t)y3, (int32_t)x4, (int32_t)y4};
}

// Rings of ten directions round a point object. With `twoSided` each candidate carries a second
// leader segment mirrored through the object (components of multiple stars).
int32_t PlaceAround(LabelSpace* space, double sizeFactor, int64_t x, int64_t y, int64_t r, int64_t w, int64_t h,
                    int32_t* textX, int32_t* textY, LabelLeader* leader, int32_t flags, bool twoSided) {
  const int64_t s = std::lround(sizeFactor);
  const int64_t gap = std::lround(3 * sizeFactor);
  const int64_t m = r + gap;
  const int rings = twoSided ? 4 : 12;
  for (int ring = 0; ring < rings; ++ring) {
    int64_t f = twoSided ? 2 * h * (ring + 1) / 3 : h * (ring + 1) / 2;
    if (!twoSided && ring == 0 && gap < r && !(flags & kPlaceSpread)) f = 0;
    const int64_t u = m + f;
    int64_t d = 5 * u / 7, p = 5 * m / 7;
    if (flags & kPlaceCloser) {
      d = 5 * d / 7;
      p = 5 * p / 7;
    }
    const bool shift = ring > 0 || r < 4 || (flags & kPlaceSpread);
    const bool drawLeader = !(flags & kPlaceNoLeader) && !(ring == 0 && r >= 4);
    for (int dir = 0; dir < 10; ++dir) {
      Candidate c = Direction(dir, x, y, w, h, m, u, d, p);
      if (shift) c.x += c.sign * s;
      if (!TryBox(space, c.x, c.y, w, h)) continue;
      *textX = (int32_t)c.x;
      *textY = (int32_t)c.y;
      if (twoSided) {
        const bool first = !(flags & kPlaceNoLeader);
        SetLeader(leader, first ? c.fx : 0, first ? c.fy : 0, first ? c.tx : 0, first ? c.ty : 0, 2 * x - c.fx,
                  2 * y - c.fy, 2 * x - c.tx, 2 * y - c.ty);
      } else if (drawLeader) {
        SetLeader(leader, c.fx, c.fy, c.tx, c.ty, 0, 0, 0, 0);
      } else {
        SetLeader(leader, 0, 0, 0, 0, 0, 0, 0, 0);
      }
      return 1;
    }
  }
  return 0;
}

// The four corners of an extended object's box, no leader.
int32_t PlaceCorners(LabelSpace* space, int64_t x, int64_t y, int64_t r, int64_t w, int64_t h, int32_t* textX,
                     int32_t* textY, LabelLeader* leader) {
  const int64_t corners[4][2] = {{x - r, y - r - h}, {x + r - w, y - r - h}, {x - r, y + r}, {x + r - w, y + r}};
  for (const auto& c : corners) {
    if (!TryBox(space, c[0], c[1], w, h)) continue;
    *textX = (int32_t)c[0];
    *textY = (int32_t)c[1];
    SetLeader(leader, 0, 0, 0, 0, 0, 0, 0, 0);
    return 1;
  }
  return 0;
}

// The four sides: 0 above and 2 below take turned text (returned -1), 1 right and 3 left plain.
int32_t PlaceSides(LabelSpace* space, int64_t x, int64_t y, int64_t r, int64_t w, int64_t h, int32_t* textX,
                   int32_t* textY, LabelLeader* leader, int32_t flags, int32_t entry) {
  int first = 0, last = 3;
  unsigned skip = 0;  // bit n: side n is skipped in the first two rings
  if (flags & kPlaceSingleSide) {
    if (entry < 0 || entry > 6 || entry % 2) return 0;
    first = last = entry / 2;
  } else {
    static const struct {
      int first, last;
      unsigned skip;
    } kOrders[8] = {{0, 3, 1u << 2}, {0, 3, 1u << 2 | 1u << 3}, {1, 4, 1u << 3}, {1, 4, 1u << 0 | 1u << 3},
                    {2, 5, 1u << 0}, {3, 6, 1u << 0 | 1u << 1}, {3, 6, 1u << 1}, {3, 6, 1u << 1 | 1u << 2}};
    // Any other entry flag tries all four sides in order.
    if (entry >= 0 && entry < 8) {
      first = kOrders[entry].first;
      last = kOrders[entry].last;
      skip = kOrders[entry].skip;
    }
  }
  const int rings = (flags & kPlaceSpread) ? 5 : 1;
  for (int ring = 0; ring < rings; ++ring) {
    const int64_t d = r + h * ring + ((flags & kPlaceSpread) ? h / 2 : 0);
    const bool drawLeader = ring > 0 && !(flags & kPlaceNoLeader);
    for (int n = first; n <= last; ++n) {
      const int side = n % 4;
      if (ring < 2 && (skip & (1u << side))) continue;
      int64_t bx, by, bw = w, bh = h, ox, oy, fx = x, fy = y, tx = x, ty = y;
      switch (side) {
        case 0:  // above, turned: the box is h wide and w tall, its origin bottom-left
          bw = h;
          bh = w;
          bx = x - h / 2;
          by = y - d - w;
          ox = bx;
          oy = y - d;
          fy = y - r;
          ty = y - d;
          break;
        case 1:
          bx = x + d;
          by = y - h / 2;
          ox = bx;
          oy = by;
          fx = x + r;
          tx = x + d;
          break;
        case 2:
          bw = h;
          bh = w;
          bx = x - h / 2;
          by = y + d;
          ox = bx;
          oy = y + d + w;
          fy = y + r;
          ty = y + d;
          break;
        default:
          bx = x - d - w;
          by = y - h / 2;
          ox = bx;
          oy = by;
          fx = x - r;
          tx = x - d;
          break;
      }
      if (!TryBox(space, bx, by, bw, bh)) continue;
      *textX = (int32_t)ox;
      *textY = (int32_t)oy;
      if (drawLeader)
        SetLeader(leader, fx, fy, tx, ty, 0, 0, 0, 0);
      else
        SetLeader(leader, 0, 0, 0, 0, 0, 0, 0, 0);
      return (side == 0 || side == 2) ? -1 : 1;
    }
  }
  return 0;
}

}  // namespace

void InitLabelSpace(LabelSpace* space, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  space->count = 0;
  space->capacity = 0;
  space->rects = nullptr;
  SetLabelSpaceFrame(space, left, top, right, bottom);
}

void SetLabelSpaceFrame(LabelSpace* space, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  space->left = left;
  space->top = top;
  space->right = right;
  space->bottom = bottom;
}

int32_t ReserveLabelRect(LabelSpace* space, int32_t x1, int32_t x2, int32_t ya, int32_t yb) {
  if (!space) return 0;
  return Append(space, {x1, x2, ya < yb ? ya : yb, ya < yb ? yb : ya});
}

int32_t MergeLabelSpace(LabelSpace* target, const LabelSpace* source) {
  if (!target || !source) return 0;
  for (int32_t i = 0; i < source->count; ++i)
    if (!Append(target, source->rects[i])) return 0;
  return 1;
}

void FreeLabelSpace(LabelSpace* space) {
  if (!space) return;
  std::free(space->rects);
  space->rects = nullptr;
  space->count = 0;
  space->capacity = 0;
}

int32_t RectsOverlap(const LabelRect* a, const LabelRect* b) {
  if (a->x2 < b->x1 || b->x2 < a->x1) return 0;
  const int32_t aTop = a->y1 < a->y2 ? a->y1 : a->y2, aBottom = a->y1 < a->y2 ? a->y2 : a->y1;
  const int32_t bTop = b->y1 < b->y2 ? b->y1 : b->y2, bBottom = b->y1 < b->y2 ? b->y2 : b->y1;
  return (aBottom < bTop || bBottom < aTop) ? 0 : 1;
}

int32_t PlaceLabel(LabelSpace* space, double sizeFactor, int32_t x, int32_t y, int32_t r, int32_t w, int32_t h,
                   int32_t* textX, int32_t* textY, LabelLeader* leader, int32_t flags, int32_t entry) {
  if (!space || !textX || !textY) return 0;
  if (std::llabs(x) > kCoordinateLimit || std::llabs(y) > kCoordinateLimit) return 0;
  if (!std::isfinite(sizeFactor) || std::fabs(sizeFactor) > kCoordinateLimit) return 0;
  if (flags & kPlaceAround)
    return PlaceAround(space, sizeFactor, x, y, r, w, h, textX, textY, leader, flags, entry == 1);
  if (flags & kPlaceCorners) return PlaceCorners(space, x, y, r, w, h, textX, textY, leader);
  return PlaceSides(space, x, y, r, w, h, textX, textY, leader, flags, entry);
}
