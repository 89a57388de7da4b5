// date_pickers.h: the three modal pickers of the program's instants: "Local Date/Time" (an
// instant), "Date of Local Evening" (an observing night) and "Local Time" (a time of day in the
// night). Each works at the caller's site, or without one at a neutral site (longitude, latitude
// and zone 0, no daylight saving). One picker is open at a time: while one runs the others return
// 0 at once. Their templates and the calendar's month menu are the resources of date_pickers.rc,
// which every program using them links; the "CalDate" and "HyperText" classes must be registered.
// The clock is uiSeams.universalTime and the help uiSeams.help.
#pragma once
#include <windows.h>

#include "astro/observer_site.h"
#include "astro/time_scales.h"

// Runs "Local Date/Time" on a copy of *time; on OK copies the instant back. Returns 1 (OK) or 0
// (Cancel, or no dialog: one is already open or memory is short; *time then unchanged).
int PickDateTime(HWND owner, HINSTANCE instance, const ObserverSite* site, AstroTime* time);
// Runs "Date of Local Evening", opening on the evening that *time belongs to (a time after
// midnight belongs to the evening before). On OK *time becomes 24:00 local time of the chosen
// evening's date: the midnight that ends it. Returns as PickDateTime.
int PickNight(HWND owner, HINSTANCE instance, const ObserverSite* site, AstroTime* time);
// Runs "Local Time" on *hours; on OK *hours is the typed time on the night's axis: 12 to 36 hours
// (a time before noon is the next morning's, 24 added). Returns as PickDateTime.
int PickLocalTime(HWND owner, HINSTANCE instance, const ObserverSite* site, double* hours);

// Control ids of the pickers' templates.
enum DatePickerControl : int {
  kDateYearField = 2001,
  kDateUniversalTimeField = 2002,
  kDateQuickEdit = 2003,
  kDateStatusBar = 2004,
  kDateCalendar = 2005,
  kDateMonthField = 2008,
  kDateLocalTimeField = 2009,
  kDateJulianDayField = 2010,
  kDateDayField = 2011,
  kDateToday = 2012,
  kDateTomorrow = 2013,
  kDateYesterday = 2014,
  kDateNow = 2015,
  kDateSunset = 2016,
  kDateSunrise = 2017,
  kDateTwilightBegin = 2018,
  kDateTwilightEnd = 2019,
  kNightQuickEdit = 2021,
  kNightTomorrow = 2026,
  kNightLastNight = 2027,
  kNightTonight = 2029,
  kNightCalendar = 2031,
  kLocalTimeCurrent = 2032,
  kLocalTimeEdit = 2033,
  kPickerHelp = 9,
};
