// chart_frames.cpp: conversions between catalogue positions and the chart's frame, the view
// set-up and symbol geometry.
#include "catalog/chart_frames.h"

#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/precession.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kOneArcminute = 0.0002908882086657216;

int32_t RoundHalfAway(double v) { return (int32_t)(v >= 0.0 ? v + 0.5 : v - 0.5); }

}  // namespace

void PrepareChartConversions(ChartScene* scene) {
  // Everything that depends only on the chart's instant, once per chart rather than per star.
  InitApparentPlaceFrame(&scene->toApparent, &scene->time, kAberrationFull);
  double precession[3][3];
  if (PrecessionMatrix(&scene->toDate, precession)) {
    CombineWithPrecession(&scene->toApparent, precession);
  } else if (scene->toDate.interval != 0.0) {
    scene->toApparentReady = 0;  // an FK4 conversion has no matrix: position by position
    return;
  }
  scene->toApparentReady = 1;
}

int CatalogToChartFrame(const ChartScene* scene, double* ra, double* dec, double pmRa, double pmDec,
                        double* magnitude) {
  if (scene->frame == kFrameJ2000) {
    ApplyProperMotion(&scene->toDate, ra, dec, pmRa, pmDec);
    return 1;
  }
  if (scene->toApparentReady) {
    // PrecessPosition's proper motion (none over a zero interval), then the combined rotation.
    if (scene->toDate.interval != 0.0) {
      const double years = 100.0 * scene->toDate.interval;
      *ra += years * pmRa;
      *dec += years * pmDec;
    }
    ApplyApparentPlaceFrame(&scene->toApparent, ra, dec);
  } else {
    PrecessPosition(&scene->toDate, ra, dec, pmRa, pmDec, 0);
    MeanToApparentPlace(&scene->time, ra, dec, kAberrationFull);
  }
  if (scene->frame == kFrameHorizon) return ComputeApparentAltAz(&scene->site, &scene->time, ra, dec, magnitude, 0);
  if (scene->frame == kFrameEcliptic) {
    double lon, lat;
    EquatorialToEcliptic(&scene->time, *ra, *dec, &lon, &lat, kTrueObliquity);
    *ra = lon;
    *dec = lat;
  }
  return 1;
}

int ChartFrameToCatalog(const ChartScene* scene, double* ra, double* dec, double pmRa, double pmDec) {
  if (scene->frame == kFrameHorizon) {
    ApparentAltAzToEquatorial(&scene->site, &scene->time, ra, dec, nullptr);
  } else if (scene->frame == kFrameEcliptic) {
    const double lon = *ra, lat = *dec;
    EclipticToEquatorial(&scene->time, ra, dec, lon, lat, kTrueObliquity);
  }
  if (scene->frame == kFrameJ2000) {
    ApplyProperMotion(&scene->toJ2000, ra, dec, pmRa, pmDec);
  } else {
    ApparentToMeanPlace(&scene->time, ra, dec, kAberrationFull);
    PrecessPosition(&scene->toJ2000, ra, dec, pmRa, pmDec, 1);
  }
  if (*ra >= kTwoPi) *ra -= kTwoPi;
  if (*ra < 0.0) *ra += kTwoPi;
  return 1;
}

int HorizonToCatalog(const ChartScene* scene, double* azimuth, double* altitude) {
  double hourAngle, dec;
  HorizontalToEquatorial(&scene->site, &hourAngle, &dec, *azimuth, *altitude);
  double ra = HourAnglePositive(&scene->time, hourAngle, kLocalApparentSidereal);
  ApparentToMeanPlace(&scene->time, &ra, &dec, kAberrationFull);
  PrecessionFrame back;
  InitPrecessionFrame(&back, scene->time.centuriesUT, 0.0, kFrameFK5, kFrameFK5);
  const int result = PrecessPosition(&back, &ra, &dec, 0.0, 0.0, 0);
  *azimuth = ra;
  *altitude = dec;
  return result;
}

int CatalogToHorizon(const ChartScene* scene, double* ra, double* dec, int32_t fromCatalog) {
  if (fromCatalog == 1) {
    PrecessionFrame forward;
    InitPrecessionFrame(&forward, 0.0, scene->time.centuriesUT, kFrameFK5, kFrameFK5);
    PrecessPosition(&forward, ra, dec, 0.0, 0.0, 0);
    MeanToApparentPlace(&scene->time, ra, dec, kAberrationFull);
  }
  const double hourAngle = HourAngle(&scene->time, *ra, kLocalApparentSidereal);
  double azimuth = 0.0, altitude = 0.0;
  const int result = EquatorialToHorizontal(&scene->site, hourAngle, *dec, &azimuth, &altitude, 1);
  *ra = azimuth;
  *dec = altitude;
  return result;
}

void MirrorChartPixel(const ChartScene* scene, int32_t* x, int32_t* y) {
  if (!scene->keepY) *y = scene->mirrorY - *y;
  if (!scene->keepX) *x = scene->mirrorX - *x;
}

int SetupChartView(ChartScene* scene, double ra, double dec, double pmRa, double pmDec, double projectionParameter,
                   double parameter2, double rotation) {
  scene->centreRa = ra;
  scene->centreDec = dec;
  scene->centrePmRa = pmRa;
  scene->centrePmDec = pmDec;
  scene->projectionParameter = projectionParameter;
  scene->projectionParameter2 = parameter2;
  scene->rotation = rotation;
  double cra = ra, cdec = dec;
  if (!CatalogToChartFrame(scene, &cra, &cdec, pmRa, pmDec, nullptr)) return 0;
  scene->centreX = (scene->width - 1) / 2;
  scene->centreY = (scene->height - 1) / 2;
  const int32_t top = std::abs(scene->offsetY);
  scene->clipLeft = scene->offsetX;
  scene->clipTop = top;
  scene->clipRight = scene->width + scene->offsetX - 1;
  scene->clipBottom = top + scene->height - 1;
  scene->mirrorX = scene->clipRight + scene->clipLeft;
  scene->mirrorY = scene->clipBottom + scene->clipTop;
  if (scene->projectionKind == 3 && projectionParameter == 0.0) projectionParameter = kHalfPi;
  double poleRa, poleDec;
  if (scene->poleMode) {
    poleRa = cra;
    poleDec = cdec;
    if (scene->projectionKind == 1 || scene->projectionKind == 5) poleDec += kHalfPi;
  } else {
    poleRa = scene->frame == kFrameHorizon ? 0.0 : cra;
    poleDec = kHalfPi;
  }
  // The band the viewport height spans is taken around the centre as the projection sees it:
  // with a centred pole the centre sits on the projection pole (or its equator for kinds 1 and
  // 5), not at its catalogue declination. Banding the catalogue declination instead shrinks the
  // scale of the stereographic and Mercator kinds away from the pole (by half on the equator),
  // so the panel would show more sky than its field and disagree with pixels per radian.
  ProjectionContext* p = &scene->projection;
  double centreLat = cdec;
  if (poleDec != kHalfPi) {
    double sphere[4], lon;
    SetSphereRotation(sphere, poleRa, poleDec);
    RotateSphere(sphere, cra, cdec, &lon, &centreLat, 1);
  }
  const double low = std::fabs(centreLat) - scene->field / 2.0;
  const double high = low + scene->field;
  if (!InitProjection(p, scene->width, scene->height, low, high, poleRa, poleDec, projectionParameter, parameter2, 1, 0,
                      0, 0, 0, 0.0, scene->projectionKind))
    return 0;
  int32_t x = 0, y = 0;
  ProjectSkyToPixel(p, cra, cdec, &x, &y);
  return InitProjection(p, scene->width, scene->height, low, high, poleRa, poleDec, projectionParameter, parameter2, 1,
                        x - scene->centreX - scene->offsetX, y - top - scene->centreY, scene->offsetX, top, rotation,
                        scene->projectionKind);
}

double ConvertPositionAngleToChart(const ChartScene* scene, double ra, double dec, double positionAngle) {
  if (scene->frame == kFrameJ2000) return positionAngle;
  double ra1 = ra, dec1 = dec, ra2 = ra, dec2 = dec + kOneArcminute;
  if (!CatalogToChartFrame(scene, &ra1, &dec1, 0.0, 0.0, nullptr) ||
      !CatalogToChartFrame(scene, &ra2, &dec2, 0.0, 0.0, nullptr))
    return positionAngle;
  return positionAngle + ComputePositionAngle(ra1, dec1, ra2, dec2);
}

void ComputeSymbolEllipse(const ChartScene* scene, double ra, double dec, double major, double minor,
                          SymbolEllipse* symbol) {
  symbol->major = symbol->minor = 0;
  if (major == 0.0 && minor == 0.0) return;
  double ra2, dec2;
  if (symbol->angle == 0.0) {
    ra2 = ra;
    dec2 = dec + major;
  } else {
    OffsetByPositionAngle(symbol->angle, major, ra, dec, &ra2, &dec2);
  }
  double ra1 = ra, dec1 = dec;
  if (!CatalogToChartFrame(scene, &ra1, &dec1, 0.0, 0.0, nullptr) ||
      !CatalogToChartFrame(scene, &ra2, &dec2, 0.0, 0.0, nullptr))
    return;
  if (major == minor) {
    symbol->major = RoundHalfAway(major * scene->pixelsPerRadian);
    symbol->minor = RoundHalfAway(minor * scene->pixelsPerRadian);
    symbol->angle = 0.0;
    return;
  }
  int32_t x1, y1, x2, y2;
  if (!ProjectSkyToPixel(&scene->projection, ra1, dec1, &x1, &y1) ||
      !ProjectSkyToPixel(&scene->projection, ra2, dec2, &x2, &y2))
    return;
  MirrorChartPixel(scene, &x1, &y1);
  MirrorChartPixel(scene, &x2, &y2);
  const double dx = x1 - x2, dy = y1 - y2;
  symbol->major = RoundHalfAway(std::sqrt(dx * dx + dy * dy));
  symbol->minor = RoundHalfAway(minor * symbol->major / major);
  symbol->angle = (std::abs(x1 - x2) <= 1 && std::abs(y1 - y2) < 2) ? 0.0 : std::atan2(dy, dx);
}

double PixelScaleAt(const ChartScene* scene, double ra, double dec, int32_t n) {
  if (n == 0) return 0.0;
  double fra = ra, fdec = dec;
  if (!CatalogToChartFrame(scene, &fra, &fdec, 0.0, 0.0, nullptr)) return 0.0;
  int32_t x, y;
  if (!ProjectSkyToPixel(&scene->projection, fra, fdec, &x, &y)) return 0.0;
  MirrorChartPixel(scene, &x, &y);
  x += n;
  MirrorChartPixel(scene, &x, &y);
  double ra2, dec2;
  if (!ProjectPixelToSky(&scene->projection, x, y, &ra2, &dec2)) return 0.0;
  ChartFrameToCatalog(scene, &ra2, &dec2, 0.0, 0.0);
  const double separation = AngularSeparation(ra, dec, ra2, dec2);
  return separation > 0.0 ? std::fabs(n) / separation : 0.0;
}
