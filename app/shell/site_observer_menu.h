// site_observer_menu.h: the main window's menu entries for the lists site and the current
// observer (the site and observer dialogs).
#pragma once
#include <windows.h>

// The system-menu commands: "Observing Sites...", "Edit Observing Site...", "Observers...",
// "Edit Observer...".
constexpr UINT kPickSiteCommand = 0x3A00, kEditSiteCommand = 0x3A10, kPickObserverCommand = 0x3A20,
               kEditObserverCommand = 0x3A30;

// Appends the four entries to the window's system menu.
void AddSiteObserverMenuItems(HMENU menu);
// Runs the dialog of a system-menu command; 1 when the command was one of them.
int HandleSiteObserverCommand(HWND owner, UINT command);
