// dib_canvas.h: a 24-bit top-down DIB section selected into a memory DC, for drawing tests that
// read pixels back. With KV_TEST_SHOTS set, Save() writes the canvas as a .bmp into that folder.
// ReplayIntoCanvas records a drawing into an enhanced metafile and plays it back onto a canvas.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "chart/bitmaps.h"

class DibCanvas {
 public:
  DibCanvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : w_(w), h_(h) {
    std::memset(&bi_, 0, sizeof bi_);
    bi_.biSize = sizeof bi_;
    bi_.biWidth = w;
    bi_.biHeight = -h;
    bi_.biPlanes = 1;
    bi_.biBitCount = 24;
    bi_.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, (BITMAPINFO*)&bi_, DIB_RGB_COLORS, (void**)&bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    Fill(fill);
  }
  ~DibCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return w_; }
  int height() const { return h_; }
  bool ok() const { return bits_ != nullptr; }

  void Fill(COLORREF c) {
    GdiFlush();
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) Set(x, y, c);
  }
  void Set(int x, int y, COLORREF c) {
    uint8_t* p = bits_ + (size_t)y * Stride() + (size_t)x * 3;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
  }
  COLORREF At(int x, int y) const {
    GdiFlush();
    const uint8_t* p = bits_ + (size_t)y * Stride() + (size_t)x * 3;
    return RGB(p[2], p[1], p[0]);
  }
  // Pixels of colour c.
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += At(x, y) == c;
    return n;
  }
  // Pixels that differ from c.
  int CountNot(COLORREF c) const { return w_ * h_ - Count(c); }
  void Save(const char* name) const {
    const char* dir = std::getenv("KV_TEST_SHOTS");
    if (!dir) return;
    GdiFlush();
    HGLOBAL header = GlobalAlloc(GHND, sizeof bi_);
    std::memcpy(GlobalLock(header), &bi_, sizeof bi_);
    GlobalUnlock(header);
    DibInfo info = {header, bits_, nullptr, 0};
    WriteBmpFile((std::string(dir) + "/" + name + ".bmp").c_str(), &info);
    GlobalFree(header);
  }

 private:
  size_t Stride() const { return ((size_t)w_ * 3 + 3) & ~(size_t)3; }
  int w_, h_;
  BITMAPINFOHEADER bi_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  uint8_t* bits_ = nullptr;
};

// Records draw(metafile DC) into an enhanced metafile of the canvas's size (the canvas DC as its
// reference) and plays it back onto the whole canvas, one metafile pixel to one canvas pixel.
// Returns the metafile's size in bytes (0 when it could not be made).
template <class Draw>
UINT ReplayIntoCanvas(DibCanvas* canvas, Draw&& draw) {
  const HDC ref = canvas->dc();
  const RECT frame = {0, 0, canvas->width() * GetDeviceCaps(ref, HORZSIZE) * 100 / GetDeviceCaps(ref, HORZRES),
                      canvas->height() * GetDeviceCaps(ref, VERTSIZE) * 100 / GetDeviceCaps(ref, VERTRES)};
  HDC dc = CreateEnhMetaFileA(ref, nullptr, &frame, nullptr);
  if (!dc) return 0;
  std::forward<Draw>(draw)(dc);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  if (!emf) return 0;
  const UINT bytes = GetEnhMetaFileBits(emf, 0, nullptr);
  const RECT all = {0, 0, canvas->width(), canvas->height()};
  PlayEnhMetaFile(canvas->dc(), emf, &all);
  DeleteEnhMetaFile(emf);
  return bytes;
}
