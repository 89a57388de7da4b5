// chart_types.h: the user's chart types in user/charts.bin: u16 count n, then n whole chart-type
// records of 13,569 bytes (record i at 2 + 13569 i), in the order the user sees them. The store
// moves whole records and reads none of their fields (their layout is the chart engine's
// ChartType); records are addressed by number. Deleting moves the later records down and lowers
// the count; the file is not shortened, so bytes past the last record may be stale.
//
// A new user starts with the chart types of the program folder's "charts.bin" (same layout),
// which the first open copies into user/. Records 0, 1 and 2 are the fixed interactive-atlas,
// overhead-sky and naked-eye chart types.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr const char* kChartTypeStorePath = "user/charts.bin";
constexpr const char* kChartTypeSeedPath = "charts.bin";           // in the program folder
constexpr const char* kBinocularChartTemplatePath = "binocc.bin";  // one record each
constexpr const char* kTelescopeChartTemplatePath = "scopec.bin";
constexpr size_t kChartTypeRecordSize = 13569;
// Byte of a record naming the instrument it was made for (low byte of its id; 0 none).
constexpr size_t kChartTypeInstrumentOffset = 97;

// user/charts.bin opened "r+b" with its count (*count is 0 first); when missing it is first
// copied from the program folder's charts.bin. Null when neither opens or the count is unreadable.
FILE* OpenChartTypeStore(int32_t* count);
// Reads record i (13,569 bytes) into buffer, whatever the count says. 1/0.
int ReadChartType(FILE* store, void* buffer, int32_t i);
// Overwrites record i when 0 <= i < count; nothing is written otherwise. 1/0.
int WriteChartType(FILE* store, const void* record, int32_t i);
// Writes the record after the last one, then raises the count (at most 65535). 1/0.
int AppendChartType(FILE* store, const void* record);
// Moves the records after i down one place and lowers the count. 1/0.
int DeleteChartType(FILE* store, int32_t i);
// Puts a new user/charts.bin holding only a count of 0 in place. 1/0.
int CreateChartTypeStore();
