// ephemeris_rows.cpp: the column texts of an ephemeris row and the sort of the rows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "catalog/object_place.h"
#include "engine/sky_darkness.h"
#include "platform/platform.h"
#include "store/ephemeris_table.h"

namespace {

// Radians to degrees.
const double kDegrees = 57.29577951308232;
// Radians to hours: pi radians gives 12 hours.
const double kHours = 3.819718634205488;  // 12 / pi

// The column texts lie in one flat buffer of kEphemerisTextSize-wide slots, so column i starts i
// slots in; the caller's buffer needs 7 slots for column sets 0 and 1 and 3 for set 2.
char* Column(char* texts, int i) { return texts + i * kEphemerisTextSize; }

// The hour text is copied from its second character on, and snprintf cuts it to the slot width.
void FormatRa(char* out, double ra) {
  char text[64];
  FormatHourMinSecTenths(text, ra * kHours);
  snprintf(out, kEphemerisTextSize, "%s", text + 1);
}

void FormatDec(char* out, double dec) {
  char text[64];
  FormatDegMinSec(text, dec * kDegrees);
  snprintf(out, kEphemerisTextSize, "%s", text);
}

// Local clock hours of the instant passed through WrapHoursFrom12, so nightly column 1 sorts by
// that wrapped hour rather than by the instant itself.
double LocalNightHour(const ObserverSite* site, double jd) {
  AstroTime t = {};
  t.julianDay = jd;
  JulianDayToTime(site, &t);
  return WrapHoursFrom12(t.localHours);
}

// Reversed order: the higher score gives -1, so it sorts first.
int CompareScores(double a, double b) { return a < b ? 1 : a > b ? -1 : 0; }

}  // namespace

// Ascending three-way compare: -1, 0 or 1.
int CompareDoubles(double x, double y) { return x == y ? 0 : x > y ? 1 : -1; }

// The high and low bytes of each packed value are scaled to 0..1 (0xFF80 gives 1.0 and 128/255,
// about 0.502). Both rows are scored with one visibility class, taken from the source and the
// magnitude passed in.
int CompareObservability(uint16_t a, uint16_t b, int32_t source, double magnitude) {
  const int32_t cls = GetVisibilityClass((uint32_t)source, magnitude);
  const double sa = ComputeObservabilityScore((a >> 8) / 255.0, (a & 0xFF) / 255.0, 0, 0, cls);
  const double sb = ComputeObservabilityScore((b >> 8) / 255.0, (b & 0xFF) / 255.0, 0, 0, cls);
  return CompareScores(sa, sb);
}

// Below 0 when a sorts before b under the request's kind and sortColumn; an unknown column or kind
// gives 0, so stable_sort leaves those rows in their stored order.
int CompareEphemerisRows(const EphemerisRequest* r, const EphemerisRow* a, const EphemerisRow* b) {
  const int32_t column = r->sortColumn;
  if (r->kind == kEphemerisBinaryOrbit) {
    switch (column) {
      case 0: return CompareDoubles(a->year, b->year);
      case 1: return CompareDoubles(a->positionAngle, b->positionAngle);
      case 2: return CompareDoubles(a->separation, b->separation);
      default: return 0;
    }
  }
  // Column 7 applies to every kind except binary orbit, and a's magnitude sets the class used for
  // both rows.
  if (column == 7) return CompareObservability(a->packed, b->packed, r->source, a->magnitude);
  if (r->kind == kEphemerisPosition) {
    switch (column) {
      case 0: return CompareDoubles(a->instant, b->instant);
      case 1: return CompareDoubles(a->ra, b->ra);
      case 2: return CompareDoubles(a->dec, b->dec);
      case 3: return CompareDoubles(a->sunDistance, b->sunDistance);
      case 4: return CompareDoubles(a->earthDistance, b->earthDistance);
      // Arguments swapped: the largest elongation sorts first.
      case 5: return CompareDoubles(b->elongation, a->elongation);
      case 6: return CompareDoubles(a->magnitude, b->magnitude);
      default: return 0;
    }
  }
  if (r->kind == kEphemerisNightly) {
    switch (column) {
      case 0: return CompareDoubles(a->instant, b->instant);
      case 1: return CompareDoubles(LocalNightHour(&r->site, a->instant), LocalNightHour(&r->site, b->instant));
      case 2: return CompareDoubles(a->ra, b->ra);
      case 3: return CompareDoubles(a->dec, b->dec);
      case 4: return CompareDoubles(a->magnitude, b->magnitude);
      // Altitude and darkness are swapped too, largest first.
      case 5: return CompareDoubles(b->altitudeFraction, a->altitudeFraction);
      case 6: return CompareDoubles(b->darkness, a->darkness);
      default: return 0;
    }
  }
  return 0;
}

// Reads every stored row, sorts them, and writes the header and rows back in place; a negative
// sortColumn, a missing file or a short read leaves the file unchanged.
void SortEphemerisRows(const EphemerisRequest* request) {
  if (!request || request->sortColumn < 0) return;
  EphemerisRequest stored;
  FILE* file = OpenEphemerisStore(&stored);
  if (!file) return;
  const int32_t count = stored.rowCount;
  // The file must hold the header plus count rows, for example the header and 100 rows when count
  // is 100, before count is trusted for the buffer.
  if (count <= 0 || PlatformFileSize(kEphemerisPath) <
                        (long long)sizeof stored + (long long)count * (long long)sizeof(EphemerisRow)) {
    fclose(file);
    return;
  }
  std::vector<EphemerisRow> rows;
  rows.resize((size_t)count);
  if (fread(rows.data(), sizeof(EphemerisRow), (size_t)count, file) != (size_t)count) {
    fclose(file);
    return;
  }
  // The header written back is the caller's request carrying the stored row count, so the caller's
  // settings replace the stored ones.
  EphemerisRequest head = *request;
  head.rowCount = count;
  std::stable_sort(rows.begin(), rows.end(), [&head](const EphemerisRow& a, const EphemerisRow& b) {
    return CompareEphemerisRows(&head, &a, &b) < 0;
  });
  // Header and rows are the same size as before, so the rewrite overwrites in place and the file
  // length does not change.
  if (fseek(file, 0, SEEK_SET) == 0 && PlatformFileWrite(&head, sizeof head, 1, file) == 1)
    PlatformFileWrite(rows.data(), sizeof(EphemerisRow), (size_t)count, file);
  fclose(file);
}

// Fills the texts of row `index` for column set 0 (position), 1 (nightly) or 2 (binary orbit) and
// returns how many columns it filled: 7, 7 or 3. It returns 0 for a missing file, an index at or
// past rowCount, a failed read or an unknown set.
int FormatEphemerisRow(const ObserverSite* site, int32_t columnSet, int32_t index, char* texts, int32_t* darkness,
                       int32_t* altitude) {
  if (!site || !texts) return 0;
  EphemerisRequest request;
  FILE* file = OpenEphemerisStore(&request);
  if (!file) return 0;
  EphemerisRow row;
  const int read = index < request.rowCount && ReadEphemerisRow(file, index, &row);
  fclose(file);
  if (!read) return 0;
  char clock[64];
  switch (columnSet) {
    case 0:
      FormatCalendarDateTime(Column(texts, 0), site, row.instant, 0);
      FormatRa(Column(texts, 1), row.ra);
      FormatDec(Column(texts, 2), row.dec);
      snprintf(Column(texts, 3), kEphemerisTextSize, "%5.2f", row.sunDistance);
      // Large distances drop their decimals: 123456.7 prints as "123457", while 1.234 prints as "
      // 1.23".
      snprintf(Column(texts, 4), kEphemerisTextSize, row.earthDistance >= 100000 ? "%6.0f" : "%5.2f",
               row.earthDistance);
      snprintf(Column(texts, 5), kEphemerisTextSize, "%3.0f", row.elongation * kDegrees);
      snprintf(Column(texts, 6), kEphemerisTextSize, "%5.1f", row.magnitude);
      break;
    case 1: {
      FormatCalendarDate(Column(texts, 0), site, row.instant, 1);
      AstroTime t = {};
      t.julianDay = row.instant;
      JulianDayToTime(site, &t);
      snprintf(Column(texts, 1), kEphemerisTextSize, "%s", FormatClockTime(clock, t.localHours));
      FormatRa(Column(texts, 2), row.ra);
      FormatDec(Column(texts, 3), row.dec);
      snprintf(Column(texts, 4), kEphemerisTextSize, "%5.1f", row.magnitude);
      // The fraction is shown times 90, so 0.5 prints "45".
      snprintf(Column(texts, 5), kEphemerisTextSize, "%2.0f", row.altitudeFraction * 90);
      // Darkness is shown as a percentage: 0.73 prints " 73".
      snprintf(Column(texts, 6), kEphemerisTextSize, "%3.0f", row.darkness * 100);
      break;
    }
    case 2:
      // No site is passed for orbit dates; the decimal year is first converted to a Julian day.
      FormatCalendarDate(Column(texts, 0), nullptr, DecimalYearToJulianDay(row.year), 0);
      snprintf(Column(texts, 1), kEphemerisTextSize, "%5.1f", row.positionAngle);
      snprintf(Column(texts, 2), kEphemerisTextSize, "%6.2f", row.separation);
      // Orbit rows carry no packed darkness, so both outputs are set to 0.
      if (darkness) *darkness = 0;
      if (altitude) *altitude = 0;
      return 3;
    default: return 0;
  }
  // High byte to darkness and low byte to altitude, each 0..255.
  if (darkness) *darkness = row.packed >> 8;
  if (altitude) *altitude = row.packed & 0xFF;
  return 7;
}
