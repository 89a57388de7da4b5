// window_helpers.h: small helpers of the program's windows and dialogs: their show state, a
// tooltip for one control, and a message box whose text comes from the string table.
#pragma once
#include <windows.h>

#include <cstdint>

// Non-zero when the window's placement shows it maximized / minimized.
int IsWindowMaximized(HWND window);
int IsWindowMinimized(HWND window);
// Creates a tooltip window owned by the dialog and adds control `id` to it as a subclassed tool
// identified by its window; the dialog supplies the text in its TTN_NEEDTEXT handler. Returns the
// tooltip window, or null when it or the tool cannot be made.
HWND AddControlTooltip(HWND dialog, HINSTANCE instance, int id);
// A box with string `id` captioned "Kelvaron Message" (MB_ICONERROR). Id 0 shows instead the
// memory report "Stack = %u Heap = %d" captioned "Memory".
void ShowStringMessage(HWND owner, int32_t id);
