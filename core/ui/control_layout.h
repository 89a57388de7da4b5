// control_layout.h: where a dialog's controls sit, and how a resizable tab dialog moves them when
// its client area changes size. Each control's place is recorded once against a reference
// client size; every WM_SIZE then moves it proportionally, or keeps its x, its offset from an
// anchor, or its gap to the right edge.
#pragma once
#include <windows.h>

#include <cstdint>

enum ControlLayoutFlag : int32_t {
  LayoutKeepRightGap = 1,   // stretch the width so the gap to the right edge stays
  LayoutKeepX = 2,          // x does not move
  LayoutKeepAnchorGap = 4,  // x keeps its offset from the anchor x, which moves proportionally
};

struct ControlLayout {
  HWND control;
  int32_t x, y, width, height;  // in the parent's client coordinates when recorded
  int32_t rightGap;             // reference width - right edge
  int32_t referenceWidth;
  int32_t referenceHeight;
  int32_t anchorX;
  int32_t scaleHeight;  // non-zero: the height scales with the client height
  int32_t flags;        // ControlLayoutFlag bits
};

// The rectangle of control `id` in the dialog's client coordinates, worked out from window
// rectangles: the side border b is half the difference of window and client width, the top
// inset the difference of the heights less b. 1, or 0 when there is no such control.
int GetControlRect(HWND dialog, int id, RECT* out);
// Records the control's rectangle in its parent's client coordinates (as GetControlRect) with the
// reference client size, anchor x, height switch and flags.
void RecordControlLayout(HWND control, ControlLayout* out, int32_t refWidth, int32_t refHeight, int32_t anchorX,
                         int32_t scaleHeight, int32_t flags);
// Moves the control for a parent client area of width x height and repaints it.
void ApplyControlLayout(const ControlLayout* layout, int32_t width, int32_t height);
