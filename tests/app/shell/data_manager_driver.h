// data_manager_driver.h: reading the Data Manager's status and waiting for its job, for tests
// that drive its pages in the running program.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "shell/app_state.h"
#include "shell/toolbar_commands.h"
#include "ui/table_control.h"

#include "shell/data_manager.h"

namespace shelltest {

inline std::string DataManagerStatus() {
  char text[256] = "";
  SendDlgItemMessageA(DataManager()->window, kDataManagerStatusId, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
}

// Waits until the job has ended (up to 30 s) and its end has been handled.
inline void WaitForDataJob() {
  Sleep(50);
  for (int i = 0; i < 3000 && DataManager() && DataManager()->busy; i++) Sleep(10);
  SendMessageA(DataManager()->window, WM_NULL, 0, 0);
}

// Opens the Data Manager by tool-bar command 909 when it is not open, then chooses page `tab`
// the way a click does.
inline void ShowDataManagerTab(int tab) {
  if (!DataManager()) SendMessageA(appState->tabDialog, WM_COMMAND, CmdDataManager, 0);
  if (!DataManager()) return;
  HWND tabs = GetDlgItem(DataManager()->window, kDataManagerTabId);
  SendMessageA(tabs, TCM_SETCURSEL, tab, 0);
  NMHDR hdr = {tabs, kDataManagerTabId, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(DataManager()->window, WM_NOTIFY, kDataManagerTabId, reinterpret_cast<LPARAM>(&hdr));
}

// The rows of a Table control, as shown.
inline std::vector<std::string> TableRows(HWND table) {
  std::vector<std::string> rows;
  const int n = static_cast<int>(SendDlgItemMessageA(table, kTableListId, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; i++) {
    char row[256] = "";
    if (SendMessageA(table, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof row))
      SendMessageA(table, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row));
    rows.emplace_back(row);
  }
  return rows;
}

}  // namespace shelltest
