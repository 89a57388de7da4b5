// picture_files.cpp: the program pictures made from the source maps and icons: the cylindrical
// maps and the Moon's disc the chart's texture mapping reads, the small body pictures, their
// reduction to 256 colours and the .bmp files.
#include "picture_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kKeyGreen = {0, 255, 0};
constexpr int kRimIndex = 129;      // the chart's fill of a disc's rim cells
constexpr int kOutsideIndex = 255;  // the chart's value outside the picture

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) { b[at] = (uint8_t)v, b[at + 1] = (uint8_t)(v >> 8); }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

// File header, 40-byte info header and colour table of an uncompressed .bmp.
std::vector<uint8_t> BmpHeaders(int width, int height, int bits, const std::vector<Rgb>& colours, size_t imageSize) {
  size_t offset = 14 + 40 + 4 * colours.size();
  std::vector<uint8_t> b(offset, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, (uint32_t)(offset + imageSize));
  Put32(b, 10, (uint32_t)offset);
  Put32(b, 14, 40);
  Put32(b, 18, (uint32_t)width);
  Put32(b, 22, (uint32_t)height);
  Put16(b, 26, 1);
  Put16(b, 28, (uint32_t)bits);
  Put32(b, 34, (uint32_t)imageSize);
  Put32(b, 38, 2835), Put32(b, 42, 2835);  // 72 dots per inch
  Put32(b, 46, (uint32_t)colours.size());
  for (size_t i = 0; i < colours.size(); ++i) {
    b[54 + 4 * i] = colours[i][2], b[55 + 4 * i] = colours[i][1], b[56 + 4 * i] = colours[i][0];
  }
  return b;
}

int Distance2(const uint8_t* p, const Rgb& c) {
  int dr = p[0] - c[0], dg = p[1] - c[1], db = p[2] - c[2];
  return dr * dr + dg * dg + db * db;
}

// Index of the nearest colour of a table (the first of equals).
uint8_t Nearest(const uint8_t* p, const std::vector<Rgb>& colours) {
  size_t best = 0;
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < colours.size(); ++i) {
    int d = Distance2(p, colours[i]);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return (uint8_t)best;
}

// Maps every pixel to the nearest usable colour of the table (each distinct colour looked up once).
IndexedImage MapPixels(const RgbaImage& image, const std::vector<Rgb>& colours, const std::vector<bool>& usable) {
  IndexedImage out;
  out.width = image.width, out.height = image.height, out.colours = colours;
  out.indexes.resize((size_t)image.width * image.height);
  std::vector<Rgb> candidates;
  std::vector<uint8_t> candidateIndex;
  for (size_t i = 0; i < colours.size(); ++i)
    if (usable[i]) candidates.push_back(colours[i]), candidateIndex.push_back((uint8_t)i);
  std::unordered_map<uint32_t, uint8_t> cache;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      auto [it, added] = cache.try_emplace((uint32_t)p[0] << 16 | p[1] << 8 | p[2], 0);
      if (added) it->second = candidateIndex[Nearest(p, candidates)];
      out.indexes[(size_t)(image.height - 1 - y) * image.width + x] = it->second;
    }
  return out;
}

struct Box {
  std::vector<uint32_t> colours;  // packed 0xRRGGBB, one per pixel
  int channel = 0, spread = -1;   // the widest channel and its spread, once measured
  int Channel(int& spread) const {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (uint32_t c : colours)
      for (int k = 0; k < 3; ++k) {
        int v = c >> (16 - 8 * k) & 0xFF;
        lo[k] = std::min(lo[k], v), hi[k] = std::max(hi[k], v);
      }
    int best = 0;
    for (int k = 1; k < 3; ++k)
      if (hi[k] - lo[k] > hi[best] - lo[best]) best = k;
    spread = hi[best] - lo[best];
    return best;
  }
  Rgb Mean() const {
    uint64_t sum[3] = {0, 0, 0};
    for (uint32_t c : colours)
      for (int k = 0; k < 3; ++k) sum[k] += c >> (16 - 8 * k) & 0xFF;
    Rgb m;
    for (int k = 0; k < 3; ++k) m[k] = (uint8_t)((sum[k] + colours.size() / 2) / colours.size());
    return m;
  }
};

double Wrap(double x, double period) {
  x = std::fmod(x, period);
  return x < 0 ? x + period : x;
}

}  // namespace

std::vector<uint8_t> BmpFileImage(const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  size_t stride = ((size_t)image.width + 3) / 4 * 4;
  std::vector<uint8_t> b = BmpHeaders(image.width, image.height, 8, image.colours, stride * image.height);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = &image.indexes[(size_t)y * image.width];
    b.insert(b.end(), row, row + image.width);
    b.resize(b.size() + stride - image.width, 0);
  }
  return b;
}

std::vector<uint8_t> BmpFileImage(const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  size_t stride = ((size_t)image.width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b = BmpHeaders(image.width, image.height, 24, {}, stride * image.height);
  for (int y = image.height - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      b.push_back(p[2]), b.push_back(p[1]), b.push_back(p[0]);
    }
    b.resize(b.size() + stride - (size_t)image.width * 3, 0);
  }
  return b;
}

IndexedImage QuantizePicture(const RgbaImage& image) {
  std::vector<Box> boxes(1);
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    boxes[0].colours.push_back((uint32_t)image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
  Rgb mean = boxes[0].Mean();
  // Median cut: split the box with the widest channel spread at its median until there are 254.
  while (boxes.size() < 254) {
    int bestSpread = 0, channel = 0;
    size_t best = boxes.size();
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].spread < 0) boxes[i].channel = boxes[i].Channel(boxes[i].spread);
      if (boxes[i].spread > bestSpread) bestSpread = boxes[i].spread, best = i, channel = boxes[i].channel;
    }
    if (best == boxes.size()) break;  // every box holds one colour
    std::vector<uint32_t>& c = boxes[best].colours;
    int shift = 16 - 8 * channel;
    std::sort(c.begin(), c.end(), [shift](uint32_t a, uint32_t b) {
      return (a >> shift & 0xFF) != (b >> shift & 0xFF) ? (a >> shift & 0xFF) < (b >> shift & 0xFF) : a < b;
    });
    size_t half = c.size() / 2;
    // Keep equal values on one side so that both halves are non-empty and differ.
    uint32_t at = c[half] >> shift & 0xFF;
    size_t cut = half;
    while (cut > 0 && (c[cut - 1] >> shift & 0xFF) == at) --cut;
    if (cut == 0) {
      cut = half;
      while (cut < c.size() && (c[cut] >> shift & 0xFF) == at) ++cut;
    }
    Box upper;
    upper.colours.assign(c.begin() + cut, c.end());
    c.resize(cut);
    boxes[best].spread = -1;
    boxes.push_back(std::move(upper));
  }
  std::vector<Rgb> colours(256, Rgb{0, 0, 0});
  std::vector<bool> usable(256, false);
  size_t next = 0;
  for (const Box& box : boxes) {
    while (next == kRimIndex || next == kOutsideIndex) ++next;
    colours[next] = box.Mean();
    usable[next++] = true;
  }
  colours[kRimIndex] = mean;
  colours[kOutsideIndex] = Rgb{0, 0, 0};
  return MapPixels(image, colours, usable);
}

IndexedImage MapToColourTable(const RgbaImage& image, const std::vector<Rgb>& colours) {
  return MapPixels(image, colours, std::vector<bool>(colours.size(), true));
}

std::vector<Rgb> ProgramPaletteColours() {
  static const Rgb kTable[] = {
#include "program_palette.inc"
  };
  return std::vector<Rgb>(std::begin(kTable), std::end(kTable));
}

void SampleMap(const RgbaImage& map, double eastLongitude, double latitude, uint8_t rgba[4]) {
  double x = Wrap(eastLongitude / (2 * kPi) + 0.5, 1.0) * map.width - 0.5;
  double y = std::clamp((0.5 - latitude / kPi) * map.height - 0.5, 0.0, map.height - 1.0);
  int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
  double fx = x - x0, fy = y - y0;
  int y1 = std::min(y0 + 1, map.height - 1);
  int xa = (int)Wrap(x0, map.width), xb = (int)Wrap(x0 + 1, map.width);
  for (int k = 0; k < 4; ++k) {
    double top = map.At(xa, y0)[k] * (1 - fx) + map.At(xb, y0)[k] * fx;
    double bottom = map.At(xa, y1)[k] * (1 - fx) + map.At(xb, y1)[k] * fx;
    rgba[k] = (uint8_t)std::lround(top * (1 - fy) + bottom * fy);
  }
}

namespace {

// The near side's point seen `east` right and `north` up of the disc centre (in disc radii),
// opaque; false, and nothing written, off the disc.
bool SampleDisc(const RgbaImage& map, double east, double north, uint8_t rgba[4]) {
  double z2 = 1 - east * east - north * north;
  if (z2 < 0) return false;
  SampleMap(map, std::atan2(east, std::sqrt(z2)), std::asin(north), rgba);
  rgba[3] = 255;
  return true;
}

}  // namespace

RgbaImage RenderPlanetMap(const RgbaImage& map, double longitudeOffset, int width, int height) {
  RgbaImage out;
  out.width = width, out.height = height;
  out.rgba.resize((size_t)width * height * 4);
  for (int y = 0; y < height; ++y) {
    double latitude = (height / 2.0 - (y + 0.5)) * kPi / height;
    for (int x = 0; x < width; ++x) {
      // Chart longitude (body longitude + offset), 0 at the centre column, growing leftwards.
      double chartLongitude = (width / 2.0 - (x + 0.5)) * 2 * kPi / width;
      double westLongitude = chartLongitude - longitudeOffset;
      SampleMap(map, -westLongitude, latitude, out.At(x, y));
      out.At(x, y)[3] = 255;
    }
  }
  return out;
}

RgbaImage RenderMoonDisc(const RgbaImage& map, int width, double rotation) {
  // The chart samples picture pixel (W/2 + r (e cos a - n sin a), W/2 - r (n cos a + e sin a)),
  // rows counted from the bottom, for a point seen e to the right and n up of the disc centre
  // (in disc radii), a = rotation for an unturned, unmirrored chart. So picture pixel (X, Y)
  // about the centre shows e, n = R(-a) (X / r, -Y / r).
  RgbaImage out;
  out.width = out.height = width;
  out.rgba.assign((size_t)width * width * 4, 0);
  const double r = 0.985 * (width - 4) / 2, centre = width / 2;
  const double c = std::cos(rotation), s = std::sin(rotation);
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x) {
      double X = (x + 0.5 - centre) / r, Y = ((width - 1 - y) + 0.5 - centre) / r;  // stored row from the bottom
      out.At(x, y)[3] = 255;
      SampleDisc(map, c * X - s * Y, -s * X - c * Y, out.At(x, y));
    }
  return out;
}

RgbaImage RenderBodyDisc(const RgbaImage& map, int size) {
  RgbaImage out;
  out.width = out.height = size;
  out.rgba.assign((size_t)size * size * 4, 0);
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) SampleDisc(map, (x + 0.5 - r) / r, (r - (y + 0.5)) / r, out.At(x, y));
  return out;
}

RgbaImage KeyedIcon(const RgbaImage& icon, int size) {
  RgbaImage out;
  out.width = out.height = size;
  out.rgba.resize((size_t)size * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int x0 = x * icon.width / size, x1 = std::max(x0 + 1, (x + 1) * icon.width / size);
      int y0 = y * icon.height / size, y1 = std::max(y0 + 1, (y + 1) * icon.height / size);
      double sum[3] = {0, 0, 0}, alpha = 0;
      for (int v = y0; v < y1; ++v)
        for (int u = x0; u < x1; ++u) {
          const uint8_t* p = icon.At(u, v);
          for (int k = 0; k < 3; ++k) sum[k] += p[k] * (double)p[3];
          alpha += p[3];
        }
      uint8_t* q = out.At(x, y);
      q[3] = 255;
      if (alpha < 0.5 * 255 * (x1 - x0) * (y1 - y0)) {
        std::memcpy(q, kKeyGreen.data(), 3);
        continue;
      }
      for (int k = 0; k < 3; ++k) q[k] = (uint8_t)std::lround(sum[k] / alpha);
      if (q[0] == kKeyGreen[0] && q[1] == kKeyGreen[1] && q[2] == kKeyGreen[2]) q[1] = 254;  // never the key
    }
  return out;
}
