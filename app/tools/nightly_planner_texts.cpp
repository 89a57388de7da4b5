// nightly_planner_texts.cpp: the planner's texts: the night's summary, the NightBar labels of the
// circumstances, and the lines of the night's events that the printout and the copy share.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/resource_strings.h"
#include "astro/time_text.h"
#include "engine/event_texts.h"
#include "tools/nightly_planner.h"
#include "ui/night_bar_model.h"
#include "ui/text_buffer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kNeverCompletelyDark = 9269;
constexpr int32_t kCompletelyDarkFromTo = 9270;
constexpr int32_t kFirstPhaseName = 9296;

// Appends formatted text within the buffer; a text that does not fit is cut.
void Append(char* out, size_t size, size_t* used, const char* format, ...) {
  if (*used + 1 >= size) return;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(out + *used, size - *used, format, args);
  va_end(args);
  if (n > 0) *used += (size_t)n < size - *used ? (size_t)n : size - *used - 1;
}

// A rise or set hour of the record: 0 means "never sets", negative "never rises".
bool IsClockHour(double hours) { return hours > 0.0; }

}  // namespace

void FormatPlannerSummary(const SunMoonTimes* t, double moonElongation, char* out, size_t size) {
  if (!size) return;
  out[0] = '\0';
  size_t used = 0;
  char a[16], b[16], c[16], d[16];
  Append(out, size, &used, "Sunset %s, Twilight ends %s, Twilight begins %s, Sunrise %s\r\n",
         FormatClockTime(a, t->sunSet), FormatClockTime(b, t->darkStart), FormatClockTime(c, t->darkEnd),
         FormatClockTime(d, t->sunRise));
  // The record gives 0 for a Moon that never sets and -1 for one that never rises: a clock time of
  // either would be a time the Moon does nothing, so both leave the times out.
  if (IsClockHour(t->moonRise) && IsClockHour(t->moonSet))
    Append(out, size, &used, "Moon rise %s, Moon set %s, ", FormatClockTime(a, t->moonRise),
           FormatClockTime(b, t->moonSet));
  int k = (int)std::lround(moonElongation * 180.0 / kPi / 45.0);
  if (k < 0 || k > 8) k = 0;
  Append(out, size, &used, "%s Moon.\r\n", GetResString(kFirstPhaseName + k));
  double start, end;
  ComputeDarkInterval(t, &start, &end);
  if (end - start > 0)
    Append(out, size, &used, GetResString(kCompletelyDarkFromTo), FormatClockTime(a, start),
           FormatClockTime(b, end >= 24 ? end - 24 : end));
  else
    Append(out, size, &used, "%s", GetResString(kNeverCompletelyDark));
}

const char* PlannerSlotLabel(int32_t kind, int32_t code) {
  switch (kind) {
    case kEventPhenomenon: return code == 100 ? "Peak" : "";
    case kEventSolarEclipse:
    case kEventLunarEclipse:
    case kEventOccultation: {
      static const char* const kContacts[] = {"",   "M", "M",  "M",  "C1", "C2", "C3",
                                              "C4", "",  "P1", "P2", "",   "En", "Ex"};
      return code >= 0 && code < 14 ? kContacts[code] : "";
    }
    case kEventCloseApproach: return "Ap";
    case kEventElongation: return "El";
    case kEventGalilean: {
      static const char* const kGalilean[] = {"", "Tr.M", "Tr.I", "Tr.E", "Sh.M", "Sh.I", "Sh.E",
                                              "", "Oc.I", "Oc.E", "",     "Ec.D", "Ec.R"};
      return code >= 0 && code < 13 ? kGalilean[code] : "";
    }
    case kEventTransit: return "Tr";
    default: return "";
  }
}

void SortPlannerSlots(EventRecord* record) {
  record->sortColumn = 0;
  SortEventSlots(record);
}

int ForEachPlannerLine(const EventSetHeader* set, const AstroTime* night, PlannerLineSink sink, void* context) {
  FILE* f = OpenEventSetRecords(set);
  if (!f) return 0;
  EventRecord record;
  for (int32_t n; (n = ReadNextVisibleEvent(f, set, &record)) > 0;) {
    char title[kEventTitleSize];
    const int shown = FormatEventTitle(set, night, n - 1, title);
    if (shown != 3 && shown != 4) continue;
    SortPlannerSlots(&record);
    for (int32_t i = 0; i < UsedSlotCount(&record); i++) {
      char line[kEventLineSize];
      if (FormatEventDetailLine(set, &record, i, title, line, sizeof line)) sink(context, line);
    }
    sink(context, "");
  }
  std::fclose(f);
  return 1;
}

int FillPlannerCopy(const EventSetHeader* set, const AstroTime* night, TextBuffer* buffer) {
  // The lines are gathered first, so that an unreadable set leaves the buffer empty.
  TextBuffer lines;
  if (!InitTextBuffer(&lines)) return 0;
  const int ok = ForEachPlannerLine(
      set, night,
      [](void* context, const char* line) {
        auto* b = static_cast<TextBuffer*>(context);
        AppendTextBuffer(b, line, 0);
        AppendTextBuffer(b, "\r\n", 0);
      },
      &lines);
  if (ok) {
    char heading[160];
    std::snprintf(heading, sizeof heading, "Events for %s on the night of %d %s %d\r\n\r\n", set->site.name,
                  night->year, MonthName(night->month) ? MonthName(night->month) : "", night->day);
    AppendTextBuffer(buffer, heading, 0);
    if (lines.data) AppendTextBuffer(buffer, lines.data, 0);
  }
  std::free(lines.data);
  return ok;
}
