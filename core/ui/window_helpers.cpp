// window_helpers.cpp: window show states, control tooltips and string-table message boxes.
#include "ui/window_helpers.h"

#include <commctrl.h>

#include <cstdio>

#include "astro/resource_strings.h"
#include "ui/ui_seams.h"

namespace {

// Returns 0 when the placement cannot be read, which matches neither maximized nor minimized.
UINT ShowState(HWND window) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  return GetWindowPlacement(window, &placement) ? placement.showCmd : 0;
}

// The stack space left below this frame: from here down to the reserved region's base.
unsigned StackSpaceLeft() {
  MEMORY_BASIC_INFORMATION info;
  const char here = 0;
  if (!VirtualQuery(&here, &info, sizeof info)) return 0;
  // The stack grows downward from the top of its reservation, so the distance from a local down to
  // the allocation base is what remains; 0 when the query fails.
  return (unsigned)(&here - static_cast<const char*>(info.AllocationBase));
}

}  // namespace

int IsWindowMaximized(HWND window) { return ShowState(window) == SW_SHOWMAXIMIZED; }

int IsWindowMinimized(HWND window) { return ShowState(window) == SW_SHOWMINIMIZED; }

HWND AddControlTooltip(HWND dialog, HINSTANCE instance, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return nullptr;
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, instance, nullptr);
  if (!tip) return nullptr;
  TOOLINFOA tool = {};
  // The size every version of the common controls accepts.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  // TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tooltip watch the
  // control's mouse messages itself, so the dialog relays none.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = (UINT_PTR)control;
  tool.hinst = instance;
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  // A tooltip with no tool is destroyed rather than left behind.
  if (!SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&tool)) {
    DestroyWindow(tip);
    return nullptr;
  }
  return tip;
}

void ShowStringMessage(HWND owner, int32_t id) {
  if (id) {
    uiSeams.messageBox(owner, GetResString(id), "Kelvaron Message", MB_ICONERROR);
    return;
  }
  char text[64];
  // HeapCompact reports the largest free committed block of the process heap, shown here as an
  // int.
  std::snprintf(text, sizeof text, "Stack = %u Heap = %d", StackSpaceLeft(), (int)HeapCompact(GetProcessHeap(), 0));
  uiSeams.messageBox(owner, text, "Memory", MB_OK);
}
