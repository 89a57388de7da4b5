// list_columns.cpp: the 35 columns of the observing-list view: which are shown, their default
// widths, the header built from them, and what the header does with a divider drag, a double
// click, a click and a right click ("CheckMenu", "AltDesDlg"), with the check-menu commands.
#include "tools/observing_lists_tab.h"

#include <commctrl.h>

#include <cstring>

#include "shell/app_state.h"
#include "shell/tool_helpers.h"
#include "tools/list_commands.h"
#include "ui/window_messages.h"

// The popup shown by TrackListMenuAtCursor goes through this variable, so assigning another
// callable changes how the menu is tracked; by default it calls TrackPopupMenu with no reserved
// value and no exclusion rectangle.
ListMenuTracker listMenuTracker = [](HMENU menu, UINT flags, int x, int y, HWND owner) {
  return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
};

namespace {

// Marks a column that IsListColumnShown always reports as shown, without reading
// listColumnSwitches.
constexpr int kAlways = -1;
// Bitmap resource ids: HeaderBitmap loads 6 for column 1 and 3 for column 2.
constexpr int kCheckHeaderBitmap = 6;
constexpr int kLogHeaderBitmap = 3;

// columnSwitch indexes appState->listColumnSwitches. A non-zero uranometriaBit shows the column
// only when that bit of the switch byte is set, so U2000 (bit 1) and Ur. 2 (bit 2) share one
// switch.
struct ListColumn {
  const char* title;
  int columnSwitch;  // kAlways, or the ListColumnSwitch
  int uranometriaBit;
};
// Indexed by column id. The order must match the '$'-separated samples in kWidthSamples, which
// MeasureListColumnWidths reads in the same id order.
constexpr ListColumn kColumns[kListColumnCount] = {
    {"", kAlways, 0},
    {"", kAlways, 0},
    {"", kAlways, 0},
    {"Primary ID", kSwitchPrimary, 0},
    {"Alternate ID", kSwitchAltDesignation, 0},
    {"Con", kSwitchConstellation, 0},
    {"RA 2000", kSwitchAstrometric, 0},
    {"Dec 2000", kSwitchAstrometric, 0},
    {"RA (Ap)", kSwitchApparent, 0},
    {"Dec (Ap)", kSwitchApparent, 0},
    {"Ecl lon", kSwitchEcliptical, 0},
    {"Ecl lat", kSwitchEcliptical, 0},
    {"Gal lon", kSwitchGalactic, 0},
    {"Gal lat", kSwitchGalactic, 0},
    {"Mag", kSwitchMagnitude, 0},
    {"Size", kSwitchSize, 0},
    {"SBr", kSwitchSurfaceBrightness, 0},
    {"Rise", kSwitchRiseTransitSet, 0},
    {"Transit", kSwitchRiseTransitSet, 0},
    {"Set", kSwitchRiseTransitSet, 0},
    {"Begin", kSwitchOptimum, 0},
    {"Optimum", kSwitchOptimum, 0},
    {"End", kSwitchOptimum, 0},
    {"Alt", kSwitchAltAz, 0},
    {"Az", kSwitchAltAz, 0},
    {"HA", kSwitchHourAngle, 0},
    {"X", kSwitchAirmass, 0},
    {"S.A.", kSwitchSkyAtlas, 0},
    {"Mill.", kSwitchMillennium, 0},
    {"U2000", kSwitchUranometria, 1},
    {"Ur. 2", kSwitchUranometria, 2},
    {"H-B", kSwitchHeraldBobroff, 0},
    {"No.", kSwitchUploadNumber, 0},
    {"Sep", kSwitchSeparation, 0},
    {"Vis", kSwitchVisibilityIcon, 0},
};

// The texts whose extent gives each column's default width; the degree sign is the 'o'.
constexpr const char* kWidthSamples =
    "X$X$X$XXXXXXXXXXXXX$XXXXXXXXXXXXX$XXXx$88h88m88.8s$+88o88'88$88h88m88.8s$+88o88'88$+888o88'88$+88o88'88$+888o88'"
    "88$+88o88'88$+88.8$88.8dx88.8d$+88.8$88:88p$88:88p$88:88p$88:88p$88:88p xx$88:88p$+88o88'$+888o88'$-88h88m$88.8$"
    "888X$III 8888$IXII 8888$888XX$B-88 C-88$8888$+888o88'$xXX$";

// Loaded on first use by HeaderBitmap and kept across header rebuilds until FreeListColumnBitmaps.
HBITMAP g_headerBitmaps[2];  // check (resource 6) and log (resource 3) header pictures

// Only columns 1 and 2 are valid, since column - 1 indexes the two-element array. A failed load
// leaves the slot null, so the next call tries again.
HBITMAP HeaderBitmap(int column) {
  HBITMAP& bitmap = g_headerBitmaps[column - 1];
  if (!bitmap)
    bitmap = static_cast<HBITMAP>(LoadImageA(appInstance,
                                             MAKEINTRESOURCEA(column == 1 ? kCheckHeaderBitmap : kLogHeaderBitmap),
                                             IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  return bitmap;
}

// All widths zero means nothing was measured or stored yet. A single non-zero width keeps every
// stored width as it is.
bool WidthsStored() {
  for (int16_t w : appState->listColumnWidths)
    if (w != 0) return true;
  return false;
}

// Posting defers the refresh until the current message handler has returned; lParam 1 is passed
// with kObsStartRefresh.
void RefreshAfterLayout(HWND dialog) { PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1); }

// Double click: the column takes up what the shown columns leave of the header's width, less one
// header height for the list's scroll bar.
void FillHeaderWidth(HWND dialog, HWND header, int column) {
  RECT r;
  GetClientRect(header, &r);
  int sum = 0;
  for (int id = 0; id < kListColumnCount; id++)
    if (IsListColumnShown(id)) sum += appState->listColumnWidths[id];
  // For example, a header 600 wide and 20 tall with shown widths summing to 500 gives slack 80, so
  // a column of 40 grows to 120. Slack can be negative, which shrinks the column.
  const int slack = (r.right - r.left) - sum - (r.bottom - r.top);
  // The column is left alone if its new width would be no more than one header height, e.g. slack
  // -30 on a 40-wide column gives 10 <= 20.
  if (appState->listColumnWidths[column] + slack <= r.bottom - r.top) return;
  appState->listColumnWidths[column] = static_cast<int16_t>(appState->listColumnWidths[column] + slack);
  BuildListColumnHeader(dialog);
  RefreshAfterLayout(dialog);
}

// The header position is mapped to a column id through listColumnIds. Column 1 opens the check
// menu with "Hide Checked" ticked from listViewFlag, and column 2 opens the log menu. Column 4
// refreshes only when its dialog returns 1 and auto refresh is on.
void HeaderRightClick(HWND dialog, HWND header) {
  const int position = GetHeaderColumnAtCursor(header);
  if (position < 0 || position >= appState->listColumnCount) return;
  const int column = appState->listColumnIds[position];
  if (column == 1) TrackListMenuAtCursor(dialog, "CheckMenu", kCheckHideChecked, appState->listViewFlag);
  if (column == 2) TrackListMenuAtCursor(dialog, "LogMenu");
  if (column == 4 && RunAltDesignationDialog(dialog) == 1 && appState->listAutoRefresh) RefreshAfterLayout(dialog);
}

// Checks (on) or clears every displayed row whose entry is logged (logged) or not.
void CheckRowsByLog(bool logged, int on) {
  for (int row = 0; row < appState->listRowCount; row++) {
    char texts[kListColumnTextCount][64];
    int checked = 0, darkness[2], altitude[2];
    // FormatListRow is called only for its kind flags; the texts, check, darkness and altitude it
    // fills are discarded. A kind of 0 skips the row.
    const int kind = FormatListRow(row, texts, &checked, darkness, altitude);
    if (kind == 0 || ((kind & kListRowLogged) != 0) != logged) continue;
    SetListEntryCheck(appState->rowEntries[row], on);
  }
}

}  // namespace

// Shows the first submenu of the named menu resource at the cursor. A checkId of 0 sets no check
// mark. With these flags TrackPopupMenu sends the chosen item to `dialog` as WM_COMMAND, and the
// loaded menu is destroyed once tracking returns.
void TrackListMenuAtCursor(HWND dialog, const char* name, int checkId, int checked) {
  HMENU menu = LoadMenuA(appInstance, name);
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  if (checkId) CheckMenuItem(popup, checkId, checked ? MF_CHECKED : MF_UNCHECKED);
  POINT p;
  GetCursorPos(&p);
  listMenuTracker(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, dialog);
  DestroyMenu(menu);
}

// Ids below 0 or above 36 are hidden. Ids from kListColumnCount up to 36 count as shown. A switch
// column is shown when its byte is non-zero, or, for a Uranometria column, when its bit is set.
int IsListColumnShown(int column) {
  if (column < 0 || column > 36) return 0;
  if (column >= kListColumnCount) return 1;
  const ListColumn& c = kColumns[column];
  if (c.columnSwitch == kAlways) return 1;
  const uint8_t value = appState->listColumnSwitches[c.columnSwitch];
  return c.uranometriaBit ? (value & c.uranometriaBit) != 0 : value != 0;
}

// An out-of-range id gets the same empty title as columns 0 to 2.
const char* ListColumnTitle(int column) {
  return column >= 0 && column < kListColumnCount ? kColumns[column].title : "";
}

// Each column's width is the extent of its sample in the header's font. Columns 0 and 1 are fixed
// at 18 and column 2 at 24, but their samples are still stepped over so the later ids stay
// aligned. The string needs one '$' per column.
int MeasureListColumnWidths(HWND header) {
  HDC dc = GetDC(header);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(header, WM_GETFONT, 0, 0)));
  const char* sample = kWidthSamples;
  for (int id = 0; id < kListColumnCount; id++) {
    const char* end = std::strchr(sample, '$');
    const int length = static_cast<int>(end - sample);
    SIZE extent = {};
    GetTextExtentPoint32A(dc, sample, length, &extent);
    appState->listColumnWidths[id] = static_cast<int16_t>(id < 2 ? 18 : id == 2 ? 24 : extent.cx);
    sample = end + 1;
  }
  SelectObject(dc, old);
  ReleaseDC(header, dc);
  return 1;
}

// Widths are measured only when none is stored. The header is emptied, then the shown columns are
// inserted in id order. listColumnIds[position] records the column id of each header position,
// which the notifications and the right click use to translate positions back to ids.
void BuildListColumnHeader(HWND dialog) {
  HWND header = GetDlgItem(dialog, kObsColumnHeader);
  if (!WidthsStored()) MeasureListColumnWidths(header);
  while (SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageA(header, HDM_DELETEITEM, 0, 0);
  int count = 0;
  for (int id = 0; id < kListColumnCount; id++) {
    if (!IsListColumnShown(id)) continue;
    HDITEMA item = {};
    item.mask = HDI_WIDTH | HDI_FORMAT;
    item.cxy = appState->listColumnWidths[id];
    item.fmt = HDF_CENTER;
    // Columns 1 and 2 carry pictures; every other column carries its title text.
    if (id == 1 || id == 2) {
      // "Hide Checked" shows the check column's header without its picture.
      if (id == 2 || !appState->listViewFlag) {
        item.mask |= HDI_BITMAP;
        item.fmt |= HDF_BITMAP;
        item.hbm = HeaderBitmap(id);
      }
    } else {
      item.mask |= HDI_TEXT;
      item.fmt |= HDF_STRING;
      item.pszText = const_cast<char*>(kColumns[id].title);
    }
    // An index past the current item count makes the header append the item, so the shown columns
    // keep id order.
    SendMessageA(header, HDM_INSERTITEMA, id, reinterpret_cast<LPARAM>(&item));
    appState->listColumnIds[count++] = static_cast<int16_t>(id);
  }
  appState->listColumnCount = count;
}

// Nulling each slot lets HeaderBitmap load the pictures again after they are freed.
void FreeListColumnBitmaps() {
  for (HBITMAP& b : g_headerBitmaps) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
}

// Both the ANSI and the wide notification codes are handled. onItem checks the header position
// against the shown column count. Returns 1 when the notification was taken, and clicks are
// ignored while appState->busy is set.
int HandleListHeaderNotify(HWND dialog, const NMHDR* notify, LRESULT* result) {
  *result = 0;
  if (notify->idFrom != kObsColumnHeader) return 0;
  const auto* n = reinterpret_cast<const NMHEADERA*>(notify);
  const bool onItem = n->iItem >= 0 && n->iItem < appState->listColumnCount;
  switch (notify->code) {
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
      if (onItem && n->pitem && (n->pitem->mask & HDI_WIDTH)) {
        // The dragged width is stored under the column id, not the header position, so it survives
        // rebuilds that change which columns are shown.
        appState->listColumnWidths[appState->listColumnIds[n->iItem]] = static_cast<int16_t>(n->pitem->cxy);
        RefreshAfterLayout(dialog);
      }
      return 1;
    case HDN_ITEMDBLCLICKA:
    case HDN_ITEMDBLCLICKW:
      if (onItem && !appState->busy) FillHeaderWidth(dialog, notify->hwndFrom, appState->listColumnIds[n->iItem]);
      return 1;
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW:
      if (onItem && !appState->busy) {
        ClickListColumn(appState->listColumnIds[n->iItem]);
        SetFocus(dialog);
      }
      return 1;
    case NM_RCLICK:
      // The right click ignores appState->busy for its result: *result becomes 1 and 1 is returned
      // even when busy skips the menu.
      if (!appState->busy) HeaderRightClick(dialog, notify->hwndFrom);
      *result = 1;
      return 1;
  }
  return 0;
}

// "Hide Checked" only flips listViewFlag, rebuilds the header (the check column then drops its
// picture) and refreshes. It needs no guard because it does not write the list file.
int DoListCheckCommand(HWND dialog, int command) {
  if (command == kCheckHideChecked) {
    appState->listViewFlag = !appState->listViewFlag;
    BuildListColumnHeader(dialog);
    RefreshAfterLayout(dialog);
    return 1;
  }
  // Commands outside kCheckNotLoggedClear..kCheckDisplayedSet, and 1474 inside that range, are
  // passed on by returning 0.
  if (command < kCheckNotLoggedClear || command > kCheckDisplayedSet || command == 1474) return 0;
  // The marks are written into the list file: not while a refresh rewrites it.
  if (!TakeListWriterGuard()) return 1;
  switch (command) {
    case kCheckAllSet: SetAllListChecks(1); break;
    case kCheckAllClear: SetAllListChecks(0); break;
    case kCheckDisplayedSet: SetDisplayedListChecks(1); break;
    case kCheckDisplayedClear: SetDisplayedListChecks(0); break;
    case kCheckLoggedSet: CheckRowsByLog(true, 1); break;
    case kCheckLoggedClear: CheckRowsByLog(true, 0); break;
    case kCheckNotLoggedSet: CheckRowsByLog(false, 1); break;
    case kCheckNotLoggedClear: CheckRowsByLog(false, 0); break;
  }
  ReleaseListWriterGuard();
  // With "Hide Checked" on, the new marks change which rows are displayed, so a full refresh runs.
  // Otherwise repainting the list box is enough to redraw the marks.
  if (appState->listViewFlag)
    RefreshAfterLayout(dialog);
  else
    InvalidateRect(GetDlgItem(dialog, kObsListBox), nullptr, TRUE);
  return 1;
}
