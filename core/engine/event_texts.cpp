// event_texts.cpp: stored events as text: the title with the event's date, the columns of one
// circumstance and the printed line. Names are read again from the catalogues, the planet-moon
// names and the shower table; every text is cut to its cell.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/resource_strings.h"
#include "astro/string_helpers.h"
#include "astro/time_text.h"
#include "catalog/object_names.h"
#include "catalog/object_record.h"
#include "engine/event_finders.h"
#include "engine/event_texts.h"

namespace {

constexpr double kRadToDeg = 180.0 / 3.141592653589793;
constexpr double kRadToHours = 12.0 / 3.141592653589793;
// Resource ids are this base plus the slot's phenomenon code.
constexpr int kPhenomenonNames = 8912;  // + code: Superior Conjunction .. Greatest Eastern Elongation
constexpr int kContactNames = 8919;     // + code: Closest Approach .. Exit
constexpr int kMoonPhaseNames = 9289;   // + code: 9296 New .. 9302 Third Quarter

const char* const kElongationNames[4] = {"Northern Elongation", "Eastern Elongation", "Southern Elongation",
                                         "Western Elongation"};
const char* const kGalileanTitles[4] = {"Transit", "Shadow Transit", "Occulted by Jupiter", "Eclipsed by Jupiter"};
// Three names per Galilean title (middle, ingress, egress): code c uses entry c - 1 here and title
// (c - 1) / 3. Code 5, for example, gives "Shadow ingress" under "Shadow Transit".
const char* const kGalileanSlots[12] = {"Mid Transit",         "Transit ingress",     "Transit egress",
                                        "Mid Shadow Transit",  "Shadow ingress",      "Shadow egress",
                                        "Occulted by Jupiter", "Occultation ingress", "Occultation egress",
                                        "Eclipsed by Jupiter", "Disappears",          "Reappears"};

// FormatObjectName gets a record with only source and id set. If the lookup fails, the cell is
// empty instead of holding stale text. The source is narrowed to 8 bits.
void ObjectName(int32_t source, int32_t id, char* out) {
  ObjectRecord rec = {};
  rec.source = (uint8_t)source;
  rec.id = id;
  char name[kObjectNameSize];
  if (!FormatObjectName(&rec, name, nullptr, nullptr, nullptr)) name[0] = '\0';
  CopyStringBounded(out, name, kEventTextCell);
}

// The moon of a kind-6 or kind-7 record (planet id1, moon id2).
void MoonName(const EventRecord* r, char* out) {
  // The moon name comes from the planet id less 4 and the moon id in id2, cut to one cell.
  CopyStringBounded(out, GetPlanetMoonName(r->id1 - 4, r->id2), kEventTextCell);
}

// Codes outside 1..4 give an empty name, so no out-of-range entry is read.
const char* ElongationName(int32_t code) { return code >= 1 && code <= 4 ? kElongationNames[code - 1] : ""; }

// Line `number` (0-based) of the descriptions, or the last one read when the file is shorter.
// 0 when the file is missing or empty.
int ReadDescriptionLine(int32_t number, char* out) {
  FILE* f = OpenEventDescriptions();
  if (!f) return 0;
  char line[kEventDescriptionLine + 1];
  int found = 0;
  for (int32_t i = 0; i <= number && ReadEventDescription(f, line); ++i) {
    CopyStringBounded(out, line, kEventTextCell);
    found = 1;
  }
  std::fclose(f);
  return found;
}

bool IsEclipseKind(uint8_t kind) {
  return kind == kEventSolarEclipse || kind == kEventLunarEclipse || kind == kEventOccultation || kind == kEventTransit;
}

// Whole degrees, right-aligned in four places, followed by the 0xB0 degree sign.
void Degrees(char* out, double radians) { std::snprintf(out, kEventTextCell, "%4.0lf\xB0", radians * kRadToDeg); }
// Darkness runs from 0 to 1 and prints as a percentage in five places; 0.83 prints as "   83".
void Percent(char* out, double darkness) { std::snprintf(out, kEventTextCell, "%5.0lf", darkness * 100.0); }
void Separation(char* out, double radians) {
  char text[kAngleTextSize];
  CopyStringBounded(out, FormatDegMinSec(text, radians * kRadToDeg), kEventTextCell);
}

// Cells 5-7 of the two-body kinds and elongations: separation, altitude and darkness.
void SeparationAltitudeDarkness(char (*cells)[kEventTextCell], const EventSlot& s) {
  Separation(cells[5], s.valueA);
  Degrees(cells[6], s.valueC);
  Percent(cells[7], s.valueB);
}

// A copy of the cell without its leading blanks.
struct Trimmed {
  char text[kEventTextCell];
  explicit Trimmed(const char* cell) {
    CopyStringBounded(text, cell, kEventTextCell);
    TrimLeadingBlanks(text);
  }
};

}  // namespace

// The result starts from the record's instant and is lowered by any used slot with a code of 0 or
// more; empty slots carry -1, so they never count.
double EarliestEventInstant(const EventRecord* r) {
  double t = r->instant;
  const int32_t n = UsedSlotCount(r);
  for (int32_t k = 0; k < n; ++k) {
    if (r->slots[k].code >= 0) t = std::fmin(t, r->slots[k].instant);
  }
  return t;
}

char* FormatEventSeparation(char* out, size_t size, double s) {
  const double degrees = s * kRadToDeg, minutes = degrees * 60.0, seconds = minutes * 60.0;
  // The unit is chosen by size: 0.2 rad is 11.46° and prints "11°", while 0.001 rad is 0.0573°, or
  // 3.44 arcminutes, and prints "3.4'".
  if (degrees > 10.0)
    std::snprintf(out, size, "%.0lf\xB0", degrees);
  else if (degrees > 1.0)
    std::snprintf(out, size, "%.1lf\xB0", degrees);
  else if (minutes > 10.0)
    std::snprintf(out, size, "%.0lf'", minutes);
  else if (minutes > 1.0)
    std::snprintf(out, size, "%.1lf'", minutes);
  else if (seconds > 10.0)
    std::snprintf(out, size, "%.0lf\"", seconds);
  else
    std::snprintf(out, size, "%.1lf\"", seconds);
  return out;
}

void FormatEventSlotDateTime(char* date, char* time, const ObserverSite* site, double jd, int32_t evening) {
  // The date takes the evening flag, while the time comes from the local hours that
  // JulianDayToTime fills in.
  FormatCalendarDate(date, site, jd, evening);
  AstroTime t = {};
  t.julianDay = jd;
  JulianDayToTime(site, &t);
  FormatClockTime(time, t.localHours);
}

int FormatEventRecordTitle(const EventSetHeader* header, const EventRecord* r, char* title) {
  // The title holds two cells: the date goes in the first and the event text in the second.
  char* text = title + kEventTextCell;
  char a[kEventTextCell], b[kEventTextCell], sep[32];
  const EventSlot& s0 = r->slots[0];
  switch (r->kind) {
    case kEventPhenomenon:
      // The local year of the record's instant selects the peak read from the shower table. A
      // failed read leaves an empty name, and %.*s stops at kShowerNameSize characters.
      if (s0.code == kCodeShowerPeak) {
        AstroTime t = {};
        t.julianDay = r->instant;
        JulianDayToTime(&header->site, &t);
        ShowerRecord shower;
        AstroTime peak;
        if (!ReadShowerPeak(r->id1, t.year, &shower, &peak)) shower.name[0] = '\0';
        std::snprintf(text, kEventTextCell, "%.*s peak", kShowerNameSize, shower.name);
      } else if (s0.code >= 0 && s0.code < kCodeNewMoon) {
        ObjectName(r->source1, r->id1, a);
        std::snprintf(text, kEventTextCell, "%s %s", a, GetResString(kPhenomenonNames + s0.code));
      } else {
        std::snprintf(text, kEventTextCell, "%s Moon", GetResString(kMoonPhaseNames + s0.code));
      }
      break;
    case kEventSolarEclipse: CopyStringBounded(text, "Solar Eclipse", kEventTextCell); break;
    case kEventLunarEclipse: CopyStringBounded(text, "Lunar Eclipse", kEventTextCell); break;
    case kEventOccultation:
    case kEventTransit:
      // A nonzero front means body 2 is in front, so the front body is always named first.
      ObjectName(r->front ? r->source2 : r->source1, r->front ? r->id2 : r->id1, a);
      ObjectName(r->front ? r->source1 : r->source2, r->front ? r->id1 : r->id2, b);
      std::snprintf(text, kEventTextCell, r->kind == kEventOccultation ? "%s occults %s" : "%s transits %s", a, b);
      break;
    case kEventCloseApproach:
      ObjectName(r->source1, r->id1, a);
      ObjectName(r->source2, r->id2, b);
      std::snprintf(text, kEventTextCell, "%s and %s %s apart", a, b,
                    FormatEventSeparation(sep, sizeof sep, s0.valueA));
      break;
    case kEventElongation:
      MoonName(r, a);
      std::snprintf(text, kEventTextCell, "%s %s", a, ElongationName(s0.code));
      break;
    case kEventGalilean:
      MoonName(r, a);
      std::snprintf(text, kEventTextCell, "%s %s", a,
                    s0.code >= 1 && s0.code <= 12 ? kGalileanTitles[(s0.code - 1) / 3] : "");
      break;
    // For described events, slot 0's code is the line number in the descriptions file.
    case kEventDescribed: ReadDescriptionLine(s0.code, text); break;
    // An unknown kind returns 0 before any date is written.
    default: return 0;
  }
  FormatCalendarDate(title, &header->site, EarliestEventInstant(r), 1);
  return 1;
}

int FormatEventTitle(const EventSetHeader* header, const AstroTime* night, int32_t index, char* title) {
  FILE* f = OpenEventSetRecords(header);
  EventRecord r;
  const int ok = f && ReadEventRecord(f, index, &r);
  if (f) std::fclose(f);
  if (!ok || !FormatEventRecordTitle(header, &r, title)) return 0;
  AstroTime t = {};
  // Half a day is taken off before the local date is read: an event at 02:00 on the 6th falls at
  // 14:00 on the 5th and matches a night given as the 5th.
  t.julianDay = EarliestEventInstant(&r) - 0.5;
  JulianDayToTime(&header->site, &t);
  // The result is 1, or 3 when the event falls on the given night, plus 1 for kinds 2, 3, 4 and 8,
  // so it runs from 1 to 4; 0 means failure.
  int result = t.year == night->year && t.month == night->month && t.day == night->day ? 3 : 1;
  if (IsEclipseKind(r.kind)) ++result;
  return result;
}

int FormatEventDetails(const EventSetHeader* header, const EventRecord* r, int32_t i, EventCells cells,
                       int* darknessLevel, int* altitudeLevel) {
  // All cells start empty and both levels start at -1, so callers always get defined output, even
  // when 0 is returned.
  for (int c = 0; c < kEventCellCount; ++c) cells[c][0] = '\0';
  *darknessLevel = *altitudeLevel = -1;
  // i is checked against the slot array, not against the record's slotCount.
  if (i < 0 || i >= kEventSlotCount) return 0;
  const EventSlot& s = r->slots[i];
  int n = 0;
  bool levels = true;
  char text[kAngleTextSize];
  switch (r->kind) {
    case kEventPhenomenon:
      if (s.code >= kCodeShowerPeak) {
        AstroTime t = {};
        t.julianDay = r->instant;
        JulianDayToTime(&header->site, &t);
        ShowerRecord shower = {};
        AstroTime peak;
        ReadShowerPeak(r->id1, t.year, &shower, &peak);
        std::snprintf(cells[2], kEventTextCell, "%.*s peak", kShowerNameSize, shower.name);
        CopyStringBounded(cells[3], FormatHourMin(text, shower.radiantRa * kRadToHours), kEventTextCell);
        CopyStringBounded(cells[4], FormatDegMin(text, shower.radiantDec * kRadToDeg), kEventTextCell);
        std::snprintf(cells[5], kEventTextCell, "%4d", shower.zhr);
        Degrees(cells[6], s.valueC);
        Percent(cells[7], s.valueB);
        n = 8;
      } else if (s.code >= kCodeOpposition && s.code <= kCodeEasternElongation) {
        CopyStringBounded(cells[2], GetResString(kPhenomenonNames + s.code), kEventTextCell);
        ObjectName(r->source1, r->id1, cells[3]);
        // valueA in radians becomes arcseconds; 2.0e-4 rad prints as "    41\"".
        std::snprintf(cells[4], kEventTextCell, "%6.0lf\"", s.valueA * kRadToDeg * 3600.0);
        std::snprintf(cells[5], kEventTextCell, "%5.1lf", s.valueC);
        n = 6;
        // These codes do not report levels, so both levels stay -1.
        levels = false;
      } else if (s.code >= 0 && s.code < kCodeOpposition) {
        CopyStringBounded(cells[2], GetResString(kPhenomenonNames + s.code), kEventTextCell);
        ObjectName(r->source1, r->id1, cells[3]);
        n = 4;
        levels = false;
      } else if (s.code >= kCodeNewMoon && s.code <= kCodeNewMoon + 6) {
        std::snprintf(cells[2], kEventTextCell, "%s Moon", GetResString(kMoonPhaseNames + s.code));
        Degrees(cells[3], s.valueC);
        n = 4;
      }
      break;
    case kEventSolarEclipse:
    case kEventLunarEclipse:
      CopyStringBounded(cells[2], GetResString(kContactNames + s.code), kEventTextCell);
      Separation(cells[3], s.valueA);
      Degrees(cells[4], s.valueC);
      Percent(cells[5], s.valueB);
      n = 6;
      break;
    case kEventOccultation:
    case kEventTransit:
    case kEventCloseApproach: {
      // Occultations index the names with the full code, while transits and close approaches use
      // only its low seven bits.
      CopyStringBounded(cells[2], GetResString(kContactNames + (r->kind == kEventOccultation ? s.code : s.code & 0x7f)),
                        kEventTextCell);
      // Close approaches keep the stored order; the other kinds put the front body in cell 3.
      const bool swap = r->kind != kEventCloseApproach && r->front;
      ObjectName(swap ? r->source2 : r->source1, swap ? r->id2 : r->id1, cells[3]);
      ObjectName(swap ? r->source1 : r->source2, swap ? r->id1 : r->id2, cells[4]);
      SeparationAltitudeDarkness(cells, s);
      n = 8;
      break;
    }
    case kEventElongation:
      // The elongation name always comes from slot 0's code, whichever slot i is shown.
      CopyStringBounded(cells[2], ElongationName(r->slots[0].code), kEventTextCell);
      MoonName(r, cells[3]);
      ObjectName(kSourceSolarSystem, r->id1, cells[4]);
      SeparationAltitudeDarkness(cells, s);
      n = 8;
      break;
    case kEventGalilean:
      CopyStringBounded(cells[2], s.code >= 1 && s.code <= 12 ? kGalileanSlots[s.code - 1] : "", kEventTextCell);
      MoonName(r, cells[3]);
      ObjectName(kSourceSolarSystem, r->id1, cells[4]);
      Degrees(cells[5], s.valueC);
      Percent(cells[6], s.valueB);
      n = 7;
      break;
    case kEventDescribed:
      levels = false;
      // A described event with id1 0 leaves n at 0, so no cells are returned.
      if (r->id1 == 0) break;
      if (!ReadDescriptionLine(s.code, cells[2])) cells[2][0] = '\0';
      ObjectName(r->source1, r->id1, cells[3]);
      n = 4;
      if (r->id2 != 0) {
        ObjectName(r->source2, r->id2, cells[4]);
        n = 5;
      }
      break;
    default: break;
  }
  // Kinds or codes that matched no branch return 0 with empty cells and levels of -1.
  if (n == 0) return 0;
  FormatEventSlotDateTime(cells[0], cells[1], &header->site, s.instant, 0);
  if (levels) {
    *darknessLevel = s.packed >> 8;
    *altitudeLevel = s.packed & 0xff;
  }
  return n;
}

int FormatEventDetailLine(const EventSetHeader* header, const EventRecord* r, int32_t i, const char* title, char* line,
                          size_t size) {
  EventCells c;
  int darkness, altitude;
  // A slot that gives no cells gives no line either.
  if (!FormatEventDetails(header, r, i, c, &darkness, &altitude)) return 0;
  char when[2 * kEventTextCell + 2];
  std::snprintf(when, sizeof when, "%s %s", c[0], c[1]);
  char prefix[kEventLineSize];
  // The title's text cell comes after the date and time, limited to one cell of characters.
  std::snprintf(prefix, sizeof prefix, "%s  %.*s", when, kEventTextCell - 1, title + kEventTextCell);
  const int32_t code = r->slots[i].code;
  switch (r->kind) {
    case kEventPhenomenon:
      if (code >= kCodeShowerPeak) {
        std::snprintf(line, size, "%s, Radiant: RA=%s Dec=%s, ZHR=%s, Alt=%s, %s%% Dark", prefix, Trimmed(c[3]).text,
                      c[4], Trimmed(c[5]).text, Trimmed(c[6]).text, Trimmed(c[7]).text);
      } else if (code >= kCodeOpposition && code <= kCodeEasternElongation) {
        // A body without a known diameter (a minor planet) prints its magnitude alone.
        if (std::strstr(c[4], " 0\""))
          std::snprintf(line, size, "%s, Mag=%s", prefix, Trimmed(c[5]).text);
        else
          std::snprintf(line, size, "%s, Diam=%s, Mag=%s", prefix, Trimmed(c[4]).text, Trimmed(c[5]).text);
      } else {
        std::snprintf(line, size, "%s", prefix);
      }
      return 1;
    case kEventSolarEclipse:
    case kEventLunarEclipse:
      std::snprintf(line, size, "%s, %s, Sep=%s, Alt=%s", prefix, c[2], c[3], Trimmed(c[4]).text);
      return 1;
    case kEventOccultation:
    case kEventTransit:
      std::snprintf(line, size, "%s, %s, Sep=%s, Alt=%s, %s%% Dark", prefix, c[2], c[5], Trimmed(c[6]).text,
                    Trimmed(c[7]).text);
      return 1;
    case kEventCloseApproach:
    case kEventElongation:
      std::snprintf(line, size, "%s, Sep=%s, Alt=%s, %s%% Dark", prefix, c[5], Trimmed(c[6]).text, Trimmed(c[7]).text);
      return 1;
    case kEventGalilean:
      // Only code 7 ("Occulted by Jupiter") contains this text, so that slot prints no line and
      // returns 0.
      if (std::strstr(c[2], "Occulted by")) return 0;
      std::snprintf(line, size, "%s, %s, Alt=%s, %s%% Dark", prefix, c[2], Trimmed(c[5]).text, Trimmed(c[6]).text);
      return 1;
    default: return 0;
  }
}
