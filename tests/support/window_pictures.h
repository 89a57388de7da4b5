// window_pictures.h (Win32 tests only): what a window shows, for tests that look at drawing: a
// screenshot of a window as a BMP file, and a control's client area drawn through WM_PRINTCLIENT
// into memory, read back pixel by pixel.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kvtest {

// A bottom-up 24-bit picture written as a .bmp file.
inline void WriteBmpFile(const char* path, const BITMAPINFOHEADER& header, const void* bits) {
  const DWORD size = ((header.biWidth * 3 + 3) & ~3u) * static_cast<DWORD>(header.biHeight);
  BITMAPFILEHEADER fh = {0x4D42, static_cast<DWORD>(sizeof fh + sizeof header + size), 0, 0,
                         static_cast<DWORD>(sizeof fh + sizeof header)};
  if (FILE* f = std::fopen(path, "wb")) {
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&header, sizeof header, 1, f);
    std::fwrite(bits, size, 1, f);
    std::fclose(f);
  }
}

// Saves what the screen shows of `window` as a 24-bit BMP.
inline void SaveScreenshot(HWND window, const char* path) {
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  WriteBmpFile(path, bi.bmiHeader, bits);
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

// A control's client area as its WM_PRINTCLIENT draws it.
struct ClientPicture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[(size_t)y * width + x]; }
  // Pixels of colour c inside [x0, x1) x [y0, y1).
  int Count(COLORREF c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1 && y < height; y++)
      for (int x = x0; x < x1 && x < width; x++) n += At(x, y) == c;
    return n;
  }
};

inline ClientPicture PrintClient(HWND control) {
  ClientPicture p;
  RECT r;
  GetClientRect(control, &r);
  p.width = r.right;
  p.height = r.bottom;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, p.width, p.height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(control, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) p.pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return p;
}

// The folder of the running test program.
inline std::string ExeFolderPath() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\'));
}

// Repaints `window` with its children and saves what its window DC holds as a 24-bit BMP; the
// screen under Xvfb reads back black, the window DC does not. Call it on the window's thread.
// Returns the number of pixels that are not black.
inline int SaveWindowPicture(HWND window, const char* path) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC source = GetWindowDC(window);
  HDC mem = CreateCompatibleDC(source);
  BITMAPINFO bi = {};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(source, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  int lit = 0;
  if (dib) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, source, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD stride = (w * 3 + 3) & ~3u;
    const auto* bytes = static_cast<const unsigned char*>(bits);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const unsigned char* p = bytes + (size_t)y * stride + 3 * x;
        lit += (p[0] | p[1] | p[2]) != 0;
      }
    WriteBmpFile(path, bi.bmiHeader, bits);
    SelectObject(mem, old);
    DeleteObject(dib);
  }
  DeleteDC(mem);
  ReleaseDC(window, source);
  return lit;
}

}  // namespace kvtest
