// touch_control.cpp: "Touch", an invisible click area: a left button release is a WM_COMMAND
// (code 0) to the parent.
#include <windows.h>

#include "ui/window_classes.h"

namespace {

LRESULT CALLBACK TouchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    case WM_LBUTTONUP: SendMessageA(GetParent(hwnd), WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), (LPARAM)hwnd); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

ATOM RegisterTouchClass(HINSTANCE instance) {
  return RegisterControlClass(instance, {"Touch", CS_VREDRAW | CS_HREDRAW, 4, "PressCur", IDC_HAND, COLOR_WINDOWTEXT},
                              TouchProc);
}
