// Columns of the list views' headers: help ids and the column under the cursor, from the widths
// each tab keeps for its columns.
#include "shell/tool_helpers.h"

#include <commctrl.h>

#include "shell/app_state.h"

namespace {

constexpr int kMaxHeaderItems = 64;

// The position of the item containing x when the items have these widths in header order; -1
// outside them all.
int ItemAt(int x, const int32_t* widths, int count) {
  int left = 0;
  for (int i = 0; i < count; i++) {
    if (x >= left && x < left + widths[i]) return i;
    left += widths[i];
  }
  return -1;
}

int HeaderItemCount(HWND header) {
  const int n = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  return n < 0 ? 0 : n > kMaxHeaderItems ? kMaxHeaderItems : n;
}

template <size_t N>
int CopyWidths(const int16_t (&source)[N], int count, int32_t* widths) {
  const int n = count < static_cast<int>(N) ? count : static_cast<int>(N);
  for (int i = 0; i < n; i++) widths[i] = source[i];
  return n;
}

}  // namespace

int GetHeaderWidths(HWND header, int32_t* widths) {
  const int count = HeaderItemCount(header);
  for (int i = 0; i < count; i++) {
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    widths[i] = SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item)) ? item.cxy : 0;
  }
  return count;
}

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
      if (group < 0 || group >= 7) return -1;
      n = CopyWidths(appState->eventColumnWidths[group], count, widths);
      break;
    }
    // The ephemeris table's widths follow its request, which its own tab holds; its header
    // carries the same widths.
    case TabEphemerides: n = GetHeaderWidths(header, widths); break;
    default: return -1;
  }
  return ItemAt(cursor.x, widths, n);
}
