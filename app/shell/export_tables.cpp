// export_tables.cpp: what the Data Manager's export pages do alike with their tables: the saved
// column widths and the pop-up menu of a right-click.
#include <windows.h>
#include <windowsx.h>

#include <cstring>

#include "shell/app_state.h"
#include "shell/export_pages.h"
#include "ui/table_control.h"
#include "ui/ui_seams.h"
#include "ui/window_messages.h"

// A zeroed or damaged block (count 0 or above 10) leaves the table's own widths in place.
void ApplyTableWidths(HWND table, const TableColumnWidths& w) {
  if (w.count > 0 && w.count <= 10)
    SendMessageA(table, MsgTableSetColumnWidths, w.count, reinterpret_cast<LPARAM>(w.widths));
}

int ReadTableWidths(HWND table, TableColumnWidths* out) {
  int count = static_cast<int>(SendMessageA(table, MsgTableGetColumnCount, 0, 0));
  const auto* widths = reinterpret_cast<const int16_t*>(SendMessageA(table, MsgTableGetColumnWidths, 0, 0));
  // Clamped to the ten slots of TableColumnWidths, so a table of 12 columns saves its first 10
  // widths.
  if (count > 10) count = 10;
  if (!widths || count <= 0) return 0;
  out->count = count;
  std::memcpy(out->widths, widths, count * sizeof(int16_t));
  return 1;
}

// Shows the first submenu of the resource, anchored at the click point, with the page as owner
// window.
void OpenPagePopup(HWND page, const char* menuName, LPARAM screenPoint) {
  HMENU menu = LoadMenuA(appInstance, menuName);
  if (!menu) return;
  uiSeams.trackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, GET_X_LPARAM(screenPoint),
                         GET_Y_LPARAM(screenPoint), page);
  DestroyMenu(menu);
}
