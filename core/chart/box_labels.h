// box_labels.h: the boxed texts of panel titles and chart messages, centred on a point. Both run
// under the fault guard: a fault inside one is reported ("TransparentBoxLabel Failed") and the
// chart goes on without that label.
#pragma once
#include <windows.h>

#include <cstdint>

// Bitmap resource of the light stipple that fills the transparent box.
constexpr int32_t kBoxStippleResource = 210;

// The text (in the DC's current font) on a rounded box without an outline, filled with the
// stipple resource of `instance`, centred on (x, y); `sizeFactor` scales the corner radius.
void TransparentBoxLabel(HDC dc, HINSTANCE instance, int32_t x, int32_t y, const char* text, double sizeFactor);
// The same box with a black outline and a white fill (drawn only while its extent stays inside
// the 16-bit range), then the text; the instance is not used.
void TransparentBoxLabel2(HDC dc, HINSTANCE instance, int32_t x, int32_t y, const char* text, double sizeFactor);
