// built_pictures.h: the Win32 benchmarks' access to the planet pictures kv_refdata builds
// (KV_REFDATA_OUT/bin, default build/native/refdata-out/bin), and one 24-bit chart canvas.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Enters the built-data folder, so that the picture loaders find bin/; false (said once)
// without it.
inline bool EnterBuiltPictures() {
  static const bool entered = [] {
    const char* env = std::getenv("KV_REFDATA_OUT");
    std::string folder = env && *env ? env : "build/native/refdata-out";
    if (folder[0] == '/') folder = "Z:" + folder;  // a Unix path, through Wine's root drive
    if (GetFileAttributesA((folder + "/bin/moon512.bmp").c_str()) == INVALID_FILE_ATTRIBUTES ||
        !SetCurrentDirectoryA(folder.c_str())) {
      std::printf("  (no built pictures in %s/bin: set KV_REFDATA_OUT to kv_refdata's output folder; skipped)\n",
                  folder.c_str());
      return false;
    }
    return true;
  }();
  return entered;
}

// A memory DC with a width x height top-down 24-bit DIB section, made once per size.
template <int width, int height>
HDC BenchCanvasOf() {
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(nullptr);
    BITMAPINFOHEADER bi = {sizeof bi, width, -height, 1, 24};
    void* bits = nullptr;
    SelectObject(d, CreateDIBSection(d, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0));
    return d;
  }();
  return dc;
}
// The same, square.
template <int size>
HDC BenchCanvas() {
  return BenchCanvasOf<size, size>();
}
