/*
 * Switches the desktop between the user's system colours and a dim red palette, and keeps the
 * hypertext colour in step. Before a switch-on, SetNightVision saves the current system colours
 * for the palette's indices, then applies either BuildNightColours' scaled palette or the saved
 * set through SetSysColors. Brightness comes from displayPreferences and the on/off state lives in
 * appState. ToggleScreenBlank separately creates or destroys a disabled black window placed at the
 * bottom of the z-order.
 */
#include "shell/night_vision.h"

#include <cmath>

#include "shell/app_state.h"
#include "ui/control_paint.h"
#include "ui/window_classes.h"

// The two gradient caption entries must stay last: AppliedNightColourCount drops the final two
// entries when flat menus are off.
const NightColour kNightPalette[kNightColourCount] = {
    {COLOR_BTNFACE, 0x000000},
    {COLOR_BACKGROUND, 0x000000},
    {COLOR_ACTIVECAPTION, 0x000000},
    {COLOR_CAPTIONTEXT, 0x0000FF},
    {COLOR_INACTIVECAPTION, 0x000000},
    {COLOR_INACTIVECAPTIONTEXT, 0x000080},
    {COLOR_MENU, 0x000000},
    {COLOR_MENUTEXT, 0x0000FF},
    {COLOR_WINDOW, 0x000000},
    {COLOR_BTNSHADOW, 0x404040},
    {COLOR_WINDOWTEXT, 0x0000FF},
    {COLOR_BTNHIGHLIGHT, 0x707070},
    {COLOR_HIGHLIGHT, 0x0000C8},
    {COLOR_3DLIGHT, 0x848484},
    {COLOR_3DDKSHADOW, 0x202020},
    {COLOR_GRAYTEXT, 0x000080},
    {COLOR_HIGHLIGHTTEXT, 0x000000},
    {COLOR_BTNHIGHLIGHT, 0x808080},
    {COLOR_ACTIVEBORDER, 0x0000C8},
    {COLOR_INACTIVEBORDER, 0x707070},
    {COLOR_INFOBK, 0x000000},
    {COLOR_INFOTEXT, 0x0000FF},
    {COLOR_BTNTEXT, 0x0000FF},
    {COLOR_GRADIENTACTIVECAPTION, 0x000070},
    {COLOR_GRADIENTINACTIVECAPTION, 0x000000},
};

namespace {

// The user's colours, taken whenever night vision is asked for while it is off.
COLORREF savedColours[kNightColourCount];
// Filled from the palette, so COLOR_BTNHIGHLIGHT appears twice here as well.
int savedIndices[kNightColourCount];

// A failed query counts as flat menus off, so 23 colours are applied.
int FlatMenus() {
  BOOL flat = FALSE;
  if (!SystemParametersInfoA(SPI_GETFLATMENU, 0, &flat, 0)) return 0;
  return flat ? 1 : 0;
}

void PaintScreenBlank(HWND hwnd, HDC dc) { FillClient(hwnd, dc, RGB(0, 0, 0)); }

// On creation the window is sent to the bottom of the z-order and shown without taking activation;
// painting fills the client area with black.
LRESULT CALLBACK ScreenBlankProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE)
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  LRESULT result;
  if (HandleControlPaint(hwnd, message, wParam, PaintScreenBlank, &result)) return result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// Red 201 at brightness 0.5 gives 100.5, which rounds to 101; red 255 at 1.2 gives 306, which is
// clamped to 255.
COLORREF ScaleNightColour(COLORREF night, double brightness) {
  const long red = std::lround(GetRValue(night) * brightness);
  const BYTE r = static_cast<BYTE>(red < 0 ? 0 : red > 255 ? 255 : red);
  return RGB(r, GetGValue(night), GetBValue(night));
}

int AppliedNightColourCount(int flatMenus) { return flatMenus ? kNightColourCount : kNightColourCount - 2; }

// All 25 slots are filled at any setting; only the returned count decides how many of them
// SetSysColors applies.
int BuildNightColours(double brightness, int flatMenus, int* indices, COLORREF* colours) {
  for (int i = 0; i < kNightColourCount; i++) {
    indices[i] = kNightPalette[i].systemColour;
    colours[i] = ScaleNightColour(kNightPalette[i].night, brightness);
  }
  return AppliedNightColourCount(flatMenus);
}

// Colours are saved only while night vision is off, so switching on twice does not overwrite the
// user's colours with night ones. Returns 0 when no appState exists.
int SetNightVision(int mode) {
  if (!appState) return 0;
  if (!appState->nightVision) {
    for (int i = 0; i < kNightColourCount; i++) {
      savedIndices[i] = kNightPalette[i].systemColour;
      savedColours[i] = GetSysColor(savedIndices[i]);
    }
  }
  if (mode == -1) appState->nightVision = 0;
  if (mode == 0) appState->nightVision = !appState->nightVision;
  if (mode == 1) appState->nightVision = 1;
  const int flat = FlatMenus();
  if (appState->nightVision) {
    const double brightness = displayPreferences.nightVisionBrightness;
    int indices[kNightColourCount];
    COLORREF colours[kNightColourCount];
    const int n = BuildNightColours(brightness, flat, indices, colours);
    SetSysColors(n, indices, colours);
  } else {
    // The saved set repeats COLOR_BTNHIGHLIGHT: both copies hold the user's value.
    SetSysColors(AppliedNightColourCount(flat), savedIndices, savedColours);
  }
  // Runs on every call, even when the mode left the state unchanged.
  ApplyHyperTextLook();
  return appState->nightVision;
}

// The red component is 255 scaled by the brightness and rounded; underlining is forced on while
// night vision is on.
void ApplyHyperTextLook() {
  if (appState && appState->nightVision)
    SetHyperTextStyle(RGB(std::lround(255 * displayPreferences.nightVisionBrightness), 0, 0), 1);
  else
    SetHyperTextStyle(displayPreferences.hypertextColour, displayPreferences.underlineHypertext);
}

// With a frame of 4 and a caption of 20, left is -8 and top is -28, while right and bottom come
// out at exactly the maximised width and height.
RECT ScreenBlankRect() {
  const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  RECT r;
  r.left = -2 * frameX;
  r.top = -caption - 2 * frameY;
  r.right = r.left + GetSystemMetrics(SM_CXMAXIMIZED) + 2 * frameX;
  r.bottom = r.top + GetSystemMetrics(SM_CYMAXIMIZED) + caption + 2 * frameY;
  return r;
}

void ToggleScreenBlank() {
  if (!appState) return;
  if (appState->screenBlank) {
    DestroyWindow(appState->screenBlank);
    appState->screenBlank = nullptr;
    return;
  }
  // Class registration is attempted until it succeeds and then skipped; the window is disabled and
  // has no owner, so it takes no input.
  static ATOM registered = 0;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ScreenBlankProc;
    wc.hInstance = appInstance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "ScreenBlank";
    registered = RegisterClassA(&wc);
  }
  const RECT r = ScreenBlankRect();
  appState->screenBlank = CreateWindowExA(0, "ScreenBlank", "Blank Screen", WS_DISABLED, r.left, r.top,
                                          r.right - r.left, r.bottom - r.top, nullptr, nullptr, appInstance, nullptr);
}
