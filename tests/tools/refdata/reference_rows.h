// reference_rows.h: the rows the event reference scripts print, {table, a, b, UT Julian day},
// and the rows of one table.
#pragma once
#include <cstddef>
#include <vector>

struct ReferenceRow {
  int table, a, b;
  double jd;
};

template <std::size_t N>
std::vector<ReferenceRow> RowsOfTable(const ReferenceRow (&rows)[N], int table) {
  std::vector<ReferenceRow> out;
  for (const ReferenceRow& r : rows) {
    if (r.table == table) out.push_back(r);
  }
  return out;
}
