// list_rows.cpp: the column header of the Observing Lists tab and the drawing of one row: each
// row reads its entry from the list file through the row table when it is painted.
#include "tools/observing_lists_tab.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "catalog/constellations.h"
#include "catalog/object_names.h"
#include "shell/app_state.h"
#include "store/observing_lists.h"

namespace {

struct RowColumn {
  const char* title;
  int width;  // pixels
  int id;     // the column's id, which the sort goes by
};
constexpr RowColumn kColumns[] = {{"Object", 150, 3}, {"Con", 40, 5},   {"RA", 80, 8},      {"Dec", 80, 9},
                                  {"Mag", 50, 14},    {"Best", 60, 21}, {"Window", 110, 20}};

// "HH:MM" of a local hour, empty for none (-1).
void HourText(double hours, char* out, size_t size) {
  if (hours < 0) {
    out[0] = '\0';
    return;
  }
  char clock[32];
  FormatClockTime(clock, hours);
  std::snprintf(out, size, "%.5s", clock);
}

}  // namespace

void BuildListColumnHeader(HWND dialog) {
  HWND header = GetDlgItem(dialog, kObsColumnHeader);
  while (SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(header, HDM_DELETEITEM, 0, 0);
  int i = 0;
  for (const RowColumn& c : kColumns) {
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char*>(c.title);
    item.cxy = c.width;
    item.fmt = HDF_LEFT | HDF_STRING;
    appState->listColumnIds[i] = static_cast<int16_t>(c.id);
    SendMessageA(header, HDM_INSERTITEMA, i++, reinterpret_cast<LPARAM>(&item));
  }
  appState->listColumnCount = i;
}

void DrawListRow(const DRAWITEMSTRUCT* item) {
  if (item->itemID == static_cast<UINT>(-1)) return;
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  FillRect(dc, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int row = static_cast<int>(item->itemID);
  if (!appState->rowEntries || row < 0 || row >= appState->listRowCount) return;
  int32_t count = 0;
  FILE* list = OpenList(appState->currentList, &count);
  if (!list) return;
  ObjectRecord entry;
  const int ok = ReadListEntry(list, appState->rowEntries[row], count, &entry);
  std::fclose(list);
  if (!ok) return;

  char texts[7][kObjectNameSize] = {};
  FormatObjectName(&entry, texts[0], nullptr, nullptr, nullptr);
  if (entry.constellation < 89) GetConstellationAbbreviation(entry.constellation, texts[1]);
  FormatHourMinSec(texts[2], entry.apparentRa * 12.0 / 3.141592653589793);
  FormatDegMinSec(texts[3], entry.apparentDec * 180.0 / 3.141592653589793);
  if (entry.magnitude < 90.0f) std::snprintf(texts[4], sizeof texts[4], "%4.1f", entry.magnitude);
  HourText(entry.bestTime, texts[5], sizeof texts[5]);
  if (entry.windowStart >= 0 && entry.windowEnd >= 0) {
    char a[16], b[16];
    HourText(entry.windowStart, a, sizeof a);
    HourText(entry.windowEnd, b, sizeof b);
    std::snprintf(texts[6], sizeof texts[6], "%s - %s", a, b);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT cell = item->rcItem;
  int i = 0;
  for (const auto& c : kColumns) {
    cell.right = cell.left + c.width;
    RECT text = cell;
    text.left += 2;
    DrawTextA(dc, texts[i], -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    cell.left = cell.right;
    i++;
  }
}
