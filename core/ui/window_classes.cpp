/*
 * Builds a WNDCLASSEXA from a ControlClassInfo and registers it for each control class, and holds
 * the link colour and underline switch that HyperText controls read through the two accessors.
 */
#include "ui/window_classes.h"

namespace {

COLORREF g_linkColour = 0xFF0000;  // blue
int g_linkUnderline = 0;

}  // namespace

ATOM RegisterControlClass(HINSTANCE instance, const ControlClassInfo& setup, WNDPROC proc) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = setup.style;
  wc.lpfnWndProc = proc ? proc : DefWindowProcA;
  wc.cbWndExtra = setup.extraBytes;
  wc.hInstance = instance;
  if (setup.cursor) wc.hCursor = LoadCursorA(instance, setup.cursor);
  // The system cursor is tried only when no program cursor was named or it could not be loaded.
  if (!wc.hCursor && setup.systemCursor) wc.hCursor = LoadCursorA(nullptr, setup.systemCursor);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(setup.backgroundColour + 1));
  wc.lpszClassName = setup.name;
  return RegisterClassExA(&wc);
}


void SetHyperTextStyle(COLORREF linkColour, int underline) {
  g_linkColour = linkColour;
  g_linkUnderline = underline ? 1 : 0;
}
COLORREF HyperTextColour() { return g_linkColour; }
int HyperTextUnderline() { return g_linkUnderline; }
