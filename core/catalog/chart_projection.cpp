// chart_projection.cpp: the nine projection kinds and the pole rotation, pixel offsets and
// field rotation around them.
#include "catalog/chart_projection.h"

#include <cmath>
#include <cstring>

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
  *x = (int32_t)fx;
  *y = (int32_t)fy;
  if (*x == p->imageWidth) *x = 0;
  return 1;
}
int CylindricalInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  if (x < 0 || x >= p->imageWidth || y < 0 || y >= p->imageHeight) return 0;
  gTrace.flag = 1;
  *lat = (y - p->halfHeight + 0.5) / p->scale;
  double l = (p->halfWidth - x + 0.5) / p->scale;
  if (l > kTwoPi) l -= kTwoPi;
  if (l < 0.0) l += kTwoPi;
  *lon = l;
  return 1;
}

// ---- 2 orthographic and 8 gnomonic -----------------------------------------------------------
int AzimuthalOut(const ProjectionContext* p, double lon, double radial, int32_t* x, int32_t* y) {
  const double w = p->imageWidth;
  const double vertical = p->hemisphere ? std::cos(-lon) : -std::cos(-lon);
  const double fx = (w + w * std::sin(-lon) * radial) / 2.0;
  const double fy = w - (w + w * vertical * radial) / 2.0;
  Remember(fx, fy);
  *x = ClampPixel((int32_t)fx, p->imageWidth);
  *y = ClampPixel((int32_t)fy, p->imageWidth);
  return 1;
}
int OrthographicForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  if (!p->hemisphere) lat = -lat;
  gTrace.flag = 1;
  if (lat < 0.0) return 0;
  return AzimuthalOut(p, lon, std::cos(lat), x, y);
}
int GnomonicForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  if (!p->hemisphere) lat = -lat;
  // Points 90 degrees or more from the pole have no finite image.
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
  const double vertical = p->hemisphere ? std::cos(n * l) : -std::cos(n * l);
  *x = (int32_t)(std::sin(n * l) * rho * half + half);
  *y = (int32_t)(half - vertical * rho * half);
  return 1;
}
int LambertInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  if (x < 0 || x >= p->imageWidth) return 0;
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
  gTrace.flag = 1;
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
  *x = (int32_t)(p->imageWidth * l / kTwoPi);
  *y = (int32_t)(p->imageHeight / 2.0 + p->imageHeight / 2.0 * MercatorOrdinate(lat) / p->parameters[0]);
  gTrace.flag = 1;
  if (std::fabs(lat) > p->limit) return 0;
  if (*x == p->imageWidth) *x = 0;
  return 1;
}
int MercatorInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  if (x < 0 || x >= p->imageWidth) return 0;
  double l = kPi - (x + 0.5) * kTwoPi / p->imageWidth;
  if (l < 0.0) l += kTwoPi;
  *lon = l;
  *lat = 2.0 * (std::atan(std::exp(-p->parameters[0] * (1.0 - 2.0 * (y + 0.5) / p->imageHeight))) - kPi / 4.0);
  return 1;
}

// ---- 6 sinusoidal ----------------------------------------------------------------------------
int SinusoidalForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  const double l = lon > kPi ? lon - kTwoPi : lon;
  *x = (int32_t)(p->imageWidth / 2.0 - l * p->scale * std::cos(lat));
  *y = (int32_t)((kHalfPi - lat) * p->scale);
  if (*y == p->halfWidth) *y = p->halfWidth - 1;
  if (*x == p->imageWidth) *x = 0;
  return 1;
}
int SinusoidalInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  const double e = 2.0 * (x + 0.5) / p->imageWidth - 1.0;
  const double P = kHalfPi - (y + 0.5) / p->scale;
  if (std::fabs(e) > std::cos(P)) return 0;
  double l = -kPi * e / std::cos(P);
  if (l < 0.0) l += kTwoPi;
  *lon = l;
  *lat = P;
  return 1;
}

// ---- 9 Aitoff (equal-area radius, map 8 x 4 units centred in the image) ------------------------
int AitoffForward(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  const double l = lon > kPi ? lon - kTwoPi : lon;
  const double c = std::acos(std::cos(lat) * std::cos(l / 2.0));
  double horizontal = 0.0, vertical = 0.0;
  const double sc = std::sin(c);
  if (sc > 0.0) {
    const double rho = 2.0 * std::sin(c / 2.0);
    horizontal = -2.0 * rho * std::cos(lat) * std::sin(l / 2.0) / sc;
    vertical = rho * std::sin(lat) / sc;
  }
  const double unit = p->imageWidth / 8.0;
  *x = (int32_t)(p->halfWidth + horizontal * unit);
  *y = (int32_t)(p->halfHeight + vertical * unit);
  return 1;
}
int AitoffInverse(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  const double unit = p->imageWidth / 8.0;
  if (unit <= 0.0) return 0;
  const double X = (x + 0.5 - p->halfWidth) / unit;
  const double Y = (y + 0.5 - p->halfHeight) / unit;
  const double rho = std::sqrt(X * X / 4.0 + Y * Y);
  if (rho > 2.0) return 0;
  if (rho == 0.0) {
    *lon = 0.0;
    *lat = 0.0;
    return 1;
  }
  const double c = 2.0 * std::asin(rho / 2.0);
  const double sinA = -X / 2.0 / rho, cosA = Y / rho;
  *lat = std::asin(std::sin(c) * cosA);
  double l = 2.0 * std::atan2(std::sin(c) * sinA, std::cos(c));
  if (l < 0.0) l += kTwoPi;
  *lon = l;
  return 1;
}

void SetupLambertConic(ProjectionContext* p) {
  const double phi1 = p->parameters[0], phi2 = p->parameters[1];
  const double n = std::log(std::cos(phi1) / std::cos(phi2)) /
                   std::log(std::tan(kPi / 4.0 + phi2 / 2.0) / std::tan(kPi / 4.0 + phi1 / 2.0));
  p->parameters[2] = n;
  p->parameters[3] = std::cos(phi1) * std::pow(std::tan(kPi / 4.0 + phi1 / 2.0), n) / n;
}

}  // namespace

ProjectionTrace* CurrentProjectionTrace() { return &gTrace; }

int SetSphereRotation(double sphere[4], double poleLongitude, double poleLatitude) {
  const double theta = poleLatitude - kHalfPi;
  sphere[0] = std::cos(theta);
  sphere[1] = std::sin(theta);
  sphere[2] = std::cos(poleLongitude);
  sphere[3] = std::sin(poleLongitude);
  return 1;
}

int RotateSphere(const double sphere[4], double lon, double lat, double* outLon, double* outLat, int32_t direction) {
  const double ct = sphere[0], st = sphere[1], cl = sphere[2], sl = sphere[3];
  const double x = std::cos(lat) * std::cos(lon), y = -std::cos(lat) * std::sin(lon), z = std::sin(lat);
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

int SetFieldRotation(ProjectionContext* p, int32_t centreX, int32_t centreY, int32_t width, int32_t height,
                     double angle) {
  if (!p) return 0;
  p->rotation = angle;
  p->rotationX = centreX;
  p->rotationY = centreY;
  p->viewWidth = width;
  p->viewHeight = height;
  p->rotSin = std::sin(angle);
  p->rotCos = std::cos(angle);
  p->rotSinBack = std::sin(-angle);
  p->rotCosBack = std::cos(-angle);
  return 1;
}

int ApplyFieldRotation(const ProjectionContext* p, int32_t x, int32_t y, int32_t* outX, int32_t* outY,
                       int32_t direction) {
  if (p->rotation == 0.0) {
    *outX = x;
    *outY = y;
    return 1;
  }
  const double s = direction ? p->rotSin : p->rotSinBack;
  const double c = direction ? p->rotCos : p->rotCosBack;
  const double dx = (x - p->rotationX) + 0.5, dy = (y - p->rotationY) + 0.5;
  *outX = (int32_t)(dx * c + dy * s + p->rotationX);
  *outY = (int32_t)(dy * c - dx * s + p->rotationY);
  return *outX >= 0 && *outX <= p->viewWidth && *outY >= 0 && *outY <= p->viewHeight;
}

void ComputeProjectionScale(ProjectionContext* p, int32_t height, double lo, double hi) {
  const double h = height;
  switch (p->kind) {
    case 1:
    case 6:
    case 9:
      p->scale = h / (hi - lo);
      p->imageWidth = (int32_t)(kTwoPi * p->scale);
      p->imageHeight = p->kind == 9 ? (int32_t)(p->imageWidth / std::sqrt(2.0)) : p->imageWidth / 2;
      break;
    case 2:
      p->scale = (height / 2) / std::sin((hi - lo) / 2.0);
      p->imageWidth = p->imageHeight = (int32_t)(2.0 * p->scale);
      break;
    case 3: {
      const double g = kHalfPi - p->limit;
      p->scale = 1.0 / std::tan(g / 2.0);
      p->imageWidth = p->imageHeight =
          (int32_t)(2.0 * h * std::tan(g / 2.0) / std::fabs(Colatitude(hi) - Colatitude(lo)));
      break;
    }
    case 4: {
      const double n = p->parameters[2];
      double d;
      if (hi > kHalfPi) d = std::fabs(std::pow(Colatitude(kPi - hi), n) + std::pow(Colatitude(lo), n));
      else d = std::fabs(std::pow(Colatitude(hi), n) - std::pow(Colatitude(lo), n));
      p->imageHeight = p->imageWidth = (int32_t)(2.0 * h / d);
      break;
    }
    case 5: {
      p->parameters[0] = MercatorOrdinate(p->limit);
      p->imageHeight = (int32_t)(2.0 * h * p->parameters[0] / std::fabs(MercatorOrdinate(hi) - MercatorOrdinate(lo)));
      p->imageWidth = (int32_t)(p->imageHeight * kPi / p->parameters[0]);
      break;
    }
    case 8:
      // The viewport height spans the band: tan(half band) of the image radius W / 2.
      p->scale = 1.0;
      p->imageWidth = p->imageHeight = (int32_t)(h / std::tan((hi - lo) / 2.0));
      break;
    default:
      break;
  }
  p->halfWidth = p->imageWidth / 2;
  p->halfHeight = p->imageHeight / 2;
}

int InitProjection(ProjectionContext* p, int32_t width, int32_t height, double bandLow, double bandHigh,
                   double poleLongitude, double poleLatitude, double limit, double secondParallel,
                   int32_t hemisphere, int32_t offsetX, int32_t offsetY, int32_t shiftX, int32_t shiftY,
                   double rotation, uint32_t kind) {
  if (!p || kind < 1 || kind > 9) return 0;
  p->poleLongitude = poleLongitude;
  p->poleLatitude = poleLatitude;
  p->kind = kind;
  p->imageWidth = p->imageHeight = 0;
  p->offsetX = offsetX;
  p->offsetY = offsetY;
  p->limit = limit;
  p->hemisphere = hemisphere;
  p->parameters[0] = p->parameters[1] = 0.0;
  switch (kind) {
    case 1: p->forward = CylindricalForward; p->inverse = CylindricalInverse; break;
    case 2: p->forward = OrthographicForward; p->inverse = OrthographicInverse; break;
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
      SetupLambertConic(p);
      break;
    case 5:
      p->forward = MercatorForward;
      p->inverse = MercatorInverse;
      if (limit == kHalfPi) p->limit = kPi / 3.0;
      break;
    case 7:
      // Transverse Mercator keeps its limit and is treated as Mercator from here on.
      p->forward = MercatorForward;
      p->inverse = MercatorInverse;
      p->kind = 5;
      break;
    case 6: p->forward = SinusoidalForward; p->inverse = SinusoidalInverse; break;
    case 8: p->forward = GnomonicForward; p->inverse = GnomonicInverse; break;
    default: p->forward = AitoffForward; p->inverse = AitoffInverse; break;
  }
  if (poleLatitude != kHalfPi || poleLongitude != 0.0) SetSphereRotation(p->sphere, poleLongitude, poleLatitude);
  ComputeProjectionScale(p, height, bandLow, bandHigh);
  SetFieldRotation(p, width / 2 + shiftX, height / 2 + shiftY, width, height, rotation);
  return 1;
}

int ProjectSkyToPixel(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y) {
  if (p->poleLatitude == kHalfPi && p->poleLongitude != 0.0) lon = WrapLongitude(lon - p->poleLongitude);
  if (p->poleLatitude != kHalfPi) RotateSphere(p->sphere, lon, lat, &lon, &lat, 1);
  int32_t px = 0, py = 0;
  if (!p->forward(p, lon, lat, &px, &py)) {
    *x = px - p->offsetX;
    *y = py - p->offsetY;
    return 0;
  }
  ApplyFieldRotation(p, px - p->offsetX, py - p->offsetY, x, y, 1);
  return 1;
}

int ProjectPixelToSky(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat) {
  int32_t rx, ry;
  ApplyFieldRotation(p, x, y, &rx, &ry, 0);
  double l, b;
  if (!p->inverse(p, rx + p->offsetX, ry + p->offsetY, &l, &b)) return 0;
  if (p->poleLatitude == kHalfPi && p->poleLongitude != 0.0) l = WrapLongitude(l + p->poleLongitude);
  if (p->poleLatitude != kHalfPi) RotateSphere(p->sphere, l, b, &l, &b, 0);
  *lon = l;
  *lat = b;
  return 1;
}
