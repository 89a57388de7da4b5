/*
 * Draws a text centred on a point over a rounded box, either stipple-filled with no outline or
 * white with a black outline. Each public entry packs its arguments into a BoxLabel and passes a
 * painter to RunGuardedLabel, which saves the DC, runs the painter under the fault guard and then
 * restores the DC. Both painters take their geometry from Measure and draw the text through
 * DrawBoxText, so box and text line up the same way in either style.
 */
#include "chart/box_labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fault_guard.h"
#include "ui/gdi_objects.h"

namespace {

struct BoxLabel {
  HDC dc;
  HINSTANCE instance;
  int32_t x;
  int32_t y;
  const char* text;
  double sizeFactor;
};

struct BoxGeometry {
  SIZE text;
  int32_t left, top, width, height, radius;
};

// The box is one text height wider than the text and a sixth of a height taller, centred
// horizontally on x, with its top 0.475 of its height above y. For example, a 60 x 12 text at
// sizeFactor 1 gives width 72, height 14, left x - 36, top y - 7 and radius max(4, 5) = 5.
BoxGeometry Measure(const BoxLabel* label, int32_t length) {
  BoxGeometry g = {};
  GetTextExtentPoint32A(label->dc, label->text, length, &g.text);
  g.width = g.text.cx + g.text.cy;
  g.height = g.text.cy + g.text.cy / 6;
  g.left = label->x - g.width / 2;
  g.top = label->y - static_cast<int32_t>(std::lround(g.height * 0.95 * 0.5));
  g.radius = std::max(g.height / 3, static_cast<int32_t>(std::lround(5 * label->sizeFactor)));
  return g;
}

void DrawBoxText(const BoxLabel* label, const BoxGeometry& g, int32_t length) {
  const int previousMode = SetBkMode(label->dc, TRANSPARENT);
  TextOutA(label->dc, g.left + (g.width - g.text.cx) / 2, g.top, label->text, length);
  SetBkMode(label->dc, previousMode);
}

void DrawStippledBox(void* context) {
  const BoxLabel* label = static_cast<const BoxLabel*>(context);
  const int32_t length = static_cast<int32_t>(std::strlen(label->text));
  const BoxGeometry g = Measure(label, length);
  ScopedBitmap stipple(LoadBitmapA(label->instance, MAKEINTRESOURCEA(kBoxStippleResource)));
  // Without the picture the box is plain white, so the text stays readable.
  ScopedBrush brush(stipple ? CreatePatternBrush(stipple.get()) : CreateSolidBrush(RGB(255, 255, 255)));
  {
    SelectGuard noPen(label->dc, GetStockObject(NULL_PEN));
    SelectGuard fill(label->dc, brush.get());
    RoundRect(label->dc, g.left, g.top, g.left + g.width, g.top + g.height, 2 * g.radius, 2 * g.radius);
  }
  DrawBoxText(label, g, length);
}

void DrawWhiteBox(void* context) {
  const BoxLabel* label = static_cast<const BoxLabel*>(context);
  const int32_t length = static_cast<int32_t>(std::strlen(label->text));
  const BoxGeometry g = Measure(label, length);
  // The sum is taken in 64 bits so it cannot overflow. With left 16000, top 100, width 72 and
  // height 14 it is 32286, so the box is drawn; the text below is drawn either way.
  if (static_cast<int64_t>(g.width) + 2 * g.left + 2 * g.top + g.height < 32767) {
    SelectGuard pen(label->dc, GetStockObject(BLACK_PEN));
    SelectGuard fill(label->dc, GetStockObject(WHITE_BRUSH));
    RoundRect(label->dc, g.left, g.top, g.left + g.width, g.top + g.height, 2 * g.radius, 2 * g.radius);
  }
  DrawBoxText(label, g, length);
}

// The DC's state is saved around the painter, so a fault part-way leaves no object of it selected.
void RunGuardedLabel(const char* failText, void (*body)(void*), BoxLabel* label) {
  const int saved = SaveDC(label->dc);
  RunFaultGuarded(failText, body, label);
  if (saved) RestoreDC(label->dc, saved);
}

}  // namespace

void TransparentBoxLabel(HDC dc, HINSTANCE instance, int32_t x, int32_t y, const char* text, double sizeFactor) {
  BoxLabel label = {dc, instance, x, y, text, sizeFactor};
  RunGuardedLabel("TransparentBoxLabel Failed", DrawStippledBox, &label);
}

void TransparentBoxLabel2(HDC dc, HINSTANCE /*instance*/, int32_t x, int32_t y, const char* text, double sizeFactor) {
  BoxLabel label = {dc, nullptr, x, y, text, sizeFactor};
  RunGuardedLabel("TransparentBoxLabel2 Failed", DrawWhiteBox, &label);
}
