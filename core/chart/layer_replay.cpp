// layer_replay.cpp: a panel played from its cache into any device context, in the one order the
// windows, print, preview and clipboard all follow, with the live layers between the metafiles.
#include <memory>

#include "chart/chart_annotations.h"
#include "chart/chart_style.h"
#include "chart/grid_layers.h"
#include "chart/layer_cache.h"
#include "chart/scene/chart_scene_builder.h"
#include "chart/solar_system_layer.h"
#include "ui/gdi_objects.h"

namespace {

// The recorded layers after the plotted images, in the order they are played; slot 24 follows
// the planet discs.
constexpr int32_t kPlayOrder[] = {kSlotOverlays,
                                  kSlotTargetMarks,
                                  kSlotMilkyWay,
                                  kSlotBoundaries,
                                  kSlotFigures,
                                  kSlotGrid,
                                  kSlotHorizonPoints,
                                  kSlotLocalHorizon,
                                  kSlotImageOutlines,
                                  kSlotGalaxies,
                                  kSlotGalaxyGroups,
                                  kSlotQuasars,
                                  kSlotPlanetaryNebulae,
                                  kSlotDarkNebulae,
                                  kSlotBrightNebulae,
                                  kSlotDarkGlobules,
                                  kSlotOpenClusters,
                                  kSlotGlobularClusters,
                                  kSlotUserGalaxies,
                                  kSlotUserGalaxyGroups,
                                  kSlotUserQuasars,
                                  kSlotUserPlanetaryNebulae,
                                  kSlotUserBrightNebulae,
                                  kSlotUserDarkNebulae,
                                  kSlotUserOpenClusters,
                                  kSlotUserGlobularClusters,
                                  kSlotStars,
                                  kSlotStarFields,
                                  kSlotUserStars};

// Plays the slot's recorded metafile stretched to fit the rectangle. A slot with no handle is
// skipped, so a layer that was never recorded draws nothing. The slot index is not range-checked
// here.
void Play(HDC dc, const LayerCache* cache, int32_t slot, const RECT* rect) {
  if (cache->slots[slot]) PlayEnhMetaFile(dc, cache->slots[slot], rect);
}

// Clipped to the rectangle until it goes; the DC's own clip comes back.
class RectClip {
 public:
  // SaveDC comes before IntersectClipRect, so the RestoreDC in the destructor also drops the
  // intersection. Copying is deleted so that the restore happens once.
  RectClip(HDC dc, const RECT* rect) : dc_(dc), saved_(SaveDC(dc)) {
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  }
  ~RectClip() { RestoreDC(dc_, saved_); }
  RectClip(const RectClip&) = delete;
  RectClip& operator=(const RectClip&) = delete;

 private:
  HDC dc_;
  // The level returned by SaveDC, which RestoreDC goes back to.
  int saved_;
};

}  // namespace

// Returns 1 when the panel's switches ask for the slot and 0 otherwise, including for a null panel
// or an out-of-range slot. In a class byte, bit 0 switches on the catalogue objects and bit 1 the
// user objects.
int32_t IsLayerSlotPlayed(const ChartPanel* panel, int32_t slot) {
  if (!panel || slot < 0 || slot >= kLayerSlots) return 0;
  const uint16_t view = panel->viewSwitches;
  const uint8_t* classes = panel->objectClasses;
  // The user deep-sky slots in slot order, by the class switch (bit 1) each belongs to.
  static const int32_t kUserClass[] = {1, 2, 3, 4, 5, 6, -1, 8, 9};
  switch (slot) {
    case kSlotMilkyWay: return (view & kViewMilkyWay) != 0;
    case kSlotBoundaries: return (view & kViewConstellationBounds) != 0;
    case kSlotFigures: return (view & kViewConstellationLines) != 0;
    case kSlotGrid: return (panel->grid & kGridKindMask) != 0;
    // Class byte 0 belongs to the stars. Its bit 0 switches on the catalogue stars and its bit 1
    // the user stars.
    case kSlotStars: return classes[0] & 1;
    case kSlotUserStars: return (classes[0] >> 1) & 1;
    case kSlotTargetMarks: return (view & kViewTargetCrossHairs) != 0;
    case kSlotStarFields: return (view & kViewStarFields) != 0;
    // These slots are always played. Whatever they hold is drawn.
    case kSlotSolarSystem:
    case kSlotHorizonPoints:
    case kSlotOverlays:
    case kSlotUnderlay:
    case kSlotImageOutlines:
    case kSlotLocalHorizon: return 1;
    default: break;
  }
  // Catalogue deep-sky slots take class bytes from 1 upward in slot order. For example,
  // kSlotGalaxies reads bit 0 of classes[1] and the next slot reads classes[2].
  if (slot >= kSlotGalaxies && slot <= kSlotGlobularClusters) return classes[slot - kSlotGalaxies + 1] & 1;
  if (slot >= kSlotUserGalaxies && slot <= kSlotUserGlobularClusters) {
    // Index 6 of the table is -1, so slot kSlotUserGalaxies + 6 always returns 0. Slot
    // kSlotUserGalaxies + 7 reads bit 1 of classes[8].
    const int32_t k = kUserClass[slot - kSlotUserGalaxies];
    return k >= 0 && ((classes[k] >> 1) & 1);
  }
  return 0;
}

// Returns 1 on every path. It paints only when a planet class is switched on: either bit of class
// bytes 10 or 11, or bit 0 of bytes 12 to 15. The discs are painted through a scene prepared from
// the paint arguments. Any space they take is recorded in `space`.
int32_t PaintPlanetDiscsLive(const ChartPaintArgs* a, double limit, LabelSpace* space) {
  if (!a || !a->dc || !a->type || !a->preferences || a->panelIndex < 0 || a->panelIndex >= kChartPanelSlots) return 1;
  const ChartPanel* panel = &a->type->panels[a->panelIndex];
  const uint8_t* classes = panel->objectClasses;
  bool wanted = (classes[10] & 3) || (classes[11] & 3);
  for (int32_t k = 12; k < 16; ++k) wanted = wanted || (classes[k] & 1);
  if (!wanted) return 1;
  // The clip is restored on every return, including the early return when preparation fails.
  RectClip clip(a->dc, &a->rect);
  // A scene of its own: the discs may be painted while the render's scene serves the hit tests.
  std::unique_ptr<ChartScene> scene(new ChartScene());
  const ChartRect rect = {a->rect.left, a->rect.top, a->rect.right, a->rect.bottom};
  if (PrepareChartScene(a->site, a->time, a->type, a->target, &rect, a->panelIndex, a->rotation, a->sizeFactor,
                        scene.get()) != 1)
    return 1;
  // The caller's magnitude limit replaces the one the scene was prepared with.
  scene->limit = limit;
  SolarSystemPaintArgs p = {};
  p.dc = a->dc;
  p.scene = scene.get();
  p.list = a->bodies;
  p.count = a->bodyCount;
  p.space = space;
  p.sizeFactor = a->sizeFactor;
  p.chart = a->rect;
  p.background = GetChartBackgroundColour(a->preferences);
  p.preferences = a->preferences;
  p.panel = panel;
  p.bodyColours = a->bodyColours;
  p.textures = a->textures;
  p.rotation = a->rotation;
  p.target = a->target;
  p.trace = a->trace;
  p.sprites = a->sprites;
  p.nakedEye = panel->kind == kPanelNakedEye;
  // Bodies are painted only when the list, colours and textures are all present. The scene is
  // closed either way.
  if (a->bodies && a->bodyCount > 0 && a->bodyColours && a->textures) PaintSolarSystemBodies(&p);
  CloseChartScene(scene.get());
  return 1;
}

// Always returns 1. The order is: underlay, background fill, plotted images, recorded layers in
// kPlayOrder, live planet discs, solar-system slot, then annotations. Later steps draw over
// earlier ones.
int32_t ReplayChartPanel(const ChartPaintArgs* a) {
  if (!a || !a->dc || !a->cache || !a->type || !a->preferences || a->panelIndex < 0 ||
      a->panelIndex >= kChartPanelSlots)
    return 1;
  const ChartPanel* panel = &a->type->panels[a->panelIndex];
  const RECT* rect = &a->rect;
  Play(a->dc, a->cache, kSlotUnderlay, rect);
  {
    // This scope limits the clip to the fill and the images. It is restored before the recorded
    // layers play.
    RectClip clip(a->dc, rect);
    // The scoped brush releases the GDI brush when the scope ends.
    ScopedBrush background(CreateSolidBrush(GetChartBackgroundColour(a->preferences)));
    FillRect(a->dc, rect, background.get());
    if (a->scene && a->images && a->imageCount > 0)
      PaintPlottedImagesLayer(a->dc, a->scene, rect, panel, a->preferences, a->images, a->imageCount, a->progress);
  }
  // When a landscape horizon is set, the recorded local-horizon slot is not played.
  for (int32_t slot : kPlayOrder)
    if (IsLayerSlotPlayed(panel, slot) && !(slot == kSlotLocalHorizon && a->landscapeHorizon))
      Play(a->dc, a->cache, slot, rect);
  // One label space is shared. The planet discs record where they paint, and the annotations
  // receive it as `taken` so labels can consult it. It is freed only after both steps.
  LabelSpace space;
  // The space uses panel-relative coordinates. A rect of (10, 20, 410, 320) gives a 400 by 300
  // area starting at 0, 0.
  InitLabelSpace(&space, 0, 0, rect->right - rect->left, rect->bottom - rect->top);
  // The render scene's limit is used when there is one; otherwise the panel's limiting magnitude.
  PaintPlanetDiscsLive(a, a->scene ? a->scene->limit : panel->limitingMagnitude, &space);
  // The recorded solar-system layer is played after the live discs.
  Play(a->dc, a->cache, kSlotSolarSystem, rect);
  // Annotations are painted only when there is an object list.
  if (a->objects) {
    ChartAnnotationArgs notes = {};
    notes.dc = a->dc;
    notes.instance = a->instance;
    notes.objects = a->objects;
    notes.taken = &space;
    notes.preferences = a->preferences;
    notes.type = a->type;
    notes.traceLabels = a->traceLabels;
    notes.nakedEyeText = a->nakedEyeText;
    notes.eyepieceText = a->eyepieceText;
    notes.targetBelowHorizon = a->targetBelowHorizon;
    notes.northAngle = a->northAngle;
    notes.rect = *rect;
    notes.panelIndex = a->panelIndex;
    notes.sizeFactor = a->sizeFactor;
    notes.boxedTitles = a->boxedTitles;
    PaintChartAnnotations(&notes);
  }
  FreeLabelSpace(&space);
  return 1;
}
