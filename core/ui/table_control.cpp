// table_control.cpp: the "Table" control: header rebuilds, row drawing, check toggles and the
// clicks of its list box.
#include "ui/table_control.h"

#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <new>

#include "chart/app_palette.h"
#include "chart/bitmaps.h"
#include "ui/gdi_objects.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

// Width of the check column; it is also the hit-test width for check clicks.
constexpr int kCheckWidth = 15;
// Resource id of the tick bitmap. When the bitmap fails to load, a drawn tick is used instead.
constexpr int kCheckBitmap = 2222;
constexpr int kTitleChars = 511;

// Per-table state. It is allocated on WM_CREATE, its pointer is kept in the window's extra bytes
// at offset 0, and it is freed on WM_DESTROY. widths[0] is the check column when checks exist.
// checks holds checkCount entries indexed by data index. order is the caller's row map set with
// the sort callback.
struct TableState {
  HWND list, header;
  HINSTANCE instance;
  int32_t columns;
  int16_t widths[kTableMaxColumns];
  uint8_t* checks;
  int32_t checkCount;
  uint8_t readOnlyChecks;
  // rowHeight comes from WM_MEASUREITEM and serves hit testing; itemHeight is taken from each
  // drawn row and sizes the repaint after a check toggle.
  int32_t rowHeight;
  int32_t itemHeight;
  HBITMAP checkMark;
  TableSortFunction sort;
  uint8_t sortable;
  uint8_t sortColumn;
  int32_t* order;
  int32_t sorted;
  // The list box's original procedure, chained to by ListProc and restored on destroy.
  WNDPROC listProc;
};

TableState* State(HWND table) { return reinterpret_cast<TableState*>(GetWindowLongPtrA(table, 0)); }

int ListClientWidth(const TableState* s) {
  RECT r;
  GetClientRect(s->list, &r);
  // The client rect's left is 0, so right is the width.
  return r.right;
}

// The data index of list row `row`.
int DataIndex(const TableState* s, int row) {
  // When the list sorts itself or a custom order is active, rows stop matching data, so the item
  // data must hold the index.
  if (s->sorted || (s->sortColumn && s->order)) return (int)SendMessageA(s->list, LB_GETITEMDATA, row, 0);
  return row;
}

void RebuildHeader(HWND table, TableState* s, const char* text, int width) {
  // A nonzero width resets every column before the check column is forced back to 15.
  if (width)
    for (int16_t& w : s->widths) w = (int16_t)width;
  if (s->checks) s->widths[0] = kCheckWidth;
  // Item 0 is deleted repeatedly until the header reports failure, which empties it.
  while (SendMessageA(s->header, HDM_DELETEITEM, 0, 0)) {}
  char titles[kTitleChars + 1];
  // Titles come from the argument or, when it is null or empty, from the window text, cut to 511
  // characters and split at tabs.
  if (text && *text)
    lstrcpynA(titles, text, sizeof titles);
  else
    GetWindowTextA(table, titles, sizeof titles);
  RECT headerRect;
  GetClientRect(s->header, &headerRect);
  int column = 0;
  HDITEMA item = {};
  item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  if (s->checks) {
    item.cxy = kCheckWidth;
    item.pszText = const_cast<char*>(" ");
    item.fmt = HDF_CENTER | HDF_STRING;
    SendMessageA(s->header, HDM_INSERTITEMA, column++, (LPARAM)&item);
  }
  char* title = titles;
  while (*title && column < kTableMaxColumns) {
    char* end = std::strchr(title, '\t');
    if (end) *end = '\0';
    // A zero width makes the column span the whole header.
    item.cxy = s->widths[column] ? s->widths[column] : headerRect.right;
    item.pszText = title;
    item.fmt = HDF_LEFT | HDF_STRING;
    SendMessageA(s->header, HDM_INSERTITEMA, column++, (LPARAM)&item);
    if (!end) break;
    title = end + 1;
  }
  s->columns = column;
}

void EvenWidths(HWND table, TableState* s, const char* text) {
  RebuildHeader(table, s, text, 0);
  // The first rebuild counts the columns and the second shares the list width among them. A
  // 415-pixel list with checks and 5 columns gives (415 - 15) / 4 = 100.
  int width = 32;
  if (s->checks && s->columns > 1)
    width = (ListClientWidth(s) - kCheckWidth) / (s->columns - 1);
  else if (!s->checks && s->columns > 0)
    width = ListClientWidth(s) / s->columns;
  RebuildHeader(table, s, text, width);
}

void DrawRow(HWND table, TableState* s, const DRAWITEMSTRUCT* d) {
  // Focus-only redraws and the empty-list item (id -1) draw nothing.
  if (d->itemAction == ODA_FOCUS || (int)d->itemID < 0) return;
  s->itemHeight = d->rcItem.bottom - d->rcItem.top;
  int stringIndex = (int)d->itemID;
  // With a custom order, the row shows the string the order array names.
  if (s->sortColumn && s->order) stringIndex = s->order[d->itemID];
  char text[512] = "";
  const LRESULT length = SendMessageA(s->list, LB_GETTEXTLEN, stringIndex, 0);
  // Text that would not fit 512 bytes with its terminator leaves the row blank.
  if (length >= 0 && length < (LRESULT)sizeof text) SendMessageA(s->list, LB_GETTEXT, stringIndex, (LPARAM)text);
  const int data = DataIndex(s, (int)d->itemID);
  const bool selected = d->itemState & ODS_SELECTED;
  HDC dc = d->hDC;
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  FillRect(dc, &d->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  int x = d->rcItem.left;
  if (s->checks) {
    // The data index is bounds-checked against checkCount before the check array is read.
    if (data >= 0 && data < s->checkCount && s->checks[data]) {
      if (s->checkMark) {
        // Pure green in the bitmap is drawn as transparent.
        DrawTransparentBitmap(dc, x + 2, d->rcItem.top, GetBitmapWidth(s->checkMark), GetBitmapHeight(s->checkMark),
                              s->checkMark, 0, 0, RGB(0, 255, 0), GetAppPalette());
      } else {  // no check-mark picture in this module: a drawn tick
        ScopedPen pen(CreatePen(PS_SOLID, 2, GetTextColor(dc)));
        SelectGuard use(dc, pen.get());
        const int mid = (d->rcItem.top + d->rcItem.bottom) / 2;
        MoveToEx(dc, x + 3, mid, nullptr);
        LineTo(dc, x + 6, mid + 3);
        LineTo(dc, x + 12, mid - 4);
      }
    }
    x += s->widths[0];
  }
  x += 4;
  SetBkMode(dc, TRANSPARENT);
  int column = s->checks ? 1 : 0;
  // Each tab-separated cell starts at the running sum of the column widths, for at most
  // kTableMaxColumns cells.
  for (char* cell = text; column < kTableMaxColumns; column++) {
    char* end = std::strchr(cell, '\t');
    const int n = end ? (int)(end - cell) : lstrlenA(cell);
    TextOutA(dc, x, d->rcItem.top, cell, n);
    x += s->widths[column];
    if (!end) break;
    cell = end + 1;
  }
}

// Which list row lies under client y of the list box.
int RowAt(const TableState* s, int y) {
  const int height = s->rowHeight > 0 ? s->rowHeight : 1;
  // Example: rowHeight 14, top index 10 and y = 45 give row 13. The result can pass the last row.
  // A zero height is treated as 1.
  return (int)SendMessageA(s->list, LB_GETTOPINDEX, 0, 0) + y / height;
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND table = GetParent(list);
  TableState* s = State(table);
  if (!s) return DefWindowProcA(list, message, wParam, lParam);
  const int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      // A click in the check column becomes a check-click command to the table carrying the row.
      // Returning without chaining leaves the selection unchanged.
      if (s->checks && !s->readOnlyChecks && x < s->widths[0]) {
        SendMessageA(table, WM_COMMAND, MAKEWPARAM(kTableListId, ListNotifyCheckClick), RowAt(s, y));
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      // The parent gets the data index and the original client coordinates.
      SendMessageA(GetParent(table), MsgTableRowDoubleClick, DataIndex(s, RowAt(s, y)), lParam);
      return 0;
    case WM_RBUTTONDOWN: {
      // The data index is read before the simulated click selects the row; the menu position is
      // then sent in screen coordinates.
      const int data = DataIndex(s, RowAt(s, y));
      SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
      SendMessageA(list, WM_LBUTTONUP, 0, lParam);
      POINT screen = {x, y};
      ClientToScreen(list, &screen);
      SendMessageA(GetParent(table), MsgTableRowRightClick, data, MAKELPARAM(screen.x, screen.y));
      return 0;
    }
    default: break;
  }
  return CallWindowProcA(s->listProc, list, message, wParam, lParam);
}

LRESULT CALLBACK TableProc(HWND table, UINT message, WPARAM wParam, LPARAM lParam) {
  TableState* s = State(table);
  switch (message) {
    case WM_CREATE: {
      const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // nothrow allocation; returning -1 makes window creation fail.
      s = new (std::nothrow) TableState{};
      if (!s) return -1;
      SetWindowLongPtrA(table, 0, (LONG_PTR)s);
      s->instance = cs->hInstance;
      s->readOnlyChecks = (cs->style & kTableReadOnlyChecks) != 0;
      s->sorted = (cs->style & LBS_SORT) != 0;
      s->checkMark = LoadBitmapA(cs->hInstance, MAKEINTRESOURCEA(kCheckBitmap));
      RECT r;
      GetClientRect(table, &r);
      HFONT font = (HFONT)SendMessageA(GetParent(table), WM_GETFONT, 0, 0);
      // The list box inherits the table's low 16 style bits, so list box flags such as LBS_SORT
      // given to the table reach it.
      s->header = CreateWindowExA(WS_EX_CLIENTEDGE, WC_HEADERA, "", WS_CHILD | WS_BORDER | WS_VISIBLE, 0, 0, r.right,
                                  23, table, (HMENU)(INT_PTR)kTableHeaderId, cs->hInstance, nullptr);
      s->list =
          CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                              LBS_HASSTRINGS | (cs->style & 0xFFFF),
                          0, 19, r.right, r.bottom - 19, table, (HMENU)(INT_PTR)kTableListId, cs->hInstance, nullptr);
      if (!s->header || !s->list) return -1;
      SendMessageA(s->header, WM_SETFONT, (WPARAM)font, 0);
      SendMessageA(s->list, WM_SETFONT, (WPARAM)font, 0);
      // Subclasses the list; the previous procedure is kept for chaining and for restoring.
      s->listProc = (WNDPROC)SetWindowLongPtrA(s->list, GWLP_WNDPROC, (LONG_PTR)ListProc);
      return 0;
    }
    case WM_DESTROY:
      if (s) {
        // The original procedure goes back first, so ListProc never sees freed state; the stored
        // pointer is cleared afterwards.
        if (s->list) SetWindowLongPtrA(s->list, GWLP_WNDPROC, (LONG_PTR)s->listProc);
        if (s->checkMark) DeleteObject(s->checkMark);
        delete[] s->checks;
        delete s;
        SetWindowLongPtrA(table, 0, 0);
      }
      break;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(table, message, wParam, lParam);
      // New window text rebuilds the headers with even widths.
      if (s) EvenWidths(table, s, reinterpret_cast<const char*>(lParam));
      return result;
    }
    case WM_SETFOCUS:
      if (s) SetFocus(s->list);
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      HDC dc = GetDC(table);
      HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(GetParent(table), WM_GETFONT, 0, 0));
      TEXTMETRICA tm;
      GetTextMetricsA(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(table, dc);
      // Rows are 91% of the parent font's height: tmHeight 16 gives lround(14.56) = 15.
      const int height = (int)std::lround(tm.tmHeight * 0.91);
      if (s) s->rowHeight = height;
      m->itemHeight = (UINT)height;
      return TRUE;
    }
    case WM_DRAWITEM:
      if (s) DrawRow(table, s, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (!s) break;
      if (LOWORD(wParam) == kTableListId && HIWORD(wParam) == ListNotifyCheckClick) {
        const int row = (int)lParam;
        const int data = DataIndex(s, row);
        if (data < 0 || data >= s->checkCount) return 0;
        // Flips the check, tells the parent the data index and new state in one LPARAM, and
        // repaints only that row's strip.
        s->checks[data] = !s->checks[data];
        SendMessageA(GetParent(table), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(table), ListNotifyCheckClick),
                     MAKELPARAM(data, s->checks[data]));
        const int top = (int)SendMessageA(s->list, LB_GETTOPINDEX, 0, 0);
        RECT r;
        GetClientRect(s->list, &r);
        r.top = (row - top) * s->itemHeight;
        r.bottom = r.top + s->itemHeight;
        InvalidateRect(s->list, &r, FALSE);
        return 0;
      }
      if (LOWORD(wParam) == kTableListId && HIWORD(wParam) == LBN_SELCHANGE) {
        // The selection change is forwarded under the table's own control id.
        SendMessageA(GetParent(table), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(table), LBN_SELCHANGE), (LPARAM)s->list);
        return 0;
      }
      return 0;
    case WM_NOTIFY: {
      const NMHEADERA* n = reinterpret_cast<const NMHEADERA*>(lParam);
      if (!s || n->hdr.hwndFrom != s->header) break;
      if (n->hdr.code == HDN_ENDTRACKA || n->hdr.code == HDN_ENDTRACKW) {
        // A finished drag stores the header item's new width, then the list redraws with it.
        if (n->iItem >= 0 && n->iItem < kTableMaxColumns && n->pitem && (n->pitem->mask & HDI_WIDTH))
          s->widths[n->iItem] = (int16_t)n->pitem->cxy;
        InvalidateRect(s->list, nullptr, TRUE);
      } else if ((n->hdr.code == HDN_ITEMCLICKA || n->hdr.code == HDN_ITEMCLICKW) && s->sortable) {
        // The callback reorders the caller's order array for the current row count. Column 0 sets
        // sortColumn to 0, which turns the order off in DataIndex and DrawRow.
        s->sortColumn = (uint8_t)n->iItem;
        s->sort(s->order, (int32_t)SendMessageA(s->list, LB_GETCOUNT, 0, 0), n->iItem);
        InvalidateRect(s->list, nullptr, TRUE);
      }
      return 0;
    }
    case MsgTableSetColumnWidths:
      if (!s) break;
      // The count is clamped to kTableMaxColumns; lParam must point to that many widths.
      s->columns = (int32_t)(wParam < kTableMaxColumns ? wParam : kTableMaxColumns);
      std::memcpy(s->widths, reinterpret_cast<const int16_t*>(lParam), sizeof(int16_t) * s->columns);
      // The empty text makes the rebuild take its titles from the window text.
      RebuildHeader(table, s, "", 0);
      return 0;
    case MsgTableAddCheckColumn: {
      if (!s) break;
      const bool had = s->checks != nullptr;
      // At least one byte is allocated even for zero rows. Every entry starts at lParam's low
      // byte, and a count of 0 lets no row toggle.
      uint8_t* checks = new (std::nothrow) uint8_t[wParam ? wParam : 1];
      if (!checks) return 0;
      std::memset(checks, (int)lParam, wParam ? wParam : 1);
      delete[] s->checks;
      s->checks = checks;
      s->checkCount = (int32_t)wParam;
      // Only the first check column spreads the width left after it over the columns: 400 spare
      // pixels over 4 columns gives 100.
      if (!had) {
        const int width = s->columns ? (ListClientWidth(s) - kCheckWidth) / s->columns : 32;
        for (int16_t& w : s->widths) w = (int16_t)width;
      }
      RebuildHeader(table, s, "", 0);
      return 0;
    }
    // Returns pointers into the state, valid until the table is destroyed.
    case MsgTableGetChecks: return s ? (LRESULT)s->checks : 0;
    case MsgTableGetCheckCount: return s && s->checks ? s->checkCount : 0;
    case MsgTableGetColumnWidths: return s ? (LRESULT)s->widths : 0;
    case MsgTableGetColumnCount: return s ? s->columns : 0;
    case MsgTableSetSortCallback:
      // Both the order array and the callback are required; installing them resets the sort column
      // to 0.
      if (s && wParam && lParam) {
        s->order = reinterpret_cast<int32_t*>(wParam);
        s->sort = reinterpret_cast<TableSortFunction>(lParam);
        s->sortable = 1;
        s->sortColumn = 0;
      }
      return 0;
    // These list messages pass straight to the inner list box; with no state they return 0 or
    // LB_ERR.
    case LB_RESETCONTENT: return s ? SendMessageA(s->list, LB_RESETCONTENT, 0, 0) : 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA: return s ? SendMessageA(s->list, message, wParam, lParam) : LB_ERR;
    default: break;
  }
  return DefWindowProcA(table, message, wParam, lParam);
}

}  // namespace

ATOM RegisterTableClass(HINSTANCE instance) {
  // The state block's pointer takes a pointer's width of extra bytes.
  return RegisterControlClass(
      instance, {"Table", CS_VREDRAW | CS_HREDRAW | CS_OWNDC, sizeof(LONG_PTR), nullptr, IDC_ARROW, COLOR_WINDOWTEXT},
      TableProc);
}
