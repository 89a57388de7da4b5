// night_bar_model.h: the window-free side of the NightBar: the night axis of a bar of w pixel
// columns (column 0 = local noon of the evening, column w - 1 = the next noon), the altitude
// curves of the Sun, the Moon and one object sampled every 8 columns, the completely dark
// interval of a night, the hour labels and the tooltip text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"
#include "catalog/sun_moon_times.h"

// One altitude curve: sample columns and altitudes round((alt - h0)/(pi/2 - h0) x 32767),
// negative below the body's horizon h0. The arrays are the caller's, `capacity` entries each.
struct NightBarCurve {
  int16_t* columns;
  int16_t* values;
  int16_t count;
  int16_t capacity;
};

// The Moon at its highest sample: elongation (its longitude less the Sun's, 0..2 pi; 0 new,
// pi full), phase angle and position angle of the bright limb.
struct NightBarMoon {
  double elongation;
  double phaseAngle;
  double brightLimb;
};

// Columns between the samples of a curve.
constexpr int kNightBarSampleStep = 8;
// Height in pixels of the "Computing..." text and the line-height font of the bar.
constexpr int kNightBarFontHeight = 10;

// Column of a local hour (hours before noon count as the morning, + 24): round((h' - 12)/24 x
// (w - 1)), halves away from zero.
int NightBarColumnOfHour(double hour, int32_t width);
// Local hour x 10000 on the 12..36 axis of a column, as the marker messages carry it.
int32_t NightBarMarkerHour(int32_t column, int32_t width);
// Local hour x 100 of a client x, as the right-click message carries it.
int32_t NightBarClickHour(int32_t x, int32_t width);

// Horizon of a body for its curve: the Sun's, the Moon's or the refraction at the horizon, plus
// the site's dip when it stands above sea level.
double NightBarHorizon(const ObserverSite* site, int32_t source, int32_t id);

// Samples the object's altitude from its rise to its set (the whole night when it never sets;
// nothing when it never rises, or for id 0 unless it is the Sun or a sky position) every 8
// columns of a bar `width` columns wide. `night` is the night's midnight (morning date). The
// Moon's highest sample goes to *moon when given. Returns the sample count (also in curve).
int32_t SampleNightBarCurve(const ObserverSite* site, const AstroTime* night, const ObjectRecord* object, int32_t width,
                            NightBarCurve* curve, NightBarMoon* moon);

// The completely dark interval of the night on the 12..36 axis; end < start when there is none.
void ComputeDarkInterval(const SunMoonTimes* times, double* start, double* end);

// The label of hour tick t (0..24 from the evening's noon) for ticks `pixelsPerHour` apart.
// Returns out (at least 16 bytes).
char* FormatNightBarHourLabel(char* out, int32_t t, int32_t pixelsPerHour, int32_t clock12);

// The tooltip: the dark interval or "Never completely dark.", then (unless compact) the Moon's
// phase name and " moon.", cut to fit `size` (the bar gives 80: at most 79 characters).
char* FormatNightBarTooltip(char* out, size_t size, const SunMoonTimes* times, double moonElongation, int32_t compact);
