// lists_tab_bars.h: the NightBar of the Observing Lists and Real Time tabs and the YearBar of the
// object it follows, on the page that stands in for those tabs' dialogs.
#pragma once
#include <windows.h>

// Creates the bars along the bottom of the page: on the Real Time tab (realTime 1) the NightBar
// with the "now" marker and no YearBar; on the Observing Lists tab the NightBar with the start and
// end markers of the list's time window and the YearBar above it.
void CreateListsTabBars(HWND page, int realTime);
// Keeps the bars at the bottom of the page, the NightBar as wide as the page.
void PlaceListsTabBars(HWND page);
// The NightBar's messages to the page: the marker hours go into the lists' time window, a right
// click's hour into nightBarClickHour. 1 when `message` was one of them.
int HandleNightBarMessage(UINT message, WPARAM wParam, LPARAM lParam);
// The page is going away with its bars.
void ForgetListsTabBars();
