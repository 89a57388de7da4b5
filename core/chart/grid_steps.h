// grid_steps.h: the spacing of a chart's coordinate grid and the texts of its labels. Window-free,
// so the portable build tests them with the grid walkers' other arithmetic.
#pragma once
#include <cstdint>

// Grid densities (the panel's grid spacing byte, and 3 for the reference mode: the horizon alone).
enum GridDensity : int32_t { kGridFine = 0, kGridMedium = 1, kGridCoarse = 2, kGridReference = 3 };

// Spacing multiplier of a density: fine 1/6, medium 1/2, coarse (and others) 1.
double GridDensityMultiplier(int32_t density);
// The grid step in radians for a range of R radians: a round number of degrees, arcminutes or
// arcseconds (with `hours`, of hours, minutes or seconds of time) times the density multiplier.
// A range not above 0 gives 30 degrees, density 3 gives 90 degrees.
double GridStep(double range, int32_t density, int32_t hours);
// Label of a grid longitude (radians) in hours at the precision of the step: "%02dh" for steps of
// an hour or more, else hours and minutes, and seconds (with tenths below a second of time).
// Writes at most 24 bytes; returns the text.
char* FormatGridHours(char* out, double angle, double step);
// Label of a grid latitude (radians): "%+02d°" for steps of a degree or more, else degrees and
// arcminutes, or for steps below an arcminute the minutes and seconds alone. Writes at most 24
// bytes; returns the text (which may start inside `out`).
char* FormatGridDegrees(char* out, double angle, double step);
