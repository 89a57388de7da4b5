/*
 * Holds what chart painters record while drawing: one growable label array per kind, and 800
 * horizontal bands of click targets that FindObjectAtPoint searches. Label arrays keep no capacity
 * field; Append works it out from the count, so they must grow only through Append and be emptied
 * only with ClearChartObjectList. Hit buckets store their capacity, so EmptyHitBuckets can zero
 * the counts and keep the memory until ClearHitBuckets frees it. AddHitEntry and FindObjectAtPoint
 * must be given the same height, or a click maps to a different band than the one its object was
 * filed under.
 */
#include "chart/chart_object_lists.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "catalog/object_record.h"

namespace {

// Limit on |x| and |y| that fits the int16_t entry fields; it is also the starting best distance
// in FindObjectAtPoint, which is above every per-source limit.
constexpr int32_t kCoordinateLimit = 32767;

// Copies `entry` to the end of an array; false (array and count unchanged) when the memory cannot
// be had. The arrays hold no capacity of their own: an array of n entries has room for the
// smallest power of two not below n, so it grows by doubling when the count reaches one (a
// chart's stars append a hundred thousand hits, and growing by one entry copied them each time).
template <class Entry>
bool Append(Entry** array, int32_t* count, const Entry& entry) {
  const int32_t n = *count;
  // The array is full exactly when n is 0 or a power of two. At n = 4 it grows to 8 entries, and
  // the next reallocation comes at n = 8.
  if (n == 0 || (n & (n - 1)) == 0) {
    // Refuses a doubling whose count or byte size would overflow, so the array and count stay
    // untouched.
    if (n > INT32_MAX / 2 || static_cast<size_t>(n) * 2 > SIZE_MAX / sizeof(Entry)) return false;
    void* grown =
        n == 0 ? std::malloc(sizeof(Entry)) : std::realloc(*array, sizeof(Entry) * (static_cast<size_t>(n) * 2));
    if (!grown) return false;
    *array = static_cast<Entry*>(grown);
  }
  std::memcpy(*array + *count, &entry, sizeof entry);
  ++*count;
  return true;
}

// Copies a hit to the end of its bucket, doubling the room when it is full; false (bucket
// unchanged) when the memory cannot be had.
bool AppendHit(ChartHitBuckets* buckets, int32_t b, const HitEntry& entry) {
  int32_t& count = buckets->counts[b];
  int32_t& capacity = buckets->capacities[b];
  // The capacity is explicit here, unlike in Append, because EmptyHitBuckets zeroes counts but
  // keeps the memory. Growth goes 0, 1, 2, 4 and so on.
  if (count >= capacity) {
    if (capacity > INT32_MAX / 2) return false;
    const int32_t grown = capacity ? capacity * 2 : 1;
    void* bigger = std::realloc(buckets->entries[b], sizeof(HitEntry) * static_cast<size_t>(grown));
    if (!bigger) return false;
    buckets->entries[b] = static_cast<HitEntry*>(bigger);
    capacity = grown;
  }
  std::memcpy(buckets->entries[b] + count, &entry, sizeof entry);
  ++count;
  return true;
}

// Kinds index fixed arrays of 40, and every entry point checks the kind with this before touching
// entries[kind].
bool ValidKind(int32_t kind) { return kind >= 0 && kind < kChartObjectKinds; }

// std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

int32_t ClearChartObjectList(ChartObjectList* list, int32_t kind) {
  if (!list || !ValidKind(kind)) return 1;
  // Resetting the pointer together with the count keeps Append's implied capacity true, so the
  // next add starts again with malloc.
  std::free(list->entries[kind]);
  list->entries[kind] = nullptr;
  list->counts[kind] = 0;
  return 1;
}

int32_t IsChartObjectKindEmpty(const ChartObjectList* list, int32_t kind) {
  return !list || !ValidKind(kind) || list->counts[kind] == 0;
}

int32_t AddChartObject(ChartObjectList* list, int32_t kind, const char* name, int32_t x, int32_t y, int32_t value,
                       int32_t flag) {
  if (!list || !ValidKind(kind)) return -1;
  // Checked before the int16_t casts below, so a stored coordinate is never truncated.
  if (x > kCoordinateLimit || x < -kCoordinateLimit || y > kCoordinateLimit || y < -kCoordinateLimit) return -1;
  const char* text = name ? name : "";
  const size_t length = strnlen(text, kChartObjectNameSize);
  // strnlen stops at 33, so a result of 33 means no NUL in the first 33 bytes (over 32
  // characters), and the call fails rather than truncating.
  if (length >= static_cast<size_t>(kChartObjectNameSize)) return -1;
  ChartObjectEntry entry;
  // Zeroing first pads the name with NULs; a 5-character name leaves 28 zero bytes behind it.
  std::memset(&entry, 0, sizeof entry);
  entry.x = static_cast<int16_t>(x);
  entry.y = static_cast<int16_t>(y);
  entry.value = static_cast<int16_t>(value);
  entry.flag = static_cast<uint8_t>(flag);
  std::memcpy(entry.name, text, length);
  if (!Append(&list->entries[kind], &list->counts[kind], entry)) return -1;
  // The new count is returned, so the first entry of a kind gives 1.
  return list->counts[kind];
}

int32_t GetChartObject(const ChartObjectList* list, int32_t kind, int32_t index, char* name, int32_t* x, int32_t* y,
                       int32_t* value, int32_t* flag) {
  if (!list || !ValidKind(kind)) return -1;
  if (index < 0 || index >= list->counts[kind]) return 0;
  const ChartObjectEntry& e = list->entries[kind][index];
  if (name) {
    std::memcpy(name, e.name, kChartObjectNameSize);
    // Forces a terminator into the caller's buffer, which must hold 33 bytes.
    name[kChartObjectNameSize - 1] = '\0';
  }
  if (x) *x = e.x;
  if (y) *y = e.y;
  if (value) *value = e.value;
  if (flag) *flag = e.flag;
  return 1;
}

void ClearHitBuckets(ChartHitBuckets* buckets) {
  if (!buckets) return;
  for (int32_t b = 0; b < kHitBuckets; ++b) {
    std::free(buckets->entries[b]);
    buckets->entries[b] = nullptr;
    buckets->counts[b] = 0;
    buckets->capacities[b] = 0;
  }
}

void EmptyHitBuckets(ChartHitBuckets* buckets) {
  if (!buckets) return;
  for (int32_t b = 0; b < kHitBuckets; ++b) buckets->counts[b] = 0;
}

int32_t HitBucketOf(double y, int32_t height) {
  // Each bucket spans (height + 1) / 800 pixels. With height 599 and y 300, b = 300 / 600 x 800 =
  // 400.
  const double b = y / (height + 1.0) * kHitBuckets;
  // Results within (-801, 1600) are returned even when they fall outside 0..799, so callers must
  // range-check them, as the two callers below do.
  if (!(b > -1.0 - kHitBuckets && b < 2.0 * kHitBuckets)) return -1;  // far outside (or NaN)
  return RoundHalfAway(b);
}

int32_t AddHitEntry(ChartHitBuckets* buckets, int32_t x, int32_t y, int32_t height, int32_t source, int32_t subKind,
                    int32_t component, int32_t id) {
  const int32_t b = HitBucketOf(y, height);
  if (!buckets || b < 0 || b >= kHitBuckets) return 0;
  HitEntry entry;
  entry.source = static_cast<uint8_t>(source);
  entry.subKind = static_cast<uint8_t>(subKind);
  entry.component = static_cast<uint8_t>(component);
  entry.id = id;
  entry.x = x;
  return AppendHit(buckets, b, entry) ? 1 : 0;
}

int32_t FindObjectAtPoint(const ChartHitBuckets* buckets, int32_t x, int32_t y, int32_t height, ObjectRecord* out) {
  const int32_t b = HitBucketOf(y, height);
  if (!buckets || b < 0 || b >= kHitBuckets) return 0;
  // The search covers as many buckets as 6 pixels span. With height 599 that is 6 / 600 x 800 = 8
  // buckets, from b - 4 to b + 3.
  int32_t width = RoundHalfAway(static_cast<double>(kHitBandPixels) / (height + 1.0) * kHitBuckets);
  if (width < 1) width = 1;
  int32_t first = b - width / 2;
  if (first < 0) first = 0;
  // The comparison is strict, so on equal distance the first entry found wins: the lower bucket,
  // then the earlier entry.
  int64_t bestDistance = kCoordinateLimit;
  const HitEntry* best = nullptr;
  for (int32_t bucket = first; bucket < first + width && bucket < kHitBuckets; ++bucket) {
    for (int32_t i = 0; i < buckets->counts[bucket]; ++i) {
      const HitEntry& e = buckets->entries[bucket][i];
      // Only the x distance is measured here; closeness in y comes from the band being scanned.
      const int64_t limit = (e.source == kSourceStar || e.source == kSourceUserStar) ? 6 : 24;
      const int64_t d = std::llabs(static_cast<int64_t>(x) - e.x);
      if (d < bestDistance && d < limit) {
        bestDistance = d;
        best = &e;
      }
    }
  }
  if (!best) return 0;
  if (out) {
    // The record is cleared first, and only these four fields are filled from the hit.
    InitObjectRecord(out);
    out->source = best->source;
    out->id = best->id;
    out->subKind = best->subKind;
    out->component = best->component;
  }
  return 1;
}
