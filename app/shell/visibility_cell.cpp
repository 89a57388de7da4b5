// One time cell of an observing-list row: the sky darkness as the cell's lightness and the
// object's altitude as a marker inside it.
#include "shell/tool_helpers.h"

#include "chart/app_palette.h"
#include "chart/colour_hsv.h"
#include "shell/app_state.h"
#include "ui/gdi_objects.h"

void DrawVisibilityCell(HDC hdc, int left, int top, int right, int bottom, int darkness, int altitude, int dotStyle) {
  HPALETTE oldPalette = SelectAppPalette(hdc);
  const bool night = appState && appState->nightVision;
  const double brightness = displayPreferences.nightVisionBrightness;
  // The fill value falls linearly with darkness: 0 gives white (or full red at night), 150 gives
  // 0.5, and 300 gives black.
  const double value = 1.0 - darkness / 300.0;
  uint32_t fill = 0;
  // At night the cell is a red shade scaled by the night-vision brightness; otherwise hue and
  // saturation 0 make it a grey.
  if (night)
    HsvToRgb(0.0, 1.0, value * brightness, &fill);
  else
    HsvToRgb(0.0, 0.0, value, &fill);
  {
    // The brush, pen and their selection guards live only in this inner scope, so they end before
    // the marker is drawn; PALETTERGB matches the fill against the selected palette.
    ScopedBrush brush(CreateSolidBrush(PALETTERGB(GetRValue(fill), GetGValue(fill), GetBValue(fill))));
    ScopedPen frame(CreatePen(PS_SOLID, 1, night ? RGB(static_cast<int>(220 * brightness), 0, 0) : RGB(0, 0, 0)));
    SelectGuard brushGuard(hdc, brush.get());
    SelectGuard penGuard(hdc, frame.get());
    Rectangle(hdc, left, top + 1, right, bottom);
  }
  if (altitude > 0) {
    // Above 102 the fill value is below 0.66, so the marker turns white to stay visible on the
    // darker cell.
    const COLORREF marker = darkness > 102 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // Altitude 0..255 runs from bottom − 2 up to top: with top 0, bottom 18 and altitude 128, y =
    // 16 − 128·16/255 = 8.
    const int y = bottom - 2 - altitude * (bottom - top - 2) / 255;
    if (dotStyle) {
      // The square is 2h + 1 pixels wide; in a 32-pixel cell h is 2 and it covers left+12 to
      // left+16.
      const int h = (right - left) / 16;
      const int x = left + (right - left) / 2 - h;
      const RECT square = {x - h, y - h, x + h + 1, y + h + 1};
      ScopedBrush brush(CreateSolidBrush(marker));
      FillRect(hdc, &square, brush.get());
    } else {
      const int x = left + (appState ? appState->listItemHeight : 0) / 2;
      ScopedPen pen(CreatePen(PS_SOLID, 1, marker));
      SelectGuard penGuard(hdc, pen.get());
      // A three-pixel horizontal tick from x − 1 to x + 1, since LineTo leaves out its end point.
      MoveToEx(hdc, x - 1, y, nullptr);
      LineTo(hdc, x + 2, y);
      // The vertical tick is drawn only when the altitude lifted y above its lowest row.
      if (y < bottom - 2) {
        MoveToEx(hdc, x, y - 1, nullptr);
        LineTo(hdc, x, y + 2);
      }
    }
  }
  // Puts back the palette that SelectAppPalette replaced, when it returned one.
  if (oldPalette) SelectPalette(hdc, oldPalette, FALSE);
}
