// data_manager_driver.h: reading the Data Manager's status and waiting for its job, for tests
// that drive its pages in the running program.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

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

}  // namespace shelltest
