// deep_sky_layers.h: the chart layers of the reference deep-sky catalogues: galaxies (tiles per
// mag10 star cell, or the bright-galaxy file for the first star tier), galaxy groups, quasars,
// planetary nebulae, bright nebulae, dark clouds and globules, open and globular clusters.
//
// Each layer is an enumerator that reads its catalogue file from start to end, filters and
// projects one record at a time onto the scene and hands it back as a DeepSkySymbol with its
// label, and a painter that draws the symbol (class symbol or true-size outline), records the
// label in the ChartObjectList and the object in the ChartHitBuckets. The painters draw into any
// DC (a layer's metafile as a rule) and leave no GDI object behind.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "catalog/chart_scene.h"
#include "chart/chart_model.h"
#include "chart/chart_object_lists.h"
#include "chart/scene/deep_sky_labels.h"
#include "chart/scene/deep_sky_symbol.h"
#include "chart/star_sprites.h"

// The chart job's progress callback: code 0 advances the bar by `value` percent, 1 only polls,
// -1 ends the job's bar, a string id shows that status; a non-zero answer means stop. With
// `abortFlag` given it hands out the job's abort flag instead.
typedef int32_t (*ChartProgressCallback)(int32_t code, int32_t value, int32_t** abortFlag);
constexpr int32_t kProgressAdvance = 0;
constexpr int32_t kProgressPoll = 1;
constexpr int32_t kProgressFinished = -1;
constexpr int32_t kStatusImagingStars = 9328;

// Label kinds of the object list.
enum DeepSkyLabelKind : int32_t {
  kLabelKindGalaxies = 14,
  kLabelKindGalaxyGroups = 15,
  kLabelKindQuasars = 16,
  kLabelKindPlanetaryNebulae = 17,
  kLabelKindBrightNebulae = 18,
  kLabelKindDarkClouds = 19,
  kLabelKindDarkGlobules = 20,
  kLabelKindOpenClusters = 21,
  kLabelKindGlobularClusters = 22,
};

// Panel symbol modes (ChartPanel::deepSkyDrawing).
enum DeepSkySymbolMode : uint8_t { kDrawTrueSize = 0, kDrawSymbols = 1, kDrawSymbolsWhenSmall = 2 };

// The magnitude the limit test gives an object without one, and the fixed magnitudes of the
// dark nebulae (clouds by opacity class 1..6; globules).
constexpr double kNoMagnitude = 99.9;
constexpr double kGlobuleMagnitude = 6.5;

struct ByteFile;

// The state of one catalogue scan. The caller owns it; Begin opens, Next reads on, the file is
// closed at the end of the scan or by EndDeepSkyScan. The class files are read whole (from the
// thread's reference-file store when one is installed, reference_bytes.h).
struct DeepSkyScan {
  ByteFile* file;
  int32_t record;    // records read (globules count from their first record, 2888)
  double limit;      // the class magnitude limit
  int32_t part;      // dark nebulae: 0 clouds, 1 globules
  int32_t bright;    // galaxies: reading the first tier's bright-galaxy file
  int32_t cell;      // galaxies: next entry of the scene's mag10 cell list
  int32_t id;        // the id of the object Next handed out
  int32_t kindByte;  // dark nebulae: the record's kind byte (opacity class or 10)
  ByteFile* names;   // common names, opened on first use
  FILE* galaxies;    // the full galaxy catalogue, opened on first use
};

// Begin: stores the limit, resets the record counter and opens the class's file (closing any
// the scan left open). 1, or 0 when the file cannot be opened (quasars, open and globular
// clusters also while the reference folders are not set).
int32_t BeginGalaxyScan(DeepSkyScan* scan, ChartScene* scene, double limit);
int32_t BeginGalaxyGroupScan(DeepSkyScan* scan, double limit);
int32_t BeginQuasarScan(DeepSkyScan* scan, double limit);
int32_t BeginPlanetaryNebulaScan(DeepSkyScan* scan, double limit);
int32_t BeginBrightNebulaScan(DeepSkyScan* scan, double limit);
int32_t BeginDarkNebulaScan(DeepSkyScan* scan, double limit, int32_t globules);
int32_t BeginOpenClusterScan(DeepSkyScan* scan, double limit);
int32_t BeginGlobularClusterScan(DeepSkyScan* scan, double limit);
// Galaxies of tiers 2 and 3: moves to the next listed cell's tile. 1 opened, 0 no more cells,
// -1 the tile cannot be opened.
int32_t OpenNextGalaxyFile(DeepSkyScan* scan, ChartScene* scene);
// Closes every file of the scan.
void EndDeepSkyScan(DeepSkyScan* scan);
inline void EndGalaxyScan(DeepSkyScan* scan) { EndDeepSkyScan(scan); }

// Next: 1 with the symbol filled and scan->id set, 0 at the end (the file is then closed), -1
// for a missing scene or file (galaxies: also a tile that cannot be opened or read).
int32_t NextGalaxy(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options, DeepSkySymbol* symbol);
int32_t NextGalaxyGroup(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                        DeepSkySymbol* symbol);
int32_t NextQuasar(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options, DeepSkySymbol* symbol);
int32_t NextPlanetaryNebula(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                            DeepSkySymbol* symbol);
int32_t NextBrightNebula(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                         DeepSkySymbol* symbol);
// Clouds and globules as the scan was begun; the symbol's magnitude is the record's kind byte.
int32_t NextDarkNebula(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options, DeepSkySymbol* symbol);
int32_t NextOpenCluster(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                        DeepSkySymbol* symbol);
int32_t NextGlobularCluster(DeepSkyScan* scan, ChartScene* scene, const PanelDisplayOptions* options,
                            DeepSkySymbol* symbol);

// The catalogue code the open-cluster records store for designation kind t - 1; -1 for none.
int32_t OpenClusterKindCode(int32_t t);

// What every catalogue painter is handed.
struct DeepSkyLayerArgs {
  HDC dc;
  ChartHitBuckets* buckets;  // none: no hits recorded
  int32_t chartHeight;
  const ChartPanel* panel;
  double limit;  // the class's limit entry
  ChartScene* scene;
  ChartObjectList* objects;
  int32_t kind;  // object-list kind of the labels
  double symbolScale;
  COLORREF background;
  const ChartPreferences* preferences;
  ChartProgressCallback progress;  // galaxies: polled before each galaxy; may be null
  const StarSpriteCache* sprites;  // quasars
};

// Painters: 1, or 0 when the class's catalogue cannot be opened.
int32_t PaintGalaxies(const DeepSkyLayerArgs* args);
int32_t PaintGalaxyGroups(const DeepSkyLayerArgs* args);
int32_t PaintQuasars(const DeepSkyLayerArgs* args);
int32_t PaintPlanetaryNebulae(const DeepSkyLayerArgs* args);
int32_t PaintBrightNebulae(const DeepSkyLayerArgs* args);
int32_t PaintDarkNebulae(const DeepSkyLayerArgs* args);
int32_t PaintDarkGlobules(const DeepSkyLayerArgs* args);
int32_t PaintOpenClusters(const DeepSkyLayerArgs* args);
int32_t PaintGlobularClusters(const DeepSkyLayerArgs* args);

// ---- shared with the user-object layers ----------------------------------------------------

// Preferences component (fill, line and style arrays) of a class.
int32_t DeepSkyComponentOf(int32_t objectClass);
// DrawObjectSymbol shape of a class (globules: 9).
int32_t DeepSkyShapeOf(int32_t objectClass, int32_t globules);
// The class pen (its style, width and line colour) and, when filled, a solid brush of the fill
// colour, else the hollow brush; selected into the DC.
struct DeepSkyStyle {
  HPEN pen;
  HBRUSH brush;  // null: the hollow stock brush
  COLORREF penColour;
  COLORREF fillColour;
  uint8_t filled;
};
void CreateDeepSkyStyle(const ChartPreferences* preferences, int32_t component, DeepSkyStyle* style);
void DeleteDeepSkyStyle(DeepSkyStyle* style);
void SelectDeepSkyStyle(HDC dc, const DeepSkyStyle* style);
// Whether the symbol mode draws the class symbol for an object of larger radius r.
int32_t UsesClassSymbol(const ChartPanel* panel, int32_t r);
// A closed diamond of radius r about (x, y) through the points above, left, below and right.
void DrawDiamond(HDC dc, int32_t x, int32_t y, int32_t r);
// A square of half-side h about (x, y), right and bottom edges + 1, with the current pen and brush.
void DrawSquare(HDC dc, int32_t x, int32_t y, int32_t h);
// Galaxy outline: a one-pixel point for radii both 1 (fill colour when filled, else pen
// colour), else the rotated ellipse filled or drawn.
void DrawGalaxyOutline(HDC dc, const DeepSkyStyle* style, const ChartScene* scene, int32_t x, int32_t y, int32_t a,
                       int32_t b, double angle);
// A star-like object (quasar) drawn as a star sprite of the magnitude's size and level; its size.
int32_t DrawStarLikeObject(HDC dc, const StarSpriteCache* sprites, COLORREF background,
                           const ChartPreferences* preferences, const ChartScene* scene, int32_t x, int32_t y,
                           double magnitude, COLORREF colour, HPEN pen);
