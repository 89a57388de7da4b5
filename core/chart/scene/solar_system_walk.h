// solar_system_walk.h: the found bodies of a chart handed out one at a time for the solar-system
// layer: each body with its screen point and label offset, a planet's moons and the shadows they
// cast on its disc, the named features of Mars and the Moon, and traced bodies at their trace
// instants (the chart re-centred on the target when the trace is plotted relative to it). Also
// the size rules that decide whether a body shows as a disc, and the texts of trace labels.
//
// Window-free: the record pass and the paint pass of the layer both walk the list through these,
// and the scene's cursors (found body, trace step, moon, shadow flag) carry the walk.
#pragma once
#include <cstdint>
#include <cstdio>

#include "astro/planet_moons.h"
#include "catalog/chart_projection.h"
#include "catalog/chart_scene.h"
#include "catalog/object_record.h"
#include "chart/scene/found_bodies.h"

// Size of the name buffers the walks write (a moon shadow's name included).
constexpr int kSolarNameSize = 80;
// Size of a trace label's buffer.
constexpr int kTraceLabelSize = 48;

// 1 when body `body` with a disc of `size` pixels is drawn as a disc: Saturn from 4 pixels (its
// rings show), the Moon from 13, every other body from 6.
int32_t IsDiscLargeEnough(int32_t body, int32_t size);
// round(apparent diameter x pixels per radian), or 0 when that is 3 or less.
int32_t BodyDiscSize(const BodyEphemeris* body, double pixelsPerRadian);

// The next body of the found-body list from the scene's cursor, computed at the scene's current
// time: its place in the chart frame (ra, dec), screen point, label offset (the symbol size of
// its magnitude; a comet's half coma), the body (a Sun, Moon or planet with its physical
// ephemeris and moons; a comet with its tail angle turned into the chart frame as the
// bright-limb angle) and its name (kSolarNameSize bytes). A Sun, Moon or planet outside the
// viewport is passed over. Returns the body's source (2, 3, 4, 13, 14), 0 at the end of the
// list, -1 when a position cannot be computed.
int32_t NextFoundBody(ChartScene* scene, const FoundBodyEntry* list, double* ra, double* dec, int32_t* x, int32_t* y,
                      int32_t* labelOffset, SatelliteSystem* body, char* name);

constexpr int32_t kMoonShadowOnDisc = 1, kMoonShown = 2, kMoonTooClose = 3;
// The next moon of the planet (scene->moonCursor, reset by ResetMoonCursor) or the shadow it casts
// on the disc, at the planet's point: kMoonShadowOnDisc with the shadow's point, umbra radius
// (radius), penumbra radius and shadow ratio, the cursor staying on the moon; kMoonShown with
// the moon's point and radius; kMoonTooClose for a moon whose orbit spans less than 16 pixels;
// 0 when the planet's moons are done. Hidden moons and points that do not project are passed
// over. name (kSolarNameSize bytes): the moon's name, or "<name> shadow".
int32_t NextPlanetMoon(ChartScene* scene, const SatelliteSystem* planet, int32_t* x, int32_t* y, int32_t* radius,
                       int32_t* penumbraRadius, double* shadowRatio, char* name);
// The moon number of what NextPlanetMoon returned last with `code`.
int32_t LastPlanetMoonNumber(const ChartScene* scene, int32_t code);

// The feature labels of Mars or the Moon.
struct SurfaceFeatureReader {
  FILE* file;
  ProjectionContext projection;  // the disc as seen, orthographic, S pixels high
  double sinA, cosA;             // the disc's turn on the chart
  double verticalScale;
  int32_t radius;  // S div 2
};
// Size of a surface feature record: i16 longitude and latitude x 10 (degrees), char[25] name.
constexpr int kSurfaceFeatureRecordSize = 29;
// The reader of "marsf.bin" or "moonf.bin" in the chart data folder for a body computed by
// NextFoundBody; null when the body is neither Mars nor the Moon, or memory, the projection or
// the file fails. Free it with CloseSurfaceFeatures.
SurfaceFeatureReader* OpenSurfaceFeatures(const ChartScene* scene, const BodyEphemeris* body, double rotation,
                                          double pixelsPerRadian);
// The next feature about the body's point (bodyX, bodyY): 1 on the near side with its point and
// name (kSolarNameSize bytes), 2 on the far side, 0 at the end of the file (closed then).
int32_t NextSurfaceFeature(const ChartScene* scene, SurfaceFeatureReader* reader, int32_t bodyX, int32_t bodyY,
                           int32_t* x, int32_t* y, char* name);
void CloseSurfaceFeatures(SurfaceFeatureReader* reader);

// A trace of found bodies at several instants.
struct TraceState {
  double centreRa, centreDec;  // the chart centre at set-up, catalogue frame
  int32_t follow;              // the chart follows the target while a traced body is plotted
  uint32_t source, id;         // the traced body; source 0 every found body
  double projectionParameter;  // the chart's, at set-up
  ObjectRecord target;
  const double* instants;  // Julian days (UT)
  int32_t count;
};
// 1. The follow flag needs the relative flag, a traced source, a moving target and traced
// source, instants and a traced id other than the target's.
int32_t InitTraceState(TraceState* state, const ChartScene* scene, const ObjectRecord* target, const double* instants,
                       int32_t count, int32_t relative, uint32_t source, uint32_t id);
// The next position of the trace: a traced body at each instant and then at the chart's own
// instant, an untraced body once at the chart's own instant (every body once without instants).
// As NextFoundBody (no viewport test for the planets), with the symbol size and brightness level
// of the magnitude. The scene time and, with the follow flag, the chart centre are restored at
// the end of the list. naked-eye: re-centring lifts the centre above the horizon.
int32_t NextTracedBody(TraceState* state, ChartScene* scene, const FoundBodyEntry* list, double* ra, double* dec,
                       int32_t* x, int32_t* y, int32_t* symbolSize, int32_t* level, SatelliteSystem* body, char* name,
                       double rotation, int32_t nakedEye);
// A centre (J2000, in place) too low on a naked-eye chart raised to half the field above the
// horizon.
void RaiseTraceCentre(const ChartScene* scene, double* ra, double* dec);

// The label of a traced position at the scene's current time (local date and clock), by how far
// the trace spans: one instant gives "y/m/d hh:mm:ss"; else with S = |t2 - t1| x count days:
// below an hour "hh:mm:ss", below a day "hh:mm", below 30 days "m/d hh:mm", below a year
// "m/d hh" with an h, else "y/m/d". Writes at most `size` bytes; returns out.
char* FormatTraceLabel(char* out, int32_t size, const AstroTime* time, const double* instants, int32_t count);

// Shared by the walks: one found body computed at the scene's current time and placed on the
// chart (viewportTest: a Sun, Moon or planet must lie inside the viewport). The source code; 0
// when it does not convert, project or show; -1 when its position cannot be computed.
int32_t PlaceMovingBody(ChartScene* scene, const FoundBodyEntry* entry, double* ra, double* dec, int32_t* x, int32_t* y,
                        double* magnitude, SatelliteSystem* body, char* name, int32_t viewportTest);
// Half a comet's coma in pixels (truncated).
int32_t ComaHalfSize(const BodyEphemeris* comet, double pixelsPerRadian);
