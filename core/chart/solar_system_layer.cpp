// solar_system_layer.cpp: the record pass of the solar-system layer: motion trails and star
// trails, the solar-system search, and the labels and hits of bodies, moons, features and traces.
#include "chart/solar_system_layer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/numeric.h"
#include "catalog/chart_star_scan.h"
#include "chart/chart_style.h"
#include "chart/scene/body_search.h"
#include "chart/scene/moving_path.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/solar_system_walk.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"

namespace {

// Degrees per radian.
constexpr double kRadiansToDegrees = 57.29577951308232;
// Percentage the bar moves per Advance.
constexpr int32_t kProgressPercent = 5;

// The progress callback of the pass (none: never stops) and the abort flag it shares.
class Progress {
 public:
  // Until FetchAbortFlag supplies the callback's own flag, the abort flag points at own_, which
  // stays 0, so the pass never stops.
  explicit Progress(ChartProgressCallback callback) : callback_(callback) {}
  void Tell(int32_t code) const {
    if (callback_) callback_(code, 0, nullptr);
  }
  // Advances the bar; the answer becomes the abort flag.
  void Advance() {
    // The answer is written through abort_, so once the callback's flag has been fetched it lands
    // in that shared flag.
    if (callback_) *abort_ = callback_(kProgressAdvance, kProgressPercent, nullptr) ? 1 : 0;
  }
  // The callback may hand out a pointer to its abort flag; when it leaves it null, the object
  // keeps its own flag.
  void FetchAbortFlag(int32_t code) {
    int32_t* flag = nullptr;
    if (callback_) callback_(code, 0, &flag);
    if (flag) abort_ = flag;
  }
  bool aborted() const { return *abort_ != 0; }
  // Handed to the solar-system search so that it reads the same flag as the pass.
  const int32_t* flag() const { return abort_; }

 private:
  ChartProgressCallback callback_;
  int32_t own_ = 0;
  int32_t* abort_ = &own_;
};

// Adds a label, its name cut to what an entry holds.
void AddLabel(ChartObjectList* objects, int32_t kind, const char* name, int32_t x, int32_t y, int32_t value,
              int32_t flag) {
  char text[kChartObjectNameSize];
  // A null name becomes an empty label, and a longer name is cut to kChartObjectNameSize - 1
  // characters.
  std::snprintf(text, sizeof text, "%s", name ? name : "");
  AddChartObject(objects, kind, text, x, y, value, flag);
}

void AddHit(const SolarSystemLayerArgs* a, int32_t x, int32_t y, int32_t source, int32_t subKind, int32_t id) {
  // Hits are recorded only when hit buckets are given.
  if (a->buckets) AddHitEntry(a->buckets, x, y, a->chartHeight, source, subKind, 0, id);
}

// Height of "X" in the trail label font.
int32_t TrailTextHeight(const SolarSystemLayerArgs* a) {
  // The font is 0.6 of the size factor. It is measured on the reference DC when there is one, and
  // the result is 0 when there is no font or DC.
  ScopedFont font(CreateScaledChartFont(0.6 * a->sizeFactor, &a->preferences->labelFont[kLabelFontTrails]));
  HDC dc = a->reference ? a->reference : a->dc;
  SIZE size = {0, 0};
  if (font.get() && dc) {
    SelectGuard selected(dc, font.get());
    GetTextExtentPoint32A(dc, "X", 1, &size);
  }
  return size.cy;
}

HPEN CreateTrailPen(const ChartPreferences* p) {
  // Only the low 7 bits of the stored width are used.
  return CreateStylePen(p->lineKindStyle[kLineKindTrails], p->lineKindWidth[kLineKindTrails] & 0x7F,
                        p->lineKindColour[kLineKindTrails]);
}

// One point of a trail: a move, a line, or a tick with its label inside the viewport.
void DrawTrailPoint(const SolarSystemLayerArgs* a, int32_t code, int32_t x, int32_t y, int32_t tickX, int32_t tickY,
                    const char* label) {
  HDC dc = a->dc;
  // When ClampToShortRange returns true for the path point, a line or tick becomes a gap and the
  // pen only moves there.
  if (ClampToShortRange(&x, &y) && (code == kPathLine || code == kPathTick)) code = kPathGap;
  ClampToShortRange(&tickX, &tickY);
  if (code == kPathLine) {
    LineTo(dc, x, y);
  } else if (code == kPathTick) {
    // A tick and its label are drawn only inside the viewport. The label's side comes from the
    // tick's direction.
    if (IsInsideViewport(a->scene, x, y)) {
      LineTo(dc, x, y);
      LineTo(dc, tickX, tickY);
      AddLabel(a->objects, kLabelKindPathTicks, label, tickX, tickY, 0, TickLabelPosition(x, y, tickX, tickY));
    }
    // The pen goes back to the path point so that the next segment starts there rather than at the
    // tick's end.
    MoveToEx(dc, x, y, nullptr);
  } else {
    MoveToEx(dc, x, y, nullptr);
  }
}

// Steps 4 and 6 of the pass: star trails (mode 5) or the paths. false when aborted.
bool DrawStarTrails(const SolarSystemLayerArgs* a, MovingPath* path, Progress* progress, int32_t* progressStep) {
  // The progress step is fixed at 1. The bar advances each time the star scan's cursor passes the
  // mark, and the abort flag is checked after every point.
  ChartScene* scene = a->scene;
  ScopedPen pen(CreateTrailPen(a->preferences));
  SelectGuard selected(a->dc, pen.get());
  RewindChartStarScan(scene);
  *progressStep = 1;
  int32_t mark = 1;
  int32_t x = 0, y = 0, size = 0, tickX = 0, tickY = 0;
  char label[kPathLabelSize];
  for (;;) {
    const int32_t code =
        NextStarTrailPoint(scene, &scene->options, path, &x, &y, &size, &tickX, &tickY, label, a->rotation);
    if (code < 1) break;
    DrawTrailPoint(a, code, x, y, tickX, tickY, label);
    if (scene->cursor > mark) {
      progress->Advance();
      mark += *progressStep;
    }
    if (progress->aborted()) break;
  }
  EndChartStarScan(scene);
  return !progress->aborted();
}

// Draws the points of the moving paths. Hidden moves are drawn as plain moves. Returns false when
// the walk ended on an abort.
bool DrawPaths(const SolarSystemLayerArgs* a, MovingPath* path, Progress* progress, int32_t* progressStep) {
  ChartScene* scene = a->scene;
  ScopedPen pen(CreateTrailPen(a->preferences));
  SelectGuard selected(a->dc, pen.get());
  int32_t x = 0, y = 0, tickX = 0, tickY = 0, mark = 0;
  bool first = true;
  char label[kPathLabelSize];
  while (!progress->aborted()) {
    const int32_t code =
        NextMovingPathPoint(scene, *a->list, path, &x, &y, &tickX, &tickY, label, a->panel->track.excludeMoon);
    if (code < 1) break;
    if (first) {
      first = false;
      if (*progressStep == 0) {
        *progressStep = scene->bodyCount / 20 > 1 ? scene->bodyCount / 20 : 1;
        progress->Tell(kStatusImagingTrails);
      }
      mark = *progressStep;
    }
    DrawTrailPoint(a, code == kPathHiddenMove ? kPathMove : code, x, y, tickX, tickY, label);
    if (scene->bodyCursor > mark) {
      progress->Advance();
      mark += *progressStep;
    }
  }
  return !progress->aborted();
}

// Step 7: a label and a hit for every found body, its features and moons.
void RecordBodies(const SolarSystemLayerArgs* a, SatelliteSystem* body) {
  // Walks the found list with NextFoundBody from its start, with the body cursor reset to 0.
  ChartScene* scene = a->scene;
  scene->bodyCursor = 0;
  double ra, dec;
  int32_t x, y, offset;
  char name[kSolarNameSize];
  for (;;) {
    const int32_t source = NextFoundBody(scene, *a->list, &ra, &dec, &x, &y, &offset, body, name);
    if (source <= 0) break;
    int32_t kind = kLabelKindMinorPlanets;
    if (source == kSourceComet || source == kSourceUserComet) kind = kLabelKindComets;
    int32_t disc = 0;
    if (source == kSourceSolarSystem) {
      disc = BodyDiscSize(body, scene->pixelsPerRadian);
      const bool sunOrMoon = body->type == kBodySun || body->type == kBodyMoon;
      // For the Sun, the Moon or any body with a disc, the label offset becomes half the disc.
      if (sunOrMoon || disc != 0) offset = disc / 2;
      kind = body->type == kBodySun           ? kLabelKindSun
             : body->type == kBodyMoon        ? kLabelKindMoon
             : body->type == kBodyEarthShadow ? kLabelKindEarthShadow
                                              : kLabelKindPlanets;
    }
    AddLabel(a->objects, kind, name, x, y, offset, 0);
    // The walk has already moved the cursor past the current entry, hence the -1.
    const FoundBodyEntry& entry = (*a->list)[scene->bodyCursor - 1];
    AddHit(a, x, y, source, 0, (int32_t)entry.id);
    if (source != kSourceSolarSystem) continue;
    // Surface features are labelled only for Mars or the Moon, and only when the disc is at least
    // 25 pixels.
    if ((body->type == kBodyMars || body->type == kBodyMoon) && disc >= 25) {
      SurfaceFeatureReader* reader = OpenSurfaceFeatures(scene, body, a->rotation, scene->pixelsPerRadian);
      int32_t fx, fy, code;
      // Only code 1 gives a label. With no reader the loop is skipped, but CloseSurfaceFeatures is
      // still called.
      while (reader && (code = NextSurfaceFeature(scene, reader, x, y, &fx, &fy, name)) != 0)
        if (code == 1) AddLabel(a->objects, kLabelKindFeatures, name, fx, fy, 0, 0);
      CloseSurfaceFeatures(reader);
    }
    ResetMoonCursor(scene);
    int32_t mx, my, radius, penumbra, code;
    double ratio;
    while ((code = NextPlanetMoon(scene, body, &mx, &my, &radius, &penumbra, &ratio, name)) != 0) {
      if (code == kMoonTooClose) continue;
      const int32_t moon = LastPlanetMoonNumber(scene, code);
      AddLabel(a->objects, kLabelKindSatellites, name, mx, my, code == kMoonShown ? radius : penumbra, 0);
      // The sub-kind tells a moon from its shadow: moon 2 gives 3 when shown and 103 for its
      // shadow, with the planet's type as the id.
      AddHit(a, mx, my, kSourceSolarSystem, code == kMoonShown ? moon + 1 : moon + 101, body->type);
    }
  }
}

// Step 8: the time labels of traced positions.
void RecordTraces(const SolarSystemLayerArgs* a, SatelliteSystem* body, Progress* progress) {
  // Expects a non-null trace; the caller checks this.
  const TraceRequest* trace = a->trace;
  ChartScene* scene = a->scene;
  TraceState state;
  InitTraceState(&state, scene, a->target, trace->instants, trace->count, trace->relative, trace->source, trace->id);
  scene->bodyCursor = 0;
  scene->traceStep = 0;
  progress->Tell(kStatusTracing);
  const int32_t step = scene->bodyCount / 20 > 1 ? scene->bodyCount / 20 : 1;
  double ra, dec;
  int32_t x, y, size, level;
  char name[kSolarNameSize], label[kTraceLabelSize];
  while (!progress->aborted()) {
    const int32_t source =
        NextTracedBody(&state, scene, *a->list, &ra, &dec, &x, &y, &size, &level, body, name, a->rotation, a->nakedEye);
    if (source <= 0) break;
    // The entry the walk is on, or the one it has just left.
    const int32_t index = scene->traceStep == 0 ? scene->bodyCursor - 1 : scene->bodyCursor;
    const FoundBodyEntry& entry = (*a->list)[index];
    // With a trace source of 0 every traced position is labelled; otherwise only the positions of
    // the body with that source and id.
    if (trace->source == 0 || ((uint32_t)source == trace->source && entry.id == trace->id)) {
      FormatTraceLabel(label, sizeof label, &scene->time, trace->instants, trace->count);
      AddLabel(a->objects, kLabelKindTraces, label, x, y, size, 0);
      AddHit(a, x, y, source, 0, (int32_t)entry.id);
    }
    if (scene->bodyCursor > step) progress->Advance();
  }
  // An abort leaves the walk part-way: the chart's own time and centre come back all the same.
  if (progress->aborted())
    NextTracedBody(&state, scene, nullptr, &ra, &dec, &x, &y, &size, &level, body, name, a->rotation, 0);
  progress->Tell(kProgressFinished);
}

}  // namespace

// The angle runs clockwise from straight up, since screen y grows downward, and is rounded to the
// nearest 45 degrees. A tick 10 to the right gives atan2(10, 0) = 90 degrees, which is position 2.
// A tick down-left gives -135 degrees, so round(-3) + 8 = 5.
int32_t TickLabelPosition(int32_t x, int32_t y, int32_t tickX, int32_t tickY) {
  const double angle = SafeAtan2((double)(tickX - x), (double)(y - tickY)) * kRadiansToDegrees;
  int32_t position = (int32_t)std::round(angle / 45.0);
  if (position == 8) position = 0;
  if (position < 0) position += 8;
  return position;
}

// The path kind is looked up by mode; modes above 5 give the target kind and span 0. spanUnit
// indexes days per unit, so a span of 3 in unit 4 becomes 3 / 24 = 0.125 days; a unit of 7 or more
// leaves the span as given. A full orbit clears the span, and modes 3 and 4 then turn the 0 into
// -1.
double MotionTrailSpan(const ChartTrack* track, uint32_t* kind) {
  static const uint32_t kKinds[6] = {kPathTarget,      kPathTarget,    kPathFoundBodies,
                                     kPathPlanetMoons, kPathCompanion, kPathTarget};
  static const double kUnitDays[7] = {365.25, 7.0, 1.0, 0.9972696632424821, 1.0 / 24, 1.0 / 1440, 1.0 / 86400};
  const uint8_t mode = track->mode;
  if (kind) *kind = mode <= 5 ? kKinds[mode] : kPathTarget;
  if (mode == 0 || mode > 5) return 0.0;
  double span = track->span;
  if (track->spanUnit < 7) span *= kUnitDays[track->spanUnit];
  if (track->fullOrbit) span = 0.0;
  if ((mode == 3 || mode == 4) && span == 0.0) span = -1.0;
  return span;
}

HFONT CreateScaledChartFont(double scale, const ChartFont* font) {
  if (!font) return nullptr;
  LOGFONTA lf;
  static_assert(sizeof lf == sizeof *font, "a chart font is a LOGFONTA");
  // The 60-byte description is copied as it stands. The face name is then forced to end within its
  // array.
  std::memcpy(&lf, font, sizeof lf);
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  const double height = std::round(font->height * scale);
  // The scaled height is clamped to the LONG range; a height of -20 at scale 0.6 becomes -12.
  lf.lfHeight = height > 2147483647.0 ? 2147483647 : height < -2147483647.0 ? -2147483647 : (LONG)height;
  return CreateFontIndirectA(&lf);
}

// Runs the steps in order: text height, span and path, star trails, the search, the paths, then
// body labels and traces. Returns 0 on a missing argument, a failed allocation or an abort;
// otherwise the found-body count set by the search.
int32_t PaintSolarSystemLayer(const SolarSystemLayerArgs* a) {
  if (!a || !a->scene || !a->list || !a->panel || !a->preferences || !a->objects) return 0;
  ChartScene* scene = a->scene;
  Progress progress(a->progress);
  // 1-2: the trail's text height, span and path.
  const int32_t textHeight = TrailTextHeight(a);
  const ChartTrack& track = a->panel->track;
  uint32_t kind = kPathTarget;
  const double span = MotionTrailSpan(&track, &kind);
  if (track.mode != 0) progress.Tell(kStatusImagingTrails);
  const ObjectRecord* target = a->target;
  uint32_t source = target ? target->source : 0, subKind = target ? target->subKind : 0;
  uint32_t id = target ? (uint32_t)target->id : 0;
  // Mode 4 always uses sub-kind 5.
  if (track.mode == 4) subKind = 5;
  // In modes 1 and 5 the id is raised by one for a target that is not a solar-system body or minor
  // planet and whose source is below kSourceUserStar.
  if ((track.mode == 1 || track.mode == 5) && source != kSourceSolarSystem && source != kSourceMinorPlanet &&
      source < kSourceUserStar)
    ++id;
  auto* path = static_cast<MovingPath*>(std::calloc(1, sizeof(MovingPath)));
  if (!path) return 0;
  // Mode 5 sets the star-trail flag. The text height and half of it go to the path's tick labels.
  InitMovingPath(scene, path, source, subKind, id, kind, track.mode == 5 ? 1 : 0, span, textHeight, textHeight / 2, 0);
  // 3: background and trail pen.
  SetBkColor(a->dc, a->background);
  SetBkMode(a->dc, TRANSPARENT);
  int32_t progressStep = 0;
  // 4: star trails.
  if (track.mode == 5 && !DrawStarTrails(a, path, &progress, &progressStep)) {
    FreeMovingPath(path);
    std::free(path);
    return 0;
  }
  // 5: the search.
  progress.FetchAbortFlag(kStatusSolarSearch);
  progress.Tell(kStatusSolarSearch);
  // A trace is used only when it has instants and a nonzero count; RecordTraces then runs after
  // the body labels.
  const TraceRequest* trace = a->trace && a->trace->count != 0 && a->trace->instants ? a->trace : nullptr;
  FindSolarSystemBodies(scene, a->list, path, trace, kCometSearchWindow, a->panel->objectClasses, a->minorPlanetLimit,
                        a->cometLimit, a->cometLimitFlag, progress.flag());
  progress.Tell(kProgressFinished);
  // 6: the paths.
  const bool drawn = DrawPaths(a, path, &progress, &progressStep);
  // The path is freed whether or not the paths were aborted.
  FreeMovingPath(path);
  std::free(path);
  if (track.mode != 0) progress.Tell(kProgressFinished);
  // After an abort no body labels or traces are recorded.
  if (!drawn) return 0;
  // 7-9: bodies and traces, one body buffer for the pass.
  auto* body = static_cast<SatelliteSystem*>(std::calloc(1, sizeof(SatelliteSystem)));
  if (!body) return 0;
  RecordBodies(a, body);
  if (trace) RecordTraces(a, body, &progress);
  std::free(body);
  return scene->bodyCount;
}
