// search_result_list.cpp: the search tool's result list. The rows carry no data: each visible
// row is drawn from its record in the work file, through the order table that the column sorts
// rearrange.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "catalog/constellations.h"
#include "catalog/object_loader.h"
#include "catalog/object_names.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/tool_helpers.h"
#include "tools/database_search_tool.h"
#include "ui/gdi_objects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Column 0 holds the class icon, so its title is blank.
const char* const kTitles[kSearchResultColumns] = {"   ", "Object ID", "Con", "RA", "Dec", "Mag"};

// Star and user deep-sky records are reloaded by id before they are drawn; other sources are drawn
// from the work-file record as stored.
bool ReloadForDisplay(uint8_t source) { return source == kSourceStar || source == kSourceUserDeepSky; }

// Example: "" against "M 31" gives 1, so empty names go last in an ascending sort.
int CompareText(const char* a, const char* b) {
  if (!*a != !*b) return *a ? -1 : 1;  // an empty text sorts after any other
  const int c = std::strcmp(a, b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// With cross-identifications on both sides, names compare by prefix and then by up to three
// numbers numerically, so number 9 precedes number 10, which text order would reverse; otherwise
// by plain text.
int CompareNames(const ObjectRecord* a, const ObjectRecord* b) {
  char nameA[kObjectNameSize] = "", nameB[kObjectNameSize] = "";
  CrossIdentification xa = {}, xb = {};
  xa.none = xb.none = 1;
  FormatObjectName(a, nameA, nullptr, nullptr, &xa);
  FormatObjectName(b, nameB, nullptr, nullptr, &xb);
  if (xa.none || xb.none) return CompareText(nameA, nameB);
  const int prefix = CompareText(xa.prefix, xb.prefix);
  if (prefix) return prefix;
  for (int i = 0; i < xa.count && i < 3; ++i)
    if (xa.numbers[i] != xb.numbers[i]) return xa.numbers[i] > xb.numbers[i] ? 1 : -1;
  return 0;
}

int CompareFloat(float a, float b) { return a > b ? 1 : a == b ? 0 : -1; }

}  // namespace

// Columns follow kTitles: source, name, constellation index, RA, Dec, magnitude; RA and Dec are
// compared as float, so values closer than float precision compare equal.
int CompareResultRecords(const ObjectRecord* a, const ObjectRecord* b, int column) {
  switch (column) {
    case 0: return a->source > b->source ? 1 : a->source == b->source ? 0 : -1;
    case 1: return CompareNames(a, b);
    case 2: return a->constellation > b->constellation ? 1 : a->constellation == b->constellation ? 0 : -1;
    case 3: return CompareFloat(static_cast<float>(a->apparentRa), static_cast<float>(b->apparentRa));
    case 4: return CompareFloat(static_cast<float>(a->apparentDec), static_cast<float>(b->apparentDec));
    case 5: return CompareFloat(a->magnitude, b->magnitude);
  }
  return 0;
}

// RA in radians becomes hours (x·12/π, so π/2 gives 6) and Dec becomes degrees (x·180/π); both are
// cut to six characters, RA left-aligned and Dec right-aligned, and a magnitude of 90 or more
// prints as " --- ". ra, dec and mag need 16 bytes.
void FormatResultCells(const ObjectRecord* record, char* name, char* con, char* ra, char* dec, char* mag) {
  name[0] = '\0';
  FormatObjectName(record, name, nullptr, nullptr, nullptr);
  con[0] = '\0';
  GetConstellationAbbreviation(record->constellation, con);
  char text[64];
  FormatHourMin(text, record->apparentRa * 12.0 / kPi);
  std::snprintf(ra, 16, "%-6.6s", text);
  FormatDegMin(text, record->apparentDec * 180.0 / kPi);
  std::snprintf(dec, 16, "%6.6s", text);
  if (record->magnitude >= 90.0f)
    std::snprintf(mag, 16, " --- ");
  else
    std::snprintf(mag, 16, "%5.1lf", static_cast<double>(record->magnitude));
}

// The display row maps through the order table to a record index in the work file of fixed-size
// records; with no table the row is the index. Returns 0 for an out-of-range row or a failed seek
// or read.
int ReadResultRecord(const SearchToolState* t, FILE* file, int row, ObjectRecord* out) {
  if (row < 0 || row >= t->resultCount) return 0;
  const long index = t->order ? t->order[row] : row;
  if (std::fseek(file, index * static_cast<long>(sizeof(ObjectRecord)), SEEK_SET) != 0) return 0;
  return std::fread(out, sizeof *out, 1, file) == 1;
}

void InsertResultColumns(SearchToolState* t) {
  HWND list = GetDlgItem(t->dialog, kSearchResults);
  HWND header = GetDlgItem(t->dialog, kSearchResultHeader);
  HDC dc = GetDC(list);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // 14 and 6 pixels stand in when the metrics come back empty.
  t->rowHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 14;
  t->charWidth = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 6;
  SendMessageA(list, LB_SETITEMHEIGHT, 0, t->rowHeight);
  RECT client;
  GetClientRect(list, &client);
  // chars is how many average characters fit across; 30 of them go to the other columns.
  const int chars = client.right / t->charWidth;
  t->nameColumnChars = chars - 30;
  // Widths in characters: with 80 across, the name column starts at 51 × 1.1 = 56.1.
  double widths[kSearchResultColumns] = {3, (chars - 30 + 1) * 1.1, 4 * 1.3, 6, 7, 6};
  // The name column takes what the others leave, so that the magnitudes stay in view.
  const double rest = chars - 1 - (widths[0] + widths[2] + widths[3] + widths[4] + widths[5]) -
                      GetSystemMetrics(SM_CXVSCROLL) / static_cast<double>(t->charWidth);
  // The cap applies only when more than 8 characters remain; widths kept from an earlier run
  // replace all of these.
  if (widths[1] > rest && rest > 8) widths[1] = rest;
  for (int i = 0; i < kSearchResultColumns; ++i) {
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char*>(kTitles[i]);
    item.fmt = HDF_CENTER | HDF_STRING;
    item.cxy = t->widthsStored ? t->columnWidths[i] : static_cast<int>(std::lround(widths[i] * t->charWidth));
    SendMessageA(header, HDM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  HWND status = GetDlgItem(t->dialog, kSearchStatus);
  RECT bar;
  GetClientRect(status, &bar);
  // The status bar splits at two thirds, and the progress bar fills the second part with a
  // one-pixel inset.
  const int parts[2] = {bar.right * 2 / 3, -1};
  SendMessageA(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  RECT part;
  SendMessageA(status, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
  t->progress = CreateWindowExA(0, PROGRESS_CLASSA, "Progress Bar", WS_CHILD | WS_VISIBLE, part.left + 1, part.top + 1,
                                part.right - part.left - 2, part.bottom - part.top - 2, status,
                                reinterpret_cast<HMENU>(kSearchProgressBar), t->instance, nullptr);
}

// Rows carry no text; redraw is off while they are added and the list is repainted once at the
// end.
void SetResultRows(SearchToolState* t, int count) {
  HWND list = GetDlgItem(t->dialog, kSearchResults);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) SendMessageA(list, LB_ADDSTRING, 0, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void DrawResultRow(SearchToolState* t, const DRAWITEMSTRUCT* item) {
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC dc = item->hDC;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  {
    ScopedBrush brush(CreateSolidBrush(back));
    FillRect(dc, &item->rcItem, brush.get());
  }
  // The background is filled first so an unreadable row still shows its selection colour; nothing
  // more is drawn while a search is running.
  if (static_cast<int>(item->itemID) < 0 || (t->busy.load() && t->searching)) return;
  FILE* file = std::fopen(kSearchWorkFile, "rb");
  if (!file) return;
  ObjectRecord record;
  const int ok = ReadResultRecord(t, file, static_cast<int>(item->itemID), &record);
  std::fclose(file);
  if (!ok) return;
  if (ReloadForDisplay(record.source)) LoadObjectById(&record, 0.0, &t->site, &t->night);
  char name[kObjectNameSize], con[16], ra[16], dec[16], mag[16];
  FormatResultCells(&record, name, con, ra, dec, mag);
  const char* cells[kSearchResultColumns] = {"", name, con, ra, dec, mag};
  int32_t widths[64] = {};
  GetHeaderWidths(GetDlgItem(t->dialog, kSearchResultHeader), widths);
  SetBkColor(dc, back);
  SetTextColor(dc, fore);
  int left = item->rcItem.left + 4;
  const int height = item->rcItem.bottom - item->rcItem.top;
  // Cells follow the header widths from 4 pixels in, stopping at the row's right edge; the icon is
  // scaled from a 14 × 14 source to a square as tall as the row.
  for (int column = 0; column < kSearchResultColumns && left < item->rcItem.right; ++column) {
    if (column == 0) {
      HBITMAP bitmap = nullptr;
      DibInfo info;
      if (GetClassIcon(TypeMaskSymbolIndex(record.typeMask), &bitmap, &info) && bitmap) {
        const RECT target = {left, item->rcItem.top, left + height, item->rcItem.bottom};
        const RECT source = {0, 0, 14, 14};
        StretchBitmapRect(dc, &target, bitmap, &source, &info, 0, 0);
      }
    } else {
      RECT cell = {left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom};
      DrawTextA(dc, cells[column], -1, &cell, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    }
    left += widths[column];
  }
}

// Sets the column, then, unless busy or without file or order table, reads every record into
// memory, sorts the index table by it and rebuilds the rows; the selection is cleared in every
// case.
void SortResults(SearchToolState* t, int column) {
  t->sortColumn = column;
  HWND list = GetDlgItem(t->dialog, kSearchResults);
  FILE* file = std::fopen(kSearchWorkFile, "rb");
  if (file && t->order && !t->busy) {
    // Each record is read once: comparing through the file would read two records per step.
    const int count = t->resultCount;
    // A count of 0 still allocates one record; a failed allocation leaves the order as it was.
    ObjectRecord* records = new (std::nothrow) ObjectRecord[count > 0 ? count : 1];
    if (records) {
      int16_t* order = t->order;
      // With the table detached, ReadResultRecord reads in file order, so record i is entry i; if
      // any read fails the old table goes back untouched.
      t->order = nullptr;
      int read = 0;
      for (; read < count; ++read)
        if (!ReadResultRecord(t, file, read, &records[read])) break;
      if (read == count) {
        for (int i = 0; i < count; ++i) order[i] = static_cast<int16_t>(i);
        // Stable, so records that compare equal keep their file order.
        std::stable_sort(order, order + count, [&](int16_t a, int16_t b) {
          return CompareResultRecords(&records[a], &records[b], column) < 0;
        });
      }
      t->order = order;
      delete[] records;
    }
    SetResultRows(t, count);
  }
  if (file) std::fclose(file);
  SendMessageA(list, LB_SETSEL, FALSE, -1);
}

// Unlike drawing, every source is reloaded by id before its information window opens; ignored
// while busy.
void OpenResultRow(SearchToolState* t, int row) {
  if (t->busy || row < 0 || row >= t->resultCount) return;
  FILE* file = std::fopen(kSearchWorkFile, "rb");
  if (!file) return;
  ObjectRecord record;
  const int ok = ReadResultRecord(t, file, row, &record);
  std::fclose(file);
  if (!ok) return;
  LoadObjectById(&record, 0.0, &t->site, &t->night);
  OpenObjectInfo(t->dialog, &record, &t->site, &t->night);
}
