// scene_transforms.cpp: pixel <-> sky conversions of a built scene. The reflections are the
// last step towards pixels and the first step back; each is its own inverse.
#include "chart/scene/scene_transforms.h"

#include "astro/coordinates.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_projection.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// Every public entry checks the valid flag before it touches the projection or the frame, so a
// scene whose view was never set up is refused here.
bool Usable(const ChartScene* scene) { return scene && scene->valid; }

// Pixel to the scene's frame position.
bool UnprojectPixel(const ChartScene* scene, int32_t x, int32_t y, double* lon, double* lat) {
  // x and y are copies, so the caller's pixel is left as it was passed.
  MirrorChartPixel(scene, &x, &y);
  return ProjectPixelToSky(&scene->projection, x, y, lon, lat) != 0;
}

// Frame position to pixel, reflected; the projection's result.
int ProjectFramePosition(const ChartScene* scene, double lon, double lat, int32_t* x, int32_t* y) {
  const int result = ProjectSkyToPixel(&scene->projection, lon, lat, x, y);
  MirrorChartPixel(scene, x, y);
  return result;
}

bool Inside(const ChartScene* s, int32_t x, int32_t y) {
  return x >= s->clipLeft && x <= s->clipRight && y >= s->clipTop && y <= s->clipBottom;
}

}  // namespace

int ProjectCatalogPosition(const ChartScene* scene, double ra, double dec, double pmRa, double pmDec, int32_t* x,
                           int32_t* y) {
  if (!Usable(scene)) return 0;
  // The frame conversion needs somewhere to write a magnitude; this value is thrown away.
  double magnitude = 0.0;
  // CatalogToChartFrame rewrites ra and dec in place into the chart's frame.
  if (!CatalogToChartFrame(scene, &ra, &dec, pmRa, pmDec, &magnitude)) return 0;
  return ProjectFramePosition(scene, ra, dec, x, y);
}

int ScenePixelToCatalog(const ChartScene* scene, int32_t x, int32_t y, double* ra, double* dec) {
  if (!Usable(scene)) return 0;
  double lon, lat;
  if (!UnprojectPixel(scene, x, y, &lon, &lat)) return 0;
  // The proper motions are zero because a pixel carries no motion; lon and lat are turned back to
  // J2000 in place.
  ChartFrameToCatalog(scene, &lon, &lat, 0.0, 0.0);
  *ra = lon;
  *dec = lat;
  return 1;
}

int ProjectEquatorialPosition(const ChartScene* scene, double ra, double dec, int32_t* x, int32_t* y) {
  if (!Usable(scene)) return 0;
  // On a horizon chart the altitude and azimuth replace ra and dec in place; an equatorial chart
  // projects ra and dec as given.
  if (scene->frame == kFrameHorizon) {
    ComputeApparentAltAz(&scene->site, &scene->time, &ra, &dec, nullptr, 1);
  } else if (scene->frame == kFrameEcliptic) {
    double lon, lat;
    EquatorialToEcliptic(&scene->time, ra, dec, &lon, &lat, kTrueObliquity);
    ra = lon;
    dec = lat;
  }
  return ProjectFramePosition(scene, ra, dec, x, y);
}

int ScenePixelToEquatorial(const ChartScene* scene, int32_t x, int32_t y, double* ra, double* dec) {
  if (!Usable(scene)) return 0;
  double lon, lat;
  if (!UnprojectPixel(scene, x, y, &lon, &lat)) return 0;
  if (scene->frame == kFrameHorizon) {
    ApparentAltAzToEquatorial(&scene->site, &scene->time, &lon, &lat, nullptr);
  } else if (scene->frame == kFrameEcliptic) {
    // The copies are needed because EclipticToEquatorial writes its results into lon and lat,
    // which would otherwise also be its inputs.
    const double eclipticLon = lon, eclipticLat = lat;
    EclipticToEquatorial(&scene->time, &lon, &lat, eclipticLon, eclipticLat, kTrueObliquity);
  }
  // One correction each way wraps a value that lies less than one turn outside the range; for
  // example, -0.1 becomes 6.183.
  if (lon > kTwoPi) lon -= kTwoPi;
  if (lon < 0.0) lon += kTwoPi;
  *ra = lon;
  *dec = lat;
  return 1;
}

int IsSymbolInView(const ChartScene* scene, const DeepSkySymbol* symbol) {
  if (!scene || !symbol) return 0;
  const int32_t x = symbol->x, y = symbol->y;
  // The larger semi-axis serves as the radius. For example, with a = 10 and b = 4 and the centre 8
  // pixels right of clipRight, the point x - 10 lies inside, so the symbol counts as in view.
  const int32_t r = symbol->a > symbol->b ? symbol->a : symbol->b;
  return Inside(scene, x, y) || Inside(scene, x + r, y) || Inside(scene, x - r, y) || Inside(scene, x, y + r) ||
         Inside(scene, x, y - r);
}

int ChartPixelToSky(const ChartScene* scenes, int32_t panel, int32_t x, int32_t y, double* ra, double* dec) {
  // Only a negative panel is refused here; the scene's valid flag is tested by
  // ScenePixelToCatalog.
  if (!scenes || panel < 0) return 0;
  return ScenePixelToCatalog(&scenes[panel], x, y, ra, dec);
}
