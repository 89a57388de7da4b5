// chart_object_lists.h: what the painters of a panel record beside the picture: the labels to
// place and hover over (ChartObjectList, one growable array per label kind) and the objects a
// click can find (ChartHitBuckets, 800 horizontal bands of the drawing area). Both are emptied by
// their owner before the layers they belong to are rendered again; neither is stored. Window-free,
// so the portable build and its sanitizers test them.
#pragma once
#include <cstddef>
#include <cstdint>

struct ObjectRecord;

constexpr int32_t kChartObjectKinds = 40;
constexpr int32_t kChartObjectNameSize = 33;  // 32 characters and a NUL
constexpr int32_t kHitBuckets = 800;
constexpr int32_t kHitBandPixels = 6;  // vertical reach of a click

// Label kinds of the chart object list.
enum ChartObjectKind : int32_t {
  kLabelKindGrid = 0,
  kLabelKindHorizon = 1,  // horizon and cardinal points
  kLabelKindTargets = 2,
  kLabelKindStars = 13,
};

#pragma pack(push, 1)
struct ChartObjectEntry {
  int16_t x;  // label anchor in panel pixels
  int16_t y;
  int16_t value;  // the painter's value, as a rule the object's radius or label offset
  uint8_t flag;   // the painter's flag
  char name[kChartObjectNameSize];
};

struct HitEntry {
  uint8_t source;  // ObjectSource
  uint8_t subKind;
  uint8_t component;
  int32_t id;
  int32_t x;  // screen x
};
#pragma pack(pop)
static_assert(sizeof(ChartObjectEntry) == 40 && offsetof(ChartObjectEntry, flag) == 6 &&
                  offsetof(ChartObjectEntry, name) == 7,
              "label entry");
static_assert(sizeof(HitEntry) == 11 && offsetof(HitEntry, id) == 3 && offsetof(HitEntry, x) == 7, "hit entry");

struct ChartObjectList {
  ChartObjectEntry* entries[kChartObjectKinds];  // exactly counts[kind] entries each
  int32_t counts[kChartObjectKinds];
};

struct ChartHitBuckets {
  HitEntry* entries[kHitBuckets];
  int32_t counts[kHitBuckets];
  int32_t capacities[kHitBuckets];  // entries each array has room for
};

// Frees the kind's entries; 1 (also for a kind outside 0..39 or no list, which hold nothing).
int32_t ClearChartObjectList(ChartObjectList* list, int32_t kind);
// 1 when the kind holds no entries.
int32_t IsChartObjectKindEmpty(const ChartObjectList* list, int32_t kind);
// Appends an entry and returns the new count; -1 (nothing added) without a list, for a kind
// outside 0..39, |x| or |y| above 32767, a name (null counts as empty) longer than 32 characters,
// or when the array cannot grow (its entries are kept).
int32_t AddChartObject(ChartObjectList* list, int32_t kind, const char* name, int32_t x, int32_t y, int32_t value,
                       int32_t flag);
// Copies entry `index` of the kind out (name: 33 bytes) and returns 1; 0 when the index is not
// below the count (or negative), -1 without a list or for a kind outside 0..39.
int32_t GetChartObject(const ChartObjectList* list, int32_t kind, int32_t index, char* name, int32_t* x, int32_t* y,
                       int32_t* value, int32_t* flag);

// Frees every bucket; nothing for a missing table.
void ClearHitBuckets(ChartHitBuckets* buckets);
// Empties every bucket but keeps its memory, so that the next render of a view of the same kind
// appends without growing the arrays again; ClearHitBuckets frees them when the owner is done.
void EmptyHitBuckets(ChartHitBuckets* buckets);
// The bucket of screen y on a drawing `height` pixels high: round(y / (height + 1) x 800).
int32_t HitBucketOf(double y, int32_t height);
// Appends an entry to the bucket of y; 1, or 0 (nothing added) when the bucket is outside 0..799,
// there is no table or the bucket cannot grow (its entries are kept).
int32_t AddHitEntry(ChartHitBuckets* buckets, int32_t x, int32_t y, int32_t height, int32_t source, int32_t subKind,
                    int32_t component, int32_t id);
// The nearest object to (x, y) within the band about y: stars (5) and user stars (12) within 6
// pixels in x, everything else within 24; ties go to the lower bucket, then the earlier entry.
// 1 with the record cleared and its source, id, sub-kind and component set; 0 for none.
int32_t FindObjectAtPoint(const ChartHitBuckets* buckets, int32_t x, int32_t y, int32_t height, ObjectRecord* out);
