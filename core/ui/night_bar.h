// night_bar.h: the "NightBar" control: one night at one site from local noon to the next noon,
// with the zenith darkness of every pixel column as grey, the hour axis, an altitude scale, the
// Sun, Moon and object curves, labelled event marks and up to three time markers (start and end
// draggable, and "now"). The parent hears of marker moves and right clicks through the messages
// of window_messages.h. All calls from the UI thread.
#pragma once
#include <windows.h>

#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"
#include "catalog/sun_moon_times.h"

// Creation styles, combinable.
constexpr int32_t kNightBarFixedMarkers = 1;  // start and end markers neither painted nor draggable
constexpr int32_t kNightBarCompact = 3;       // darkness shading only
constexpr int32_t kNightBarNowMarker = 4;     // the current-time marker is shown

// Curve slots.
constexpr int32_t kNightBarObjectCurve = 0;
constexpr int32_t kNightBarSunCurve = 1;
constexpr int32_t kNightBarMoonCurve = 2;

ATOM RegisterNightBarClass(HINSTANCE instance);
// A visible child "NightBar" of `parent`; null when it cannot be made.
HWND CreateNightBar(HINSTANCE instance, HWND parent, int x, int y, int width, int height, int nightVision,
                    int32_t style);

// Shows the night (its midnight, morning date): darkness strip, Sun and Moon curves; the object
// curve is emptied. The bar keeps the new strip but is not repainted when the Sun or the Moon
// cannot be loaded.
void SetNightBarNight(HWND bar, const ObserverSite* site, const AstroTime* night);
// Samples `object`'s curve into slot `index` (object, Sun, Moon) for the night.
void AddNightBarCurve(HWND bar, const ObserverSite* site, const AstroTime* night, const ObjectRecord* object,
                      int32_t index);
void ClearNightBarEvents(HWND bar);
// Appends an event mark at the local time of the Julian day (UT), with its label (at most 31
// characters kept).
void AddNightBarEvent(HWND bar, const ObserverSite* site, double jd, const char* label);
// The record the tooltip reads (not owned; it must outlive its use by the bar).
void SetNightBarNightTimes(HWND bar, const SunMoonTimes* times);
// The darkness strip (the bar's own, one level per column) and its length; null when no state.
const uint8_t* GetNightBarDarkness(HWND bar, int32_t* count);
// The Moon's elongation (0 new .. pi full .. 2 pi) at its highest sample; 0 without state.
double GetNightBarMoonPhase(HWND bar);
void SetNightBarNightVision(HWND bar, int flag, double brightness);
// Move the start / end marker to a local hour at once and tell the parent.
void SetNightBarStartMarker(HWND bar, double hour);
void SetNightBarEndMarker(HWND bar, double hour);
// Moves the "now" marker (style kNightBarNowMarker only) without telling the parent.
void SetNightBarNowMarker(HWND bar, double hour);
// Draws the whole picture into the rectangle of any DC (the printouts use a scale above 1 and
// printing 1). Returns 1, 0 without state.
int PaintNightBar(HWND bar, HDC dc, int left, int top, int right, int bottom, int drawObject, double scale,
                  int printing);
