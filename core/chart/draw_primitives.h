// draw_primitives.h: the small GDI operations chart painters and overlays draw through: solid pen
// and brush selections, palette-offset colours, arrows, solid rectangles, clipping, ellipses that
// never reach the GDI coordinate limit, rotated ellipses as point lists, growable point lists,
// text turned by 90 degrees and the comet symbol. Each draws into the DC it is given and leaves
// no GDI object behind unless stated.
#pragma once
#include <windows.h>

#include <cstdint>

struct BodyEphemeris;

// Ellipse boxes reaching this extent are not drawn (GDI coordinate limit).
constexpr int32_t kGdiExtentLimit = 0x7FFF;
// Palette-relative colour flag (matched to the nearest colour of the selected palette).
constexpr COLORREF kPaletteRelative = 0x02000000;

struct PenBrushSelection {
  HPEN pen;
  HGDIOBJ previousPen;
  HBRUSH brush;
  HGDIOBJ previousBrush;
};

// A growable list of points drawn as one polygon or polyline; the array holds capacity + 1 points.
struct PointList {
  POINT* points;
  int32_t capacity;
  int32_t count;
};

// Creates a solid 1-pixel pen and a solid brush, selects both and keeps the four handles.
void SelectSolidPenAndBrush(HDC dc, PenBrushSelection* selection, COLORREF penColour, COLORREF brushColour);
// Selects the previous pen and brush back and deletes the created ones.
void RestorePenAndBrush(HDC dc, PenBrushSelection* selection);

// Each of red, green and blue above 16 lowered by 5, with the palette-relative flag.
COLORREF OffsetPaletteColour(COLORREF colour);
HBRUSH CreateOffsetPaletteBrush(COLORREF colour);
HPEN CreateOffsetPalettePen(COLORREF colour);
// The same hue with saturation 0.8 and value 0.45.
COLORREF MakeDeepColour(COLORREF colour);

// A line from (x0, y0) to (x1, y1) with a head at (x1, y1) of length max(round(headSize x scale),
// round(7 x scale)); a circle of radius 5 at the start with `startCircle`; `invert` sets the
// R2_NOT mix mode (left set). Leaves the null brush selected.
void DrawArrow(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t headSize, double scale,
               int32_t startCircle, int32_t invert);
// Rectangle with a pen and a brush of the colour.
void FillRectSolid(HDC dc, COLORREF colour, const RECT* rect);
// The DC's clip region becomes the rectangle.
void SetClipToRect(HDC dc, const RECT* rect);
// Ellipse of half-axes a, b about (x, y) with the current pen and brush. A half-axis of 0 or
// less sets the single pixel (x, y) black; a box of 0x7FFF or more is skipped.
void DrawClippedEllipse(HDC dc, int32_t x, int32_t y, int32_t a, int32_t b);

// Fills n + 2 points of an ellipse of half-axes a, b about (x, y) turned by `angle` (radians);
// y grows upwards with `yUp`. Returns n + 1: points 0..n, the last equal to the first.
int32_t BuildRotatedEllipse(POINT* points, int32_t x, int32_t y, int32_t a, int32_t b, double angle, int32_t yUp,
                            int32_t n);
// Polyline (Draw, n 0 = a) or Polygon (Fill, n 0 = 2a) of the built points; for half-axes both
// at most 1 a one-pixel line from (x, y) to (x + 1, y + 1), nothing when both are 0 or less.
void DrawRotatedEllipse(HDC dc, int32_t x, int32_t y, int32_t a, int32_t b, double angle, int32_t yUp, int32_t n);
void FillRotatedEllipse(HDC dc, int32_t x, int32_t y, int32_t a, int32_t b, double angle, int32_t yUp, int32_t n);

// 1 when the array for `capacity` points was allocated, 0 otherwise (or for a null list).
int32_t InitPointList(PointList* list, int32_t capacity);
// 1, or 0 when the list is full (or has no array).
int32_t AddPointToList(PointList* list, int32_t x, int32_t y);
// Polygon (`filled`) or Polyline of the points when there are at least 2; then frees the array.
void DrawPointList(HDC dc, PointList* list, int32_t filled);

// The text turned 90 degrees counter-clockwise (reading bottom to top) in the DC's text colour,
// its bottom-left corner at (x, y); pixels outside the glyphs are left untouched. Returns 1, or
// 0 when its bitmaps cannot be made.
int32_t DrawRotatedText(HDC dc, HFONT font, int32_t x, int32_t y, const char* text, int32_t length);

// The comet symbol at (x, y): coma of the record's equatorial diameter, tail of its polar
// diameter along its bright-limb angle (radians), `scale` pixels per radian. The mirror switches
// and the field rotation turn the tail as the chart is turned; `crossColour` (the chart
// background) draws the cross of a small filled coma.
void DrawComet(HDC dc, const BodyEphemeris* comet, int32_t x, int32_t y, double scale, int32_t mirrorA, int32_t mirrorB,
               double fieldRotation, COLORREF crossColour, COLORREF penColour, int32_t penStyle, int32_t penWidth,
               uint8_t fill, COLORREF fillColour);
