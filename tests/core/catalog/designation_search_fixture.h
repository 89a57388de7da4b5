// designation_search_fixture.h: runs one designation search to its end and keeps what the
// picker would show, with a check that the search has closed everything it opened.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/designation_search.h"

namespace kvtest {

struct SearchOutcome {
  int32_t last = 0;                // the final result: 0 or -1
  std::vector<std::string> texts;  // list texts in order
  std::vector<int32_t> ids;
  int32_t page = 0, total = -7, select = -7;
  int32_t listed = 0, limit = 0, lastPage = 0;
  bool closed = false;  // every reader released, the started flag cleared
};

inline bool SearchIsClosed(const DesignationSearch& s) {
  return !s.primary && !s.secondary && !s.variableNames && !s.ngcScan && !s.icScan && !s.doubleStars && !s.gsc &&
         !s.pkScan && !s.pngScan && !s.hbScan && !s.dcScan && !s.tycho && !s.started;
}

inline SearchOutcome RunDesignationSearch(uint8_t source, uint8_t kind, int32_t constellation, const char* text,
                                          int32_t page = 0) {
  SearchOutcome out;
  out.page = page;
  DesignationSearch s;
  ResetDesignationSearch(&s);
  char listText[kDesignationListTextSize];
  int32_t id = 0, r;
  int guard = 0;
  while ((r = FindNextByDesignation(&s, source, kind, constellation, text, &out.page, &out.total, &out.select, &id,
                                    listText)) == 1 &&
         ++guard < 20000) {
    out.texts.push_back(listText);
    out.ids.push_back(id);
  }
  out.last = r;
  out.listed = s.listed;
  out.limit = s.limit;
  out.lastPage = s.lastPage;
  out.closed = SearchIsClosed(s);
  return out;
}

// One search of a table of cases and what it must show; a pageOut of kAnyPage is not checked,
// and empty ids are not checked.
constexpr int32_t kAnyPage = -99;
struct SearchExpect {
  const char* what;
  uint8_t source, kind;
  const char* text;
  int32_t pageIn, pageOut, last, total, select;
  std::vector<std::string> texts;
  std::vector<int32_t> ids;
};

inline void CheckSearch(const SearchExpect& c) {
  SearchOutcome o = RunDesignationSearch(c.source, c.kind, 0, c.text, c.pageIn);
  EXPECT_EQ(o.last, c.last) << c.what;
  if (c.pageOut != kAnyPage) {
    EXPECT_EQ(o.page, c.pageOut) << c.what;
  }
  EXPECT_EQ(o.texts, c.texts) << c.what;
  if (!c.ids.empty()) {
    EXPECT_EQ(o.ids, c.ids) << c.what;
  }
  EXPECT_EQ(o.total, c.total) << c.what;
  EXPECT_EQ(o.select, c.select) << c.what;
  EXPECT_TRUE(o.closed) << c.what;
}

}  // namespace kvtest
