// atlas_charts.h: on which chart of the common printed star atlases a position lies.
// Each atlas is one pure function of J2000 right ascension and declination (radians, RA in
// [0, 2 pi)). The object loader keeps the numbers with the object; displays print them, showing
// the volume numbers as roman numerals (Millennium 0, 1, 2 as I, II, III; Uranometria 1, 2, 3 as
// I, II, I&II). A place that is not on the sky (a NaN, or outside the ranges of IsSkyPlace)
// lies on no chart: chart and volume 0, and the functions with a status return 0.
#pragma once
#include <cstdint>

// Millennium Star Atlas: three volumes of 516 charts each; volume 0..2, chart 1..1548. Returns 1.
int32_t MillenniumAtlasChart(double ra, double dec, int32_t* volume, int32_t* chart);
// Sky Atlas 2000.0: chart 1..26. Returns 1.
int32_t SkyAtlas2000Chart(double ra, double dec, int32_t* chart);
// Uranometria 2000.0, first edition: volume 1 north, 2 south, 3 both (near the equator);
// chart 1..473. Returns 1.
int32_t Uranometria2000Chart(double ra, double dec, int32_t* volume, int32_t* chart);
// Uranometria 2000.0, second edition: chart 1..220; 0 when Dec is outside +-90 degrees or the
// hour angle outside [0, 24].
int32_t Uranometria2ndEdChart(double ra, double dec);
// Herald-Bobroff Astroatlas, B series (1..16) and C series (1..94).
int32_t AstroatlasChartB(double ra, double dec);
int32_t AstroatlasChartC(double ra, double dec);
