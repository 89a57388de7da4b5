// chart_frames.h: the four coordinate frames of a chart (J2000 at the chart's epoch, apparent
// equatorial of date, horizon, ecliptic of date) and the conversions of catalogue positions
// into them and back; the set-up of a chart's view and projection; and the geometry of
// extended-object symbols in the chart frame.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"

enum ChartFrame : uint8_t {
  kFrameJ2000 = 1,
  kFrameOfDate = 2,
  kFrameHorizon = 3,
  kFrameEcliptic = 4,
};

// Sets up the scene's instant-dependent conversions from its time and J2000-to-date frame;
// called whenever either changes.
void PrepareChartConversions(ChartScene* scene);
// J2000 position (radians) with proper motion (radians per year) into the scene's frame, in
// place. In the horizon frame the extinction is added to *magnitude (when given) and the
// result is 0 for a place below the horizon dip; otherwise 1.
int CatalogToChartFrame(const ChartScene* scene, double* ra, double* dec, double pmRa, double pmDec, double* magnitude);
// The inverse: J2000 right ascension in [0, 2 pi). 1.
int ChartFrameToCatalog(const ChartScene* scene, double* ra, double* dec, double pmRa, double pmDec);
// Azimuth (from the south towards the west) and true altitude at the scene's site and time to
// J2000 right ascension and declination, in place. 1.
int HorizonToCatalog(const ChartScene* scene, double* azimuth, double* altitude);
// Right ascension and declination (J2000 when fromCatalog is 1, else apparent of date) to
// azimuth (from the south towards the west) and altitude, in place; EquatorialToHorizontal's
// result.
int CatalogToHorizon(const ChartScene* scene, double* ra, double* dec, int32_t fromCatalog);
// Centre (J2000 with proper motion), screen geometry and projection of the scene: 1, or 0 when
// the centre cannot be converted or the projection not set up.
int SetupChartView(ChartScene* scene, double ra, double dec, double pmRa, double pmDec, double projectionParameter,
                   double parameter2, double rotation);
// Position angle (radians) of an object at (ra, dec) J2000 in the chart frame.
double ConvertPositionAngleToChart(const ChartScene* scene, double ra, double dec, double positionAngle);
// Screen axes and angle of an object's symbol; major and minor are angular axes (radians).
void ComputeSymbolEllipse(const ChartScene* scene, double ra, double dec, double major, double minor,
                          SymbolEllipse* symbol);
// Pixels per radian at a position from the point n pixels to its right; 0 when n is 0 or a
// conversion or projection fails.
double PixelScaleAt(const ChartScene* scene, double ra, double dec, int32_t n);
// Reflects a projected pixel by the scene's mirror flags (its own inverse).
void MirrorChartPixel(const ChartScene* scene, int32_t* x, int32_t* y);
