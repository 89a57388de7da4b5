// year_bar_model.h: the window-free side of the YearBar: one object at one site through one
// year at a chosen local hour. Column c of a graph `width` columns wide stands for day
// round(c / width x 365) after 1 January at that hour.
#pragma once
#include <cstddef>
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"

// Columns between the altitude samples.
constexpr int kYearBarSampleStep = 4;

// The instant of column `column`: the local `hour` of the date round(column / width x 365) days
// after 1 January of `year`, completed.
void YearBarColumnTime(const ObserverSite* site, int32_t year, double hour, int32_t column, int32_t width,
                       AstroTime* out);

// Darkness level (0..255) of the zenith sky at the hour of every column's day.
void FillYearDarknessStrip(const ObserverSite* site, int32_t year, double hour, uint8_t* strip, int32_t width);

// The object's altitude at the hour of the day of every 4th column, as
// round((alt - h0)/(pi/2 - h0) x 32767) (negative below its horizon), into columns/values
// (`capacity` entries each). *highest gets the largest value. Returns the count; 0 when the
// object cannot be followed.
int32_t SampleYearAltitudes(const ObserverSite* site, const ObjectRecord* object, int32_t year, double hour,
                            int32_t width, int16_t* columns, int16_t* values, int32_t capacity, int32_t* highest);

// The "Best:" line: the periods whose samples stand at or above 65% of the highest sample, by the
// months of their start and end. "" when the object never rises above its horizon at that hour.
char* FormatBestMonths(char* out, size_t size, const int16_t* columns, const int16_t* values, int32_t count,
                       int32_t highest, int32_t width, int32_t year);

// The sky darkness an object of this magnitude and size needs to be seen, 0..0.98.
double YearBarDarknessThreshold(const ObjectRecord* object);

// The days of month (1..31) on which the object is visible, as "Mon: 3,4,7-9" runs or
// "Mon: not visible". visible[d - 1] for each day of the month.
char* FormatVisibleDays(char* out, size_t size, int32_t month, const uint8_t* visible, int32_t days);

// Which days of the month the object is visible at the hour: darkness at least the object's
// threshold and altitude above 5 degrees. Fills visible[0 .. days - 1]; returns the day count.
int32_t FindVisibleDays(const ObserverSite* site, const ObjectRecord* object, int32_t month, int32_t year, double hour,
                        uint8_t* visible);
