// window_classes.h: registration of the program's own control classes. Every registrar is called
// once at start-up, before the first dialog that names its class is created (a dialog naming an
// unregistered class fails to open). Until a control's own code exists its class is registered
// with the stand-in procedure, which draws nothing and answers like a plain window.
#pragma once
#include <windows.h>

struct ControlClassInfo {
  const char* name;
  UINT style;
  int extraBytes;
  const char* cursor;    // cursor resource of the program, or null
  LPCSTR systemCursor;   // system cursor when `cursor` is null or missing, or null for none
  int backgroundColour;  // COLOR_* index; the brush is (HBRUSH)(index + 1)
};

// Registers one class with `proc` (DefWindowProcA when null). Returns the class atom, 0 on failure.
ATOM RegisterControlClass(HINSTANCE instance, const ControlClassInfo& setup, WNDPROC proc);

ATOM RegisterHyperTextClass(HINSTANCE instance);
ATOM RegisterTouchClass(HINSTANCE instance);
ATOM RegisterHeaderButtonClass(HINSTANCE instance);
ATOM RegisterProgressIndicatorClass(HINSTANCE instance);
ATOM RegisterDibClass(HINSTANCE instance);
ATOM RegisterNightBarClass(HINSTANCE instance);
ATOM RegisterYearBarClass(HINSTANCE instance);
ATOM RegisterCalDateClass(HINSTANCE instance);
ATOM RegisterTableClass(HINSTANCE instance);
ATOM RegisterSymbolTextClass(HINSTANCE instance);
ATOM RegisterAnimDibClass(HINSTANCE instance);
ATOM RegisterCShadeClass(HINSTANCE instance);

// The hypertext colour and underline switch shared by every HyperText control.
void SetHyperTextStyle(COLORREF linkColour, int underline);
COLORREF HyperTextColour();
int HyperTextUnderline();
