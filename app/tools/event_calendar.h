// event_calendar.h: the Events Calendar, the single top-level window "KVEventCalendar" that shows
// one month of the Current Events set as a grid of days (day number, Moon phase, a NightBar of
// the night, the titles of the night's visible events, a telescope icon for a good night under
// the user's own rule), its two panels (month and year; site, Options, Print, Help), the
// good-night options and the one-page printout of the month.
//
// The day controls (up to 31 NightBars and 31 RichEdit texts) are made only when the grid is
// rebuilt (month change, options, maximise, restore, end of a move or resize), in one pass over
// the set's file; ordinary repaints draw the grid, numbers, Moon icons and good-night icons.
// UI thread only.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/sun_moon_times.h"
#include "chart/bitmaps.h"
#include "engine/event_sets.h"
#include "shell/printing.h"

struct EventSetSite;

// Settings keys: the options and placement (47 bytes), the print settings (164 bytes).
constexpr int kCalendarOptionsKey = 40;
constexpr int kCalendarPrintKey = 62;

// Controls, commands and menu items.
enum EventCalendarControl : int {
  kCalOpenPlanner = 750,
  kCalSelectInPlanner = 751,
  kCalPrintNightBars = 752,
  kCalUpDown = 755,
  kCalMonthLink = 756,
  kCalYearLink = 757,
  kCalSiteName = 758,
  kCalPrint = 759,
  kCalOptions = 760,
  kCalRuleOn = 761,
  kCalDarkHours = 762,
  kCalBeforeOn = 763,
  kCalBeforeTime = 764,
  kCalAfterOn = 765,
  kCalAfterTime = 766,
  kCalFirstMonthItem = 767,  // .. 778: January .. December
  kCalHelp = 9,
};
constexpr int kCalendarSmallIcon = 508;

#pragma pack(push, 1)
// Settings key 40.
struct CalendarOptions {
  uint8_t ruleOn;     // a good night is marked
  uint8_t beforeOn;   // dark from before the "before" clock time
  uint8_t afterOn;    // dark until after the "after" clock time
  double darkHours;   // hours of complete darkness required
  double beforeHour;  // local clock hours
  double afterHour;   // local clock hours
  int32_t x, y;       // window placement
  int32_t width;      // -1: no placement stored
  int32_t height;
  int32_t maximized;
};
// Settings key 62.
struct CalendarPrintSettings {
  PageMargins margins;
  LOGFONTA font;
  int32_t landscape;
  int32_t nightBars;  // "Include Nightbar for each date"
};
#pragma pack(pop)
static_assert(sizeof(CalendarOptions) == 47 && offsetof(CalendarOptions, darkHours) == 3, "key 40 layout");
static_assert(offsetof(CalendarOptions, x) == 27 && offsetof(CalendarOptions, maximized) == 43, "key 40 layout");
static_assert(sizeof(CalendarPrintSettings) == 164 && offsetof(CalendarPrintSettings, landscape) == 156,
              "key 62 layout");

CalendarOptions DefaultCalendarOptions();
CalendarPrintSettings DefaultCalendarPrintSettings();

constexpr int kCalendarMaxDays = 31;

struct EventCalendarState {
  AstroTime month;  // day 1, 0 h local time at the set's site
  AstroTime today;  // now less 12 hours: its date is the evening of the night in progress
  int32_t margins[4];
  SunMoonTimes times[kCalendarMaxDays];
  HWND bars[kCalendarMaxDays];
  HWND texts[kCalendarMaxDays];
  WNDPROC barProcs[kCalendarMaxDays];
  WNDPROC textProcs[kCalendarMaxDays];
  int32_t rebuild;
  int32_t dayControls;
  EventSetSite* set;
  int32_t weekday;  // of day 1, 0 Sunday
  int32_t gridLeft, gridTop;
  int32_t days;
  int32_t selectedDay;  // 0-based, -1 none
  int32_t selectedColumn, selectedRow;
  int32_t drawnColumn, drawnRow;  // -1 none
  double cellWidth, cellHeight;
  HWND leftPanel, rightPanel;
  HFONT textFont;
  CalendarOptions options;
  int32_t painting;
  int32_t maximizedFlag;
  HBITMAP icon;
  DibInfo iconInfo;
};

// --- The window (event_calendar_window.cpp)
ATOM RegisterEventCalendarClass(HINSTANCE instance);
// 1 when the window exists (nothing changes: it keeps its month) or was made; 0 when it cannot be.
int OpenEventCalendar(EventSetSite* set, const AstroTime* time);
void CloseEventCalendar();
void SetEventCalendarNightVision(int on, double brightness);
// Drops the day controls and has the next paint make them again.
void RebuildCalendarDays(HWND window);
HWND EventCalendarWindow();
EventCalendarState* EventCalendar();
// The Moon icon of the day at (x, y), radius r: a dark disc and its lit part. The polygon's
// result, 1 when nothing lit is drawn.
int DrawMoonPhaseIcon(HDC dc, const AstroTime* time, const ObserverSite* site, int x, int y, int r);
// "Su" .. "Sa" in bold, each centred in its column of the band above the grid top (the text
// colour and background mode are the caller's).
void DrawCalendarWeekdayBand(HDC dc, int left, double cellWidth, int gridTop, int band);
// The day's number in bold, right-aligned at `right` with its top at `top`, in the DC's text
// colour.
void DrawCalendarDayNumber(HDC dc, int day, int right, int top, int height);
// The calendar's own printer choice, kept for the run.
PrinterSetup* EventCalendarPrinter();

// --- The panels and the options (event_calendar_panels.cpp)
void CreateCalendarPanels(HWND window, EventCalendarState* state);
// Sets the month shown (a month 0 or 13 rolls into the neighbouring year) and rebuilds.
void SetCalendarMonth(HWND window, int32_t month, int32_t year);
int RunCalendarOptions(HWND owner, EventCalendarState* state);

// --- Printing (event_calendar_print.cpp)
int RunCalendarPrintDialog(HWND owner);
void PrintEventCalendar(HDC dc, PageLayout* layout, const CalendarPrintSettings* settings);

// --- The window-free side (event_calendar_model.cpp)
// Week rows of the month plus the weekday band: 6, or 7 when weekday + days > 35.
int CalendarRows(int weekday, int days);
// The local evening date of the night an event belongs to (its earliest instant at the site,
// the previous date before local noon), as year * 10000 + month * 100 + day.
int32_t CalendarNightKey(const ObserverSite* site, const EventRecord* record);
int32_t CalendarDateKey(int32_t year, int32_t month, int32_t day);
// One pass over the set's visible events: texts[d] gets, for each event of night d + 1 of the
// month, `prefix`, its title and "\r\n". 0 when the set cannot be opened.
int CollectCalendarTitles(const EventSetHeader* set, int32_t month, int32_t year, int32_t days, const char* prefix,
                          std::string texts[kCalendarMaxDays]);
// The good-night rule on the night's Sun and Moon times.
int IsGoodCalendarNight(const SunMoonTimes* times, const CalendarOptions* options);
// The Moon's phase angle i and bright-limb position angle p (radians) at the instant and site.
// 0 when the Moon cannot be computed.
int ComputeCalendarMoon(const AstroTime* time, const ObserverSite* site, double* phaseAngle, double* brightLimb);
// The next word of a print text from `text`: kind 0 ends at a blank, -1 ends the line at a
// carriage return (the line feed after it is skipped), 1 is a bullet (a tab). *length gets the
// word's length; returns the position after the separator, or null at the end of the text.
const char* NextCalendarWord(const char* text, int* kind, int* length);
// The instant of the day at local hour 24.0 at the site, completed: its date fields then read the
// next day, the date of the night's midnight, as the NightBar and the Sun and Moon times take a
// night. A reader that wants the evening's date takes the day itself, not these fields.
void CalendarDayTime(const ObserverSite* site, int32_t month, int32_t day, int32_t year, AstroTime* out);
// The weekday band's texts, Sunday first.
extern const char* const kCalendarWeekdays[7];
// x rounded half away from zero.
int RoundCalendar(double x);
