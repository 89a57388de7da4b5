// atlas_charts.cpp: chart numbers of the printed atlases from their published chart layouts.
#include "astro/atlas_charts.h"

#include <cmath>

#include "astro/numeric.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Hours(double ra) { return ra * 12.0 / kPi; }
double Degrees(double a) { return a * 180.0 / kPi; }
int32_t Trunc(double x) { return static_cast<int32_t>(std::trunc(x)); }
// Half away from zero, as the atlases' own tables round.
int32_t RoundHalfAway(double x) { return x >= 0.0 ? Trunc(x + 0.5) : Trunc(x - 0.5); }
// Non-negative remainder, so a chart index never goes below its band.
int32_t Mod(int32_t a, int32_t m) { return ((a % m) + m) % m; }

// Millennium declination bands from the pole: a band holds when |D| is below its limit (the
// polar band when |D| <= 90); charts in the band and their width in minutes of RA.
struct MillenniumBand {
  double limit;
  int32_t charts;
  double width;
};
constexpr MillenniumBand kMillenniumBands[] = {
    {90, 2, 240}, {87, 4, 120}, {81, 8, 60},  {75, 10, 48},         {69, 12, 40},         {63, 14, 240.0 / 7},
    {57, 16, 30}, {51, 20, 24}, {45, 20, 24}, {39, 22, 240.0 / 11}, {33, 22, 240.0 / 11}, {27, 24, 20},
    {21, 24, 20}, {15, 24, 20}, {9, 24, 20},  {3, 24, 20},
};

// Uranometria first edition bands: lower |D| bound (inclusive), slope and offset of the north
// chart in hours, the chart the band wraps round to, and the offset of its southern twin.
struct UranometriaBand {
  double lower;
  double slope;
  double shift;
  int32_t first;
  int32_t wrap;
  int32_t south;
};
constexpr UranometriaBand kUranometriaBands[] = {
    {72.5, 0.5, 0.4166666666666667, 3, 15, 457},
    {61.0, 0.8333333333333334, 0.5, 15, 35, 425},
    {50.0, 1.0, 0.5, 35, 59, 381},
    {39.0, 1.25, 0.5, 59, 89, 327},
    {28.0, 1.5, 0.5, 89, 125, 261},
    {17.0, 1.875, 0.5, 125, 170, 180},
    {5.5, 1.875, 0.5, 170, 215, 90},
    {-1.0, 1.875, 0.5, 215, 260, 0},  // |D| < 5.5: the equatorial charts, in both volumes
};

struct Uranometria2Band {
  double lower;
  int32_t last;
  int32_t charts;
};
constexpr Uranometria2Band kUranometria2Bands[] = {
    {84.5, 1, 1},     {73.5, 7, 6},     {62.5, 17, 10},   {51.5, 29, 12},   {40.5, 44, 15},   {29.5, 62, 18},
    {17.5, 80, 18},   {5.5, 100, 20},   {-5.5, 120, 20},  {-17.5, 140, 20}, {-29.5, 158, 18}, {-40.5, 176, 18},
    {-51.5, 191, 15}, {-62.5, 203, 12}, {-73.5, 213, 10}, {-84.5, 219, 6},  {-90.0, 220, 1},
};

}  // namespace

int32_t MillenniumAtlasChart(double ra, double dec, int32_t* volume, int32_t* chart) {
  if (!IsSkyPlace(ra, dec)) {
    *volume = *chart = 0;
    return 0;
  }
  double h = Hours(ra);
  double d = Degrees(dec);
  const int32_t hr = Trunc(h);
  const bool south = d < 0.0;
  if (d > 87.0) h = 0.0;
  int32_t v = 2;
  if (h <= 8.0)
    v = 0;
  else if (h <= 16.0)
    v = 1;
  double ad = std::fabs(d);
  if (ad > 90.0) ad = 90.0;
  int32_t k = 0, n = 0;
  double w = 240.0;
  for (const MillenniumBand& band : kMillenniumBands) {
    const bool holds = band.limit == 90.0 ? ad <= band.limit : ad < band.limit;
    if (!holds) break;  // the bands nest: once one fails, every narrower one does
    k += band.charts;
    n = band.charts;
    w = band.width;
  }
  if (h == 8.0)
    h = 7.99;
  else if (h == 16.0)
    h = 15.99;
  else if (h == 24.0)
    h = 23.99;
  if (8.0 * v < h) h -= 8.0 * v;
  const int32_t p = Trunc(h * 60.0 / w);
  if (ad > 87.0 && hr >= 5 && hr <= 15) {
    k = 1;
    n = 0;
  }
  *volume = v;
  *chart = south ? 516 * v + 516 - k + n - p : k - p + 516 * v;
  return 1;
}

int32_t SkyAtlas2000Chart(double ra, double dec, int32_t* chart) {
  if (!IsSkyPlace(ra, dec)) {
    *chart = 0;
    return 0;
  }
  const double h = Hours(ra);
  const double ad = std::fabs(Degrees(dec));
  const bool south = dec < 0.0;
  int32_t c;
  if (ad < 18.5) {
    c = Trunc(h / 3.0 + 0.8333333333333334) + 9;
    if (c == 9) c = 17;
  } else if (ad < 52.0) {
    c = Trunc(h / 4.0) + 4 + (south ? 14 : 0);
  } else {
    c = Trunc(h / 8.0) + 1 + (south ? 23 : 0);
  }
  *chart = c;
  return 1;
}

int32_t Uranometria2000Chart(double ra, double dec, int32_t* volume, int32_t* chart) {
  if (!IsSkyPlace(ra, dec)) {
    *volume = *chart = 0;
    return 0;
  }
  const double h = Hours(ra);
  const double d = Degrees(dec);
  const double ad = std::fabs(d);
  const bool south = d <= 0.0;
  *volume = ad < 5.5 ? 3 : (d > 0.0 ? 1 : 2);
  if (ad >= 84.5) {
    const int32_t north = Trunc(h / 12.0) + 1;
    *chart = south ? 474 - north : north;
    return 1;
  }
  for (const UranometriaBand& band : kUranometriaBands) {
    if (ad < band.lower) continue;
    int32_t north = Trunc(band.slope * h + band.shift) + band.first;
    if (north == band.wrap) north = band.first;
    *chart = (south && *volume != 3) ? north + band.south : north;
    return 1;
  }
  return 1;  // not reached: the last band takes every declination
}

int32_t Uranometria2ndEdChart(double ra, double dec) {
  if (!IsSkyPlace(ra, dec)) return 0;
  const double h = Hours(ra);
  const double d = Degrees(dec);
  if (d > 90.0 || d < -90.0 || h < 0.0 || h > 24.0) return 0;
  for (const Uranometria2Band& band : kUranometria2Bands) {
    if (d < band.lower) continue;
    const double w = 24.0 / band.charts;
    double x = h - w / 2.0;
    if (x < 0.0) x += 24.0;
    if (x >= 24.0) x -= 24.0;
    return band.last - Trunc(x / w);
  }
  return 0;
}

int32_t AstroatlasChartB(double ra, double dec) {
  if (!IsSkyPlace(ra, dec)) return 0;
  const double a = Degrees(ra);
  const double d = Degrees(dec);
  if (d < -58.0) return Mod(Trunc(a / 180.0), 2) + 15;
  if (d < 0.0) return Mod(RoundHalfAway((360.0 - a) / 60.0), 6) * 2 + 4;
  if (d < 58.0) return Mod(RoundHalfAway((360.0 - a) / 60.0), 6) * 2 + 3;
  return Mod(Trunc((a + 180.0) / 180.0), 2) + 1;
}

int32_t AstroatlasChartC(double ra, double dec) {
  if (!IsSkyPlace(ra, dec)) return 0;
  const double a = Degrees(ra);
  const double d = Degrees(dec);
  if (d > 74.0) return Mod(Trunc((a + 180.0) / 180.0), 2) + 1;
  if (d <= -74.0) return Mod(Trunc(a / 180.0), 2) + 93;
  return 18 * RoundHalfAway((60.0 - d) / 30.0) + Mod(RoundHalfAway((360.0 - a) / 20.0), 18) + 3;
}
