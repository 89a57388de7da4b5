// colour_hsv.h: conversions between 0x00BBGGRR colours and hue, saturation and value.
// Window-free, so both builds compile it.
#pragma once
#include <cstdint>

// Hue in degrees [0, 360), or -1.0 for a grey (saturation 0); saturation and value 0..1.
void RgbToHsv(uint32_t colour, double* hue, double* saturation, double* value);
// Hue in degrees (360 counts as 0), saturation and value 0..1. With saturation 0 the hue is not
// read. A hue outside [0, 360] with non-zero saturation is first brought into range by whole turns.
void HsvToRgb(double hue, double saturation, double value, uint32_t* colour);
