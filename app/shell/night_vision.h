// night_vision.h: night vision, which turns the desktop into dim reds so that the observer keeps
// dark adaptation: 25 system colours are replaced by a night palette scaled by the user's
// brightness, the hypertext turns red, and a black backdrop ("ScreenBlank") lies behind every
// window. The user's own colours are saved while night vision is off and put back when it ends,
// also at the program's end and after a fatal error. Night vision is never saved: every start
// begins with it off.
#pragma once
#include <windows.h>

constexpr int kNightColourCount = 25;

struct NightColour {
  int systemColour;  // COLOR_* index
  COLORREF night;    // at full brightness
};

// The night palette, applied in this order (COLOR_BTNHIGHLIGHT twice: the later value holds).
extern const NightColour kNightPalette[kNightColourCount];

// The night colour at this brightness (0..1): red scaled and rounded half away from zero,
// green and blue as they stand.
COLORREF ScaleNightColour(COLORREF night, double brightness);

// How many palette entries are applied: all 25, or 23 when flat menus are off, so that the two
// gradient caption colours stay the user's.
int AppliedNightColourCount(int flatMenus);

// Fills indices and colours (kNightColourCount entries each) with the night colours at this
// brightness; returns the number to apply.
int BuildNightColours(double brightness, int flatMenus, int* indices, COLORREF* colours);

// mode -1 switches night vision off, 0 toggles it, 1 switches it on (any other value keeps the
// state) and applies the colours of the resulting state. Returns the new state.
int SetNightVision(int mode);

// The hypertext look of the current state: red of the brightness, underlined, in night vision;
// else the user's colour and underline switch.
void ApplyHyperTextLook();

// Destroys the black backdrop when it exists, else creates it behind every window.
void ToggleScreenBlank();

// The backdrop's rectangle: the maximised screen with the frame and caption pushed off it.
RECT ScreenBlankRect();
