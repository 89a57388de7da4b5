// site_observer_menu.h: the main window's menu entries for the lists site and the current
// observer (the site and observer dialogs).
#pragma once
#include <windows.h>

// Appends the four entries to the window's system menu.
void AddSiteObserverMenuItems(HMENU menu);
// Runs the dialog of a system-menu command; 1 when the command was one of them.
int HandleSiteObserverCommand(HWND owner, UINT command);
