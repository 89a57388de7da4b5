// dib_control.cpp: the "Dib" picture control.
#include "ui/dib_control.h"

#include <windows.h>

#include <cstdio>
#include <new>

#include "chart/bitmaps.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

// The low four bits of the window style; WM_CREATE keeps only these bits (style & 0xF), and Paint
// tests them to choose how the picture is drawn.
enum DibStyle : LONG {
  DibNotifyPainted = 1,
  DibRightAligned = 2,
  DibNaturalSize = 4,
  DibTransparent = 8,
};

// Per-window state, reached through the class's extra window bytes at offset 0; Load fills the
// bitmap and its info, and FreeDIB releases them together.
struct DibState {
  LONG style;
  HBITMAP bitmap;
  DibInfo info;
};

DibState* State(HWND hwnd) { return reinterpret_cast<DibState*>(GetWindowLongPtrA(hwnd, 0)); }

// The earlier picture is freed first, so a new text does not leave the old bitmap behind; a null
// name, or a path that does not fit, leaves no bitmap, and Paint then draws nothing.
void Load(HWND hwnd, DibState* s, const char* name) {
  FreeDIB(&s->bitmap, &s->info);
  char path[MAX_PATH];
  if (!name || !DibPicturePath(name, IsPaletteDisplay(), path, sizeof path)) return;
  s->bitmap = LoadBmpFile(nullptr, path, &s->info);
}

void Paint(HWND hwnd, HDC dc) {
  const DibState* s = State(hwnd);
  if (!s || !s->bitmap) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const int width = GetBitmapWidth(s->bitmap), height = GetBitmapHeight(s->bitmap);
  const RECT source = {0, 0, width, height};
  // Transparent drawing outranks the other two bits: the picture is always drawn at natural size
  // from the top-left corner, with a key colour that depends on whether the display uses a
  // palette.
  if (s->style & DibTransparent) {
    const COLORREF key = IsPaletteDisplay() ? RGB(206, 66, 24) : RGB(255, 0, 0);
    DrawTransparentBitmap(dc, 0, 0, width, height, s->bitmap, 0, 0, key, s->info.palette);
  } else if (s->style & DibNaturalSize) {
    RECT target = {0, 0, width, height};
    // Right alignment moves the picture so its right edge meets the client's; for example, a
    // 40-wide picture in a 100-wide client is drawn from x 60.
    if (s->style & DibRightAligned) OffsetRect(&target, client.right - width, 0);
    StretchBitmapRect(dc, &target, s->bitmap, &source, &s->info, 0, 0);
  } else {
    StretchBitmapRect(dc, &client, s->bitmap, &source, &s->info, 0, 0);
  }
}

LRESULT CALLBACK DibProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DibState* s = State(hwnd);
  switch (message) {
    case WM_CREATE: {
      s = new (std::nothrow) DibState{};
      // Returning -1 from WM_CREATE makes window creation fail when the state cannot be allocated.
      if (!s) return -1;
      s->style = GetWindowLongA(hwnd, GWL_STYLE) & 0xF;
      SetWindowLongPtrA(hwnd, 0, (LONG_PTR)s);
      Load(hwnd, s, reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpszName);
      return 0;
    }
    case WM_NCDESTROY:
      if (s) {
        FreeDIB(&s->bitmap, &s->info);
        delete s;
        // The slot is cleared so that any later message finds no state.
        SetWindowLongPtrA(hwnd, 0, 0);
      }
      break;
    case WM_SETTEXT: {
      // Default processing stores the new text first; the picture is then reloaded from that text
      // and the whole control is repainted.
      const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
      if (s) Load(hwnd, s, reinterpret_cast<const char*>(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_ERASEBKGND: {
      // What the picture leaves uncovered (or all of it when the file is missing) shows the
      // dialog face, not the class's dark brush.
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT: {
      // Drawn through the window's DC, then the client is validated.
      HDC dc = GetDC(hwnd);
      Paint(hwnd, dc);
      ReleaseDC(hwnd, dc);
      ValidateRect(hwnd, nullptr);
      if (s && (s->style & DibNotifyPainted))
        SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), NotifyDibPainted), (LPARAM)hwnd);
      return 0;
    }
    // WM_PRINTCLIENT draws into the caller's DC and leaves the update region alone.
    case WM_PRINTCLIENT: Paint(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_LBUTTONDOWN:
      // A click reaches the parent as WM_COMMAND with notification code 0 and this control's id.
      SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), 0), (LPARAM)hwnd);
      return 0;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int DibPicturePath(const char* name, int32_t paletteDisplay, char* out, size_t size) {
  // For example, the name "star" on a palette display gives "bin/stard.bmp"; an encoding error or
  // a cut result returns 0.
  const int n = std::snprintf(out, size, paletteDisplay ? "bin/%sd.bmp" : "bin/%s.bmp", name);
  if (n < 0 || (size_t)n >= size) {
    if (size) out[0] = '\0';
    return 0;
  }
  return 1;
}

ATOM RegisterDibClass(HINSTANCE instance) {
  // The state block's pointer takes a pointer's width of extra bytes.
  return RegisterControlClass(
      instance, {"Dib", CS_VREDRAW | CS_HREDRAW, sizeof(LONG_PTR), nullptr, nullptr, COLOR_WINDOWTEXT}, DibProc);
}
