// picture_files.h: the pictures of the builder's picture step: reading the source PNG maps and
// icons, turning them into the program's pictures (cylindrical maps, the Moon's disc, small body
// pictures), reducing them to 256 colours and writing Windows .bmp files.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An RGBA picture, rows top down (the first row is the picture's top).
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width x height x 4
  uint8_t* At(int x, int y) { return &rgba[4 * ((size_t)y * width + x)]; }
  const uint8_t* At(int x, int y) const { return &rgba[4 * ((size_t)y * width + x)]; }
};
using Rgb = std::array<uint8_t, 3>;

// An 8-bit picture with its colour table, rows in .bmp order: stored row 0 is the bottom one.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<Rgb> colours;      // at most 256
  std::vector<uint8_t> indexes;  // width x height, row-major from the bottom row
};

// Decodes a non-interlaced PNG (grey, RGB, palette, grey+alpha or RGBA; 8 or 16 bits, palette and
// grey also 1, 2, 4); false with a reason otherwise or when it is damaged.
bool DecodePng(const std::string& bytes, RgbaImage* out, std::string* error);

// .bmp images: 8 bits with the picture's colour table, or 24 bits from an RGBA picture (alpha
// ignored); rows padded to 4 bytes. Empty for an empty picture.
std::vector<uint8_t> BmpFileImage(const IndexedImage& image);
std::vector<uint8_t> BmpFileImage(const RgbaImage& image);

// Reduces a picture to its own table of at most 254 colours (median cut), leaving table entries
// 129 and 255 for the charts' fills: 129, the fill of a planet disc's rim cells, takes the
// picture's mean colour, 255, outside the picture, black. Rows come out in .bmp order.
IndexedImage QuantizePicture(const RgbaImage& image);
// The same picture on a fixed colour table (nearest colour); rows in .bmp order.
IndexedImage MapToColourTable(const RgbaImage& image, const std::vector<Rgb>& colours);
// The program palette's 256 colours (bin/kv.pal).
std::vector<Rgb> ProgramPaletteColours();

// Picture-making.
// Colour of a source map (equirectangular; longitude 0 at the centre column, east to the right;
// north at the top) at east longitude and latitude (radians), sampled bilinearly.
void SampleMap(const RgbaImage& map, double eastLongitude, double latitude, uint8_t rgba[4]);
// The chart's cylindrical map of a planet, width x height (top row first): the body's longitude
// plus `longitudeOffset` (radians) is 0 at the centre column and increases to the left, north is
// at the top (the last stored row of the .bmp). Body longitudes count westward (east = -west).
RgbaImage RenderPlanetMap(const RgbaImage& map, double longitudeOffset, int width, int height);
// The chart's Moon picture, width x width (top row first): the near side's disc of diameter
// 0.985 x (width - 4) about the picture centre (width / 2, width / 2), laid out so that the
// chart's turning by `rotation` (radians; the picture's longitude offset) shows it north up; black
// outside the disc.
RgbaImage RenderMoonDisc(const RgbaImage& map, int width, double rotation);
// A body seen face-on, north up, centred on longitude 0: a size x size picture whose outside
// has alpha 0.
RgbaImage RenderBodyDisc(const RgbaImage& map, int size);
// A size x size reduction of an icon (area average with alpha); pixels less than half covered
// become the pure-green key colour, and no other pixel is pure green.
RgbaImage KeyedIcon(const RgbaImage& icon, int size);
