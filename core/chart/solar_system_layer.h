// solar_system_layer.h: the Sun, the Moon, the planets, the Earth's shadow, comets and minor
// planets on a chart panel, in two halves. The record pass draws the motion trails (and star
// trails) into the layer's metafile, runs the solar-system search that fills the found-body list,
// and records a label and a mouse hit for every body, moon, moon shadow, surface feature, tick
// mark and trace position; the bodies themselves are not recorded. The paint pass runs on every
// paint of the panel and draws the bodies from the same list (discs, pictures, sprites, comets,
// minor-planet symbols, moons and their shadows), taking the drawn areas in the label space.
#pragma once
#include <windows.h>

#include <cstdint>

#include "catalog/chart_scene.h"
#include "catalog/object_record.h"
#include "chart/chart_model.h"
#include "chart/chart_object_lists.h"
#include "chart/deep_sky_layers.h"
#include "chart/label_placement.h"
#include "chart/planet_textures.h"
#include "chart/scene/found_bodies.h"
#include "chart/scene/trace_request.h"
#include "chart/star_sprites.h"

// Label kinds of the solar-system layer.
enum SolarSystemLabelKind : int32_t {
  kLabelKindSun = 3,
  kLabelKindMoon = 4,
  kLabelKindPlanets = 5,
  kLabelKindEarthShadow = 6,
  kLabelKindSatellites = 7,
  kLabelKindFeatures = 8,
  kLabelKindPathTicks = 9,
  kLabelKindTraces = 10,
  kLabelKindComets = 11,
  kLabelKindMinorPlanets = 12,
};

// The layer's metafile slot of a panel.
constexpr int32_t kSlotSolarSystem = 24;
// Line kinds and label fonts it draws with.
constexpr int32_t kLineKindTrails = 3;
constexpr int32_t kLineKindPlanetGrid = 6;
constexpr int32_t kLabelFontTrails = 8;
// Progress texts.
constexpr int32_t kStatusImagingTrails = 9331;
constexpr int32_t kStatusTracing = 9332;
constexpr int32_t kStatusSolarSearch = 9333;

// What the record pass is handed.
struct SolarSystemLayerArgs {
  HDC dc;         // the slot's metafile
  HDC reference;  // measures the label font
  ChartScene* scene;
  FoundBodyEntry** list;     // freed and refilled by the search
  const ChartPanel* panel;   // class switches and the motion-trail block
  ChartHitBuckets* buckets;  // none: no hits
  int32_t chartHeight;
  double rotation;  // field rotation, radians
  const ObjectRecord* target;
  ChartObjectList* objects;
  const TraceRequest* trace;  // may be null
  int32_t panelIndex;
  COLORREF background;
  const ChartPreferences* preferences;
  double sizeFactor;
  double minorPlanetLimit, cometLimit;
  int32_t cometLimitFlag;
  int32_t nakedEye;
  ChartProgressCallback progress;  // may be null
};

// The record pass. The number of found bodies; 0 when aborted (no body labels then) or when the
// body buffer cannot be allocated.
int32_t PaintSolarSystemLayer(const SolarSystemLayerArgs* args);

// What the paint pass is handed.
struct SolarSystemPaintArgs {
  HDC dc;
  ChartScene* scene;
  const FoundBodyEntry* list;
  int32_t count;  // found bodies of the last record pass
  LabelSpace* space;
  double sizeFactor;
  RECT chart;  // the discs are clipped to it
  COLORREF background;
  const ChartPreferences* preferences;
  const ChartPanel* panel;
  const COLORREF* bodyColours;  // one per body number 0..11
  PlanetTextureCache* textures;
  double rotation;
  const ObjectRecord* target;
  const TraceRequest* trace;  // may be null
  const StarSpriteCache* sprites;
  int32_t nakedEye;
};

// The paint pass. 1.
int32_t PaintSolarSystemBodies(const SolarSystemPaintArgs* args);

// The label position (0 above, 2 right, 4 below, 6 left, odd the diagonals) of a tick mark
// from the path point to its end.
int32_t TickLabelPosition(int32_t x, int32_t y, int32_t tickX, int32_t tickY);
// The trail span in days and the path kind of a panel's motion-trail block: see the dialog's
// modes (0 nothing .. 5 star trails); a span of -1 asks for one full orbit.
double MotionTrailSpan(const ChartTrack* track, uint32_t* kind);
// The picture a zoomed-out body is drawn with: "./bin/pNNs.bmp".
constexpr const char* kBodyPictureFormat = "./bin/p%02ds.bmp";

// A font from the 60-byte description with its height times `scale`, rounded half away from zero.
HFONT CreateScaledChartFont(double scale, const ChartFont* font);
