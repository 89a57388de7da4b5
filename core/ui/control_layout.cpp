// control_layout.cpp: control rectangles and the proportional re-layout of resized dialogs.
#include "ui/control_layout.h"

#include <cmath>

namespace {

// The control's window rectangle moved into the client coordinates of `parent`.
void ControlRectIn(HWND parent, HWND control, RECT* out) {
  RECT window, client, item;
  GetWindowRect(parent, &window);
  GetClientRect(parent, &client);
  GetWindowRect(control, &item);
  // Example: a window 208 wide with a client 200 wide gives a border of 4, and a window 230 high
  // with a client 200 high gives a top inset of 26.
  const LONG border = ((window.right - window.left) - client.right) / 2;
  const LONG top = ((window.bottom - window.top) - client.bottom) - border;
  // The control's screen rectangle is shifted by the client origin's screen position (window.left
  // + border, window.top + top).
  OffsetRect(&item, -(window.left + border), -(window.top + top));
  *out = item;
}

// std::lround rounds halves away from zero, so 150.5 becomes 151 and -2.5 becomes -3.
int32_t Round(double v) { return (int32_t)std::lround(v); }

}  // namespace

int GetControlRect(HWND dialog, int id, RECT* out) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) {
    SetRectEmpty(out);
    return 0;
  }
  ControlRectIn(dialog, control, out);
  return 1;
}

void RecordControlLayout(HWND control, ControlLayout* out, int32_t refWidth, int32_t refHeight, int32_t anchorX,
                         int32_t scaleHeight, int32_t flags) {
  RECT r;
  ControlRectIn(GetParent(control), control, &r);
  out->control = control;
  out->x = r.left;
  out->y = r.top;
  out->width = r.right - r.left;
  out->height = r.bottom - r.top;
  // Measured against the reference width rather than the parent's current width, so
  // LayoutKeepRightGap keeps the gap the reference layout had.
  out->rightGap = refWidth - r.right;
  out->referenceWidth = refWidth;
  out->referenceHeight = refHeight;
  out->anchorX = anchorX;
  out->scaleHeight = scaleHeight;
  out->flags = flags;
}

void ApplyControlLayout(const ControlLayout* layout, int32_t width, int32_t height) {
  // A zero reference dimension leaves that scale at 1, and x or y keep their recorded value.
  // Example: reference width 400 and width 600 give sx = 1.5.
  const double sx = layout->referenceWidth ? (double)width / layout->referenceWidth : 1.0;
  const double sy = layout->referenceHeight ? (double)height / layout->referenceHeight : 1.0;
  int32_t x = layout->x;
  if (layout->referenceWidth) {
    // With sx = 1.5, x = 100 and anchorX = 200, the anchor moves to 300 and x becomes 200, keeping
    // its offset of -100. Without any flag, x becomes 150.
    if (layout->flags & LayoutKeepAnchorGap)
      x = Round(sx * layout->anchorX + layout->x - layout->anchorX);
    else if (!(layout->flags & LayoutKeepX))
      x = Round(sx * layout->x);
  }
  const int32_t y = layout->referenceHeight ? Round(layout->y * sy) : layout->y;
  int32_t w = layout->width;
  // The right-gap width uses the new x, so a control that moved right narrows by the same amount.
  if (layout->flags & LayoutKeepRightGap)
    w = width - x - layout->rightGap;
  else if (layout->anchorX && !(layout->flags & LayoutKeepAnchorGap) && layout->referenceWidth)
    w = Round(sx * layout->width);
  const int32_t h = layout->scaleHeight && layout->referenceHeight ? Round(sy * layout->height) : layout->height;
  MoveWindow(layout->control, x, y, w, h, TRUE);
}
