// event_charts.h: what the events lists do with an event beyond showing it: a chart of the whole
// event or of one circumstance (the Interactive Atlas, the Sky Simulation in a chart type, or the
// Print Chart dialog), and the events as plain lines of text, printed through "Print Events" or
// copied to the clipboard.
#pragma once
#include <windows.h>

#include <cstdint>

#include "engine/event_sets.h"
#include "engine/event_texts.h"
#include "shell/printing.h"

struct AstroTime;
struct ChartObjectTrack;
struct ObjectRecord;
struct ObserverSite;

// Commands of the list menus that open charts, print and copy.
enum EventChartCommand : int {
  kEventPrintChart = 1406,
  kEventViewAtlas = 1408,
  kEventViewOverheadSky = 1409,
  kEventViewNakedEye = 1410,
  kEventPrint = 1411,
  kEventCopy = 1412,
  kEventFirstChartType = 1600,  // 1600 + n: the user's chart type n + 3
};

// --- Charts

// The slot instants of the current event that the chart needs: codes 1-3 (mid-eclipse,
// -occultation, -transit) give eventChartTime (the last wins), the contact codes 4, 7, 12 and 13
// go into the chart track (room for `count` instants: the caller sized it); without a middle
// instant the first contact is taken. eventChartTime is completed at the set's site.
void CollectEventTrackTimes(const EventSetHeader* set, int32_t count);
// Where a chart of an event goes: the instant, target and track are written through the
// pointers; the trail (span in days, mode) is set by PrepareEventChart.
struct EventChart {
  AstroTime* time;
  ObjectRecord* target;
  ChartObjectTrack* track;
  double trailSpan;
  int trailMode;
};
// The chart of slot `slot` of the record (-1: the whole event, by its kind). moonTarget: an
// occultation or transit with the Moon in front centres on the Moon whatever the other body
// (the printed chart's rule). 0 when no chart is to open (two fixed bodies, no memory).
int PrepareEventChart(const EventSetHeader* set, const EventRecord* record, int slot, bool moonTarget, EventChart* out);
// The atlas (chart type 0, the simulation closed) or the simulation with that chart type (the
// atlas closed) on the prepared chart.
int OpenEventChartWindow(ObserverSite* site, EventChart* chart, int chartType);
// The Print Chart dialog on the prepared chart with chart type `chartType` prepared for it.
int PrintEventChartOf(const ObserverSite* site, EventChart* chart, int chartType);
// Opens the Interactive Atlas (chart type 0) or the Sky Simulation in chart type `chartType` on
// the current event: one circumstance (slot >= 0) at its instant, or the whole event (slot -1)
// with the target, instant, track and trail its kind calls for. 0 when nothing opened (an
// occultation between fixed objects, no memory for the track).
int OpenEventChart(HWND tab, EventSetHeader* set, int slot, int chartType);
// The same situation (the Moon as the target whenever it is the body in front) handed to the
// Print Chart dialog with the chart type prepared for it. 0 when nothing opened.
int PrintEventChart(HWND tab, EventSetHeader* set, int slot, int chartType);

// --- Printing and copying

// The print settings of "Print Events", settings key 61.
constexpr int kEventPrintSettingsKey = 61;
#pragma pack(push, 1)
struct EventPrintSettings {
  PageMargins margins;  // left, right, top, bottom
  LOGFONTA font;        // body text
  int32_t landscape;    // 1: the printer was in landscape at the last print
};
#pragma pack(pop)
static_assert(sizeof(EventPrintSettings) == 160 && offsetof(EventPrintSettings, font) == 96 &&
                  offsetof(EventPrintSettings, landscape) == 156,
              "the events' print settings are a 160-byte blob");

// Key 61, or the defaults when it is missing: half-inch margins, "Courier New" at height 14,
// portrait.
void LoadEventPrintSettings(EventPrintSettings* settings);

// The printable lines of one event, one per circumstance that has a line (the "Occulted by"
// slots of the Galilean events have none), each at most kEventLineSize bytes.
struct EventPrintLines {
  int32_t count;
  char line[kEventSlotCount][kEventLineSize];
};
// Fills `lines` for the record of the set; returns the count.
int BuildEventPrintLines(const EventSetHeader* set, const EventRecord* record, EventPrintLines* lines);

// Runs the modal "Print Events" dialog over the tab for event `event` of the set (-1: every
// event); 1 when it printed.
int RunPrintEventsDialog(HWND tab, EventSetHeader* set, int32_t event);
// Prints event `event` of the set (-1: all), honouring Visible Events Only, on the program's
// printer; the tab is disabled meanwhile.
void PrintEvents(HWND tab, const EventSetHeader* set, int32_t event, const EventPrintSettings* settings);
// The page of PrintEvents on a DC whose layout has its page size: the centred title in the bold
// title font, then the lines of each chosen event and an empty line after each.
void RenderEventsPage(HDC dc, PageLayout* layout, const EventSetHeader* set, int32_t event,
                      const EventPrintSettings* settings);
// "Events for <site>", an empty line, then the lines of each chosen event, each event followed by
// an empty line, to the clipboard owned by the tab. 1 when copied.
int CopyEvents(HWND tab, const EventSetHeader* set, int32_t event);
