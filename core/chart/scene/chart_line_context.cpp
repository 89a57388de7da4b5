// chart_line_context.cpp: the line context of a panel, its sky boxes, and the conversions
// between the four box systems and the chart frame. Every system is reached through the apparent
// place of date, the one place all four frames convert to and from.
#include "chart/scene/chart_line_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/precession.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_projection.h"

namespace {

// Converts sky positions between the chart's frame and the four box systems (J2000, of date,
// horizon, ecliptic), and works out which part of each system a panel shows. Each conversion goes
// from the source system into the apparent place of date and from there into the target system.
// ComputeGridSkyBoxes starts each system's box empty. It walks inward from sampled points along
// the clip edges, and the first pixel with a sky position widens every box. It then opens a box
// fully wherever one of that system's poles projects inside the clip. SetupLineContext clears a
// line context and stores the projection, the sample sizes, the viewport size, the mirror flags
// and these boxes. The scene is only read.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = kPi / 2.0;

// J2000 to the apparent place of date, and back.
void J2000ToApparent(const ChartScene* s, double* ra, double* dec) {
  // Precession to the date runs before the mean-to-apparent step; ApparentToJ2000 undoes the two
  // steps in the opposite order.
  PrecessPosition(&s->toDate, ra, dec, 0.0, 0.0, 0);
  MeanToApparentPlace(&s->time, ra, dec, kAberrationFull);
}

void ApparentToJ2000(const ChartScene* s, double* ra, double* dec) {
  ApparentToMeanPlace(&s->time, ra, dec, kAberrationFull);
  PrecessPosition(&s->toJ2000, ra, dec, 0.0, 0.0, 1);
}

void EclipticToApparent(const ChartScene* s, double* lon, double* lat) {
  // The inputs go in by value and the results come back through the same pointers.
  const double l = *lon, b = *lat;
  EclipticToEquatorial(&s->time, lon, lat, l, b, kTrueObliquity);
}

void ApparentToEcliptic(const ChartScene* s, double* ra, double* dec) {
  // The ecliptic longitude and latitude go through locals and then replace the right ascension and
  // declination in place.
  double l, b;
  EquatorialToEcliptic(&s->time, *ra, *dec, &l, &b, kTrueObliquity);
  *ra = l;
  *dec = b;
}

// Apparent place of date into box system k or into chart frame f (frames 1..4 are systems 0..3).
int ApparentToSystem(const ChartScene* s, double* lon, double* lat, int32_t system) {
  // The horizon case passes 1 as the last argument and returns 1 whatever ComputeApparentAltAz
  // returns, so a position below the horizon still yields box coordinates. Any other system value
  // returns 0 and leaves the position unchanged.
  switch (system) {
    case kBoxJ2000: ApparentToJ2000(s, lon, lat); return 1;
    case kBoxOfDate: return 1;
    case kBoxHorizon: ComputeApparentAltAz(&s->site, &s->time, lon, lat, nullptr, 1); return 1;
    case kBoxEcliptic: ApparentToEcliptic(s, lon, lat); return 1;
    default: return 0;
  }
}

int SystemToApparent(const ChartScene* s, double* lon, double* lat, int32_t system) {
  switch (system) {
    case kBoxJ2000: J2000ToApparent(s, lon, lat); return 1;
    case kBoxOfDate: return 1;
    case kBoxHorizon: ApparentAltAzToEquatorial(&s->site, &s->time, lon, lat, nullptr); return 1;
    case kBoxEcliptic: EclipticToApparent(s, lon, lat); return 1;
    default: return 0;
  }
}

// Chart frames 1..4 give systems 0..3.
int32_t FrameSystem(const ChartScene* s) { return (int32_t)s->frame - 1; }

// All four clip edges count as inside.
bool InClip(const ChartScene* s, int32_t x, int32_t y) {
  return x >= s->clipLeft && x <= s->clipRight && y >= s->clipTop && y <= s->clipBottom;
}

// The box starts inverted, so the first Widen sets all four bounds to that position. A box that is
// never widened is turned into the whole sky by the final pass of ComputeGridSkyBoxes.
void EmptyBox(SkyBox* box) { *box = SkyBox{kTwoPi, 0.0, kHalfPi, -kHalfPi}; }

// One box per system, and whether that system's longitudes are shifted below 0.
struct BoxFill {
  SkyBox boxes[kSkyBoxSystems];
  bool wraps[kSkyBoxSystems];
};

// Widens every box by one chart-frame position.
void Widen(const ChartScene* s, BoxFill* fill, double frameLon, double frameLat) {
  for (int32_t k = 0; k < kSkyBoxSystems; ++k) {
    double lon = frameLon, lat = frameLat;
    ChartFrameToSystem(s, &lon, &lat, k);
    // For a view across longitude 0, 350 degrees becomes -10 degrees, so the box is -10..10
    // degrees rather than 10..350.
    if (fill->wraps[k] && lon > kPi) lon -= kTwoPi;
    SkyBox* b = &fill->boxes[k];
    b->lonMin = std::min(b->lonMin, lon);
    b->lonMax = std::max(b->lonMax, lon);
    b->latMin = std::min(b->latMin, lat);
    b->latMax = std::max(b->latMax, lat);
  }
}

// Walks from (x, y) by (dx, dy) for at most `depth` pixels and widens the boxes by the first
// pixel that has a sky position.
void Probe(const ChartScene* s, BoxFill* fill, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t depth) {
  // Tries depth + 1 pixels, starting on the edge pixel itself.
  for (int32_t d = 0; d <= depth; ++d) {
    int32_t px = x + d * dx, py = y + d * dy;
    MirrorChartPixel(s, &px, &py);
    double lon, lat;
    // Pixels with no sky position are passed over. If none within the depth has one, the boxes
    // stay as they were.
    if (ProjectPixelToSky(&s->projection, px, py, &lon, &lat)) {
      Widen(s, fill, lon, lat);
      return;
    }
  }
}

}  // namespace

int ChartFrameToSystem(const ChartScene* scene, double* lon, double* lat, int32_t system) {
  // A null scene or an out-of-range system returns 0 and leaves the position unchanged.
  if (!scene || system < 0 || system >= kSkyBoxSystems) return 0;
  const int32_t own = FrameSystem(scene);
  if (system == own) return 1;
  // Goes through the apparent place: first out of the chart's own system, then into the requested
  // one.
  SystemToApparent(scene, lon, lat, own);
  return ApparentToSystem(scene, lon, lat, system);
}

int SystemToChartFrame(const ChartScene* scene, double* lon, double* lat, int32_t system) {
  if (!scene || system < 0 || system >= kSkyBoxSystems) return 0;
  const int32_t own = FrameSystem(scene);
  if (system == own) return 1;
  SystemToApparent(scene, lon, lat, system);
  // The reverse of ChartFrameToSystem: into the apparent place from the requested system, then
  // into the chart's own system.
  return ApparentToSystem(scene, lon, lat, own);
}

int GridBoxSystem(const ChartScene* scene, int32_t gridSystem) {
  switch (gridSystem) {
    case kGridEquatorial: return scene->frame == kFrameJ2000 ? kBoxJ2000 : kBoxOfDate;
    case kGridHorizon: return kBoxHorizon;
    case kGridEcliptic: return kBoxEcliptic;
    default: return -1;
  }
}

int GridToChartFrame(const ChartScene* scene, int32_t gridSystem, double* lon, double* lat) {
  if (!scene) return 0;
  // For an unknown grid, GridBoxSystem's -1 fails the range check in SystemToChartFrame, so the
  // result is 0 and the position is unchanged.
  return SystemToChartFrame(scene, lon, lat, GridBoxSystem(scene, gridSystem));
}

int ChartFrameToGrid(const ChartScene* scene, int32_t gridSystem, double* lon, double* lat) {
  if (!scene) return 0;
  return ChartFrameToSystem(scene, lon, lat, GridBoxSystem(scene, gridSystem));
}

int ChartFrameMeanPlace(const ChartScene* scene, double* ra, double* dec, int32_t always) {
  if (scene->frame == kFrameJ2000) return 1;
  // Only precession is applied here. The mean place of date goes straight into the horizon or
  // ecliptic conversion, with no mean-to-apparent step. An of-date chart returns it as it is.
  PrecessPosition(&scene->toDate, ra, dec, 0.0, 0.0, 0);
  if (scene->frame == kFrameHorizon) return ComputeApparentAltAz(&scene->site, &scene->time, ra, dec, nullptr, always);
  if (scene->frame == kFrameEcliptic) ApparentToEcliptic(scene, ra, dec);
  return 1;
}

int ChartFrameToMeanJ2000(const ChartScene* scene, double* lon, double* lat) {
  if (scene->frame == kFrameJ2000) return 1;
  if (scene->frame == kFrameHorizon) ApparentAltAzToEquatorial(&scene->site, &scene->time, lon, lat, nullptr);
  if (scene->frame == kFrameEcliptic) EclipticToApparent(scene, lon, lat);
  // The horizon or ecliptic conversion is undone first, then precession back to J2000.
  PrecessPosition(&scene->toJ2000, lon, lat, 0.0, 0.0, 1);
  // One correction each way brings the longitude into 0..2 pi, for example -0.1 becomes 2 pi -
  // 0.1.
  if (*lon < 0.0) *lon += kTwoPi;
  if (*lon >= kTwoPi) *lon -= kTwoPi;
  return 1;
}

void ComputeGridSkyBoxes(const ChartScene* scene, SkyBox boxes[kSkyBoxSystems]) {
  BoxFill fill;
  for (int32_t k = 0; k < kSkyBoxSystems; ++k) {
    EmptyBox(&fill.boxes[k]);
    double lon = scene->centreRa, lat = scene->centreDec;
    J2000ToApparent(scene, &lon, &lat);
    ApparentToSystem(scene, &lon, &lat, k);
    // A system wraps when the panel centre lies within twice the field of longitude 0. For
    // example, with a field of 0.2 and a centre longitude of 6.2 radians, the difference is about
    // 0.08, which is under 0.4.
    fill.wraps[k] = std::fabs(AngleDifference(lon, 0.0)) < 2.0 * scene->field;
  }
  const int32_t left = scene->clipLeft, right = scene->clipRight;
  const int32_t top = scene->clipTop, bottom = scene->clipBottom;
  const int32_t width = right - left + 1, height = bottom - top + 1;
  if (width > 0 && height > 0) {
    // With 32 steps per edge, a clip 641 pixels wide gives a step of 20 and 33 columns. A height
    // under 33 gives stepY 0, which is replaced by 10. Each probe walks at most a quarter of the
    // height or width inward.
    const int32_t stepX = std::max(1, (width - 1) / 32);
    int32_t stepY = (height - 1) / 32;
    if (stepY == 0) stepY = 10;
    for (int32_t x = left; x <= right; x += stepX) {
      Probe(scene, &fill, x, top, 0, 1, height / 4);
      Probe(scene, &fill, x, bottom, 0, -1, height / 4);
    }
    for (int32_t y = top; y <= bottom; y += stepY) {
      Probe(scene, &fill, left, y, 1, 0, width / 4);
      Probe(scene, &fill, right, y, -1, 0, width / 4);
    }
  }
  for (int32_t k = 0; k < kSkyBoxSystems; ++k) {
    SkyBox* b = &fill.boxes[k];
    // A pole that projects inside the clip means every longitude of that system is in view, and
    // the latitude reaches that pole.
    for (const double pole : {kHalfPi, -kHalfPi}) {
      double lon = 0.0, lat = pole;
      SystemToChartFrame(scene, &lon, &lat, k);
      int32_t x, y;
      if (!ProjectSkyToPixel(&scene->projection, lon, lat, &x, &y)) continue;
      MirrorChartPixel(scene, &x, &y);
      if (!InClip(scene, x, y)) continue;
      b->lonMin = 0.0;
      b->lonMax = kTwoPi;
      if (pole > 0.0)
        b->latMax = kHalfPi;
      else
        b->latMin = -kHalfPi;
    }
    // A box never widened still has lonMin 2 pi and lonMax 0. This step makes both 2 pi, and the
    // next test turns that into 0..2 pi.
    if (b->lonMin > b->lonMax) b->lonMax += kTwoPi;
    if (b->lonMin == b->lonMax && (b->lonMin == 0.0 || b->lonMin == kTwoPi)) {
      b->lonMin = 0.0;
      b->lonMax = kTwoPi;
    }
    // Latitudes are still inverted only when no probe found a sky position; the box then takes
    // every latitude.
    if (b->latMin > b->latMax) {
      b->latMin = -kHalfPi;
      b->latMax = kHalfPi;
    }
    boxes[k] = *b;
  }
}

int SetupLineContext(const ChartScene* scene, ChartLineContext* context, uint8_t keepY, uint8_t keepX,
                     int32_t sampleStep) {
  if (!scene || !context) return 0;
  // Zeroes every walker field not set below.
  std::memset(context, 0, sizeof *context);
  context->projection = &scene->projection;
  context->sampleStep = sampleStep;
  // For example, 40 pixels at 1000 pixels per radian gives 0.04 radians. A scale that is not
  // positive gives 0 instead of dividing by it.
  context->sampleStepRadians = scene->pixelsPerRadian > 0.0 ? sampleStep / scene->pixelsPerRadian : 0.0;
  // The clip edges are inclusive, hence the + 1.
  context->width = scene->clipRight - scene->clipLeft + 1;
  context->height = scene->clipBottom - scene->clipTop + 1;
  context->state = kLineStart;
  context->keepY = keepY;
  context->keepX = keepX;
  ComputeGridSkyBoxes(scene, context->boxes);
  return 1;
}
