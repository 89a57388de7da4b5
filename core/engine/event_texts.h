// event_texts.h: stored events as text: a title with the event's date for the event lists, the
// calendar and the planner; the columns of one circumstance for the circumstance lists; one
// plain line per circumstance for printing and copying. Built from the record alone, with the
// names read again from the catalogues, the planet-moon names and the shower table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "astro/time_scales.h"
#include "engine/event_sets.h"

constexpr int kEventTextCell = 128;
constexpr int kEventTitleSize = 2 * kEventTextCell;  // the date text, then the title
constexpr int kEventCellCount = 8;
constexpr int kEventLineSize = 640;
typedef char EventCells[kEventCellCount][kEventTextCell];

// A separation (radians) as text: whole or tenths of degrees, arcminutes or arcseconds.
char* FormatEventSeparation(char* out, size_t size, double separation);
// The local date ("%4d %s %2d"; with evening, the evening's date before local noon) and clock
// time of the Julian day at the site.
void FormatEventSlotDateTime(char* date, char* time, const ObserverSite* site, double jd, int32_t evening);
// The earliest instant (Julian day, UT) of the record: its own and its used slots'. An event
// belongs to the night whose evening date is the local date 12 hours before it.
double EarliestEventInstant(const EventRecord* record);
// Record `index` of the set titled into title (kEventTitleSize bytes): its date in the first
// cell, its title in the second. 0 when the record cannot be read or has no title; else 1, or 3
// when it belongs to the night (night's date fields: the evening's local date); eclipses,
// occultations and transits add 1.
int FormatEventTitle(const EventSetHeader* header, const AstroTime* night, int32_t index, char* title);
// The title of a record in memory (as FormatEventTitle, without the night).
int FormatEventRecordTitle(const EventSetHeader* header, const EventRecord* record, char* title);
// The cells of slot i: cell 0 the date, 1 the clock time, 2-7 by kind. The number of cells
// filled (0 for a kind without columns); the darkness and altitude levels of the slot's packed
// value for the kinds that show them, else -1.
int FormatEventDetails(const EventSetHeader* header, const EventRecord* record, int32_t slot, EventCells cells,
                       int* darknessLevel, int* altitudeLevel);
// One printed line for slot i after the title in title's second cell. 1, or 0 when that slot
// has no line.
int FormatEventDetailLine(const EventSetHeader* header, const EventRecord* record, int32_t slot, const char* title,
                          char* line, size_t size);
