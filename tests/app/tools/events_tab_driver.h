// events_tab_driver.h: driving the events tabs of the running program with messages: the status
// line, check boxes, the main tab control and a test site (texts and commands: modal_driver.h).
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/toolbar_commands.h"
#include "store/settings_store.h"
#include "tools/events_tab.h"
#include "modal_driver.h"
#include "shell_harness.h"

namespace shelltest {

constexpr double kEventTestDeg = 3.141592653589793 / 180.0;
constexpr int kMainTabs = 104;

inline std::string StatusText() {
  char text[160] = "";
  SendDlgItemMessageA(mainWindow, kMainStatusBarId, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
}
inline void Check(HWND dialog, int id, bool on) {
  SendDlgItemMessageA(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  Command(dialog, id);
}
inline void ClickTab(const RunningShell& shell, int index) {
  HWND tabs = shell.Item(kMainTabs);
  SendMessageA(tabs, TCM_SETCURSEL, index, 0);
  NMHDR header = {tabs, static_cast<UINT_PTR>(kMainTabs), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(shell.window, WM_NOTIFY, kMainTabs, reinterpret_cast<LPARAM>(&header));
}
// A site at 40 N 75 W, zone -5, without daylight saving.
inline ObserverSite FortyNorthSite(const char* name) {
  ObserverSite site;
  InitObserverSite(&site, 75 * kEventTestDeg, 40 * kEventTestDeg, 0.0, 6.0, -5.0, name);
  return site;
}

// Key 11 names the Special Events tab's site, as a user left it.
inline void StoreSpecialEventsSite(const ObserverSite& site) {
  ASSERT_TRUE(CreateSettingsStore() || HasSettingsStore());
  std::vector<uint8_t> blob(kEventTabSettingsSize, 0);
  std::memcpy(blob.data() + 2, &site, sizeof site);
  ASSERT_TRUE(WriteSettingsBlob(blob.data(), kEventTabSettingsSize, kSpecialEventsKey));
}

// The commands of the tab's tool bar in order, 0 for a separator.
inline std::vector<int> ToolbarCommands(HWND dialog) {
  HWND bar = GetDlgItem(dialog, kToolBarId);
  std::vector<int> commands;
  const int count = static_cast<int>(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; i++) {
    TBBUTTON button = {};
    SendMessageA(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
    commands.push_back(button.fsStyle & TBSTYLE_SEP ? 0 : button.idCommand);
  }
  return commands;
}

// Help contexts asked of the help file since the last clear, once NoteHelpContexts is the seam.
inline std::vector<ULONG_PTR>& HelpContexts() {
  static std::vector<ULONG_PTR> contexts;
  return contexts;
}
inline BOOL NoteHelpContexts(HWND, const char*, UINT, ULONG_PTR data) {
  HelpContexts().push_back(data);
  return TRUE;
}

}  // namespace shelltest
