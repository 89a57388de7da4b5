// designation_paging.cpp: one page of a designation listing for the requestor's identifier list.
// Big numbered catalogues page themselves (1000 numbers, a zone, a region); the others return
// everything at once and are cut into pages here, so no page outgrows the row table.
#include <algorithm>
#include <cstring>

#include "catalog/designation_search.h"
#include "shell/object_requestor.h"

namespace {

DesignationPage RunPass(DesignationSearch* ctx, uint8_t source, uint8_t kind, int32_t constellation, const char* text,
                        int32_t* page, int32_t pageRows, int32_t capacity, int32_t* rows, char (*texts)[64]) {
  DesignationPage r = {0, 0, 0, 1, -1, 0};
  const int32_t wanted = *page;
  int32_t corePage = wanted;
  int32_t total = 0, select = -1, id = 0, index = 0;
  bool ownPages = false;
  char entry[kDesignationListTextSize];
  ResetDesignationSearch(ctx);
  int32_t result;
  while ((result = FindNextByDesignation(ctx, source, kind, constellation, text, &corePage, &total, &select, &id,
                                         entry)) > 0) {
    if (index == 0) ownPages = ctx->lastPage <= 0;
    const int32_t at = index++;
    int32_t row = at;
    if (ownPages) {
      if (at < wanted * pageRows || at >= (wanted + 1) * pageRows) continue;
      row = at - wanted * pageRows;
    }
    if (row >= capacity) {
      // The search reports more than the table holds: the rest is not listed.
      CloseDesignationSearch(ctx);
      result = 0;
      break;
    }
    rows[row] = id;
    std::memcpy(texts[row], entry, sizeof texts[row]);
    texts[row][sizeof texts[row] - 1] = '\0';
    r.count = row + 1;
  }
  if (index == 0) ownPages = ctx->lastPage <= 0;
  r.status = result < 0 ? -1 : 0;
  r.total = total;
  r.listed = index;
  if (ownPages) {
    r.pageCount = std::max<int32_t>(1, (index + pageRows - 1) / pageRows);
    r.select = select >= wanted * pageRows && select < (wanted + 1) * pageRows ? select - wanted * pageRows : -1;
    if (select >= 0 && r.select < 0) r.select = -2 - select;  // on another page
  } else {
    r.pageCount = ctx->lastPage + 1;
    r.select = select < r.count ? select : -1;
    *page = corePage;
  }
  return r;
}

}  // namespace

DesignationPage ListDesignationPage(DesignationSearch* ctx, uint8_t source, uint8_t kind, int32_t constellation,
                                    const char* text, int32_t* page, int32_t pageRows, int32_t capacity, int32_t* rows,
                                    char (*texts)[64]) {
  pageRows = std::max<int32_t>(1, std::min(pageRows, capacity));
  if (*page < 0) *page = 0;
  DesignationPage r = RunPass(ctx, source, kind, constellation, text, page, pageRows, capacity, rows, texts);
  // A typed designation found on another page of the cut pages: that page is listed instead.
  if (r.select <= -2 && !IsWildcardText(text ? text : "*")) {
    *page = (-2 - r.select) / pageRows;
    r = RunPass(ctx, source, kind, constellation, text, page, pageRows, capacity, rows, texts);
  }
  if (r.select < -1) r.select = -1;
  return r;
}
