// Chart projections: every kind against independent projections (astropy's WCS projections and
// PROJ's transverse Mercator), pixel round trips through a chart-sized viewport, the kinds' edge
// cases and refusals, the per-thread last point, the sky-position record and the operations
// kept with the module.
#include "catalog/chart_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "astro/resource_strings.h"
#include "catalog/object_record.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
constexpr double kDeg = kPi / 180.0;

struct ReferenceCase {
  uint32_t kind;
  double poleLat;
  int32_t hemisphere;
  double limit, parallel2, bandLow, bandHigh;
  double apexY, psi;  // kind 4: plane y of the cone's apex and its radius at latitude 0
};
struct ReferencePoint {
  int index;
  double ra, dec, x, y;  // plane x east, y north (radians)
};
const ReferenceCase kCases[] = {
#include "chart_projection_reference.inc"
    KV_REFERENCE_CASES};
const ReferencePoint kPoints[] = {KV_REFERENCE_POINTS};
constexpr double kReferencePoleLon = 1.0;

// Where the reference plane point lands in the kind's image: its scale and centre, longitude
// increasing to the left, north downward (upward for kind 6), y flipped for hemisphere 0.
void ExpectedPixel(const ProjectionContext& p, const ReferenceCase& c, const ReferencePoint& pt, double* x, double* y) {
  const double w = p.imageWidth, hi = p.imageHeight, s = p.scale, down = c.hemisphere ? 1.0 : -1.0;
  switch (c.kind) {
    case 1:
    case 9:
      *x = p.halfWidth - s * pt.x;
      *y = p.halfHeight + s * pt.y;
      break;
    case 2:
    case 8:
      *x = w / 2 - w / 2 * pt.x;
      *y = w / 2 + down * w / 2 * pt.y;
      break;
    case 3:  // the plane radius is 2 tan(colatitude / 2)
      *x = w / 2 - w / 2 * s / 2 * pt.x;
      *y = w / 2 + down * w / 2 * s / 2 * pt.y;
      break;
    case 4:
      *x = w / 2 - w / 2 * pt.x / c.psi;
      *y = w / 2 + down * w / 2 * (pt.y - c.apexY) / c.psi;
      break;
    case 5:
      *x = w / 2 - w / (2 * kPi) * pt.x;
      *y = hi / 2 + hi / 2 * pt.y / p.parameters[0];
      break;
    case 6:
      *x = w / 2 - s * pt.x;
      *y = s * kHalfPi - s * pt.y;
      break;
    default: {
      // Transverse Mercator: the strip's centre line (PROJ's y, north) runs along the image's
      // longitude from the rotated position of the point where it meets the equator; across
      // the strip PROJ's x (east) is the Mercator ordinate.
      double l0, b0;
      RotateIntoProjection(&p, kReferencePoleLon, 0.0, &l0, &b0);
      *x = std::fmod(w * (kPi - l0 + pt.y) / (2 * kPi) + 2 * w, w);
      *y = hi / 2 + hi / 2 * pt.x / p.parameters[0];
    }
  }
}

TEST(ChartProjection, EveryKindAgreesWithIndependentProjections) {
  int compared[sizeof(kCases) / sizeof(kCases[0])] = {};
  for (const ReferencePoint& pt : kPoints) {
    const ReferenceCase& c = kCases[pt.index];
    ProjectionContext p;
    ASSERT_EQ(InitProjection(&p, 800, 600, c.bandLow, c.bandHigh, kReferencePoleLon, c.poleLat, c.limit, c.parallel2,
                             c.hemisphere, 0, 0, 0, 0, 0.0, c.kind),
              1);
    int32_t x, y;
    ASSERT_EQ(ProjectSkyToPixel(&p, pt.ra, pt.dec, &x, &y), 1) << pt.index << " " << pt.ra << " " << pt.dec;
    double ex, ey;
    ExpectedPixel(p, c, pt, &ex, &ey);
    EXPECT_LE(std::fabs(x - ex), 1.0) << "case " << pt.index << " kind " << c.kind << " at " << pt.ra << " " << pt.dec;
    EXPECT_LE(std::fabs(y - ey), 1.0) << "case " << pt.index << " kind " << c.kind << " at " << pt.ra << " " << pt.dec;
    ++compared[pt.index];
  }
  for (int n : compared) EXPECT_GE(n, 20);
}

// A chart of every kind set up as the chart view does it (a first pass, then pixel offsets
// that put the centre on the viewport's centre pixel): every viewport pixel with a sky position
// returns to itself through inverse and forward.
TEST(ChartProjection, ViewportPixelsReturnThroughInverseAndForward) {
  struct Chart {
    uint32_t kind;
    double dec, poleLon, poleLat, limit;
    int32_t hemisphere;
  };
  const double ra = 1.0, dec = 0.5;
  const Chart charts[] = {
      {1, dec, ra, dec + kHalfPi, 0.0, 1},
      {2, dec, ra, dec, 0.0, 1},
      {2, -dec, ra + kPi, dec, 0.0, 0},
      {3, dec, ra, dec, kHalfPi, 1},
      {3, -dec, ra + kPi, dec, kHalfPi, 0},
      {4, dec, ra, kHalfPi, 0.3, 1},
      {4, -dec, ra, kHalfPi, 0.3, 0},
      {5, dec, ra, dec + kHalfPi, kHalfPi, 1},
      {5, 0.95, ra, kHalfPi, kHalfPi, 1},
      {6, dec, ra, dec + kHalfPi, 0.0, 1},
      {7, dec, ra, dec, 0.5, 1},
      {7, 1.4, ra, 1.4, 0.5, 1},
      {8, dec, ra, dec, 0.0, 1},

      {8, -dec, ra + kPi, dec, 0.0, 0},
      {9, dec, ra, dec + kHalfPi, 0.0, 1},
  };
  for (const Chart& c : charts) {
    for (const double rotation : {0.0, 30 * kDeg}) {
      const double lo = std::fabs(c.dec) - 0.35, hi = lo + 0.7;
      ProjectionContext p;
      ASSERT_EQ(InitProjection(&p, 200, 200, lo, hi, c.poleLon, c.poleLat, c.limit, 0.8, c.hemisphere, 0, 0, 0, 0, 0.0,
                               c.kind),
                1);
      int32_t cx, cy;
      ASSERT_EQ(ProjectSkyToPixel(&p, ra, c.dec, &cx, &cy), 1) << c.kind;
      ASSERT_EQ(InitProjection(&p, 200, 200, lo, hi, c.poleLon, c.poleLat, c.limit, 0.8, c.hemisphere, cx - 99, cy - 99,
                               0, 0, rotation, c.kind),
                1);
      int sky = 0, worst = 0;
      for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
          double lon, lat;
          if (!ProjectPixelToSky(&p, x, y, &lon, &lat)) continue;
          ++sky;
          ASSERT_TRUE(lon >= 0.0 && lon <= 2 * kPi) << c.kind << " " << lon;
          int32_t bx, by;
          ASSERT_EQ(ProjectSkyToPixel(&p, lon, lat, &bx, &by), 1) << c.kind << " " << x << "," << y;
          worst = std::max({worst, std::abs(bx - x), std::abs(by - y)});
        }
      }
      // Two truncating turns of the field rotation may each move a pixel by half a pixel.
      EXPECT_LE(worst, rotation == 0.0 ? 0 : 1) << "kind " << c.kind << " hemisphere " << c.hemisphere;
      EXPECT_GT(sky, 200 * 200 / 2) << "kind " << c.kind << " hemisphere " << c.hemisphere;
    }
  }
}

TEST(ChartProjection, EdgeCases) {
  struct Case {
    const char* what;
    uint32_t kind;
    double poleLon, poleLat, limit, lon, lat;
    int want;
    std::function<void(const ProjectionContext&, int32_t, int32_t)> check;
  };
  const auto atCentre = [](const ProjectionContext& p, int32_t x, int32_t y) {
    EXPECT_EQ(x, p.halfWidth);
    EXPECT_EQ(y, p.halfHeight);
  };
  const Case cases[] = {
      {"pole longitude 0 at latitude pi/2 leaves positions alone", 1, 0.0, kHalfPi, 0, 0.0, 0.0, 1, atCentre},
      {"pole longitude L0 at latitude pi/2 projects L0 as longitude 0", 1, 0.7, kHalfPi, 0, 0.7, 0.0, 1, atCentre},
      {"a centred cylindrical chart puts its centre mid-image", 1, 2.0, 0.4 + kHalfPi, 0, 2.0, 0.4, 1, atCentre},
      {"stereographic draws to 90 degrees from its pole", 3, 0.0, kHalfPi, kHalfPi, 1.0, 0.01, 1, nullptr},
      {"stereographic rejects beyond 90 degrees", 3, 0.0, kHalfPi, kHalfPi, 1.0, -0.01, 0, nullptr},
      {"stereographic with a wide limit draws far points", 3, 0.0, kHalfPi, 3.0, 1.0, -1.4, 1, nullptr},
      {"stereographic refuses the antipode whatever the limit", 3, 0.0, kHalfPi, 3.0, 1.0, -kHalfPi, 0, nullptr},
      {"orthographic projects the limb onto the image circle", 2, 0.0, kHalfPi, 0, 1.0, 0.0, 1,
       [](const ProjectionContext& p, int32_t x, int32_t y) {
         EXPECT_NEAR(std::hypot(x + 0.5 - p.imageWidth / 2.0, y + 0.5 - p.imageWidth / 2.0), p.imageWidth / 2.0, 1.0);
       }},
      {"orthographic rejects just behind the limb", 2, 0.0, kHalfPi, 0, 1.0, -1e-9, 0, nullptr},
      {"Mercator with limit pi/2 draws to 60 degrees", 5, 0.0, kHalfPi, kHalfPi, 1.0, 59 * kDeg, 1, nullptr},
      {"Mercator at 70 degrees is refused with x and y written", 5, 0.0, kHalfPi, kHalfPi, 1.0, 70 * kDeg, 0,
       [](const ProjectionContext& p, int32_t x, int32_t y) {
         EXPECT_EQ(x, (int32_t)(p.imageWidth * (kPi - 1.0) / (2 * kPi)));
         EXPECT_GT(y, p.imageHeight);  // beyond the 60-degree edge of the image
       }},
      {"gnomonic refuses 90 degrees from its pole", 8, 0.0, kHalfPi, 0, 1.0, 0.0, 0, nullptr},
      {"gnomonic refuses beyond 90 degrees", 8, 0.0, kHalfPi, 0, 1.0, -0.5, 0, nullptr},
      {"gnomonic refuses a pixel beyond 32 bits", 8, 0.0, kHalfPi, 0, 1.0, 1e-12, 0, nullptr},
      {"a longitude that is not finite is refused", 1, 0.0, kHalfPi, 0, NAN, 0.0, 0, nullptr},
      {"a latitude that is not finite is refused", 2, 0.0, kHalfPi, 0, 1.0, INFINITY, 0, nullptr},
  };
  for (const Case& c : cases) {
    ProjectionContext p;
    ASSERT_EQ(InitProjection(&p, 800, 600, -0.5, 0.5, c.poleLon, c.poleLat, c.limit, 0, 1, 0, 0, 0, 0, 0.0, c.kind), 1)
        << c.what;
    int32_t x = std::numeric_limits<int32_t>::min(), y = x;
    EXPECT_EQ(ProjectSkyToPixel(&p, c.lon, c.lat, &x, &y), c.want) << c.what;
    if (c.check) {
      SCOPED_TRACE(c.what);
      c.check(p, x, y);
    }
  }

  // Cylindrical: a point whose x comes out equal to W is drawn at 0; pixel W has no position.
  // (The image's right end reaches W when W, trunc(2 pi s), is even.)
  ProjectionContext p;
  ASSERT_EQ(InitProjection(&p, 800, 600, -0.45, 0.45, 0.0, kHalfPi, 0, 0, 1, 0, 0, 0, 0, 0.0, 1), 1);
  ASSERT_EQ(p.imageWidth % 2, 0);
  int32_t x, y;
  ASSERT_EQ(ProjectSkyToPixel(&p, kPi + 1e-9, 0.0, &x, &y), 1);
  EXPECT_EQ((int32_t)CurrentProjectionTrace()->x, p.imageWidth);
  EXPECT_EQ(x, 0);
  double lon, lat;
  EXPECT_EQ(ProjectPixelToSky(&p, p.imageWidth, 10, &lon, &lat), 0);
  EXPECT_EQ(ProjectPixelToSky(&p, p.imageWidth - 1, 10, &lon, &lat), 1);
  // A field rotation of 0 copies the pixel, even outside the viewport.
  EXPECT_EQ(ApplyFieldRotation(&p, -3, 7, &x, &y, 1), 1);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 7);
  // Pixel offsets that push a pixel beyond 32 bits refuse it.
  ASSERT_EQ(InitProjection(&p, 800, 600, -0.5, 0.5, 0.0, kHalfPi, 0, 0, 1, -2147483000, 0, 0, 0, 0.0, 1), 1);
  EXPECT_EQ(ProjectSkyToPixel(&p, 0.0, 0.0, &x, &y), 0);
}

TEST(ChartProjection, SetUpsWithoutAScaleAreRefused) {
  struct Case {
    const char* what;
    uint32_t kind;
    double limit, parallel2, lo, hi;
  };
  const Case cases[] = {
      {"no kind 0", 0, 0, 0, 0.2, 0.9},
      {"no kind 10", 10, 0, 0, 0.2, 0.9},
      {"Lambert with equal parallels", 4, 0.5, 0.5, 0.2, 0.9},
      {"Lambert with parallels symmetric about the equator (no cone)", 4, -0.5, 0.5, 0.2, 0.9},
      {"Mercator with limit 0", 5, 0.0, 0, 0.2, 0.9},
      {"Mercator with a negative limit", 5, -0.3, 0, 0.2, 0.9},
      {"transverse Mercator with limit 0", 7, 0.0, 0, 0.2, 0.9},
      {"an empty band", 1, 0, 0, 0.5, 0.5},
      {"a band too narrow for a 32-bit image", 2, 0, 0, 0.5, 0.5 + 1e-9},
  };
  for (const Case& c : cases) {
    ProjectionContext p;
    EXPECT_EQ(InitProjection(&p, 800, 600, c.lo, c.hi, 0.0, kHalfPi, c.limit, c.parallel2, 1, 0, 0, 0, 0, 0.0, c.kind),
              0)
        << c.what;
  }
  EXPECT_EQ(InitProjection(nullptr, 800, 600, 0.2, 0.9, 0.0, kHalfPi, 0, 0, 1, 0, 0, 0, 0, 0.0, 1), 0);
}

// The choices the kinds leave open: the gnomonic image, the Aitoff scaling and the
// transverse Mercator of a chart centred on its pole.
TEST(ChartProjection, GnomonicAitoffAndTransverseMercator) {
  ProjectionContext p;
  int32_t x, y;
  // Gnomonic: the viewport height spans the band about the pole; 45 degrees from the pole is
  // the image circle, so bands of 90 degrees and more fit that circle to the height.
  for (const double band : {0.7, kHalfPi, 2.5}) {
    ASSERT_EQ(InitProjection(&p, 600, 600, 0.0, band, 0.0, kHalfPi, 0, 0, 1, 0, 0, 0, 0, 0.0, 8), 1);
    const double half = std::fmin(band, kHalfPi) / 2;
    ASSERT_EQ(ProjectSkyToPixel(&p, 0.0, kHalfPi - half, &x, &y), 1);
    EXPECT_NEAR(y, p.imageWidth / 2.0 - 300, 1.0) << band;
  }
  // Aitoff: s pixels per radian at the centre, the whole map inside the W x Hi image, no
  // position outside the map's ellipse.
  ASSERT_EQ(InitProjection(&p, 600, 600, -0.5, 0.5, 0.0, kHalfPi, 0, 0, 1, 0, 0, 0, 0, 0.0, 9), 1);
  EXPECT_EQ(p.scale, 600.0);
  ASSERT_EQ(ProjectSkyToPixel(&p, 2 * kPi - 0.01, 0.0, &x, &y), 1);
  EXPECT_NEAR(x - p.halfWidth, 6.0, 1.0);
  for (double lat = -kHalfPi; lat <= kHalfPi; lat += 0.1) {
    for (const double lon : {kPi - 1e-9, kPi + 1e-9}) {
      ASSERT_EQ(ProjectSkyToPixel(&p, lon, lat, &x, &y), 1);
      EXPECT_TRUE(x >= 0 && x < p.imageWidth && y >= 0 && y < p.imageHeight) << lon << " " << lat;
    }
  }
  double lon, lat;
  EXPECT_EQ(ProjectPixelToSky(&p, 0, 0, &lon, &lat), 0);
  EXPECT_EQ(ProjectPixelToSky(&p, p.halfWidth, 0, &lon, &lat), 0);
  EXPECT_EQ(ProjectPixelToSky(&p, p.halfWidth, p.halfHeight, &lon, &lat), 1);
  // Transverse Mercator centred on its pole (north, at the celestial pole, south, and with the
  // celestial pole given): the centre is drawn, at least a quarter image from the seam.
  for (const double dec : {0.5, kHalfPi, -1.2, -0.5}) {
    const double poleLat = dec == -0.5 ? kHalfPi : dec;
    ASSERT_EQ(InitProjection(&p, 600, 600, 0.2, 0.9, 1.0, poleLat, 0.5, 0, 1, 0, 0, 0, 0, 0.0, 7), 1);
    EXPECT_EQ(p.kind, 5u);
    ASSERT_EQ(ProjectSkyToPixel(&p, 1.0, dec, &x, &y), 1) << dec;
    // Given the celestial pole, the seam is on the south pole, 90 degrees + dec away.
    if (poleLat == dec) {
      EXPECT_TRUE(x >= p.imageWidth / 4 && x <= 3 * p.imageWidth / 4) << dec;
    }
    EXPECT_NEAR(y, p.imageHeight / 2.0, 1.0) << dec;
    // The strip is limit wide: a quarter turn east of the centre is off it.
    EXPECT_EQ(ProjectSkyToPixel(&p, 1.0 + kHalfPi, 0.0, &x, &y), 0) << dec;
  }
}

TEST(ChartProjection, EachThreadReadsItsOwnLastPoint) {
  // Kind 2 sets the flag, kind 1 never does: each thread sees its own point and flag.
  auto worker = [](uint32_t kind, double lat, bool* ok) {
    ProjectionContext p;
    *ok = InitProjection(&p, 800, 600, 0.2, 0.9, 0.0, kHalfPi, 0, 0, 1, 0, 0, 0, 0, 0.0, kind) == 1;
    CurrentProjectionTrace()->flag = 0;
    for (int i = 0; i < 20000 && *ok; ++i) {
      const double lon = 0.01 * (i % 300);
      int32_t x, y;
      ProjectSkyToPixel(&p, lon, lat, &x, &y);
      const ProjectionTrace* t = CurrentProjectionTrace();
      *ok = (int32_t)t->x == x && (int32_t)t->y == y && t->flag == (kind == 2 ? 1 : 0);
    }
  };
  bool okA = false, okB = false;
  std::thread a(worker, 2u, 0.8, &okA), b(worker, 1u, -0.3, &okB);
  a.join();
  b.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
}

// The unit-vector forms of the stereographic and gnomonic kinds against the angles: the same
// places accepted and refused, to the latitude limit itself and a hair either side of it, pixels
// at most one apart (at a rounding tie), and the inverse giving the same places.
TEST(ChartProjection, VectorFormsAgreeWithTheAngles) {
  const struct {
    uint32_t kind;
    double poleLon, poleLat, limit, rotation;
    int32_t shiftX;
  } cases[] = {{3, 0.0, kHalfPi, kHalfPi, 0.0, 0}, {3, 1.0, kHalfPi, 2.0, 0.3, 40}, {3, 0.4, 0.7, 1.2, 0.0, 0},
               {3, 5.0, -1.2, 0.6, -0.8, -30},     {8, 0.0, kHalfPi, 0.0, 0.0, 0},  {8, 2.0, -0.3, 0.0, 1.1, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " pole " << c.poleLon << " " << c.poleLat);
    ProjectionContext p;
    ASSERT_EQ(InitProjection(&p, 600, 400, 0.2, 0.9, c.poleLon, c.poleLat, c.limit, 0, 1, 0, 0, c.shiftX, 0, c.rotation,
                             c.kind),
              1);
    ASSERT_EQ(ProjectionTakesVectors(&p), 1);
    std::vector<double> lats;
    for (double lat = -kHalfPi; lat <= kHalfPi; lat += 0.05) lats.push_back(lat);
    for (const double b : {p.limit, 0.0, -kHalfPi, kHalfPi})
      for (const double d : {0.0, 1e-15, -1e-15}) lats.push_back(std::nextafter(b + d, b));
    int moved = 0, placed = 0;
    for (double lon = 0.0; lon < 2 * kPi; lon += 0.07) {
      for (const double lat : lats) {
        if (std::fabs(lat) > kHalfPi) continue;
        double v[3];
        SkyUnitVector(std::sin(lon), std::cos(lon), std::sin(lat), std::cos(lat), v);
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const int a = ProjectSkyToPixel(&p, lon, lat, &x1, &y1), b = ProjectSkyVectorToPixel(&p, lon, lat, v, &x2, &y2);
        ASSERT_EQ(a, b) << lon << " " << lat;
        // A celestial pole lies on the central meridian of a rotated pole: its image sits on a
        // pixel edge, a tie by construction.
        if (!a || std::fabs(lat) > kHalfPi - 1e-9) continue;
        ++placed;
        EXPECT_LE(std::abs(x1 - x2), 1);
        EXPECT_LE(std::abs(y1 - y2), 1);
        moved += x1 != x2 || y1 != y2;
      }
    }
    EXPECT_GT(placed, 500);
    EXPECT_LE(moved, placed / 1000);
    for (int32_t y = -20; y < 420; y += 7) {
      for (int32_t x = -20; x < 620; x += 7) {
        double l1 = 0, b1 = 0, l2 = 0, b2 = 0;
        const int a = ProjectPixelToSky(&p, x, y, &l1, &b1), b = ProjectPixelToSkyByVector(&p, x, y, &l2, &b2);
        ASSERT_EQ(a, b) << x << " " << y;
        if (!a) continue;
        EXPECT_NEAR(b1, b2, 1e-9);
        // The longitude is free at a pole.
        if (std::fabs(b1) < kHalfPi - 1e-6) EXPECT_NEAR(std::remainder(l1 - l2, 2 * kPi), 0.0, 1e-9) << x << " " << y;
      }
    }
  }
}

TEST(ChartProjection, ExtentWidthScaleAndNames) {
  ProjectionContext p;
  double lowLon, highLon, top, bottom;
  // A cylindrical chart across longitude 0: the range wraps above 2 pi.
  ASSERT_EQ(InitProjection(&p, 200, 200, -0.35, 0.35, 0.0, 0.0 + kHalfPi, 0, 0, 1, 0, 0, 0, 0, 0.0, 1), 1);
  int32_t cx, cy;
  ProjectSkyToPixel(&p, 0.0, 0.0, &cx, &cy);
  ASSERT_EQ(InitProjection(&p, 200, 200, -0.35, 0.35, 0.0, kHalfPi, 0, 0, 1, cx - 99, cy - 99, 0, 0, 0.0, 1), 1);
  ASSERT_EQ(FindChartExtent(&p, 200, 200, &lowLon, &highLon, &top, &bottom), 1);
  EXPECT_NEAR(lowLon, 2 * kPi - 0.35, 0.02);
  EXPECT_NEAR(highLon, 2 * kPi + 0.35, 0.02);
  EXPECT_NEAR(top, 0.35, 0.02);
  EXPECT_NEAR(bottom, -0.35, 0.02);
  // An orthographic chart on the north celestial pole shows every longitude.
  ASSERT_EQ(InitProjection(&p, 200, 200, 1.2, 1.9, 0.0, kHalfPi, 0, 0, 1, 0, 0, 0, 0, 0.0, 2), 1);
  ProjectSkyToPixel(&p, 0.0, kHalfPi, &cx, &cy);
  ASSERT_EQ(InitProjection(&p, 200, 200, 1.2, 1.9, 0.0, kHalfPi, 0, 0, 1, cx - 99, cy - 99, 0, 0, 0.0, 2), 1);
  ASSERT_EQ(FindChartExtent(&p, 200, 200, &lowLon, &highLon, &top, &bottom), 1);
  EXPECT_EQ(lowLon, 0.0);
  EXPECT_EQ(highLon, 2 * kPi);
  EXPECT_EQ(top, kHalfPi);
  EXPECT_NEAR(bottom, kHalfPi - 0.35 * std::sqrt(2.0), 0.03);

  // Width from scale and back, and the height from the width, for a context with W unset.
  struct Case {
    uint32_t kind;
    double scale;
    int32_t width, height;
  };
  const Case cases[] = {
      {1, 100.0, 628, 314}, {2, 100.0, 200, 200}, {3, 100.0, 200, 200}, {6, 100.0, 628, 314}, {9, 100.0, 628, 628}};
  for (const Case& c : cases) {
    ProjectionContext q = {};
    q.kind = c.kind;
    EXPECT_EQ(ProjectionWidthFromScale(&q), 0) << c.kind;  // zero scale
    q.scale = c.scale;
    ASSERT_EQ(ProjectionWidthFromScale(&q), 1);
    EXPECT_EQ(q.imageWidth, c.width) << c.kind;
    EXPECT_EQ(q.halfWidth, c.width / 2);
    EXPECT_NEAR(ProjectionScaleFromWidth(&q), c.scale, 1.0);
    ASSERT_EQ(SetProjectionHeight(&q), 1);
    EXPECT_EQ(q.imageHeight, c.height) << c.kind;
  }
  // Lambert: the width from the scale and the cone, and back.
  ProjectionContext q = {};
  q.kind = 4;
  q.parameters[0] = 0.3;
  q.parameters[2] = 0.7;
  q.scale = 100.0;
  ASSERT_EQ(ProjectionWidthFromScale(&q), 1);
  EXPECT_NEAR(ProjectionScaleFromWidth(&q), 100.0, 0.5);

  const char* names[] = {"Cylindrical", "Orthographic",        "Stereographic", "Lambert Conic", "Mercator",
                         "Sinusoidal",  "Transverse Mercator", "Gnomonic",      "Aitoff"};
  for (uint32_t kind = 1; kind <= 9; ++kind) EXPECT_STREQ(GetResString(ProjectionKindNameId(kind)), names[kind - 1]);
  EXPECT_EQ(ProjectionKindNameId(10), 0);
}

TEST(ChartProjection, SkyPositionRecord) {
  ObjectRecord r;
  r.displaySize = 5.0f;
  ASSERT_EQ(MakeSkyPositionObject(&r, kPi, -0.5, 1e-7, -2e-7), 1);
  // Copies: the record is packed.
  const int32_t packedRa = r.packedRa, packedDec = r.packedDec;
  const uint32_t mask = r.typeMask;
  const double ra = r.apparentRa, dec = r.astrometricDec;
  const float pmDec = r.pmDec, magnitude = r.magnitude, size = r.displaySize;
  EXPECT_EQ(packedRa, 1073741824);  // 1073741823.5 rounded away from zero
  EXPECT_EQ(packedDec, PackSkyAngle(-0.5));
  EXPECT_EQ(r.source, kSourceSkyPosition);
  EXPECT_EQ(mask, 0x4000u);
  EXPECT_EQ(ra, kPi);
  EXPECT_EQ(dec, -0.5);
  EXPECT_FLOAT_EQ(pmDec, -2e-7f);
  EXPECT_FLOAT_EQ(magnitude, 99.9f);
  EXPECT_EQ(size, 0.0f);
  EXPECT_EQ(MakeSkyPositionObject(nullptr, 0, 0, 0, 0), 0);
}

}  // namespace
