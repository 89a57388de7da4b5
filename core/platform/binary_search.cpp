// binary_search.cpp: halving searches over sorted tables and sorted file records.
#include "platform/binary_search.h"

#include <cmath>

namespace {
// The one halving loop behind all four searches. `probe` calls the comparator for mid.
// Returns the matching index, or -1 when the range runs empty.
template <class Probe>
int32_t Halve(int32_t lo, int32_t hi, Probe probe) {
  while (hi >= lo) {
    // Summed in 64 bits so that large indexes cannot overflow; the quotient truncates
    // toward zero as the searches are defined.
    int32_t mid = (int32_t)(((int64_t)lo + (int64_t)hi) / 2);
    int32_t answer = probe(mid);
    if (answer == 0) return mid;
    if (answer < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}
}  // namespace

void* BinarySearchArray(const void* table, int32_t lo, int32_t hi, const void* key, ArraySearchComparator compare) {
  void* found = nullptr;
  if (Halve(lo, hi, [&](int32_t mid) { return compare(key, table, mid, &found); }) < 0) return nullptr;
  return found;
}

int32_t BinarySearchStrings(const void* table, int32_t lo, int32_t hi, const void* key, IndexSearchComparator compare) {
  return Halve(lo, hi, [&](int32_t mid) { return compare(key, table, mid); });
}

void* BinarySearchFileRecords(FILE* file, int32_t lo, int32_t hi, const void* key, int32_t* index,
                              FileRecordComparator compare) {
  void* found = nullptr;
  int32_t at = Halve(lo, hi, [&](int32_t mid) { return compare(key, file, mid, &found); });
  if (at < 0) return nullptr;
  if (index) *index = at;
  return found;
}

int32_t BinarySearchFileIndex(FILE* file, int32_t lo, int32_t hi, const void* key, FileIndexComparator compare) {
  return Halve(lo, hi, [&](int32_t mid) { return compare(key, file, mid); });
}

int32_t HalfStepSearchFile(FILE* file, int32_t count, size_t recordSize, const void* key, HalfStepComparator compare,
                           void* record, int32_t* lastPosition) {
  if (lastPosition) *lastPosition = -1;
  if (!file || count < 1 || recordSize == 0 || !record) return -1;
  double step = (count + 4) * 0.5;
  int32_t position = (int32_t)std::lround(step) - 1;
  if (position > count - 1) position = count - 1;
  const long limit = std::lround(4.0 * std::log10((double)count)) + 1;
  for (long compared = 0;;) {
    if (std::fseek(file, (long)position * (long)recordSize, SEEK_SET) != 0 ||
        std::fread(record, recordSize, 1, file) != 1)
      return -1;
    if (lastPosition) *lastPosition = position;
    ++compared;
    step *= 0.5;
    int32_t answer = compare(record, key);
    if (answer == 0) return position;
    if (answer < 0) {
      position += (int32_t)std::lround(step);
      if (position > count - 1) position = count - 1;
    } else {
      position -= (int32_t)std::lround(step);
      if (position < 0) position = 0;
    }
    if (compared >= limit || step <= 0.5) return -1;
  }
}
