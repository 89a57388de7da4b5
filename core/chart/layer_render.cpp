// layer_render.cpp: RenderChartLayers, every empty slot of a panel's cache recorded into its own
// metafile in the one order the layers depend on (the outline layer lists the plotted images,
// the star scan is read by the stars before the galaxies, the solar system comes last).
#include <cstring>

#include "catalog/chart_star_scan.h"
#include "catalog/reference_bytes.h"
#include "chart/chart_style.h"
#include "chart/constellation_layers.h"
#include "chart/emf_record_writer.h"
#include "chart/grid_layers.h"
#include "chart/grid_steps.h"
#include "chart/layer_cache.h"
#include "chart/scene/chart_scene_builder.h"
#include "chart/scene/grid_walkers.h"
#include "chart/solar_system_layer.h"
#include "chart/visible_nebula_layer.h"
#include "ui/gdi_objects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

thread_local LayerCacheCounts gCounts = {0};

// The panel's class switches (+146 ..): bit 0 the reference catalogue, bit 1 the user's objects.
enum ClassSwitch : int32_t {
  kSwitchStars = 0,
  kSwitchGalaxies = 1,
  kSwitchGalaxyGroups = 2,
  kSwitchQuasars = 3,
  kSwitchPlanetaryNebulae = 4,
  kSwitchBrightNebulae = 5,
  kSwitchDarkNebulae = 6,
  kSwitchDarkGlobules = 7,
  kSwitchOpenClusters = 8,
  kSwitchGlobularClusters = 9,
  kSwitchComets = 10,
  kSwitchMinorPlanets = 11,
  kSwitchSun = 12,  // to the Earth's shadow at 15
};
// Entries of the per-class limit block.
enum LimitEntry : int32_t {
  kLimitGalaxies = 1,
  kLimitGalaxyGroups = 2,
  kLimitQuasars = 3,
  kLimitPlanetaryNebulae = 4,
  kLimitNebulae = 5,
  kLimitOpenClusters = 6,
  kLimitGlobularClusters = 7,
  kLimitComets = 8,
  kLimitMinorPlanets = 9,
};
// The motion-trail mode that needs the star scan (star trails).
constexpr uint8_t kTrackStars = 5;

// A metafile DC standing in as the reference device of every slot's metafile. A new metafile asks
// its reference a dozen device questions; a metafile DC answers them from the values it copied
// from the real reference once, where a display DC asks the display each time (about a
// millisecond a metafile under Wine, the whole budget of a small chart over twenty slots).
class RecordingReference {
 public:
  explicit RecordingReference(HDC reference) : dc_(CreateEnhMetaFileA(reference, nullptr, nullptr, nullptr)) {}
  ~RecordingReference() {
    if (dc_) DeleteEnhMetaFile(CloseEnhMetaFile(dc_));
  }
  RecordingReference(const RecordingReference&) = delete;
  RecordingReference& operator=(const RecordingReference&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

struct Render {
  const ChartRenderArgs* a;
  HDC reference;  // the device the slot metafiles are made for
  const ChartPanel* panel;
  COLORREF background;
  RECT frame;  // 0.01 mm
  HRGN clip;
  bool horizonReady;

  bool Empty(int32_t slot) const { return a->cache->slots[slot] == nullptr; }
  bool Class(int32_t k, uint8_t bit = 1) const { return (panel->objectClasses[k] & bit) != 0; }
  // A non-zero answer of the callback: stop.
  bool Stop(int32_t code, int32_t value = 0) const { return a->progress && a->progress(code, value, nullptr) != 0; }
  bool Tick() const { return Stop(kProgressAdvance, kLayerTick); }
  void Changed() const { *a->changed = 1; }

  // Records `paint` into the slot: the metafile in the frame, the clip region selected.
  template <typename Paint>
  void Record(int32_t slot, Paint paint) const {
    HDC dc = CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
    ++gCounts.metafiles;
    if (!dc) return;
    SelectClipRgn(dc, clip);
    paint(dc);
    a->cache->slots[slot] = CloseEnhMetaFile(dc);
  }
  // Records a star layer: vector stars go to a record writer whose records are put into the
  // slot's metafile at the end (the metafile holds the clip), the other styles draw through GDI.
  template <typename Paint>
  void RecordStars(int32_t slot, Paint paint) const {
    if (a->preferences->starStyle != kStarsVector) {
      Record(slot, [&](HDC dc) { paint(Objects(dc)); });
      return;
    }
    EmfRecordWriter records;
    Record(slot, [&](HDC dc) {
      ObjectLayerArgs args = Objects(dc);
      args.records = &records;
      paint(args);
    });
    records.Finish();
    a->cache->slots[slot] = records.Splice(a->cache->slots[slot]);
  }
  void ClearKinds(std::initializer_list<int32_t> kinds) const {
    for (int32_t kind : kinds) ClearChartObjectList(a->objects, kind);
  }
  ObjectLayerArgs Objects(HDC dc) const {
    return {dc,
            a->buckets,
            a->rect.bottom - a->rect.top,
            panel,
            a->scene,
            a->objects,
            a->sizeFactor,
            background,
            a->preferences,
            a->sprites,
            a->progress,
            nullptr};
  }
  DeepSkyLayerArgs DeepSky(HDC dc, int32_t kind, double limit) const {
    return {dc,         a->buckets,     a->rect.bottom - a->rect.top,
            panel,      limit,          a->scene,
            a->objects, kind,           a->sizeFactor,
            background, a->preferences, a->progress,
            a->sprites};
  }
  bool HorizonSetUp() {
    if (!horizonReady) horizonReady = SetupGrid(a->scene, a->lines, kGridHorizon, kGridReference, 0.0, kPi / 2) == 1;
    return horizonReady;
  }

  bool Layers();
  bool DeepSkyLayers();
  void SolarSystem();
};

// The layers before the deep sky; false when the callback asked to stop.
bool Render::Layers() {
  ChartScene* scene = a->scene;
  const ChartPreferences* prefs = a->preferences;
  if (Empty(kSlotOverlays))
    Record(kSlotOverlays, [&](HDC dc) {
      if (DrawPanelOverlays(dc, scene, a->type, a->panelIndex, a->instrument, a->inset, a->extras, a->extraCount,
                            prefs) > 0)
        Changed();
    });
  if (Empty(kSlotTargetMarks) && (panel->viewSwitches & (kViewTargetCrossHairs | kViewEyepieceCircle))) {
    Record(kSlotTargetMarks, [&](HDC dc) {
      double classLimits[kChartClassLimits];
      for (int32_t k = 0; k < kChartClassLimits; ++k) classLimits[k] = a->limits[k].limit;
      DrawTargetMarks(dc, scene, panel, a->objects, a->target, a->list, a->listCount, classLimits, a->panelIndex, prefs,
                      a->sizeFactor);
    });
    Changed();
  }
  if (Empty(kSlotMilkyWay) && (panel->viewSwitches & kViewMilkyWay)) {
    Record(kSlotMilkyWay, [&](HDC dc) { PaintMilkyWay(dc, scene, background, prefs); });
    Changed();
    if (Tick()) return false;
  }
  if (Empty(kSlotBoundaries) && (panel->viewSwitches & kViewConstellationBounds)) {
    Record(kSlotBoundaries, [&](HDC dc) { ConBoundPaint(dc, scene, a->lines, background, prefs); });
    Changed();
    if (Tick()) return false;
  }
  if (Empty(kSlotFigures) && (panel->viewSwitches & kViewConstellationLines) && scene->field > kFiguresMinimumField) {
    Record(kSlotFigures, [&](HDC dc) { PaintConstellationLines(dc, scene, a->lines, background, prefs); });
    Changed();
    if (Tick()) return false;
  }
  if (IsChartObjectKindEmpty(a->objects, kLabelKindConstellationNames) &&
      (panel->labelSwitches & kLabelConstellations)) {
    PaintConstellationNames(scene, a->objects, kLabelKindConstellationNames);
    Changed();
    if (Tick()) return false;
  }
  const uint8_t gridKind = panel->grid & kGridKindMask;
  if (Empty(kSlotGrid) && gridKind != 0 && SetupGrid(scene, a->lines, gridKind, panel->gridSpacing, 0.0, 0.0) == 1) {
    ClearKinds({kLabelKindGrid});
    Record(kSlotGrid, [&](HDC dc) {
      DrawCoordinateGrid(dc, scene, a->lines, a->objects, kLabelKindGrid, panel->grid, a->sizeFactor, background,
                         prefs);
    });
    Changed();
    if (Tick()) return false;
  }
  if (Empty(kSlotHorizonPoints) && (panel->viewSwitches & (kViewConstellationLines | kViewHorizonLine)) &&
      HorizonSetUp()) {
    ClearKinds({kLabelKindHorizon});
    Record(kSlotHorizonPoints, [&](HDC dc) {
      DrawHorizonPoints(dc, scene, a->lines, a->objects, kLabelKindHorizon, background,
                        prefs->labelColour[kLabelColourCardinalPoints]);
      if (panel->viewSwitches & kViewHorizonLine) DrawHorizonLine(dc, scene, a->lines, background, prefs);
    });
    Changed();
  }
  if (Empty(kSlotLocalHorizon) && (panel->viewSwitches & kViewHorizonLine)) {
    HorizonSetUp();
    Record(kSlotLocalHorizon, [&](HDC dc) { PaintLocalHorizon(dc, scene, background, prefs); });
    Changed();
  }
  if (Stop(kStatusImagingPlottableImages) || Stop(kProgressBarReset)) return false;
  if (Empty(kSlotImageOutlines)) {
    ClearKinds({kLabelKindImagePlates});
    Record(kSlotImageOutlines, [&](HDC dc) {
      const ObjectLayerArgs args = Objects(dc);
      PaintImageOutlines(&args, a->outlineMarker, a->images);
    });
  }
  if (Stop(kProgressFinished)) return false;
  if (Empty(kSlotStars) && Class(kSwitchStars)) {
    ClearKinds({kLabelKindStars});
    RecordStars(kSlotStars, [](const ObjectLayerArgs& args) { PaintStars(&args); });
    Changed();
  }
  if (Empty(kSlotStarFields) && (panel->viewSwitches & kViewStarFields))
    RecordStars(kSlotStarFields, [](const ObjectLayerArgs& args) { PaintStarFields(&args); });
  if (Empty(kSlotUserStars) && Class(kSwitchStars, 2)) {
    ClearKinds({kLabelKindUserStars});
    RecordStars(kSlotUserStars, [](const ObjectLayerArgs& args) { PaintUserStars(&args); });
    Changed();
  }
  return true;
}

// The catalogue classes, each followed by a tick, then the user's deep-sky objects; false when
// the callback asked to stop.
bool Render::DeepSkyLayers() {
  Stop(kStatusImagingDeepSky);  // a status only: the answer is read at the next tick
  struct Layer {
    int32_t slot, classSwitch, kind, limitEntry;
    int32_t (*paint)(const DeepSkyLayerArgs*);
  };
  // Limit entry -1: the scene's own limit (dark nebulae go by their opacity class).
  static const Layer kLayers[] = {
      {kSlotGalaxies, kSwitchGalaxies, kLabelKindGalaxies, kLimitGalaxies, PaintGalaxies},
      {kSlotDarkNebulae, kSwitchDarkNebulae, kLabelKindDarkClouds, -1, PaintDarkNebulae},
      {kSlotDarkGlobules, kSwitchDarkGlobules, kLabelKindDarkGlobules, -1, PaintDarkGlobules},
      {kSlotBrightNebulae, kSwitchBrightNebulae, kLabelKindBrightNebulae, kLimitNebulae, PaintBrightNebulae},
      {kSlotPlanetaryNebulae, kSwitchPlanetaryNebulae, kLabelKindPlanetaryNebulae, kLimitPlanetaryNebulae,
       PaintPlanetaryNebulae},
      {kSlotGalaxyGroups, kSwitchGalaxyGroups, kLabelKindGalaxyGroups, kLimitGalaxyGroups, PaintGalaxyGroups},
      {kSlotGlobularClusters, kSwitchGlobularClusters, kLabelKindGlobularClusters, kLimitGlobularClusters,
       PaintGlobularClusters},
      {kSlotOpenClusters, kSwitchOpenClusters, kLabelKindOpenClusters, kLimitOpenClusters, PaintOpenClusters},
      {kSlotQuasars, kSwitchQuasars, kLabelKindQuasars, kLimitQuasars, PaintQuasars},
  };
  for (const Layer& layer : kLayers) {
    if (!Empty(layer.slot) || !Class(layer.classSwitch)) continue;
    const double limit = layer.limitEntry < 0 ? a->scene->limit : a->limits[layer.limitEntry].limit;
    if (layer.slot == kSlotBrightNebulae) {
      // The true outlines of the large nebulae first, under their symbols.
      ClearKinds({kLabelKindVisibleNebulae, kLabelKindBrightNebulae});
      Record(layer.slot, [&](HDC dc) {
        const DeepSkyLayerArgs outlines = DeepSky(dc, kLabelKindVisibleNebulae, limit);
        VisNebPaint(&outlines, a->lines);
        const DeepSkyLayerArgs symbols = DeepSky(dc, kLabelKindBrightNebulae, limit);
        PaintBrightNebulae(&symbols);
      });
    } else {
      ClearKinds({layer.kind});
      Record(layer.slot, [&](HDC dc) {
        const DeepSkyLayerArgs args = DeepSky(dc, layer.kind, limit);
        layer.paint(&args);
      });
    }
    Changed();
    if (Tick()) return false;
  }
  // The user's eight classes record their own metafiles, each in the frame and clip of the rest.
  HENHMETAFILE before[kLayerSlots];
  std::memcpy(before, a->cache->slots, sizeof before);
  const ObjectLayerArgs args = Objects(nullptr);
  PaintUserDeepSky(&args, reference, &a->rect, a->limits, a->cache->slots);
  for (int32_t slot = 0; slot < kLayerSlots; ++slot)
    if (!before[slot] && a->cache->slots[slot]) {
      ++gCounts.metafiles;
      Changed();
    }
  return true;
}

void Render::SolarSystem() {
  const uint8_t* classes = panel->objectClasses;
  bool wanted = (classes[kSwitchComets] & 3) || (classes[kSwitchMinorPlanets] & 3) || panel->track.mode != 0;
  for (int32_t k = kSwitchSun; k < kSwitchSun + 4; ++k) wanted = wanted || (classes[k] & 1);
  if (!Empty(kSlotSolarSystem) || !wanted) return;
  ClearKinds({kLabelKindPathTicks, kLabelKindSun, kLabelKindMoon, kLabelKindEarthShadow, kLabelKindPlanets,
              kLabelKindTraces, kLabelKindSatellites, kLabelKindFeatures, kLabelKindComets, kLabelKindMinorPlanets});
  Record(kSlotSolarSystem, [&](HDC dc) {
    SolarSystemLayerArgs s = {};
    s.dc = dc;
    s.reference = a->reference;
    s.scene = a->scene;
    s.list = a->bodies;
    s.panel = panel;
    s.buckets = a->buckets;
    s.chartHeight = a->rect.bottom - a->rect.top;
    s.rotation = a->rotation;
    s.target = a->target;
    s.objects = a->objects;
    s.trace = a->trace;
    s.panelIndex = a->panelIndex;
    s.background = background;
    s.preferences = a->preferences;
    s.sizeFactor = a->sizeFactor;
    s.minorPlanetLimit = a->limits[kLimitMinorPlanets].limit;
    s.cometLimit = a->limits[kLimitComets].limit;
    s.cometLimitFlag = a->limits[kLimitComets].direct;
    s.nakedEye = panel->kind == kPanelNakedEye;
    s.progress = a->progress;
    const int32_t found = PaintSolarSystemLayer(&s);
    if (a->bodyCount) *a->bodyCount = found;
  });
  Changed();
}

}  // namespace

LayerCacheCounts* CurrentLayerCacheCounts() { return &gCounts; }

void DeleteLayerSlots(LayerCache* cache, int32_t slot) {
  if (!cache) return;
  for (int32_t k = 0; k < kLayerSlots; ++k)
    if ((slot < 0 || k == slot) && cache->slots[k]) {
      DeleteEnhMetaFile(cache->slots[k]);
      cache->slots[k] = nullptr;
    }
}

int32_t RenderChartLayers(const ChartRenderArgs* a) {
  if (!a || !a->cache || !a->reference || !a->scene || !a->lines || !a->type || !a->preferences || !a->limits ||
      !a->objects || !a->changed || a->panelIndex < 0 || a->panelIndex >= kChartPanelSlots)
    return 1;
  *a->changed = 0;
  const ScopedReferenceFileStore files(a->referenceFiles);
  const RecordingReference recording(a->reference);
  HDC reference = recording.get() ? recording.get() : a->reference;
  Render r = {a,       reference, &a->type->panels[a->panelIndex], GetChartBackgroundColour(a->preferences), {},
              nullptr, false};
  // The frame in 0.01 mm: each coordinate x 100 x millimetres / pixels, in that order.
  const int32_t mmX = GetDeviceCaps(reference, HORZSIZE), mmY = GetDeviceCaps(reference, VERTSIZE);
  const int32_t pxX = GetDeviceCaps(reference, HORZRES), pxY = GetDeviceCaps(reference, VERTRES);
  if (pxX > 0 && pxY > 0)
    r.frame = {a->rect.left * 100 * mmX / pxX, a->rect.top * 100 * mmY / pxY, a->rect.right * 100 * mmX / pxX,
               a->rect.bottom * 100 * mmY / pxY};
  // Nothing drawn on the rectangle's outermost pixels.
  ScopedRegion clip(CreateRectRgn(a->rect.left + 1, a->rect.top + 1, a->rect.right - 1, a->rect.bottom - 1));
  r.clip = clip.get();
  const ChartCentre centre = ChartTypeCentre(a->type);
  const int32_t starScan = (r.Empty(kSlotStars) && r.Class(kSwitchStars)) ||
                           (r.Empty(kSlotGalaxies) && r.Class(kSwitchGalaxies)) ||
                           (r.Empty(kSlotSolarSystem) && r.panel->track.mode == kTrackStars);
  const ChartRect rect = {a->rect.left, a->rect.top, a->rect.right, a->rect.bottom};
  if (BuildChartScene(a->scene, a->lines, &rect, a->site, a->time, a->type, a->panelIndex, &centre, 0, a->target,
                      starScan, a->rotation, a->sizeFactor) != 1) {
    *a->changed = 1;
    CloseChartScene(a->scene);
    return 1;
  }
  AttachStarCellCache(a->scene, a->starCells);
  if (!r.Stop(kStatusDrawingLines)) {
    if (r.panel->kind != kPanelAtlas)
      for (int32_t k = 0; k < kChartClassLimits; ++k) a->limits[k].limit = a->scene->limit;
    if (r.Layers() && r.DeepSkyLayers()) r.SolarSystem();
  }
  CloseChartScene(a->scene);
  return 1;
}
