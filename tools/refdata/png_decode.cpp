// png_decode.cpp: a PNG reader for the source pictures: one zlib stream of filtered rows,
// non-interlaced, every colour type, converted to 8-bit RGBA (16-bit samples keep their high byte).
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "picture_files.h"

namespace {

uint32_t BigEndian32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

bool Fail(std::string* error, const char* why) {
  *error = why;
  return false;
}

}  // namespace

bool DecodePng(const std::string& bytes, RgbaImage* out, std::string* error) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const uint8_t* d = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() < 8 || std::memcmp(d, kSignature, 8)) return Fail(error, "not a PNG file");
  uint32_t width = 0, height = 0;
  int depth = 0, colourType = -1;
  std::vector<Rgb> palette;
  std::vector<uint8_t> paletteAlpha, compressed;
  int transparentGrey = -1;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    uint32_t length = BigEndian32(d + at);
    if (length > bytes.size() - at - 12) return Fail(error, "chunk runs past the end of the file");
    std::string type(bytes, at + 4, 4);
    const uint8_t* c = d + at + 8;
    if (type == "IHDR" && length >= 13) {
      width = BigEndian32(c), height = BigEndian32(c + 4), depth = c[8], colourType = c[9];
      if (c[10] || c[11] || c[12]) return Fail(error, "interlaced or unknown compression");
    } else if (type == "PLTE") {
      for (uint32_t i = 0; i + 2 < length; i += 3) palette.push_back({c[i], c[i + 1], c[i + 2]});
    } else if (type == "tRNS") {
      if (colourType == 3) paletteAlpha.assign(c, c + length);
      if (colourType == 0 && length >= 2) transparentGrey = c[0] << 8 | c[1];
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), c, c + length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + (size_t)length;
  }
  static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  if (colourType < 0 || colourType > 6 || !kChannels[colourType]) return Fail(error, "unknown colour type");
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return Fail(error, "bad picture size");
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return Fail(error, "bad bit depth");
  if (colourType == 3 && palette.empty()) return Fail(error, "palette missing");
  const int channels = kChannels[colourType];
  const size_t bitsPerPixel = (size_t)channels * depth, rowBytes = (width * bitsPerPixel + 7) / 8;
  const size_t pixelBytes = (bitsPerPixel + 7) / 8;
  std::vector<uint8_t> raw((rowBytes + 1) * height);
  uLongf rawSize = (uLongf)raw.size();
  if (uncompress(raw.data(), &rawSize, compressed.data(), (uLong)compressed.size()) != Z_OK || rawSize != raw.size())
    return Fail(error, "damaged picture data");

  out->width = (int)width, out->height = (int)height;
  out->rgba.assign((size_t)width * height * 4, 255);
  std::vector<uint8_t> previous(rowBytes, 0), row(rowBytes);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* line = &raw[y * (rowBytes + 1)];
    int filter = line[0];
    for (size_t i = 0; i < rowBytes; ++i) {
      int a = i >= pixelBytes ? row[i - pixelBytes] : 0, b = previous[i],
          c = i >= pixelBytes ? previous[i - pixelBytes] : 0;
      int x = line[1 + i];
      switch (filter) {
        case 0: break;
        case 1: x += a; break;
        case 2: x += b; break;
        case 3: x += (a + b) / 2; break;
        case 4: x += Paeth(a, b, c); break;
        default: return Fail(error, "unknown row filter");
      }
      row[i] = (uint8_t)x;
    }
    for (uint32_t x = 0; x < width; ++x) {
      // Sample k of the pixel, scaled to 8 bits (16-bit: its high byte; below 8 bits: stretched).
      auto sample = [&](int k) -> int {
        size_t bit = (size_t)x * bitsPerPixel + (size_t)k * depth;
        if (depth == 16) return row[bit / 8];
        if (depth == 8) return row[bit / 8];
        int v = row[bit / 8] >> (8 - depth - bit % 8) & ((1 << depth) - 1);
        return colourType == 3 ? v : v * 255 / ((1 << depth) - 1);
      };
      uint8_t* p = out->At((int)x, (int)y);
      switch (colourType) {
        case 0: {
          int g = sample(0);
          p[0] = p[1] = p[2] = (uint8_t)g;
          if (transparentGrey >= 0 && (depth == 16 ? (row[2 * x] << 8 | row[2 * x + 1]) : g) == transparentGrey)
            p[3] = 0;
          break;
        }
        case 2:
          for (int k = 0; k < 3; ++k) p[k] = (uint8_t)sample(k);
          break;
        case 3: {
          size_t index = (size_t)sample(0);
          if (index >= palette.size()) return Fail(error, "palette index out of range");
          std::memcpy(p, palette[index].data(), 3);
          if (index < paletteAlpha.size()) p[3] = paletteAlpha[index];
          break;
        }
        case 4:
          p[0] = p[1] = p[2] = (uint8_t)sample(0);
          p[3] = (uint8_t)sample(1);
          break;
        case 6:
          for (int k = 0; k < 4; ++k) p[k] = (uint8_t)sample(k);
          break;
      }
    }
    previous.swap(row);
  }
  return true;
}
