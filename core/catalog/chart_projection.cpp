// chart_projection.cpp: the nine projection kinds and the pole rotation, pixel offsets and
// field rotation around them.
#include "astro/trig_kernels.h"
#include "catalog/chart_projection.h"

#include "catalog/object_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kLambertPoleGap = 0.0087;

thread_local ProjectionTrace gTrace = {0.0, 0.0, 0};

void Remember(double x, double y) {
  gTrace.x = x;
  gTrace.y = y;
}

// Truncates toward zero into a whole pixel; false when the value is not finite or does not fit
// 32 bits, so nothing out of range is ever converted.
bool ToPixel(double v, int32_t* out) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  *out = (int32_t)v;
  return true;
}

// A negative pixel becomes 0 and one equal to W becomes W - 1.
int32_t ClampPixel(int32_t v, int32_t w) { return v < 0 ? 0 : v == w ? w - 1 : v; }

double WrapLongitude(double lon) {
  if (lon < 0.0) lon += kTwoPi;
  if (lon > kTwoPi) lon -= kTwoPi;
  return lon;
}

// Azimuth of a normalised image point: atan2(X, Y), with the kind's choice on the axis Y = 0.
double ImageAzimuth(double X, double Y, bool zeroOnAxis) {
  if (Y != 0.0) return std::atan2(X, Y);
  if (X > 0.0) return kHalfPi;
  if (X < 0.0 || !zeroOnAxis) return 1.5 * kPi;
  return 0.0;
}

double Colatitude(double lat) { return std::tan((kHalfPi - lat) / 2.0); }
double MercatorOrdinate(double lat) { return std::log(std::tan((lat + kHalfPi) / 2.0)); }

// ---- 1 cylindrical ---------------------------------------------------------------------------
int CylindricalForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  const double l = lon > kPi ? lon - kTwoPi : lon;
  const double fx = p->halfWidth - l * p->scale;
  const double fy = p->halfHeight + lat * p->scale;
  Remember(fx, fy);
  if (!ToPixel(fx, x) || !ToPixel(fy, y)) return 0;
  if (*x == p->imageWidth) *x = 0;
  return 1;
}
int CylindricalInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  if (x < 0 || x >= p->imageWidth || y < 0 || y >= p->imageHeight) return 0;
  gTrace.flag = 1;
  // The pixel's centre: longitude grows to the left, so x + 0.5 comes off the half width.
  *lat = (y - p->halfHeight + 0.5) / p->scale;
  double l = (p->halfWidth - (x + 0.5)) / p->scale;
  if (l > kTwoPi) l -= kTwoPi;
  if (l < 0.0) l += kTwoPi;
  *lon = l;
  return 1;
}

// ---- 2 orthographic and 8 gnomonic -----------------------------------------------------------
int AzimuthalOut(const ProjectionContext* p, double lon, double radial, int32_t* x, int32_t* y) {
  const double w = p->imageWidth;
  const double vertical = p->hemisphere ? Cosine(-lon) : -Cosine(-lon);
  const double fx = (w + w * Sine(-lon) * radial) / 2.0;
  const double fy = w - (w + w * vertical * radial) / 2.0;
  Remember(fx, fy);
  if (!ToPixel(fx, x) || !ToPixel(fy, y)) return 0;
  *x = ClampPixel(*x, p->imageWidth);
  *y = ClampPixel(*y, p->imageWidth);
  return 1;
}
int OrthographicForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  if (!p->hemisphere) lat = -lat;
  gTrace.flag = 1;
  if (lat < 0.0) return 0;
  return AzimuthalOut(p, lon, Cosine(lat), x, y);
}
int GnomonicForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  if (!p->hemisphere) lat = -lat;
  // Points 90 degrees or more from the pole have no image (cot P is not finite and positive).
  if (lat <= 0.0) return 0;
  gTrace.flag = 1;
  return AzimuthalOut(p, lon, 1.0 / std::tan(lat), x, y);
}
// Normalised image point of kinds 2 and 8, Y already turned for the hemisphere.
void AzimuthalIn(const ProjectionContext* p, int32_t x, int32_t y, double* X, double* Y) {
  const double w = p->imageWidth;
  *X = 2.0 * (x + 0.5 - w / 2.0) / w;
  *Y = 2.0 * (y + 0.5 - w / 2.0) / w;
  if (!p->hemisphere) *Y = -*Y;
}
// Inverse of kinds 2 and 8: the latitude from the normalised radius r < 1.
int AzimuthalInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat, bool gnomonic) {
  double X, Y;
  AzimuthalIn(p, x, y, &X, &Y);
  const double r = std::sqrt(X * X + Y * Y);
  if (r >= 1.0) return 0;
  gTrace.flag = 1;
  double P;
  if (gnomonic && X == 0.0 && Y == 0.0) {
    *lon = 0.0;
    P = kHalfPi;
  } else {
    double l = ImageAzimuth(X, Y, true) - kPi;
    if (l < 0.0) l += kTwoPi;
    *lon = l;
    P = gnomonic ? std::atan(1.0 / r) : std::acos(r);
  }
  *lat = p->hemisphere ? P : -P;
  return 1;
}
int OrthographicInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  return AzimuthalInverse(p, x, y, lon, lat, false);
}
int GnomonicInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  return AzimuthalInverse(p, x, y, lon, lat, true);
}

// ---- 3 stereographic -------------------------------------------------------------------------
int StereographicForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  if (!p->hemisphere) lat = -lat;
  if (lat == -kHalfPi || lat < p->limit) return 0;
  gTrace.flag = 1;
  return AzimuthalOut(p, lon, Colatitude(lat) * p->scale, x, y);
}
int StereographicInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  const double w = p->imageWidth;
  const double X = (2.0 * (x + 0.5) - w) / (w * p->scale);
  double Y = (2.0 * (y + 0.5) - w) / (w * p->scale);
  if (!p->hemisphere) Y = -Y;
  gTrace.flag = 1;
  const double P = kHalfPi - 2.0 * std::atan(std::sqrt(X * X + Y * Y));
  if (P < p->limit) return 0;
  double l = ImageAzimuth(X, Y, false) + kPi;
  if (l >= kTwoPi) l -= kTwoPi;
  *lon = l;
  *lat = p->hemisphere ? P : -P;
  return 1;
}

// ---- 4 Lambert conic -------------------------------------------------------------------------
int LambertForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  if (!p->hemisphere) lat = -lat;
  if (std::fabs(std::fabs(lat) - kHalfPi) < kLambertPoleGap) return 0;
  gTrace.flag = 1;
  const double n = p->parameters[2];
  double l = -lon;
  if (l < -kPi) l += kTwoPi;
  if (l > kPi) l -= kTwoPi;
  const double rho = 1.0 / std::pow(std::tan((kHalfPi + lat) / 2.0), n);
  const double half = p->imageWidth / 2.0;
  const double vertical = p->hemisphere ? Cosine(n * l) : -Cosine(n * l);
  return ToPixel(Sine(n * l) * rho * half + half, x) && ToPixel(half - vertical * rho * half, y);
}
int LambertInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  if (x < 0 || x >= p->imageWidth) return 0;
  gTrace.flag = 1;
  const double n = p->parameters[2], F = p->parameters[3];
  const double w = p->imageWidth;
  const double X = 2.0 * F * (x + 0.5 - w / 2.0) / w;
  double Y = 2.0 * F * (y + 0.5 - w / 2.0) / w;
  if (!p->hemisphere) Y = -Y;
  double theta = Y != 0.0 ? std::atan2(X, -Y) / n : (X >= 0.0 ? kHalfPi : -kHalfPi) / n;
  if (std::fabs(theta) > kPi) return 0;
  double rho = std::sqrt(X * X + Y * Y);
  if (n < 0.0) rho = -rho;
  const double P = rho == 0.0 ? kHalfPi : 2.0 * std::atan(std::pow(F / rho, 1.0 / n)) - kHalfPi;
  if (std::fabs(std::fabs(P) - kHalfPi) < kLambertPoleGap) return 0;
  if (theta < 0.0) theta += kTwoPi;
  *lon = kTwoPi - theta;
  *lat = p->hemisphere ? P : -P;
  return 1;
}

// ---- 5 Mercator ------------------------------------------------------------------------------
int MercatorForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  if (std::fabs(lat) >= kHalfPi) return 0;
  double l = kPi - lon;
  if (l < 0.0) l += kTwoPi;
  if (!ToPixel(p->imageWidth * l / kTwoPi, x) ||
      !ToPixel(p->imageHeight / 2.0 + p->imageHeight / 2.0 * MercatorOrdinate(lat) / p->parameters[0], y))
    return 0;
  gTrace.flag = 1;
  if (std::fabs(lat) > p->limit) return 0;
  if (*x == p->imageWidth) *x = 0;
  return 1;
}
int MercatorInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  // Beyond the image height lie latitudes past the limit, which the chart does not draw.
  if (x < 0 || x >= p->imageWidth || y < 0 || y >= p->imageHeight) return 0;
  double l = kPi - (x + 0.5) * kTwoPi / p->imageWidth;
  if (l < 0.0) l += kTwoPi;
  *lon = l;
  *lat = 2.0 * (std::atan(std::exp(-p->parameters[0] * (1.0 - 2.0 * (y + 0.5) / p->imageHeight))) - kPi / 4.0);
  return 1;
}

// ---- 6 sinusoidal ----------------------------------------------------------------------------
int SinusoidalForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  const double l = lon > kPi ? lon - kTwoPi : lon;
  if (!ToPixel(p->imageWidth / 2.0 - l * p->scale * Cosine(lat), x) || !ToPixel((kHalfPi - lat) * p->scale, y))
    return 0;
  if (*y == p->halfWidth) *y = p->halfWidth - 1;
  if (*x == p->imageWidth) *x = 0;
  return 1;
}
int SinusoidalInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  const double e = 2.0 * (x + 0.5) / p->imageWidth - 1.0;
  const double P = kHalfPi - (y + 0.5) / p->scale;
  if (std::fabs(e) > Cosine(P)) return 0;
  double l = -kPi * e / Cosine(P);
  if (l < 0.0) l += kTwoPi;
  *lon = l;
  *lat = P;
  return 1;
}

// ---- 9 Aitoff --------------------------------------------------------------------------------
// The equal-area (Hammer) form: with c = acos(cos P Cosine(L/2)) and the radius 2 Sine(c/2), the map
// point is (2 sqrt2 cos P Sine(L/2), sqrt2 sin P) / sqrt(1 + cos P Cosine(L/2)), which is one radian
// per radian at the centre. So s is pixels per radian there, as for kinds 1 and 6, and the whole
// map (4 sqrt2 s by 2 sqrt2 s) sits centred in the W x Hi image (2 pi s by 2 pi s / sqrt2).
int AitoffForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  const double l = lon > kPi ? lon - kTwoPi : lon;
  const double k = std::sqrt(2.0 / (1.0 + Cosine(lat) * Cosine(l / 2.0)));
  const double east = 2.0 * k * Cosine(lat) * Sine(l / 2.0);
  const double north = k * Sine(lat);
  return ToPixel(p->halfWidth - east * p->scale, x) && ToPixel(p->halfHeight + north * p->scale, y);
}
int AitoffInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  if (!(p->scale > 0.0)) return 0;
  const double east = (p->halfWidth - (x + 0.5)) / p->scale;
  const double north = (y + 0.5 - p->halfHeight) / p->scale;
  // Outside the map's bounding ellipse (semi-axes 2 sqrt2 and sqrt2) there is no sky.
  const double q = east * east / 16.0 + north * north / 4.0;
  if (q > 0.5) return 0;
  const double z = std::sqrt(1.0 - q);
  double l = 2.0 * std::atan2(z * east, 2.0 * (2.0 * z * z - 1.0));
  if (l < 0.0) l += kTwoPi;
  *lon = l;
  const double s = z * north;
  *lat = std::asin(s > 1.0 ? 1.0 : s < -1.0 ? -1.0 : s);
  return 1;
}

// An image size from the scale: false when it is not finite or does not fit 32 bits.
bool SetImageSize(ProjectionContext* p, double width, double height) {
  if (!ToPixel(width, &p->imageWidth) || !ToPixel(height, &p->imageHeight)) return false;
  p->halfWidth = p->imageWidth / 2;
  p->halfHeight = p->imageHeight / 2;
  return true;
}

// Rotates a pixel about the rotation centre; false when the result does not fit 32 bits.
bool TurnPixel(const ProjectionContext* p, int64_t x, int64_t y, int32_t* outX, int32_t* outY, int32_t direction) {
  if (p->rotation == 0.0) {
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
    *outX = (int32_t)x;
    *outY = (int32_t)y;
    return true;
  }
  const double s = direction ? p->rotSin : p->rotSinBack;
  const double c = direction ? p->rotCos : p->rotCosBack;
  const double dx = (double)(x - p->rotationX) + 0.5, dy = (double)(y - p->rotationY) + 0.5;
  // Rounded down, not toward zero: a viewport corner turned back lands left of or above the
  // rotation frame, and must still come back to itself on the forward turn.
  int32_t tx, ty;
  if (!ToPixel(std::floor(dx * c + dy * s + p->rotationX), &tx) ||
      !ToPixel(std::floor(dy * c - dx * s + p->rotationY), &ty))
    return false;
  *outX = tx;
  *outY = ty;
  return true;
}

// The viewport pixel of an image pixel a forward transform gave (ok 0: rejected): the offsets
// and the field rotation. A point the kind rejects after placing it (Mercator beyond its limit)
// keeps its pixel.
int PlaceImagePixel(const ProjectionContext* p, int ok, int32_t px, int32_t py, int32_t* x, int32_t* y) {
  const int64_t ox = (int64_t)px - p->offsetX, oy = (int64_t)py - p->offsetY;
  if (!ok) {
    if (ox >= INT32_MIN && ox <= INT32_MAX && oy >= INT32_MIN && oy <= INT32_MAX) {
      *x = (int32_t)ox;
      *y = (int32_t)oy;
    }
    return 0;
  }
  return TurnPixel(p, ox, oy, x, y, 1) ? 1 : 0;
}

}  // namespace

ProjectionTrace* CurrentProjectionTrace() { return &gTrace; }

int ProjectionKindNameId(uint32_t kind) { return kind >= 1 && kind <= 9 ? 9168 + (int)kind : 0; }

int SetupLambertConic(ProjectionContext* p) {
  const double phi1 = p->parameters[0], phi2 = p->parameters[1];
  if (phi1 == phi2) return 0;
  const double n = std::log(Cosine(phi1) / Cosine(phi2)) /
                   std::log(std::tan(kPi / 4.0 + phi2 / 2.0) / std::tan(kPi / 4.0 + phi1 / 2.0));
  const double F = Cosine(phi1) * std::pow(std::tan(kPi / 4.0 + phi1 / 2.0), n) / n;
  if (!std::isfinite(n) || n == 0.0 || !std::isfinite(F)) return 0;
  p->parameters[2] = n;
  p->parameters[3] = F;
  return 1;
}

int SetupTransverseMercator(ProjectionContext* p) {
  p->kind = 5;
  // The strip runs along the meridian of the given pole longitude, which holds the chart centre
  // whether the caller's pole is the centre itself or the celestial pole above it: the Mercator
  // pole lies on the equator a quarter turn from that meridian. Our rotation puts the seam of
  // the image (longitude pi) on one celestial pole; writing the same Mercator pole as latitude
  // pi instead of 0 turns the image by half a turn and moves the seam to the other celestial
  // pole, so a chart centred in the north keeps the seam at the south pole and the reverse.
  const bool north = p->poleLatitude >= 0.0;
  p->poleLongitude = WrapLongitude(p->poleLongitude + (north ? -kHalfPi : kHalfPi));
  p->poleLatitude = north ? kPi : 0.0;
  return 1;
}

int SetSphereRotation(double sphere[4], double poleLongitude, double poleLatitude) {
  const double theta = poleLatitude - kHalfPi;
  sphere[0] = Cosine(theta);
  sphere[1] = Sine(theta);
  sphere[2] = Cosine(poleLongitude);
  sphere[3] = Sine(poleLongitude);
  return 1;
}

int RotateSphere(const double sphere[4], double lon, double lat, double* outLon, double* outLat, int32_t direction) {
  const double ct = sphere[0], st = sphere[1], cl = sphere[2], sl = sphere[3];
  const double x = Cosine(lat) * Cosine(lon), y = -Cosine(lat) * Sine(lon), z = Sine(lat);
  double x2, y2, z2;
  if (direction == 1) {
    const double x1 = x * cl - y * sl, y1 = x * sl + y * cl;
    x2 = x1 * ct + z * st;
    z2 = -x1 * st + z * ct;
    y2 = y1;
  } else {
    const double x1 = x * ct - z * st;
    z2 = x * st + z * ct;
    x2 = x1 * cl + y * sl;
    y2 = -x1 * sl + y * cl;
  }
  if (z2 > 1.0) z2 = 1.0;
  *outLat = kHalfPi - std::acos(z2 < -1.0 ? -1.0 : z2);
  double l = (x2 == 0.0 && y2 == 0.0) ? 0.0 : -std::atan2(y2, x2);
  if (l < 0.0) l += kTwoPi;
  *outLon = l;
  return 1;
}

int SetProjectionSphereRotation(ProjectionContext* p, double poleLongitude, double poleLatitude) {
  return p ? SetSphereRotation(p->sphere, poleLongitude, poleLatitude) : 0;
}

int RotateIntoProjection(const ProjectionContext* p, double lon, double lat, double* outLon, double* outLat) {
  return RotateSphere(p->sphere, lon, lat, outLon, outLat, 1);
}

int RotateOutOfProjection(const ProjectionContext* p, double lon, double lat, double* outLon, double* outLat) {
  return RotateSphere(p->sphere, lon, lat, outLon, outLat, 0);
}

int SetFieldRotation(ProjectionContext* p, int32_t centreX, int32_t centreY, int32_t width, int32_t height,
                     double angle) {
  if (!p) return 0;
  p->rotation = angle;
  p->rotationX = centreX;
  p->rotationY = centreY;
  p->viewWidth = width;
  p->viewHeight = height;
  p->rotSin = Sine(angle);
  p->rotCos = Cosine(angle);
  p->rotSinBack = Sine(-angle);
  p->rotCosBack = Cosine(-angle);
  return 1;
}

int ApplyFieldRotation(const ProjectionContext* p, int32_t x, int32_t y, int32_t* outX, int32_t* outY,
                       int32_t direction) {
  if (!TurnPixel(p, x, y, outX, outY, direction)) return 0;
  if (p->rotation == 0.0) return 1;  // a copy, wherever the pixel lies
  return *outX >= 0 && *outX <= p->viewWidth && *outY >= 0 && *outY <= p->viewHeight;
}

int ComputeProjectionScale(ProjectionContext* p, int32_t height, double lo, double hi) {
  const double h = height;
  switch (p->kind) {
    case 1:
    case 6:
    case 9: {
      p->scale = h / (hi - lo);
      const double w = std::trunc(kTwoPi * p->scale);
      return SetImageSize(p, w, p->kind == 9 ? w / std::sqrt(2.0) : std::trunc(w / 2.0));
    }
    case 2: p->scale = (height / 2) / Sine((hi - lo) / 2.0); return SetImageSize(p, 2.0 * p->scale, 2.0 * p->scale);
    case 3: {
      const double g = kHalfPi - p->limit;
      p->scale = 1.0 / std::tan(g / 2.0);
      const double w = 2.0 * h * std::tan(g / 2.0) / std::fabs(Colatitude(hi) - Colatitude(lo));
      return SetImageSize(p, w, w);
    }
    case 4: {
      const double n = p->parameters[2];
      double d;
      if (hi > kHalfPi)
        d = std::fabs(std::pow(Colatitude(kPi - hi), n) + std::pow(Colatitude(lo), n));
      else
        d = std::fabs(std::pow(Colatitude(hi), n) - std::pow(Colatitude(lo), n));
      return SetImageSize(p, 2.0 * h / d, 2.0 * h / d);
    }
    case 5: {
      p->parameters[0] = MercatorOrdinate(p->limit);
      const double hiImage =
          std::trunc(2.0 * h * p->parameters[0] / std::fabs(MercatorOrdinate(hi) - MercatorOrdinate(lo)));
      return SetImageSize(p, hiImage * kPi / p->parameters[0], hiImage);
    }
    case 8: {
      // The image circle W/2 is 45 degrees from the pole (cot P = 1). The viewport height spans
      // the band as in the other kinds; a band of 90 degrees or more would need the image
      // smaller than the viewport and the far side of the sphere, so it is capped there and
      // the image circle then fits the viewport height.
      p->scale = 1.0;
      const double band = std::fmin(hi - lo, kHalfPi);
      const double w = h / std::tan(band / 2.0);
      return SetImageSize(p, w, w);
    }
    default: return 1;
  }
}

int InitProjection(ProjectionContext* p, int32_t width, int32_t height, double bandLow, double bandHigh,
                   double poleLongitude, double poleLatitude, double limit, double secondParallel, int32_t hemisphere,
                   int32_t offsetX, int32_t offsetY, int32_t shiftX, int32_t shiftY, double rotation, uint32_t kind) {
  if (!p || kind < 1 || kind > 9) return 0;
  p->poleLongitude = poleLongitude;
  p->poleLatitude = poleLatitude;
  p->kind = kind;
  p->imageWidth = p->imageHeight = 0;
  p->halfWidth = p->halfHeight = 0;
  p->offsetX = offsetX;
  p->offsetY = offsetY;
  p->limit = limit;
  p->hemisphere = hemisphere;
  p->parameters[0] = p->parameters[1] = 0.0;
  switch (kind) {
    case 1:
      p->forward = CylindricalForward;
      p->inverse = CylindricalInverse;
      break;
    case 2:
      p->forward = OrthographicForward;
      p->inverse = OrthographicInverse;
      break;
    case 3:
      p->forward = StereographicForward;
      p->inverse = StereographicInverse;
      p->limit = kHalfPi - limit;
      break;
    case 4:
      p->forward = LambertForward;
      p->inverse = LambertInverse;
      p->parameters[0] = limit;
      p->parameters[1] = secondParallel;
      if (!SetupLambertConic(p)) return 0;
      break;
    case 5:
    case 7:
      // A Mercator limit of 0 or below leaves no latitude to draw and no scale.
      if (!(limit > 0.0)) return 0;
      p->forward = MercatorForward;
      p->inverse = MercatorInverse;
      if (kind == 5 && limit == kHalfPi) p->limit = kPi / 3.0;
      if (kind == 7) {
        SetupTransverseMercator(p);
        // The chart centre lies on the strip's centre line, so the band is taken about it.
        const double half = (bandHigh - bandLow) / 2.0;
        bandLow = -half;
        bandHigh = half;
      }
      break;
    case 6:
      p->forward = SinusoidalForward;
      p->inverse = SinusoidalInverse;
      break;
    case 8:
      p->forward = GnomonicForward;
      p->inverse = GnomonicInverse;
      break;
    default:
      p->forward = AitoffForward;
      p->inverse = AitoffInverse;
      break;
  }
  if (p->poleLatitude != kHalfPi || p->poleLongitude != 0.0)
    SetSphereRotation(p->sphere, p->poleLongitude, p->poleLatitude);
  p->vectorKind = 0;
  if (!ComputeProjectionScale(p, height, bandLow, bandHigh)) return 0;
  SetFieldRotation(p, width / 2 + shiftX, height / 2 + shiftY, width, height, rotation);
  if ((p->kind == 3 || p->kind == 8) && p->hemisphere == 1) {
    p->vectorKind = p->kind;
    p->vectorPoleLongitude = p->poleLongitude;
    p->vectorPoleLatitude = p->poleLatitude;
    p->vectorLimit = p->limit;
    SetSphereRotation(p->vectorSphere, p->poleLongitude, p->poleLatitude);
    // lat < limit as sin lat < sin limit, for a limit within the latitudes (beyond them every
    // latitude but the exact pole passes, or none does).
    p->vectorSinLimit = p->limit <= -kHalfPi ? -2.0 : p->limit >= kHalfPi ? 1.0 : Sine(p->limit);
  }
  return 1;
}

int ProjectSkyToPixel(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  if (!std::isfinite(lon) || !std::isfinite(lat)) return 0;
  if (p->poleLatitude == kHalfPi && p->poleLongitude != 0.0) lon = WrapLongitude(lon - p->poleLongitude);
  if (p->poleLatitude != kHalfPi) RotateSphere(p->sphere, lon, lat, &lon, &lat, 1);
  int32_t px = 0, py = 0;
  const int ok = p->forward(p, lon, lat, &px, &py);
  return PlaceImagePixel(p, ok, px, py, x, y);
}

void SkyUnitVector(double sinLon, double cosLon, double sinLat, double cosLat, double v[3]) {
  v[0] = cosLat * cosLon;
  v[1] = -cosLat * sinLon;
  v[2] = sinLat;
}

int ProjectionTakesVectors(const ProjectionContext* p) {
  return p->vectorKind != 0 && p->vectorKind == p->kind && p->hemisphere == 1 &&
         p->vectorPoleLongitude == p->poleLongitude && p->vectorPoleLatitude == p->poleLatitude &&
         p->vectorLimit == p->limit;
}

int ProjectSkyVectorToPixel(const ProjectionContext* p, double lon, double lat, const double v[3], int32_t* x,
                            int32_t* y) {
  if (!ProjectionTakesVectors(p) || !std::isfinite(lon) || !std::isfinite(lat))
    return ProjectSkyToPixel(p, lon, lat, x, y);
  // The rotation of RotateSphere, step for step, so the rotated vector is the one the angles
  // would give; a pole at latitude pi/2 turns about z alone (its sines are 0, cosines 1).
  const double ct = p->vectorSphere[0], st = p->vectorSphere[1], cl = p->vectorSphere[2], sl = p->vectorSphere[3];
  const double x1 = v[0] * cl - v[1] * sl, y1 = v[0] * sl + v[1] * cl;
  const double X = x1 * ct + v[2] * st, Y = y1, Z = -x1 * st + v[2] * ct;
  // The latitude tests of the forward transforms on Z, its sine; within a hair of the bound the
  // latitude itself decides, as the general path takes it.
  const double bound = p->vectorKind == 3 ? p->vectorSinLimit : 0.0;
  bool visible = p->vectorKind == 3 ? Z >= bound : Z > bound;
  if (std::fabs(Z - bound) < 1e-9 || Z < -1.0 + 1e-9) {
    const double b = p->poleLatitude != kHalfPi ? kHalfPi - std::acos(Z > 1.0 ? 1.0 : Z < -1.0 ? -1.0 : Z) : lat;
    visible = p->vectorKind == 3 ? !(b == -kHalfPi || b < p->limit) : b > 0.0;
  }
  if (!visible) return PlaceImagePixel(p, 0, 0, 0, x, y);
  // With rho = sqrt(X^2 + Y^2) the sine of the pole distance, the image azimuth has sine Y / rho
  // and cosine X / rho; the stereographic radius is s tan(d / 2) = s rho / (1 + Z), the gnomonic
  // one tan d = rho / Z.
  const double k = p->vectorKind == 3 ? p->scale / (1.0 + Z) : 1.0 / Z;
  const double w = p->imageWidth;
  const double fx = (w + w * (Y * k)) / 2.0;
  const double fy = w - (w + w * (X * k)) / 2.0;
  int32_t px = 0, py = 0;
  if (!ToPixel(fx, &px) || !ToPixel(fy, &py)) return PlaceImagePixel(p, 0, 0, 0, x, y);
  return PlaceImagePixel(p, 1, ClampPixel(px, p->imageWidth), ClampPixel(py, p->imageWidth), x, y);
}

int ProjectPixelToSky(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  int32_t rx, ry;
  if (!TurnPixel(p, x, y, &rx, &ry, 0)) return 0;
  const int64_t ix = (int64_t)rx + p->offsetX, iy = (int64_t)ry + p->offsetY;
  if (ix < INT32_MIN || ix > INT32_MAX || iy < INT32_MIN || iy > INT32_MAX) return 0;
  double l, b;
  if (!p->inverse(p, (int32_t)ix, (int32_t)iy, &l, &b)) return 0;
  if (p->poleLatitude == kHalfPi && p->poleLongitude != 0.0) l = WrapLongitude(l + p->poleLongitude);
  if (p->poleLatitude != kHalfPi) RotateSphere(p->sphere, l, b, &l, &b, 0);
  *lon = l;
  *lat = b;
  return 1;
}

int ProjectPixelToSkyByVector(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  if (!ProjectionTakesVectors(p)) return ProjectPixelToSky(p, x, y, lon, lat);
  int32_t rx, ry;
  if (!TurnPixel(p, x, y, &rx, &ry, 0)) return 0;
  const int64_t ix = (int64_t)rx + p->offsetX, iy = (int64_t)ry + p->offsetY;
  if (ix < INT32_MIN || ix > INT32_MAX || iy < INT32_MIN || iy > INT32_MAX) return 0;
  // The normalised image point as the inverse transforms take it, then the point of the sphere
  // in the axes of the pole rotation: azimuth atan2(X, Y) + pi (stereographic; - pi gnomonic)
  // makes the longitude's cosine -Y / r and sine -X / r, so the vector is (-Y, X, 1) times the
  // cosine of the pole distance over r, with the stereographic 2 / (1 + r^2), (1 - r^2) / (1 + r^2)
  // and the gnomonic 1 / sqrt(1 + r^2) for both.
  const double w = p->imageWidth;
  double X, Y, k, Z;
  if (p->kind == 3) {
    X = (2.0 * ((int32_t)ix + 0.5) - w) / (w * p->scale);
    Y = (2.0 * ((int32_t)iy + 0.5) - w) / (w * p->scale);
    const double r2 = X * X + Y * Y;
    k = 2.0 / (1.0 + r2);
    Z = (1.0 - r2) / (1.0 + r2);
    // P < limit as sin P < sin limit; within a hair of the bound the latitude itself decides.
    if (std::fabs(Z - p->vectorSinLimit) < 1e-9) {
      if (kHalfPi - 2.0 * std::atan(std::sqrt(r2)) < p->limit) return 0;
    } else if (Z < p->vectorSinLimit) {
      return 0;
    }
  } else {
    X = 2.0 * ((int32_t)ix + 0.5 - w / 2.0) / w;
    Y = 2.0 * ((int32_t)iy + 0.5 - w / 2.0) / w;
    const double r = std::sqrt(X * X + Y * Y);
    if (r >= 1.0) return 0;
    k = Z = 1.0 / std::sqrt(1.0 + r * r);
  }
  const double vx = -Y * k, vy = X * k;
  // RotateSphere's turn back.
  const double ct = p->vectorSphere[0], st = p->vectorSphere[1], cl = p->vectorSphere[2], sl = p->vectorSphere[3];
  const double x1 = vx * ct - Z * st, z2 = vx * st + Z * ct;
  const double x2 = x1 * cl + vy * sl, y2 = -x1 * sl + vy * cl;
  // The latitude from both its sine and cosine, which keeps it exact near the poles as well.
  *lat = ArcTangent2(z2, std::sqrt(x2 * x2 + y2 * y2));
  double l = (x2 == 0.0 && y2 == 0.0) ? 0.0 : -ArcTangent2(y2, x2);
  if (l < 0.0) l += kTwoPi;
  *lon = l;
  return 1;
}

int ProjectionWidthFromScale(ProjectionContext* p) {
  if (!p || p->scale == 0.0) return 0;
  if (p->imageWidth != 0) return 1;
  double w;
  switch (p->kind) {
    case 2:
    case 3: w = 2.0 * p->scale; break;
    case 4: {
      const double n = p->parameters[2];
      w = std::pow(std::tan(kPi / 4.0 + p->parameters[0] / 2.0), n) * kTwoPi / (kPi / p->scale * n);
      break;
    }
    default: w = kTwoPi * p->scale; break;
  }
  if (!ToPixel(w, &p->imageWidth)) return 0;
  p->halfWidth = p->imageWidth / 2;
  return 1;
}

double ProjectionScaleFromWidth(const ProjectionContext* p) {
  if (!p || p->imageWidth == 0) return 0.0;
  const double w = p->imageWidth;
  switch (p->kind) {
    case 2:
    case 3: return w / 2.0;
    case 4: {
      const double n = p->parameters[2];
      return w * kPi * n / (kTwoPi * std::pow(std::tan(kPi / 4.0 + p->parameters[0] / 2.0), n));
    }
    default: return w / kTwoPi;
  }
}

int SetProjectionHeight(ProjectionContext* p) {
  if (!p) return 0;
  if (p->imageHeight == 0) {
    p->imageHeight = p->kind == 1 || p->kind == 6 ? p->imageWidth / 2 : p->imageWidth;
    p->halfHeight = p->imageHeight / 2;
  }
  return 1;
}

int FindChartExtent(const ProjectionContext* p, int32_t width, int32_t height, double* lowestLon, double* highestLon,
                    double* highestLat, double* lowestLat) {
  if (!p || width <= 0 || height <= 0) return 0;
  std::vector<double> lons;
  double top = -kHalfPi, bottom = kHalfPi;
  // Walks inward from (x, y) by (dx, dy) for up to `depth` pixels until a pixel has a position.
  auto probe = [&](int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t depth) {
    for (int32_t d = 0; d <= depth; ++d) {
      double lon, lat;
      if (ProjectPixelToSky(p, x + d * dx, y + d * dy, &lon, &lat)) {
        lons.push_back(lon >= kTwoPi ? lon - kTwoPi : lon);
        top = std::fmax(top, lat);
        bottom = std::fmin(bottom, lat);
        return;
      }
    }
  };
  const int32_t stepX = std::max(1, (width - 1) / 32), stepY = std::max(1, (height - 1) / 32);
  for (int32_t x = 0;; x = std::min(x + stepX, width - 1)) {
    probe(x, 0, 0, 1, height / 4);
    probe(x, height - 1, 0, -1, height / 4);
    if (x == width - 1) break;
  }
  for (int32_t y = 0;; y = std::min(y + stepY, height - 1)) {
    probe(0, y, 1, 0, width / 4);
    probe(width - 1, y, -1, 0, width / 4);
    if (y == height - 1) break;
  }
  if (lons.empty()) return 0;
  // The longitudes span the circle but for the widest gap between neighbours.
  std::sort(lons.begin(), lons.end());
  size_t after = 0;
  double gap = lons.front() + kTwoPi - lons.back();
  for (size_t i = 1; i < lons.size(); ++i) {
    if (lons[i] - lons[i - 1] > gap) {
      gap = lons[i] - lons[i - 1];
      after = i;
    }
  }
  double low = lons[after], high = lons[after == 0 ? lons.size() - 1 : after - 1];
  // A celestial pole inside the viewport puts every longitude on the chart.
  for (const double pole : {kHalfPi, -kHalfPi}) {
    int32_t x, y;
    if (ProjectSkyToPixel(p, 0.0, pole, &x, &y) && x >= 0 && x < width && y >= 0 && y < height) {
      low = 0.0;
      high = kTwoPi;
      if (pole > 0.0)
        top = kHalfPi;
      else
        bottom = -kHalfPi;
    }
  }
  if (high < low) high += kTwoPi;
  *lowestLon = low;
  *highestLon = high;
  *highestLat = top;
  *lowestLat = bottom;
  return 1;
}

int MakeSkyPositionObject(ObjectRecord* record, double ra, double dec, double pmRa, double pmDec) {
  if (!record) return 0;
  InitObjectRecord(record);
  record->apparentRa = record->astrometricRa = ra;
  record->apparentDec = record->astrometricDec = dec;
  record->packedRa = PackSkyAngle(ra);
  record->packedDec = PackSkyAngle(dec);
  record->pmRa = (float)pmRa;
  record->pmDec = (float)pmDec;
  record->magnitude = 99.9f;
  record->majorSize = record->minorSize = record->displaySize = 0.0f;
  record->source = kSourceSkyPosition;
  record->typeMask = kTypeSkyPositionStored;
  return 1;
}
