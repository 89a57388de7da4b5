// binary_search.h: the four halving searches over sorted tables in memory and sorted records
// in an open file, each driven by the caller's comparator, and the fixed-count half-step
// search of the sorted designation indexes.
//
// A comparator answers 0 when the key matches the element at index `mid`, a negative value
// when the key sorts before it (search below) and a positive value when it sorts after it
// (search above). A file comparator reads record `mid` itself; when its read fails, what it
// answers decides the outcome. The range [lo, hi] is inclusive: callers pass 0 and count - 1,
// so an empty table (hi = -1) is reported absent without calling the comparator.
// Each step halves the range with mid = (lo + hi) / 2 truncated toward zero, so a lookup costs
// about log2(count) comparator calls (one record read each for the file searches).
#pragma once
#include <cstdint>
#include <cstdio>

// Comparator over a table in memory. On a match it stores in *out what the search hands back:
// a pointer to the element or an allocated copy (the caller then frees it with free()).
typedef int32_t (*ArraySearchComparator)(const void* key, const void* table, int32_t mid, void** out);
// Comparator over a table in memory that hands back nothing but its answer.
typedef int32_t (*IndexSearchComparator)(const void* key, const void* table, int32_t mid);
// Comparator over the records of an open file. On a match it stores in *out a copy of record
// mid allocated with malloc(); the caller of the search frees it.
typedef int32_t (*FileRecordComparator)(const void* key, FILE* file, int32_t mid, void** out);
// Comparator over the records of an open file that hands back nothing but its answer.
typedef int32_t (*FileIndexComparator)(const void* key, FILE* file, int32_t mid);

// The pointer the comparator stored on a match, or null when the key is absent.
void* BinarySearchArray(const void* table, int32_t lo, int32_t hi, const void* key, ArraySearchComparator compare);
// The index of the match, or -1.
int32_t BinarySearchStrings(const void* table, int32_t lo, int32_t hi, const void* key, IndexSearchComparator compare);
// The copy the comparator allocated for the matching record (the caller frees it), its index
// stored through `index` (may be null); null when absent (then `index` is left alone).
void* BinarySearchFileRecords(FILE* file, int32_t lo, int32_t hi, const void* key, int32_t* index,
                              FileRecordComparator compare);
// The index of the matching record, or -1.
int32_t BinarySearchFileIndex(FILE* file, int32_t lo, int32_t hi, const void* key, FileIndexComparator compare);

// Comparator of the half-step search: the record's bytes against the key; negative when the
// record sorts before the key, 0 on a match, positive when it sorts after.
typedef int32_t (*HalfStepComparator)(const void* record, const void* key);

// Half-step search over `count` sorted records of `recordSize` bytes from the start of `file`.
// The step starts at (count + 4) / 2 and halves before each move; positions are rounded half
// away from zero and held inside the file; the search gives up after nint(4 log10 count) + 1
// comparisons or once the step is 0.5 or less, which still reaches every record of a sorted
// file. `record` (recordSize bytes) receives each record read, so on return it holds the match
// or the last record compared; `lastPosition` (may be null) receives that record's index, -1
// when none was read. Returns the index of the match, or -1 when absent or a read fails.
int32_t HalfStepSearchFile(FILE* file, int32_t count, size_t recordSize, const void* key, HalfStepComparator compare,
                           void* record, int32_t* lastPosition);
