// layer_cache.h: a chart panel drawn in two stages. RenderChartLayers records every enabled
// layer of a panel whose slot is empty into its own enhanced metafile on a reference device, in
// a frame of 0.01 mm so that the same cache plays on a screen, a printer page or a bitmap; the
// owner keeps the 32 handles in the panel's LayerCache and deletes a slot's metafile when what
// it shows changes. ReplayChartPanel then plays the cache in the one fixed order every painter
// (window, print, preview, clipboard) follows, with the layers that are drawn live on each
// paint: the plotted images, the discs of the Sun, Moon and planets, and the labels.
//
// The progress of a chart job goes through a ChartProgressCallback (deep_sky_layers.h);
// AnswerChartProgress is what the jobs' callbacks answer it with.
#pragma once
#include <windows.h>

#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/chart_scene.h"
#include "catalog/object_record.h"
#include "chart/chart_model.h"
#include "chart/chart_object_lists.h"
#include "chart/chart_overlays.h"
#include "chart/deep_sky_layers.h"
#include "chart/object_layers.h"
#include "chart/planet_textures.h"
#include "chart/plotted_images.h"
#include "chart/scene/chart_line_context.h"
#include "chart/scene/found_bodies.h"
#include "chart/scene/trace_request.h"
#include "chart/star_sprites.h"

struct InstrumentRecord;
struct ReferenceFileStore;

// Slots of the layers this module renders itself (object_layers.h and solar_system_layer.h name
// the others). Slot 21 is never filled; slot 28 no part of the program fills, but it is played
// first when an owner puts a metafile there.
enum ChartLayerSlot : int32_t {
  kSlotMilkyWay = 0,
  kSlotBoundaries = 1,
  kSlotFigures = 2,
  kSlotGrid = 3,
  kSlotGalaxies = 5,
  kSlotGalaxyGroups = 6,
  kSlotQuasars = 7,
  kSlotPlanetaryNebulae = 8,
  kSlotBrightNebulae = 9,  // the visible-nebula outlines, then the bright-nebula symbols
  kSlotDarkNebulae = 10,
  kSlotDarkGlobules = 11,
  kSlotOpenClusters = 12,
  kSlotGlobularClusters = 13,
  kSlotHorizonPoints = 25,
  kSlotTargetMarks = 26,
  kSlotOverlays = 27,
  kSlotUnderlay = 28,
  kSlotLocalHorizon = 30,
};

// One panel's recorded layers; a null handle is a layer not rendered (or failed: it is tried
// again on the next render).
struct LayerCache {
  HENHMETAFILE slots[kLayerSlots];
};
// Deletes one slot's metafile (the slot becomes empty); every slot with `slot` -1.
void DeleteLayerSlots(LayerCache* cache, int32_t slot);

// Object-list kind of the constellation names, collected while the panel renders and drawn by
// the annotation painter.
constexpr int32_t kLabelKindConstellationNames = 23;

// Fields above this (radians, 2 degrees) show the constellation figures.
constexpr double kFiguresMinimumField = 0.03490658503988659;
// Progress texts of the rendering steps not named elsewhere.
constexpr int32_t kStatusDrawingLines = 9329;
constexpr int32_t kStatusImagingDeepSky = 9330;
// The step of the bar between layers.
constexpr int32_t kLayerTick = 16;

// What RenderChartLayers is handed. The scene, line context, hit buckets, object lists and body
// list are the caller's and stay filled after the call (the hit tests and the live painters read
// them); the caller empties the object lists and hit buckets before a render of a new view.
struct ChartRenderArgs {
  LayerCache* cache;
  HDC reference;  // the device the metafiles are made for
  ChartScene* scene;
  ChartLineContext* lines;
  ChartHitBuckets* buckets;
  FoundBodyEntry** bodies;  // the solar-system search's list, replaced by each render of slot 24
  RECT rect;                // the drawing rectangle
  const InsetView* inset;   // none: no inset frame
  const ExtraCircle* extras;
  int32_t extraCount;
  double rotation;  // field rotation, radians
  const ObserverSite* site;
  const AstroTime* time;
  ChartType* type;  // the eyepiece circle stores its field as panel 2's
  int32_t panelIndex;
  const InstrumentRecord* instrument;  // none: no eyepiece circle or reticle
  const ObjectRecord* target;
  const ObjectRecord* list;  // objects marked instead of the target; none
  int32_t listCount;
  const ChartPreferences* preferences;
  ChartType::ClassLimit* limits;  // the ten per-class limits; the first doubles are overwritten on
                                  // panels that are not atlas panels
  ChartObjectList* objects;
  const TraceRequest* trace;  // none
  int32_t* bodyCount;         // out: bodies the last solar-system render found
  double sizeFactor;          // output pixels per screen pixel
  int32_t* changed;           // out: a layer that changes what the window shows was rendered, or no scene
  const StarSpriteCache* sprites;
  StarCellCache* starCells;            // the owner's store of star-tier cells kept from render to render; none:
                                       // each render reads the cells it scans from the tier files again
  ReferenceFileStore* referenceFiles;  // the owner's store of the deep-sky and chart-data files kept from
                                       // render to render (reference_bytes.h); none: each render reads them
  PlottedImageList* images;            // out: the plates the outline layer wants drawn as pictures
  int32_t outlineMarker;
  ChartProgressCallback progress;  // may be null
};
// Renders every enabled, empty slot in the fixed order; a stop answered by the callback ends the
// render where it is (the slots filled so far stay). 1.
int32_t RenderChartLayers(const ChartRenderArgs* args);

// Whether a filled slot is played for the panel's current switches (a layer switched off keeps
// its metafile and needs no new render when switched on again).
int32_t IsLayerSlotPlayed(const ChartPanel* panel, int32_t slot);

// What a paint of a panel is handed: the render's scene, body list and object lists, and what
// the live layers draw with.
struct ChartPaintArgs {
  HDC dc;
  HINSTANCE instance;  // the title box's stipple
  const LayerCache* cache;
  RECT rect;  // where the panel is played: the metafiles scale to it
  ChartScene* scene;
  const ObserverSite* site;
  const AstroTime* time;
  const ChartType* type;
  int32_t panelIndex;
  const ObjectRecord* target;
  const ChartPreferences* preferences;
  PlottedImage* images;
  int32_t imageCount;
  const FoundBodyEntry* bodies;
  int32_t bodyCount;
  double rotation;
  double sizeFactor;
  const COLORREF* bodyColours;  // 12
  PlanetTextureCache* textures;
  const TraceRequest* trace;
  const StarSpriteCache* sprites;
  const ChartObjectList* objects;
  int32_t traceLabels;
  const char* nakedEyeText;
  const char* eyepieceText;
  int32_t targetBelowHorizon;
  double northAngle;
  int32_t boxedTitles;
  int32_t landscapeHorizon;  // the simulation draws its own horizon: slot 30 is not played
  ChartProgressCallback progress;
};
// Plays the panel: slot 28, the background, the plotted images, the recorded layers in their
// order, the planet discs, the solar system, then the annotations. 1.
int32_t ReplayChartPanel(const ChartPaintArgs* args);
// The discs of the Sun, Moon and planets drawn live (clipped to the rectangle) on a scene of
// their own with the magnitude limit `limit`, reserving their areas in `space`. 1.
int32_t PaintPlanetDiscsLive(const ChartPaintArgs* args, double limit, LabelSpace* space);

// The state a chart job's progress callback keeps, and the table it answers by: a pointer to
// the abort flag when asked for it; "Aborted" and a stop once the flag is set; the bar advanced,
// finished or reset; a status text (ids 9328 to 9334) shown with the bar reset.
struct ChartJobProgress {
  int32_t abortFlag;  // set by the UI thread, polled by the drawing thread
  int32_t bar;        // percent
  char status[64];
};
int32_t AnswerChartProgress(ChartJobProgress* job, int32_t code, int32_t value, int32_t** abortFlag);

// Metafiles the renderer created on this thread, counted for the tests of the cache.
struct LayerCacheCounts {
  int64_t metafiles;
};
LayerCacheCounts* CurrentLayerCacheCounts();
