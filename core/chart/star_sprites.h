// star_sprites.h: every star of a chart, and the star-like legend and object symbols, drawn
// through DrawStarSprite in one of three styles: vector (GDI discs and pixel patterns), sprites
// (a star picture pre-scaled into 46 cells) and shaded discs (Gaussian star images per brightness
// step and colour row). The pre-scaled images live in a StarSpriteCache per chart panel, built
// from the panel's preferences on the thread that renders it and freed when they change.
#pragma once
#include <windows.h>

#include <cstdint>

#include "chart/chart_model.h"

constexpr int32_t kStarColourRows = 15;
constexpr int32_t kSpriteCells = 46;       // cells of 1, 3, ..., 91 pixels
constexpr int32_t kSpriteRowWidth = 2116;  // the sum of the 46 cell sizes
constexpr int32_t kSpriteRowHeight = 91;
constexpr int32_t kDiscCells = 51;            // brightness levels 0..50, m = 0.2 x level
constexpr uint32_t kSpriteOnLight = SRCAND;   // dark sprites ANDed onto light charts
constexpr uint32_t kSpriteOnDark = SRCPAINT;  // light sprites ORed onto dark ones

// Program files with the star pictures, relative to the data folder.
constexpr char kBlackStarPicture[] = "bin/star28_00.bmp";
constexpr char kLightStarPicture[] = "bin/star28i.bmp";

// Star styles (ChartPreferences::starStyle).
enum StarStyle : uint8_t { kStarsVector = 0, kStarsSprites = 1, kStarsShadedDiscs = 2 };
// Star colours (ChartPreferences::starColour).
enum StarColourChoice : uint8_t { kStarsBlack = 0, kStarsWhite = 1, kStarsCustom = 2, kStarsTrueColour = 3 };

struct StarSpriteCache {
  int32_t sizeCount;                  // 46 sprites, 51 discs, 0 while the cache holds no images
  HBITMAP rows[kStarColourRows];      // one image row per colour row; 0 when absent
  int32_t* offsets[kStarColourRows];  // x of each cell in its row (46, or sizeCount + 1 entries)
  int32_t* sizes[kStarColourRows];    // width (= height) of each cell
  COLORREF colours[kStarColourRows];  // vector-style colours of the true-colour setting
  uint32_t rasterOp;                  // of sprite-style draws
};

class EmfRecordWriter;

#pragma pack(push, 1)
// One star as a painter asks for it.
struct StarDrawRequest {
  HDC dc;
  int32_t x;
  int32_t y;
  uint8_t level;       // brightness level 0..50 (shaded discs)
  int32_t symbolSize;  // radius in pixels for the star's magnitude; the sprite cell index
  int32_t innerSize;   // radius for its second, fainter magnitude (a variable's minimum)
  uint8_t row;         // colour row 0..14
  uint8_t flags;       // the painter's, not read here
  uint16_t flagWord;   // the painter's, not read here
  COLORREF colour;     // star colour
  HPEN pen;            // pen of the star colour
  // Vector stars go to the painter's record writer instead of the DC when it is given; its
  // pen and brush stand for the DC's.
  EmfRecordWriter* records;
};
#pragma pack(pop)

// Fills an empty cache for the preferences' star style; the panel's disc sizes and colour
// saturation are read from its display options. Rebuild only after FreeStarSpriteCache.
void BuildStarSpriteCache(HDC dc, StarSpriteCache* cache, COLORREF background, const ChartPreferences* preferences,
                          const ChartPanel* panel);
// Deletes the row bitmaps and frees the cell tables that are present and sets sizeCount to 0;
// the colours and the raster operation stay. Does nothing to an empty cache.
void FreeStarSpriteCache(StarSpriteCache* cache);
// Draws one star in the preferences' style. A size or level outside the cache's cells is
// clamped into them; a colour row outside 0..14 draws nothing from the cache. `ring` lets the
// vector style draw the ring of a star's brighter size.
void DrawStarSprite(const StarSpriteCache* cache, COLORREF background, const ChartPreferences* preferences,
                    int32_t ring, StarDrawRequest* request);
// The vector style, with the DC's current pen and brush (the painters select a pen of the
// background colour and a brush of the star colour). Raises both sizes of the request by one.
void DrawVectorStar(const StarSpriteCache* cache, COLORREF background, const ChartPreferences* preferences,
                    int32_t ring, StarDrawRequest* request);

// The star colour of a colour row; black outside 0..14.
COLORREF GetStarRowColour(int32_t row);
// SRCAND when the background's mean channel exceeds 128, else SRCPAINT.
uint32_t ChooseSpriteRasterOp(COLORREF background);
// colours[i] = the row colour with saturation 0.75 x the panel's saturation setting (at most 1).
void BuildStarVectorColours(StarSpriteCache* cache, const ChartPanel* panel);
// Radius of the shaded disc of brightness m: where the Gaussian of the disc falls to 1. Also
// written to `radius` when given. Both variants use the same constants.
int32_t ComputeStarDiscRadius(double minimumSize, double size, int32_t variant, double m, int32_t* radius);
// A new 2R x 2R bitmap compatible with the DC holding the shaded disc of brightness m in the
// colour (the caller deletes it); none when it cannot be made. Variant 1 is the dark star for a
// light chart.
HBITMAP RenderStarDisc(HDC dc, COLORREF colour, double minimumSize, double size, int32_t variant, double m);
// The pixels of that disc (32-bit, blue in the low byte) written into a 2R x 2R block of an image
// `stride` pixels wide; returns R. The cache builder fills a whole row of discs this way.
int32_t FillStarDisc(uint32_t* pixels, int32_t stride, COLORREF colour, double minimumSize, double size,
                     int32_t variant, double m);
// FillStarDisc in two halves, for many colours of one disc: the brightness level (0..255) of
// each pixel, which depends on the distance from the centre alone (a 2R x 2R block of an array
// `stride` levels wide; returns R), and the side x side block of levels turned into pixels of
// the colour.
int32_t FillStarDiscLevels(uint8_t* levels, int32_t stride, double minimumSize, double size, int32_t variant, double m);
void ColourStarDisc(const uint8_t* levels, int32_t levelStride, int32_t side, COLORREF colour, int32_t variant,
                    uint32_t* pixels, int32_t stride);
