// list_box_mouse.cpp: the mouse in the rows of the observing-list view. Clicks in the check and
// log columns go to the tab as commands without moving the selection; a right click selects the
// row and asks the tab for its menu; the title of an entry's note follows the mouse as a tool tip;
// typed characters do not search the rows.
#include "tools/observing_lists_tab.h"

#include <commctrl.h>
#include <windowsx.h>

#include "shell/app_state.h"
#include "shell/tool_helpers.h"
#include "tools/list_commands.h"
#include "store/object_notes.h"
#include "ui/window_messages.h"

namespace {

WNDPROC g_listBoxProc;
HWND g_noteTip;
int g_lastMoveRow = -1;

// x limits of the icon, check and log columns from the header's first three items.
void ColumnEdges(HWND listBox, int* checkLeft, int* logLeft, int* logRight) {
  int32_t widths[64] = {};
  GetHeaderWidths(GetDlgItem(GetParent(listBox), kObsColumnHeader), widths);
  *checkLeft = widths[0];
  *logLeft = widths[0] + widths[1];
  *logRight = *logLeft + widths[2];
}

int RowAt(HWND listBox, int y) {
  const int height = static_cast<int>(SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0));
  const int top = static_cast<int>(SendMessageA(listBox, LB_GETTOPINDEX, 0, 0));
  return top + (height > 0 ? y / height : 0);
}

// A left click through this procedure, so that a point in the log column acts as a log click.
void Click(HWND listBox, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  SendMessageA(listBox, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(listBox, WM_LBUTTONUP, 0, at);
}

void FollowNoteTitle(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam) {
  if (appState->busy) return;
  const int row = RowAt(listBox, GET_Y_LPARAM(lParam));
  if (row == g_lastMoveRow) return;
  g_lastMoveRow = row;
  if (!g_noteTip) return;
  char title[kNoteTitleSize];
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.hwnd = listBox;
  tool.uId = reinterpret_cast<UINT_PTR>(listBox);
  if (row < appState->listRowCount && GetListRowNoteTitle(row, title)) {
    tool.lpszText = title;
    SendMessageA(g_noteTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(g_noteTip, TTM_ACTIVATE, TRUE, 0);
    MSG relay = {listBox, message, wParam, lParam, 0, {}};
    SendMessageA(g_noteTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
  } else {
    SendMessageA(g_noteTip, TTM_ACTIVATE, FALSE, 0);
  }
}

LRESULT CALLBACK ListBoxSubclassProc(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  int checkLeft = 0, logLeft = 0, logRight = 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      ColumnEdges(listBox, &checkLeft, &logLeft, &logRight);
      if (x >= checkLeft && x < logRight) {
        const WORD code = x < logLeft ? ListNotifyCheckClick : ListNotifyLogClick;
        SendMessageA(GetParent(listBox), WM_COMMAND, MAKEWPARAM(kObsListBox, code), RowAt(listBox, y));
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      ColumnEdges(listBox, &checkLeft, &logLeft, &logRight);
      if (x < logRight) return 0;
      break;
    case WM_RBUTTONDOWN: {
      ColumnEdges(listBox, &checkLeft, &logLeft, &logRight);
      // In the check column the row is selected by a click beside the columns that act on a click.
      const bool checkColumn = x >= checkLeft && x < logLeft;
      Click(listBox, checkColumn ? logRight + 10 : x, y);
      POINT p = {x, y};
      ClientToScreen(listBox, &p);
      SendMessageA(GetParent(listBox), MsgShowListMenu, checkColumn ? 0 : 1, MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_MOUSEMOVE: FollowNoteTitle(listBox, message, wParam, lParam); break;
    case WM_CHAR: return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_SPACE || wParam == VK_F1) return 0;
      break;
    case WM_KEYUP:
      if (DoListRowKey(GetParent(listBox), wParam)) return 0;
      break;
    case WM_DESTROY:
      if (g_noteTip) DestroyWindow(g_noteTip);
      g_noteTip = nullptr;
      SetWindowLongPtrA(listBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listBoxProc));
      break;
  }
  return CallWindowProcA(g_listBoxProc, listBox, message, wParam, lParam);
}

}  // namespace

void SubclassListBox(HWND dialog) {
  HWND listBox = GetDlgItem(dialog, kObsListBox);
  g_lastMoveRow = -1;
  g_noteTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, appInstance, nullptr);
  if (g_noteTip) {
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = listBox;
    tool.uId = reinterpret_cast<UINT_PTR>(listBox);
    tool.lpszText = const_cast<char*>("");
    SendMessageA(g_noteTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(g_noteTip, TTM_ACTIVATE, FALSE, 0);
  }
  g_listBoxProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(listBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListBoxSubclassProc)));
}
