// year_bar.h: the "YearBar" control: one object's visibility through a year at one chosen local
// hour: the zenith darkness of every day as grey, the object's altitude curve, an altitude
// scale, twelve month buttons, the year in an edit field, the hour as a clickable label with a
// pop-up menu, the "Best:" months, and the visible days of a month chosen by its button.
#pragma once
#include <windows.h>

#include <cstdint>

#include "astro/observer_site.h"
#include "catalog/object_record.h"

// Child ids.
constexpr int kYearBarYearId = 200;
constexpr int kYearBarHourId = 201;
constexpr int kYearBarBestId = 202;
constexpr int kYearBarMonthTextId = 203;
constexpr int kYearBarFirstMonthId = 204;  // .. 215
// Commands of the hour menu: 2471 "18:00" .. 2483 "06:00".
constexpr int kYearBarFirstHourCommand = 2471;
constexpr int kYearBarHourCommands = 13;

ATOM RegisterYearBarClass(HINSTANCE instance);
// A visible child "YearBar" of `parent`; null when it cannot be made.
HWND CreateYearBar(HINSTANCE instance, HWND parent, int x, int y, int width, int height, int nightVision);
// Shows `object` at `site` (both the caller's, read again at every recomputation) through `year`
// at `hour` (local; -1 keeps the stored hour), and recomputes.
void SetYearBarObject(HWND bar, const ObserverSite* site, const ObjectRecord* object, int32_t year, double hour);
// The stored hour; 22 when the bar has no state.
double GetYearBarHour(HWND bar);
