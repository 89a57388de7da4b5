// main_window.h: the main window of Kelvaron (dialog template "Kelvaron" of class "Kelvaron"): a
// picture banner, the tab control with the five tools, the status bar with its progress bar, and
// between them the modeless dialog of the current tab.
#pragma once
#include <windows.h>

#include <cstdint>

constexpr int kMainBannerId = 100;
constexpr int kMainStatusBarId = 101;
constexpr int kMainTabControlId = 104;
constexpr int kStatusProgressId = 101;  // inside the status bar
constexpr UINT_PTR kSplashTimerId = 1;
constexpr UINT kSplashTimerMs = 1500;

// Commands of the main window's system menu that open the date and time pickers (shifted left by
// four bits in the menu: the low bits of a system command are the system's own): the Observing
// Lists night, the Ephemerides start and a local time of day.
constexpr UINT kPickNightCommand = 1921;
constexpr UINT kPickDateCommand = 1922;
constexpr UINT kPickTimeCommand = 1923;

constexpr int kMainLayoutKey = 17;
constexpr int kWelcomeKey = 23;
constexpr int kDisplayPreferencesKey = 65;

// Settings key 17: the main window's layout, screen coordinates.
#pragma pack(push, 1)
struct MainWindowLayout {
  int16_t tab;
  int16_t x, y, width, height;
};
#pragma pack(pop)
static_assert(sizeof(MainWindowLayout) == 10, "key 17 holds 10 bytes");

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the status bar's two parts and the progress bar in part 1.
void CreateStatusProgress(HWND main);
// The five tab titles at indices 0..4; index 0 selected.
void InitMainTabs(HWND tabControl);
// Makes currentTab's dialog current. keepState 0 restores the tab's saved settings; 1 re-creates
// the dialog over the state in memory.
void SwitchToolTab(HWND main, int keepState);
// Opens the welcome dialog unless settings key 23 reads 2 or more.
void ShowWelcomeDialog(HWND main);
// Destroys the main window without saving the layout (after a restore of user data).
void CloseWithoutSaving();
// Text of part 0 of the main status bar.
void SetMainStatusText(const char* text);

// The lists tabs' lock while observing-log windows opened from them are open: handles
// MsgListLock and MsgListUnlock for a tab dialog; 1 when `message` was one of them.
int HandleListLockMessage(UINT message);

// The midnight of the night in progress or about to begin at the site, by the clock seam: local
// hour 24 of today from 08:00 local time on, else hour 0 of today.
void SetListsNightFromClock(const struct ObserverSite* site, struct AstroTime* out);

// The tab titles, in index order.
extern const char* const kToolTabTitles[5];
