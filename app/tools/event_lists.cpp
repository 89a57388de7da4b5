// event_lists.cpp: the events tab's two owner-drawn lists. The event list holds no text: each
// row is drawn from the set's record it stands for (the row table maps rows to records); the
// circumstance list draws the slots of the selected event in the columns of its kind, with the
// column widths kept per kind and the slot order by the clicked column stored in the record.
#include "tools/events_tab.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/event_search.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/tool_helpers.h"
#include "shell/toolbar_commands.h"
#include "store/settings_store.h"
#include "tools/event_charts.h"
#include "ui/window_messages.h"

namespace {

// Column count of each circumstance group 0 to 6, the group being the index GetCircumstanceGroup
// returns; a Vis column, when the group has one, comes after these and is not counted.
constexpr int kColumnCounts[7] = {7, 5, 3, 3, 7, 6, 5};
// Titles per group; rows shorter than seven are padded with null pointers, so only entries below
// kColumnCounts[group] may be read.
constexpr const char* kColumnTitles[7][7] = {
    {"Local Date/Time", "Description", "Object", "Object", "Sep", "Alt", "Dark %"},
    {"Local Date/Time", "Description", "Sep", "Alt", "Dark %"},
    {"Local Date/Time", "Description", "Object"},
    {"Local Date/Time", "Description", "Alt"},
    {"Local Date/Time", "Description", "R.A.", "Dec.", "ZHR", "Alt", "Dark %"},
    {"Local Date/Time", "Description", "Object", "Object", "Alt", "Dark %"},
    {"Local Date/Time", "Description", "Object", "Diameter", "Mag"},
};
// Per group and column, the text whose extent gives the column's default width (see ColumnWidth);
// indexed like kColumnTitles and likewise padded with nulls.
constexpr const char* kWidthSamples[7][7] = {
    {"XXXXXXXXXXX", "XXXXXXXXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX", "XX'XX'XX'", "XXXx", "XXX.Xx"},
    {"XXXXXXXXXXX", "XXXXXXXXXXXXXXXXXXX", "XX'XX'XX'", "XXXx", "XXX.Xx"},
    {"XXXXXXXXXXX", "XXXXXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXXXXX"},
    {"XXXXXXXXXXX", "XXXXXXXXXXXXXXXXXXX", "XXXx"},
    {"XXXXXXXXXXX", "XXXXXXXXXXXXXXXXX", "XXX:XX", "XXX:XX", "XXXx", "XXXx", "XXX.Xx"},
    {"XXXXXXXXXXX", "XXXXXXXXXXXX", "XXXXXXXXXXXX", "XXXXXXXXXX", "XXXx", "XXX.Xx"},
    {"XXXXXXXXXXX", "XXXXXXXXXXXXXXXX", "XXXXXXXXXXX", "Xxxxxxxx", "XX.X"},
};
// Sizes the Night column of the event list header, and, four pixels wider, the night cell of each
// drawn row.
constexpr const char* kNightSample = "XXXX Xxx XX ";

// Empties the header by deleting item 0 until none is left, then gives Night the sample's width
// and Event the rest of the header's client width, clamped at zero when the header is narrower
// than the sample.
void InsertEventListHeader(HWND dialog) {
  HWND header = GetDlgItem(dialog, kEventListHeader);
  while (SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(header, HDM_DELETEITEM, 0, 0);
  RECT r;
  GetClientRect(header, &r);
  const int night = WindowTextExtent(dialog, kNightSample).cx;
  InsertHeaderColumn(header, 0, "Night", night, HDF_LEFT);
  InsertHeaderColumn(header, 1, "Event", r.right - night > 0 ? r.right - night : 0, HDF_LEFT);
}

void SelectColours(HDC hdc, COLORREF text, COLORREF back) {
  SetTextColor(hdc, text);
  SetBkColor(hdc, back);
}

// A brush is made and freed for every fill; if it cannot be made, the row keeps its old
// background.
void FillRow(HDC hdc, const RECT& rect, COLORREF back) {
  HBRUSH brush = CreateSolidBrush(back);
  if (!brush) return;
  FillRect(hdc, &rect, brush);
  DeleteObject(brush);
}

// The cell is clipped to the row's right edge and skipped when nothing is left; DT_NOPREFIX keeps
// '&' literal and DT_END_ELLIPSIS shortens text too long for the cell.
void DrawCell(HDC hdc, const char* text, int left, int right, const RECT& row) {
  RECT cell = {left, row.top, right, row.bottom};
  if (cell.right > row.right) cell.right = row.right;
  if (cell.left >= cell.right) return;
  DrawTextA(hdc, text, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The event index of list row `row`; -1 without a row table.
int32_t EventOfRow(int row) {
  // A row at or past eventRowCount gives index 0 rather than -1.
  if (!appState->eventRows || row < 0) return -1;
  return row < appState->eventRowCount ? appState->eventRows[row] : 0;
}

// The automatic width of a column, stored for its group.
int ColumnWidth(HWND dialog, int group, int column) {
  // Held by reference, so a computed width is stored back and reused; any positive stored width,
  // including one dragged by the user, wins over the sample.
  int16_t& stored = appState->eventColumnWidths[group][column];
  if (stored > 0) return stored;
  int width;
  // Example: a sample 100 pixels wide gives lround(108.0) = 108; the column at index
  // kColumnCounts[group] is the Vis column, sized from "Vis", so an extent of 30 gives 40.
  if (column < kColumnCounts[group])
    width = static_cast<int>(std::lround(WindowTextExtent(dialog, kWidthSamples[group][column]).cx * 1.08));
  else
    width = WindowTextExtent(dialog, "Vis").cx * 4 / 3;
  stored = static_cast<int16_t>(width);
  return width;
}

// Rebuilds the circumstance header for the group; the Vis column, if any, goes at index n, so a
// seven-column group uses width slot 7.
void InsertCircumstanceColumns(HWND dialog, int group) {
  HWND header = GetDlgItem(dialog, kEventCircumstanceHeader);
  while (SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(header, HDM_DELETEITEM, 0, 0);
  const int n = kColumnCounts[group];
  for (int c = 0; c < n; c++)
    InsertHeaderColumn(header, c, kColumnTitles[group][c], ColumnWidth(dialog, group, c), HDF_CENTER);
  if (CircumstanceGroupHasVisibility(group))
    InsertHeaderColumn(header, n, "Vis", ColumnWidth(dialog, group, n), HDF_CENTER);
}

// Leaves no current event, so chart and slot commands do nothing until a row is selected again.
void ResetCircumstances(HWND dialog) {
  appState->currentEventIndex = -1;
  appState->currentEvent.slotCount = 0;
  SendDlgItemMessageA(dialog, kEventCircumstanceList, LB_RESETCONTENT, 0, 0);
}

// Which menu the last menu command came from, and how many chart types its "View Scope/Binocs"
// pop-up listed.
enum EventMenuSource : int { kMenuOfEventsLink = 0, kMenuOfEventList = 1, kMenuOfCircumstances = 2 };
// Written by ShowEventListMenu and read by HandleEventOutputCommand when the menu's command
// arrives, so a command acts on the list whose menu was shown last.
int menuSource = kMenuOfEventsLink;
// Filled by FillChartTypeMenu; command ids from kEventFirstChartType up to this count, exclusive,
// are taken as chart types.
int32_t chartTypeItems = 0;
constexpr int kChartTypePopup = 3;  // position of "View Scope/Binocs" in both pop-up menus

void ShowEventListMenu(HWND dialog, EventMenuSource source, POINT at) {
  // Indexed by EventMenuSource, so the order must match the enum.
  static constexpr const char* kMenus[] = {"EventMenu", "EventPopMenu", "CircumstancePopMenu"};
  HMENU menu = LoadMenuA(appInstance, kMenus[source]);
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  menuSource = source;
  // The "Events" link menu has no chart-type pop-up; only the two list pop-ups get one, at
  // kChartTypePopup.
  if (source == kMenuOfEventsLink) {
    // Nothing to print or copy from an empty list.
    if (SendDlgItemMessageA(dialog, kEventList, LB_GETCOUNT, 0, 0) <= 0)
      for (int i = GetMenuItemCount(popup) - 1; i >= 0; i--) EnableMenuItem(popup, i, MF_BYPOSITION | MF_GRAYED);
  } else {
    FillChartTypeMenu(popup, kEventFirstChartType, kChartTypePopup, &chartTypeItems);
    if (chartTypeItems == 0) EnableMenuItem(popup, kChartTypePopup, MF_BYPOSITION | MF_GRAYED);
  }
  if (source == kMenuOfCircumstances) {
    // The Current Events tab always says "Slew To".
    const bool pushTo = appState->currentTab == TabSpecialEvents && IsPushToTelescope();
    ModifyMenuA(popup, kEventSlewTo, MF_BYCOMMAND | MF_STRING, kEventSlewTo, pushTo ? "Push To" : "Slew To");
    EnableMenuItem(popup, kEventSlewTo, MF_BYCOMMAND | (IsTelescopeConnected() ? MF_ENABLED : MF_GRAYED));
  }
  // Without TPM_RETURNCMD the chosen item reaches the dialog as WM_COMMAND, handled later through
  // HandleEventListCommand; the menu is destroyed as soon as tracking ends.
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, dialog, nullptr);
  DestroyMenu(menu);
}

// The event of the event list's selected row made the current event (the circumstance list
// shows it); -1 when no row is selected, there is no row table or the record cannot be read.
int32_t SelectedEvent(HWND dialog, EventSetHeader* set) {
  // Loading the circumstances also refreshes appState->currentEvent, which the chart and print
  // code reads.
  const int row = static_cast<int>(SendDlgItemMessageA(dialog, kEventList, LB_GETCURSEL, 0, 0));
  if (!appState->eventRows || row < 0) return -1;
  const int32_t index = EventOfRow(row);
  if (index != appState->currentEventIndex) ShowEventCircumstances(dialog, set, index);
  // ShowEventCircumstances sets currentEventIndex only after a successful read, so a mismatch here
  // means the record could not be loaded.
  return index == appState->currentEventIndex ? index : -1;  // -1 when its record cannot be read
}

// The chart, print and copy commands of the menus: from the event list's pop-up menu for the
// selected event, from the circumstance list's for the selected circumstance, from the "Events"
// menu (print and copy) for every event. 1 when the id is one of them.
int HandleEventOutputCommand(HWND dialog, EventSetHeader* set, int id) {
  // Chart type 0 serves both the atlas and the printed chart, 1 and 2 are the two fixed views, and
  // user chart types start at 3.
  int chartType;
  switch (id) {
    case kEventViewAtlas:
    case kEventPrintChart: chartType = 0; break;
    case kEventViewOverheadSky: chartType = 1; break;
    case kEventViewNakedEye: chartType = 2; break;
    case kEventPrint:
    case kEventCopy: {
      int32_t event = -1;
      // From the event list's menu only the selected event is printed or copied; from the "Events"
      // link, event stays -1 for every event; from the circumstance menu nothing is done, though
      // the id is still claimed.
      if (menuSource == kMenuOfEventList) {
        event = SelectedEvent(dialog, set);
        if (event < 0) return 1;
      } else if (menuSource != kMenuOfEventsLink) {
        return 1;
      }
      if (id == kEventPrint)
        RunPrintEventsDialog(dialog, set, event);
      else
        CopyEvents(dialog, set, event);
      return 1;
    }
    default:
      if (id < kEventFirstChartType || id >= kEventFirstChartType + chartTypeItems) return 0;
      // Example: id 1602 is the third chart-type item and gives chart type 5.
      chartType = id - kEventFirstChartType + 3;
  }
  // Slot -1 asks for a chart of the whole event; the circumstance menu passes its selected slot,
  // and the link menu opens no chart.
  int slot = -1;
  if (menuSource == kMenuOfEventList) {
    if (SelectedEvent(dialog, set) < 0) return 1;
  } else if (menuSource == kMenuOfCircumstances) {
    slot = static_cast<int>(SendDlgItemMessageA(dialog, kEventCircumstanceList, LB_GETCURSEL, 0, 0));
    if (slot < 0) return 1;
  } else {
    return 1;
  }
  // PrintEventChart centres on the Moon whenever it is the body in front, while OpenEventChart
  // does so only when the other body is moving.
  if (id == kEventPrintChart)
    PrintEventChart(dialog, set, slot, chartType);
  else
    OpenEventChart(dialog, set, slot, chartType);
  return 1;
}
}  // namespace

// Phenomena are split by their first slot's code: 0 to 2 give group 2, 3 to 5 group 6, 100 and
// above group 4, and every other code, negative ones included, group 3; eclipses give 1, Galilean
// events 5, every other kind 0.
int GetCircumstanceGroup(const EventRecord* record) {
  switch (record->kind) {
    case kEventPhenomenon: {
      const int32_t code = record->slots[0].code;
      if (code >= 0 && code <= 2) return 2;
      if (code >= 3 && code <= 5) return 6;
      if (code >= 100) return 4;
      return 3;
    }
    case kEventSolarEclipse:
    case kEventLunarEclipse: return 1;
    case kEventGalilean: return 5;
    default: return 0;
  }
}

// Groups outside 0 to 6 have no columns, so title and sample lookups for them return an empty
// string.
int CircumstanceColumnCount(int group) { return group >= 0 && group < 7 ? kColumnCounts[group] : 0; }
const char* GetCircumstanceTitle(int group, int column) {
  return column >= 0 && column < CircumstanceColumnCount(group) ? kColumnTitles[group][column] : "";
}
const char* CircumstanceWidthSample(int group, int column) {
  return column >= 0 && column < CircumstanceColumnCount(group) ? kWidthSamples[group][column] : "";
}
int CircumstanceGroupHasVisibility(int group) { return group == 0 || group == 1 || group == 4 || group == 5; }

// The single "Local Date/Time" column takes the first two detail cells joined by a space, and the
// later cells move left by one; e.g. five cells "A","B","C","D","E" become four, "A
// B","C","D","E". One cell is returned as is, and none gives 0.
int FormatCircumstanceRow(const EventSetHeader* set, const EventRecord* record, int32_t slot, EventCells cells,
                          int* darkness, int* altitude) {
  const int n = FormatEventDetails(set, record, slot, cells, darkness, altitude);
  if (n < 2) return n > 0 ? 1 : 0;
  char joined[kEventTextCell];
  // The join is truncated to one cell's size by snprintf.
  std::snprintf(joined, sizeof joined, "%s %s", cells[0], cells[1]);
  std::memcpy(cells[0], joined, sizeof joined);
  for (int i = 1; i + 1 < n; i++) std::memcpy(cells[i], cells[i + 1], kEventTextCell);
  return n - 1;
}

void ShowEventsDisplayedCount() {
  char text[64] = "";
  // With no rows the status text is cleared.
  if (appState->eventRowCount > 0) std::snprintf(text, sizeof text, "%d Events Displayed", appState->eventRowCount);
  SetMainStatusText(text);
}

// Purges only the current-events set, saves the header, then fixes eventsTonight, which
// FormatEventTitle uses for each row's night.
void RefreshEventList(HWND dialog, EventSetHeader* set) {
  if (set == &appState->currentEventSet) PurgeCurrentEvents(set);
  SaveEventSetHeader(set);
  AstroTime& tonight = appState->eventsTonight;
  SetTimeToNow(&set->site, &tonight);
  // The same date with the local hour moved back 12; e.g. 15:00 becomes 03:00 of that date, and
  // JulianDayToTime recomputes the calendar fields from the result.
  SetTimeFromDate(&tonight, &set->site, tonight.month, tonight.day, tonight.year, tonight.localHours - 12.0,
                  kHoursAreLocal);
  JulianDayToTime(&set->site, &tonight);

  HWND list = GetDlgItem(dialog, kEventList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  ResetCircumstances(dialog);
  InsertEventListHeader(dialog);
  // The row table is rebuilt; an empty set or a failed allocation leaves none, so EventOfRow
  // returns -1 and no rows are added.
  delete[] appState->eventRows;
  appState->eventRows = nullptr;
  appState->eventRowCount = 0;
  if (set->count <= 0) return;
  appState->eventRows = new (std::nothrow) int32_t[set->count];
  if (!appState->eventRows) return;
  if (appState->eventsVisibleOnly) {
    FILE* file = OpenEventSetRecords(set);
    EventRecord record;
    int32_t r;
    // ReadNextVisibleEvent gives a 1-based record number and 0 or less at the end; the row count
    // is also capped at the table's size.
    while ((r = ReadNextVisibleEvent(file, set, &record)) > 0 && appState->eventRowCount < set->count)
      appState->eventRows[appState->eventRowCount++] = r - 1;
    if (file) std::fclose(file);
  } else {
    for (int32_t i = 0; i < set->count; i++) appState->eventRows[appState->eventRowCount++] = i;
  }
  // The owner-drawn list holds no strings: one empty item per row, drawn from the row table.
  for (int32_t i = 0; i < appState->eventRowCount; i++) SendMessageA(list, LB_ADDSTRING, 0, 0);
}

void DrawEventListItem(const DRAWITEMSTRUCT* item, const EventSetHeader* set) {
  // Nothing is drawn for an empty list (item -1) or for a focus-only change.
  if (item->itemID == static_cast<UINT>(-1) || item->itemAction == ODA_FOCUS) return;
  HWND dialog = GetParent(item->hwndItem);
  // The header columns are resized on every draw to the night width used for the row's second
  // cell.
  const int night = WindowTextExtent(dialog, kNightSample).cx + 4;
  HWND header = GetDlgItem(dialog, kEventListHeader);
  RECT hr;
  GetClientRect(header, &hr);
  HDITEMA hi = {};
  hi.mask = HDI_WIDTH;
  hi.cxy = night;
  SendMessageA(header, HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&hi));
  hi.cxy = hr.right - night > 0 ? hr.right - night : 0;
  SendMessageA(header, HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&hi));

  char title[kEventTitleSize];
  const int kind = FormatEventTitle(set, &appState->eventsTonight, EventOfRow(static_cast<int>(item->itemID)), title);
  // Kind 0 draws nothing, not even the background.
  if (kind == 0) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC hdc = item->hDC;
  COLORREF text, back;
  // Kinds 2 and 4 are drawn red and kind 3 blue, on grey when selected.
  if (kind == 2 || kind == 4 || kind == 3) {
    text = kind == 3 ? RGB(0, 0, 255) : RGB(255, 0, 0);
    back = selected ? RGB(190, 190, 190) : GetSysColor(COLOR_WINDOW);
    if (kind == 3 && appState->nightVision) {
      // In night vision kind 3 turns red from the highlight colour's red plus 64, capped; e.g. 200
      // gives 255.
      const int red = GetRValue(GetSysColor(COLOR_HIGHLIGHT)) + 64;
      text = RGB(red > 255 ? 255 : red, 0, 0);
      if (selected) back = GetSysColor(COLOR_HIGHLIGHT);
    }
  } else {
    text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  }
  const RECT& row = item->rcItem;
  FillRow(hdc, row, back);
  SelectColours(hdc, text, back);
  const int old = SetBkMode(hdc, TRANSPARENT);
  DrawCell(hdc, title, row.left + 4, row.right, row);
  // The title holds two cells: the night at its start, the event text one cell further on.
  DrawCell(hdc, title + kEventTextCell, row.left + night, row.right, row);
  SetBkMode(hdc, old);
}

// A failed read leaves the current event and the circumstance list as they were.
void ShowEventCircumstances(HWND dialog, EventSetHeader* set, int32_t index) {
  if (!appState->eventRows || index < 0) return;
  FILE* file = OpenEventSetRecords(set);
  EventRecord record;
  const int ok = ReadEventRecord(file, index, &record);
  if (file) std::fclose(file);
  if (!ok) return;
  appState->currentEvent = record;
  appState->currentEventIndex = index;
  appState->eventColumnGroup = GetCircumstanceGroup(&record);
  InsertCircumstanceColumns(dialog, appState->eventColumnGroup);
  // The record is written back at its index after becoming current.
  WriteEventRecord(set, &appState->currentEvent, index);
  RefillCircumstanceList(dialog);
}

void RefillCircumstanceList(HWND dialog) {
  HWND list = GetDlgItem(dialog, kEventCircumstanceList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  if (appState->currentEventIndex < 0) return;
  const int32_t n = UsedSlotCount(&appState->currentEvent);
  // One empty item per used slot; each item's id is its slot index in DrawCircumstanceItem.
  for (int32_t i = 0; i < n; i++) SendMessageA(list, LB_ADDSTRING, 0, 0);
}

void DrawCircumstanceItem(const DRAWITEMSTRUCT* item, const EventSetHeader* set) {
  if (item->itemID == static_cast<UINT>(-1) || item->itemAction == ODA_FOCUS) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC hdc = item->hDC;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const RECT& row = item->rcItem;
  FillRow(hdc, row, back);
  SelectColours(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), back);
  EventCells cells;
  int darkness = -1, altitude = -1;
  const int n = FormatCircumstanceRow(set, &appState->currentEvent, static_cast<int32_t>(item->itemID), cells,
                                      &darkness, &altitude);
  if (n == 0) return;
  const int left = DrawHeaderRowTexts(hdc, GetDlgItem(GetParent(item->hwndItem), kEventCircumstanceHeader), row,
                                      cells[0], sizeof cells[0], n);
  // The visibility square is as wide as the row is high, drawn 4 pixels right of the position
  // DrawHeaderRowTexts returns; a negative darkness means no square.
  if (CircumstanceGroupHasVisibility(appState->eventColumnGroup) && darkness >= 0) {
    const int side = row.bottom - row.top;
    DrawVisibilityCell(hdc, left + 4, row.top, left + 4 + side, row.bottom, darkness, altitude, 0);
  }
}

int HandleCircumstanceHeaderNotify(HWND dialog, const NMHDR* header) {
  if (header->idFrom != kEventCircumstanceHeader) return 0;
  const auto* nm = reinterpret_cast<const NMHEADERA*>(header);
  if (header->code == HDN_ENDTRACKA || header->code == HDN_ENDTRACKW) {
    const int group = appState->eventColumnGroup;
    // A dragged width is stored for the current group, within its 8 slots, and is used the next
    // time ColumnWidth builds that group's columns.
    if (group >= 0 && group < 7 && nm->iItem >= 0 && nm->iItem < 8 && nm->pitem && (nm->pitem->mask & HDI_WIDTH))
      appState->eventColumnWidths[group][nm->iItem] = static_cast<int16_t>(nm->pitem->cxy);
    InvalidateRect(GetDlgItem(dialog, kEventCircumstanceList), nullptr, TRUE);
    return 1;
  }
  if (header->code == HDN_ITEMCLICKA || header->code == HDN_ITEMCLICKW) {
    if (appState->currentEventIndex < 0) return 1;
    // The clicked column is kept in the record and saved to the set of the current tab, not to the
    // set passed to the dialog's handlers.
    appState->currentEvent.sortColumn = nm->iItem;
    auto* set = appState->currentTab == TabCurrentEvents ? &appState->currentEventSet : &appState->specialEventSet;
    WriteEventRecord(set, &appState->currentEvent, appState->currentEventIndex);
    RefillCircumstanceList(dialog);
    return 1;
  }
  return 0;
}

int MeasureEventListItem(HWND dialog) {
  // 91% of the height of "Xy", at least 1; HandleEventListCommand divides by it to find the row
  // under a right click.
  appState->listItemHeight = static_cast<int32_t>(std::lround(WindowTextExtent(dialog, "Xy").cy * 0.91));
  if (appState->listItemHeight < 1) appState->listItemHeight = 1;
  return appState->listItemHeight;
}

LRESULT CALLBACK EventListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  return RouteTabListMessage(list, message, wParam, lParam, appState->eventListProc);
}

int HandleEventListCommand(HWND dialog, EventSetHeader* set, int id, int code, LPARAM lParam) {
  if (id == kEventList && code == LBN_SELCHANGE) {
    const int row = static_cast<int>(SendDlgItemMessageA(dialog, kEventList, LB_GETCURSEL, 0, 0));
    ShowEventCircumstances(dialog, set, EventOfRow(row));
    return 1;
  }
  if ((id == kEventList || id == kEventCircumstanceList) && code == MsgShowListMenu) {
    HWND list = GetDlgItem(dialog, id);
    // The screen coordinates are taken as signed 16-bit values, so positions left of or above the
    // primary monitor stay negative.
    POINT p = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    POINT client = p;
    ScreenToClient(list, &client);
    const int height = appState->listItemHeight > 0 ? appState->listItemHeight : 1;
    // Example: top index 10, client y 45 and height 15 give row 13; a click below the last row
    // shows no menu, and the row clicked is not selected.
    const int row = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)) + client.y / height;
    if (row >= SendMessageA(list, LB_GETCOUNT, 0, 0)) return 1;
    ShowEventListMenu(dialog, id == kEventList ? kMenuOfEventList : kMenuOfCircumstances, p);
    return 1;
  }
  if (id == kEventMenuLink) {
    POINT p;
    GetCursorPos(&p);
    ShowEventListMenu(dialog, kMenuOfEventsLink, p);
    return 1;
  }
  if (HandleEventOutputCommand(dialog, set, id)) return 1;
  if (id == kEventObjectInfo || id == kEventLogEntry || id == kEventSlewTo) {
    const int slot = static_cast<int>(SendDlgItemMessageA(dialog, kEventCircumstanceList, LB_GETCURSEL, 0, 0));
    // The selected slot must be one of the current event's used slots; meteor showers take no log
    // entry and slewing needs a connected telescope.
    if (slot < 0 || slot >= UsedSlotCount(&appState->currentEvent)) return 1;
    if (id == kEventLogEntry && IsMeteorShowerEvent(&appState->currentEvent)) return 1;
    if (id == kEventSlewTo && !IsTelescopeConnected()) return 1;
    // This fills appState->currentObject and eventChartTime, which the three actions below use.
    LoadEventSlotObject(set, slot);
    if (id == kEventObjectInfo)
      OpenObjectInfo(dialog, &appState->currentObject, &set->site, &appState->eventChartTime);
    else if (id == kEventLogEntry)
      CreateLogEntry(dialog, &appState->currentObject, &set->site, &appState->eventChartTime);
    else
      SlewTelescopeToObject(&appState->currentObject);
    return 1;
  }
  if (id == kEventDeleteEntry || id == kEventDeleteSimilar || id == kEventDeleteAll) {
    if (id == kEventDeleteEntry) {
      const int row = static_cast<int>(SendDlgItemMessageA(dialog, kEventList, LB_GETCURSEL, 0, 0));
      const int32_t index = EventOfRow(row);
      // Nothing is deleted without a row table or a selected row.
      if (!appState->eventRows || row < 0 || index < 0) return 1;
      FILE* file = OpenEventSet(set);
      if (!file) return 1;
      DeleteEventRecord(file, set, index);
      std::fclose(file);
    } else if (id == kEventDeleteSimilar) {
      if (appState->currentEventIndex < 0 || !DeleteSimilarEvents(set, &appState->currentEvent)) return 1;
    } else {
      ClearEventSet(set);
    }
    // After any delete the current event is dropped and the whole list rebuilt; the displayed
    // count is shown on the Special Events tab only.
    appState->currentEventIndex = -1;
    RefreshEventList(dialog, set);
    if (appState->currentTab == TabSpecialEvents) ShowEventsDisplayedCount();
    return 1;
  }
  return 0;
}
