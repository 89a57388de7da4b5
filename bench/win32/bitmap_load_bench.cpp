// Loading a 2048 x 1024 8-bit map (a planet texture's size) with LoadBmpFile: header, colour
// table and one 2 MB read straight into the DIB section, then FreeDIB.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "chart/bitmaps.h"

namespace {

std::string WriteMap() {
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  const std::string path = std::string(dir) + "kv_bench_map.bmp";
  const int w = 2048, h = 1024;
  BITMAPINFOHEADER bi = {sizeof bi, w, h, 1, 8};
  // The pixel data starts after the 14-byte file header, the 40-byte info header and the 1024-byte
  // colour table, at byte 1078; rows of 2048 one-byte pixels need no padding to a 4-byte multiple,
  // so the data is exactly 2048 * 1024 = 2,097,152 bytes.
  const DWORD table = 256 * 4, offset = 14 + 40 + table, size = (DWORD)w * h;
  // 0x4D42 is the "BM" signature in little-endian order.
  BITMAPFILEHEADER fh = {0x4D42, offset + size, 0, 0, offset};
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (uint8_t)(i * 7 + i / w);
  std::vector<RGBQUAD> quads(256);
  for (int i = 0; i < 256; ++i) quads[i] = {(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(&fh, sizeof fh, 1, f);
  std::fwrite(&bi, sizeof bi, 1, f);
  std::fwrite(quads.data(), table, 1, f);
  std::fwrite(bytes.data(), size, 1, f);
  std::fclose(f);
  return path;
}

}  // namespace

KV_BENCH(LoadBmpFile_2048x1024x8) {
  // Static, so the file is written once and reused by every later call of this benchmark.
  static const std::string path = WriteMap();
  HDC dc = CreateCompatibleDC(nullptr);
  for (int64_t i = 0; i < iterations; ++i) {
    DibInfo info = {};
    HBITMAP bitmap = LoadBmpFile(dc, path.c_str(), &info);
    KvDoNotOptimize(bitmap);
    // Freed every iteration, so each load starts without the previous DIB section.
    FreeDIB(&bitmap, &info);
  }
  DeleteDC(dc);
}
