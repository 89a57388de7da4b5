// Chart numbers of the printed atlases: the layouts' boundary cases and well-known objects.
#include "astro/atlas_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
double Ra(double hours) { return hours * kPi / 12.0; }
double Dec(double degrees) { return degrees * kPi / 180.0; }

struct Place {
  const char* what;
  double hours;
  double degrees;
};

TEST(AtlasCharts, WellKnownObjects) {
  // Charts as printed in the atlases' own object lists.
  struct Case {
    Place place;
    int32_t sky2000;
    int32_t uranometria;
    int32_t uranometriaVolume;
  };
  const Case cases[] = {
      {{"M31", 0.7123, 41.269}, 4, 60, 1},
      {{"M13", 16.6949, 36.461}, 8, 114, 1},
      {{"M42", 5.5881, -5.391}, 11, 225, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place.what);
    int32_t chart = 0, volume = 0;
    SkyAtlas2000Chart(Ra(c.place.hours), Dec(c.place.degrees), &chart);
    EXPECT_EQ(chart, c.sky2000);
    Uranometria2000Chart(Ra(c.place.hours), Dec(c.place.degrees), &volume, &chart);
    EXPECT_EQ(chart, c.uranometria);
    EXPECT_EQ(volume, c.uranometriaVolume);
  }
  EXPECT_EQ(Uranometria2ndEdChart(Ra(0.7123), Dec(41.269)), 30);  // M31
  int32_t volume = -1, chart = 0;
  MillenniumAtlasChart(Ra(0.7123), Dec(41.269), &volume, &chart);  // M31
  EXPECT_EQ(volume, 0);
  EXPECT_EQ(chart, 105);
}

TEST(AtlasCharts, MillenniumPolarCapsAndVolumes) {
  int32_t volume = -1, chart = 0;
  // North of +87 every hour is volume 0, chart 1 for hours 5..15 and 2 otherwise.
  for (double h : {0.5, 4.9, 5.0, 10.0, 15.9, 16.0, 20.0, 23.9}) {
    MillenniumAtlasChart(Ra(h), Dec(88.0), &volume, &chart);
    EXPECT_EQ(volume, 0) << h;
    EXPECT_EQ(chart, (h >= 5.0 && h < 16.0) ? 1 : 2) << h;
  }
  // South of -87 the volume follows the hour.
  MillenniumAtlasChart(Ra(12.0), Dec(-88.0), &volume, &chart);
  EXPECT_EQ(volume, 1);
  MillenniumAtlasChart(Ra(20.0), Dec(-88.0), &volume, &chart);
  EXPECT_EQ(volume, 2);
  // Each volume's charts stay within its 516, over the whole sphere.
  for (double h = 0.0; h < 24.0; h += 0.37) {
    for (double d = -89.5; d <= 89.5; d += 2.9) {
      MillenniumAtlasChart(Ra(h), Dec(d), &volume, &chart);
      ASSERT_GE(chart, 516 * volume + 1) << h << " " << d;
      ASSERT_LE(chart, 516 * volume + 516) << h << " " << d;
    }
  }
  // The hour 8 boundary belongs to volume 0, 16 to volume 1.
  MillenniumAtlasChart(Ra(8.0), Dec(10.0), &volume, &chart);
  EXPECT_EQ(volume, 0);
  MillenniumAtlasChart(Ra(16.0), Dec(10.0), &volume, &chart);
  EXPECT_EQ(volume, 1);
}

TEST(AtlasCharts, SkyAtlasAndUranometriaBoundaries) {
  int32_t chart = 0, volume = 0;
  SkyAtlas2000Chart(Ra(0.2), Dec(0.0), &chart);
  EXPECT_EQ(chart, 17);
  SkyAtlas2000Chart(Ra(1.0), Dec(0.0), &chart);
  EXPECT_EQ(chart, 10);
  SkyAtlas2000Chart(Ra(23.0), Dec(-60.0), &chart);
  EXPECT_EQ(chart, 26);

  Uranometria2000Chart(Ra(23.8), Dec(55.0), &volume, &chart);
  EXPECT_EQ(chart, 35);
  Uranometria2000Chart(Ra(23.9), Dec(35.0), &volume, &chart);
  EXPECT_EQ(chart, 89);
  Uranometria2000Chart(Ra(3.0), Dec(-85.0), &volume, &chart);
  EXPECT_EQ(chart, 473);
  EXPECT_EQ(volume, 2);
  Uranometria2000Chart(Ra(15.0), Dec(-85.0), &volume, &chart);
  EXPECT_EQ(chart, 472);
  Uranometria2000Chart(Ra(6.0), Dec(0.0), &volume, &chart);
  EXPECT_EQ(volume, 3);
  // A band's lower bound belongs to it: 50 is in the 50-61 band, 49.99 in the one below.
  Uranometria2000Chart(Ra(0.0), Dec(50.0), &volume, &chart);
  EXPECT_EQ(chart, 35);
  Uranometria2000Chart(Ra(0.0), Dec(49.99), &volume, &chart);
  EXPECT_EQ(chart, 59);
  Uranometria2000Chart(Ra(0.0), Dec(-50.0), &volume, &chart);
  EXPECT_EQ(chart, 35 + 381);

  EXPECT_EQ(Uranometria2ndEdChart(Ra(3.0), Dec(91.0)), 0);
  EXPECT_EQ(Uranometria2ndEdChart(Ra(3.0), Dec(-90.0)), 220);
  EXPECT_EQ(Uranometria2ndEdChart(Ra(3.0), Dec(89.0)), 1);
}

TEST(AtlasCharts, AstroatlasSeries) {
  EXPECT_EQ(AstroatlasChartB(Ra(6.0), Dec(-58.0)) % 2, 0);  // southern band: even charts
  EXPECT_EQ(AstroatlasChartB(Ra(6.0), Dec(58.0)), 2);       // northern cap, A < 180
  EXPECT_EQ(AstroatlasChartB(Ra(18.0), Dec(58.0)), 1);
  EXPECT_EQ(AstroatlasChartB(Ra(6.0), Dec(-70.0)), 15);
  EXPECT_EQ(AstroatlasChartB(Ra(18.0), Dec(-70.0)), 16);
  EXPECT_EQ(AstroatlasChartC(Ra(6.0), Dec(80.0)), 2);
  EXPECT_EQ(AstroatlasChartC(Ra(18.0), Dec(-80.0)), 94);
  for (double h = 0.0; h < 24.0; h += 0.25) {
    for (double d = -89.0; d <= 89.0; d += 1.0) {
      const int32_t b = AstroatlasChartB(Ra(h), Dec(d));
      const int32_t c = AstroatlasChartC(Ra(h), Dec(d));
      ASSERT_TRUE(b >= 1 && b <= 16) << h << " " << d;
      ASSERT_TRUE(c >= 1 && c <= 94) << h << " " << d;
    }
  }
}

// Places that are not on the sky (a damaged record, a failed computation) lie on no chart,
// and none of them may reach a conversion to a whole number.
TEST(AtlasCharts, PlacesOffTheSkyHaveNoChart) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const double places[][2] = {{nan, 0.3},   {1.0, nan},  {inf, 0.0}, {1.0, -inf}, {1e30, 0.1},
                              {-1e30, 0.1}, {1.0, 1e30}, {7.0, 0.0}, {1.0, -2.0}};
  for (const auto& p : places) {
    int32_t volume = -1, chart = -1, skyAtlas = -1, uVolume = -1, uChart = -1;
    EXPECT_EQ(MillenniumAtlasChart(p[0], p[1], &volume, &chart), 0);
    EXPECT_EQ(SkyAtlas2000Chart(p[0], p[1], &skyAtlas), 0);
    EXPECT_EQ(Uranometria2000Chart(p[0], p[1], &uVolume, &uChart), 0);
    EXPECT_EQ(volume | chart | skyAtlas | uVolume | uChart, 0) << p[0] << " " << p[1];
    EXPECT_EQ(Uranometria2ndEdChart(p[0], p[1]), 0);
    EXPECT_EQ(AstroatlasChartB(p[0], p[1]), 0);
    EXPECT_EQ(AstroatlasChartC(p[0], p[1]), 0);
  }
  // The edges of the sky are still on it.
  int32_t volume = 0, chart = 0;
  EXPECT_EQ(MillenniumAtlasChart(2 * 3.141592653589793, 3.141592653589793 / 2, &volume, &chart), 1);
  EXPECT_GT(chart, 0);
}

}  // namespace
