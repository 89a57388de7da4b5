// trace_walk.cpp: found bodies at their trace instants, the chart following the target when the
// trace is plotted relative to it, and the texts of trace labels.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/time_text.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"
#include "catalog/object_loader.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/scene_time.h"
#include "chart/scene/solar_system_walk.h"

namespace {

// These are the sources whose places change with time; both the target and the traced source must
// be one of them for the chart to follow.
bool IsMovingKind(uint32_t source) {
  return source == kSourceSolarSystem || source == kSourceComet || source == kSourceMinorPlanet ||
         source == kSourceUserComet || source == kSourceUserMinorPlanet;
}

// Source 0 traces every found body; otherwise both the source and the id must match.
bool IsTraced(const TraceState* state, const FoundBodyEntry* entry) {
  return state->source == 0 || (entry->source == state->source && entry->id == state->id);
}

// Re-centres the chart on a J2000 place, lifted above the horizon on naked-eye charts.
void Recentre(ChartScene* scene, const TraceState* state, double ra, double dec, double rotation, int32_t nakedEye) {
  if (nakedEye) RaiseTraceCentre(scene, &ra, &dec);
  // Every re-centring uses the projection parameter saved at set-up, and the scene's current value
  // is put back afterwards.
  const double saved = scene->projectionParameter;
  scene->projectionParameter = state->projectionParameter;
  RecentreChart(scene, ra, dec, 0.0, 0.0, rotation);
  scene->projectionParameter = saved;
}

// The target's place at the scene's current time, or the stored centre when it cannot be loaded.
void TargetPlace(ChartScene* scene, TraceState* state, double* ra, double* dec) {
  // LoadObjectById writes into the record, so each instant works on a fresh copy of the target as
  // it was stored at set-up.
  ObjectRecord copy = state->target;
  // If the target cannot be loaded, the chart is re-centred on the centre stored at set-up.
  if (LoadObjectById(&copy, 0.0, &scene->site, &scene->time) > 0) {
    *ra = copy.astrometricRa;
    *dec = copy.astrometricDec;
  } else {
    *ra = state->centreRa;
    *dec = state->centreDec;
  }
}

}  // namespace

int32_t InitTraceState(TraceState* state, const ChartScene* scene, const ObjectRecord* target, const double* instants,
                       int32_t count, int32_t relative, uint32_t source, uint32_t id) {
  if (!state) return 0;
  // Zeroing the state means a state that does not follow has a zero centre, a zero parameter and a
  // zero target.
  std::memset(state, 0, sizeof *state);
  // For example, relative on, a comet source with id 5, a minor-planet target with id 7 and count
  // 10 give follow 1; id 7 gives 0. The id is compared whatever the source.
  state->follow = relative && source != 0 && target && scene && IsMovingKind(target->source) && IsMovingKind(source) &&
                          count != 0 && (int32_t)id != target->id
                      ? 1
                      : 0;
  if (state->follow) {
    state->centreRa = scene->centreRa;
    state->centreDec = scene->centreDec;
    state->projectionParameter = scene->projectionParameter;
    state->target = *target;
  }
  // A negative count keeps no instants, and null instants give count 0, so every traced body gets
  // just the chart's own instant.
  state->instants = count > 0 ? instants : nullptr;
  state->count = instants && count > 0 ? count : 0;
  state->source = source;
  state->id = id;
  return 1;
}

void RaiseTraceCentre(const ChartScene* scene, double* ra, double* dec) {
  if (!scene || !ra || !dec) return;
  double azimuth = *ra, altitude = *dec;
  // The centre is converted in place to horizon terms, with azimuth in ra and altitude in dec.
  CatalogToHorizon(scene, &azimuth, &altitude, 1);
  // A centre lower than 0.9 field is raised to half the field above the horizon dip, and its
  // azimuth is kept.
  if (0.9 * scene->field > altitude) {
    altitude = 0.5 * scene->field + scene->site.horizonDip;
    HorizonToCatalog(scene, &azimuth, &altitude);
    *ra = azimuth;
    *dec = altitude;
  }
}

int32_t NextTracedBody(TraceState* state, ChartScene* scene, const FoundBodyEntry* list, double* ra, double* dec,
                       int32_t* x, int32_t* y, int32_t* symbolSize, int32_t* level, SatelliteSystem* body, char* name,
                       double rotation, int32_t nakedEye) {
  if (!state || !scene || !ra || !dec || !x || !y || !symbolSize || !level || !body) return -1;
  // bodyCursor and traceStep live on the scene and carry the walk from one call to the next.
  while (list && scene->bodyCursor >= 0 && scene->bodyCursor < scene->bodyCount) {
    const FoundBodyEntry* entry = &list[scene->bodyCursor];
    const bool traced = IsTraced(state, entry);
    // Positions of this body: each instant of a traced body, then the chart's own instant.
    const int32_t positions = traced && state->count > 0 ? state->count + 1 : 1;
    const int32_t step = scene->traceStep++;
    // The cursor moves before the body is placed, so a body skipped by continue or returned still
    // leaves the walk on the next position.
    if (step + 1 >= positions) {
      ++scene->bodyCursor;
      scene->traceStep = 0;
    }
    if (step < positions - 1) {
      SetSceneCurrentJulianDay(scene, state->instants[step]);
    } else {
      RestoreSceneTime(scene);
    }
    if (state->follow) {
      double cra = state->centreRa, cdec = state->centreDec;
      // An untraced body is plotted with the chart on its set-up centre; a traced one is plotted
      // with the chart on the target's place at the same instant.
      if (traced) TargetPlace(scene, state, &cra, &cdec);
      Recentre(scene, state, cra, cdec, rotation, nakedEye);
    }
    double magnitude = 99.9;
    char text[kSolarNameSize] = "";
    // The last argument 0 turns the viewport test off, so planets outside the view are still
    // placed.
    const int32_t code = PlaceMovingBody(scene, entry, ra, dec, x, y, &magnitude, body, text, 0);
    if (code < 0) {
      RestoreSceneTime(scene);
      return -1;
    }
    if (code == 0) continue;
    *symbolSize = MagnitudeToSymbolSize(scene, magnitude);
    *level = MagnitudeToLevel(scene, magnitude);
    // A comet's symbol size is replaced by half its coma.
    if (code == kSourceComet || code == kSourceUserComet) *symbolSize = ComaHalfSize(body, scene->pixelsPerRadian);
    if (name) std::snprintf(name, kSolarNameSize, "%s", text);
    return code;
  }
  RestoreSceneTime(scene);
  // At the end of the list, the chart returns to its set-up centre without the naked-eye raise.
  if (state->follow) Recentre(scene, state, state->centreRa, state->centreDec, rotation, 0);
  return 0;
}

char* FormatTraceLabel(char* out, int32_t size, const AstroTime* time, const double* instants, int32_t count) {
  if (!out || size <= 0) return out;
  out[0] = '\0';
  if (!time) return out;
  char clock[kTimeTextSize];
  // With one instant or none, the label gives the full date and the clock with seconds.
  if (count <= 1 || !instants) {
    std::snprintf(out, (size_t)size, "%d/%d/%d %s", time->year, time->month, time->day,
                  FormatClockTimeSeconds(clock, time->localHours));
    return out;
  }
  // For example, instants 0.01 days apart with count 3 give a span of 0.03, so the label is
  // hh:mm:ss; instants 0.5 apart with count 10 give 5 days, so it is m/d hh:mm.
  const double span = std::fabs(instants[1] - instants[0]) * count;
  if (span < 0.04167)
    std::snprintf(out, (size_t)size, "%s", FormatClockTimeSeconds(clock, time->localHours));
  else if (span < 1.0)
    std::snprintf(out, (size_t)size, "%s", FormatClockTime(clock, time->localHours));
  else if (span < 30.0)
    std::snprintf(out, (size_t)size, "%d/%d %s", time->month, time->day, FormatClockTime(clock, time->localHours));
  else if (span < 365.0)
    std::snprintf(out, (size_t)size, "%d/%d %dh", time->month, time->day, (int)std::lround(time->localHours));
  else
    std::snprintf(out, (size_t)size, "%d/%d/%d", time->year, time->month, time->day);
  return out;
}
