// Columns of the list views' headers: help ids and the column under the cursor, from the widths
// each tab keeps for its columns.
#include "shell/tool_helpers.h"

#include <commctrl.h>

#include <cstring>

#include "shell/app_state.h"
#include "ui/window_messages.h"

namespace {

// The cap on header items read or copied here; HeaderItemCount clamps to it, so the 64-entry width
// arrays in this file cannot be overrun.
constexpr int kMaxHeaderItems = 64;

// The position of the item containing x when the items have these widths in header order; -1
// outside them all.
int ItemAt(int x, const int32_t* widths, int count) {
  // Sums widths left to right, and item i covers [left, left + width). With widths 50, 80, 40: x
  // 30 gives 0, x 100 gives 1, x 170 lies past the end and gives -1. A negative x also gives -1,
  // and a zero-width item never matches.
  int left = 0;
  for (int i = 0; i < count; i++) {
    if (x >= left && x < left + widths[i]) return i;
    left += widths[i];
  }
  return -1;
}

int HeaderItemCount(HWND header) {
  // HDM_GETITEMCOUNT gives -1 on failure; the clamp turns that into 0 and any count above 64 into
  // 64.
  const int n = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  return n < 0 ? 0 : n > kMaxHeaderItems ? kMaxHeaderItems : n;
}

template <size_t N>
int CopyWidths(const int16_t (&source)[N], int count, int32_t* widths) {
  // Copies the smaller of the header's item count and the stored array's length N. A header with
  // more items than stored widths therefore has its extra columns report -1 from ItemAt.
  const int n = count < static_cast<int>(N) ? count : static_cast<int>(N);
  for (int i = 0; i < n; i++) widths[i] = source[i];
  return n;
}

}  // namespace

// widths needs room for up to kMaxHeaderItems entries. An item the header fails to return counts
// as width 0, which ItemAt never matches.
int GetHeaderWidths(HWND header, int32_t* widths) {
  const int count = HeaderItemCount(header);
  for (int i = 0; i < count; i++) {
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    widths[i] = SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item)) ? item.cxy : 0;
  }
  return count;
}

// x is in header client coordinates and the third argument is ignored. Widths come from the stored
// listColumnWidths, not from the header. Position 2 gives help id 370; outside every column, or on
// another tab, it gives 0.
int GetListHeaderHelpId(HWND header, int x, int) {
  if (appState->currentTab != TabObservingLists) return 0;
  int32_t widths[kMaxHeaderItems];
  const int n = CopyWidths(appState->listColumnWidths, HeaderItemCount(header), widths);
  const int position = ItemAt(x, widths, n);
  return position < 0 ? 0 : 350 + 10 * position;
}

int GetHeaderColumnAtCursor(HWND header) {
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(header, &cursor);
  const int count = HeaderItemCount(header);
  int32_t widths[kMaxHeaderItems];
  int n = 0;
  switch (appState->currentTab) {
    case TabObservingLists:
    case TabRealTime: n = CopyWidths(appState->listColumnWidths, count, widths); break;
    case TabSpecialEvents: {
      const int group = appState->eventColumnGroup;
      // eventColumnWidths is indexed by group, and only groups 0..6 are accepted; any other group
      // has no column under the cursor.
      if (group < 0 || group >= 7) return -1;
      n = CopyWidths(appState->eventColumnWidths[group], count, widths);
      break;
    }
    // The ephemeris table's widths follow its request, which its own tab holds; its header
    // carries the same widths.
    case TabEphemerides: n = GetHeaderWidths(header, widths); break;
    // Any tab not handled above, such as Current Events, has no column.
    default: return -1;
  }
  return ItemAt(cursor.x, widths, n);
}

// Selects the font that WM_GETFONT returns into the window's DC and puts the previous object back
// before releasing it. text must be null-terminated, and the result stays {0, 0} when no DC is
// available.
SIZE WindowTextExtent(HWND window, const char* text) {
  SIZE size = {0, 0};
  HDC hdc = GetDC(window);
  if (!hdc) return size;
  HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)));
  GetTextExtentPoint32A(hdc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(hdc, old);
  ReleaseDC(window, hdc);
  return size;
}

void InsertHeaderColumn(HWND header, int index, const char* text, int width, int format) {
  HDITEMA item = {};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  item.pszText = const_cast<char*>(text);
  item.cxy = width;
  item.fmt = HDF_STRING | format;
  SendMessageA(header, HDM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
}

// texts holds fixed slots stride bytes apart, and column c draws texts + c * stride. Each cell is
// shifted right by kInset and clipped at row.right. With row.left 0 and widths 60, 90, the cells
// are [4, 64) and [64, 154) and the return is 150. The background mode is restored afterwards.
int DrawHeaderRowTexts(HDC hdc, HWND header, const RECT& row, const char* texts, size_t stride, int count) {
  constexpr int kInset = 4;
  int32_t widths[kMaxHeaderItems] = {};
  const int columns = GetHeaderWidths(header, widths);
  const int old = SetBkMode(hdc, TRANSPARENT);
  int left = row.left;
  for (int c = 0; c < count && c < columns; c++) {
    RECT cell = {left + kInset, row.top, left + widths[c] + kInset, row.bottom};
    if (cell.right > row.right) cell.right = row.right;
    if (cell.left < cell.right)
      DrawTextA(hdc, texts + c * stride, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    left += widths[c];
  }
  SetBkMode(hdc, old);
  return left;
}

// Swallows the Delete key. A right press is replayed as a left click so the item under the cursor
// gets selected. The parent then receives WM_COMMAND with MsgShowListMenu as the notify code and
// the screen point in lParam; the int16_t casts keep negative client coordinates negative.
LRESULT RouteTabListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC previous) {
  if (message == WM_KEYDOWN && wParam == VK_DELETE) return 0;
  if (message == WM_RBUTTONDOWN) {
    CallWindowProcA(previous, list, WM_LBUTTONDOWN, wParam, lParam);
    CallWindowProcA(previous, list, WM_LBUTTONUP, wParam, lParam);
    POINT p = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    ClientToScreen(list, &p);
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), MsgShowListMenu), MAKELPARAM(p.x, p.y));
    return 0;
  }
  return CallWindowProcA(previous, list, message, wParam, lParam);
}
