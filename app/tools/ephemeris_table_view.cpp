// ephemeris_table_view.cpp: the Ephemerides tab's table: the header's columns of the request's
// type with their widths (automatic from a sample text until the user drags one, then kept in
// key 60), the owner-drawn rows formatted from the store, the sort by a clicked column and the
// list's right click.
#include "tools/ephemeris_tab.h"

#include <commctrl.h>

#include <cmath>

#include "shell/app_state.h"
#include "shell/tool_helpers.h"
#include "store/settings_store.h"
#include "ui/gdi_objects.h"

namespace {

// Builds the Ephemerides list, which the list box draws row by row itself, and its column header.
// Titles, sample texts and column counts come from tables indexed by the request's kind. Each
// column's width is either stored per kind or measured once from a sample text. The list box holds
// only empty items, and each item's index is the row passed to FormatEphemerisRow when it is
// drawn. Clicking a column header sorts by that column again, and the end of a column drag stores
// its width.
constexpr int kColumnCounts[3] = {7, 7, 3};
constexpr const char* kTitles[3][7] = {
    {"Local Date/Time", "RA", "Dec", "Rs", "Re", "Elon", "Mag"},
    {"Date of Evening", "Time", "RA", "Dec", "Mag", "Alt", "Dark %"},
    {"Date", "PA", "Sep\""},
};
constexpr const char* kSamples[3][7] = {
    {"XXXX XXX XX XX:XX", "XXhXXmXXs", "xXX'XX'XX.X'", "XXXX.X", "XXXX.X", "XXXXX", "XXX.X"},
    {"XXXX XXX XX", "XX:XX", "XXhXXmXXs", "xXX'XX'XX'", "XXX.X", "XXX.Xx", "XXXXX"},
    {"XXXX XXX XX", "XXX", "XXX.X"},
};
// Seven table columns plus the Vis column; this sizes the per-row text buffer and bounds the
// column index a drag may store.
constexpr int kMaxColumns = 8;

// A kind outside 0..2 falls back to 0, so the tables are never indexed out of range.
int Type() {
  const int type = appState->ephemerisRequest.kind;
  return type >= 0 && type < 3 ? type : 0;
}

// The stored width of a column, or its automatic width (then stored).
int ColumnWidth(HWND header, int type, int column) {
  int16_t& stored = appState->ephemerisColumnWidths[type][column];
  // A width of zero or less means not set yet; a measured width is stored, so later calls skip
  // measuring.
  if (stored > 0) return stored;
  // Example: a sample 100 px wide gives lround(108.0) = 108. A column index equal to the count is
  // the Vis column, 4/3 of the width of "Vis".
  const int width = column < kColumnCounts[type]
                        ? static_cast<int>(std::lround(WindowTextExtent(header, kSamples[type][column]).cx * 1.08))
                        : WindowTextExtent(header, "Vis").cx * 4 / 3;
  stored = static_cast<int16_t>(width);
  return width;
}

void RebuildHeader(HWND dialog) {
  HWND header = GetDlgItem(dialog, kEphemHeader);
  while (SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(header, HDM_DELETEITEM, 0, 0);
  const int type = Type();
  const int n = kColumnCounts[type];
  for (int c = 0; c < n; c++) InsertHeaderColumn(header, c, kTitles[type][c], ColumnWidth(header, type, c), HDF_CENTER);
  if (EphemerisHasVisibility()) InsertHeaderColumn(header, n, "Vis", ColumnWidth(header, type, n), HDF_CENTER);
}

void RefillList(HWND dialog, int32_t rows) {
  HWND list = GetDlgItem(dialog, kEphemList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // The items carry no text; drawing uses the item index as the row number.
  for (int32_t i = 0; i < rows; i++) SendMessageA(list, LB_ADDSTRING, 0, 0);
}

void FillRow(HDC hdc, const RECT& rect, COLORREF back) {
  ScopedBrush brush(CreateSolidBrush(back));
  if (brush) FillRect(hdc, &rect, brush.get());
}

}  // namespace

int EphemerisColumnCount(int type) { return type >= 0 && type < 3 ? kColumnCounts[type] : 0; }
const char* EphemerisColumnTitle(int type, int column) {
  return column >= 0 && column < EphemerisColumnCount(type) ? kTitles[type][column] : "";
}
int EphemerisHasVisibility() {
  const EphemerisRequest& r = appState->ephemerisRequest;
  return r.kind != kEphemerisBinaryOrbit && r.evaluateVisibility ? 1 : 0;
}

// The first open only checks that the store exists before the header is rebuilt. The second open,
// after sorting, reads all rowCount rows, and a short read returns 0 without refilling the list. A
// negative rowCount gives an empty list.
int LoadEphemerisTable(HWND dialog) {
  FILE* store = OpenEphemerisStore(&appState->ephemerisRequest);
  if (!store) return 0;
  std::fclose(store);
  RebuildHeader(dialog);
  SortEphemerisRows(&appState->ephemerisRequest);
  store = OpenEphemerisStore(&appState->ephemerisRequest);
  if (!store) return 0;
  const int32_t rows = appState->ephemerisRequest.rowCount;
  EphemerisRow row;
  for (int32_t i = 0; i < rows; i++)
    if (!ReadNextEphemerisRow(store, &row)) {
      std::fclose(store);
      return 0;
    }
  std::fclose(store);
  RefillList(dialog, rows > 0 ? rows : 0);
  return 1;
}

int MeasureEphemerisRow(HWND dialog) {
  TEXTMETRICA metrics = {};
  if (HDC hdc = GetDC(dialog)) {
    HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    GetTextMetricsA(hdc, &metrics);
    SelectObject(hdc, old);
    ReleaseDC(dialog, hdc);
  }
  // The row is 91% of the font height, so tmHeight 16 gives lround(14.56) = 15. If GetDC fails,
  // the metrics stay zero and the floor of 1 applies.
  appState->listItemHeight = static_cast<int32_t>(std::lround(metrics.tmHeight * 0.91));
  if (appState->listItemHeight < 1) appState->listItemHeight = 1;
  return appState->listItemHeight;
}

void DrawEphemerisRow(const DRAWITEMSTRUCT* item) {
  // Skips the empty-list call (itemID -1) and focus-only changes, so no focus rectangle is drawn.
  if (item->itemID == static_cast<UINT>(-1) || item->itemAction == ODA_FOCUS) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC hdc = item->hDC;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const RECT& row = item->rcItem;
  FillRow(hdc, row, back);
  SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkColor(hdc, back);
  char texts[kMaxColumns * kEphemerisTextSize];
  int32_t darkness = 0, altitude = 0;
  const int n = FormatEphemerisRow(&appState->ephemerisRequest.site, Type(), static_cast<int32_t>(item->itemID), texts,
                                   &darkness, &altitude);
  // With no formatted columns, the row keeps only its background fill.
  if (n == 0) return;
  const int left =
      DrawHeaderRowTexts(hdc, GetDlgItem(GetParent(item->hwndItem), kEphemHeader), row, texts, kEphemerisTextSize, n);
  if (EphemerisHasVisibility()) {
    const int side = row.bottom - row.top;
    // The Vis cell is a square as wide as the row is high, starting 4 px after the x that
    // DrawHeaderRowTexts returns.
    DrawVisibilityCell(hdc, left + 4, row.top, left + 4 + side, row.bottom, darkness, altitude, 0);
  }
}

int HandleEphemerisHeaderNotify(HWND dialog, const NMHDR* header) {
  const auto* nm = reinterpret_cast<const NMHEADERA*>(header);
  if (header->code == HDN_ENDTRACKA || header->code == HDN_ENDTRACKW) {
    // Only the low 16 bits are kept, to fit the int16_t array; columns past 7 are ignored, but the
    // list is still repainted.
    if (nm->iItem >= 0 && nm->iItem < kMaxColumns && nm->pitem && (nm->pitem->mask & HDI_WIDTH))
      appState->ephemerisColumnWidths[Type()][nm->iItem] = static_cast<int16_t>(nm->pitem->cxy & 0xFFFF);
    InvalidateRect(GetDlgItem(dialog, kEphemList), nullptr, TRUE);
    return 1;
  }
  if (header->code == HDN_ITEMCLICKA || header->code == HDN_ITEMCLICKW) {
    appState->ephemerisRequest.sortColumn = nm->iItem;
    SortEphemerisRows(&appState->ephemerisRequest);
    // The refill keeps the same count, so every row redraws in the new order.
    RefillList(dialog, static_cast<int32_t>(SendDlgItemMessageA(dialog, kEphemList, LB_GETCOUNT, 0, 0)));
    return 1;
  }
  return 0;
}

LRESULT CALLBACK EphemerisListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  return RouteTabListMessage(list, message, wParam, lParam, appState->ephemerisListProc);
}

int ReadEphemerisWidths() {
  int32_t widths[24];
  if (!ReadSettingsBlob(widths, sizeof widths, kEphemerisWidthsKey)) return 0;
  // Entry i goes to kind i / 8, column i % 8, as its low 16 bits. If the blob cannot be read, the
  // widths stay unchanged.
  for (int i = 0; i < 24; i++) appState->ephemerisColumnWidths[i / 8][i % 8] = static_cast<int16_t>(widths[i] & 0xFFFF);
  return 1;
}

void WriteEphemerisWidths() {
  int32_t widths[24];
  // Widening through uint16_t keeps the 16-bit pattern, which reading masks back to the same
  // int16_t.
  for (int i = 0; i < 24; i++) widths[i] = static_cast<uint16_t>(appState->ephemerisColumnWidths[i / 8][i % 8]);
  WriteSettingsBlob(widths, sizeof widths, kEphemerisWidthsKey);
}
