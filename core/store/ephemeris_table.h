// ephemeris_table.h: the ephemeris table of one object in user/ephem/ephem.bin: the request
// that made it followed by fixed-size rows. Three kinds of table: positions at steps, the best
// time of each night, and the orbit of a double star's companion; their computation, the span
// and step arithmetic, the texts of a row's columns and the sort of the rows by a column.
//
// ephem.bin (little-endian, packed): the 195-byte EphemerisRequest at offset 0, then 98-byte
// EphemerisRow records; row i at 195 + 98 i. The request's row count is the only count.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"
#include "engine/visibility_criteria.h"

constexpr const char* kEphemerisFolder = "user/ephem";
constexpr const char* kEphemerisPath = "user/ephem/ephem.bin";
constexpr int kEphemerisTextSize = 128;  // bytes of one column text

// Table kinds.
constexpr uint8_t kEphemerisPosition = 0;
constexpr uint8_t kEphemerisNightly = 1;
constexpr uint8_t kEphemerisBinaryOrbit = 2;
// Step and span units.
enum EphemerisUnit : uint8_t {
  kUnitYears = 0,
  kUnitMonths = 1,
  kUnitWeeks = 2,
  kUnitDays = 3,
  kUnitHours = 4,
  kUnitMinutes = 5,
};

#pragma pack(push, 1)
struct EphemerisRequest {
  uint8_t kind;
  int32_t id;         // default 10
  int32_t source;     // ObjectSource; default 2 (with id 10 the Moon)
  uint8_t component;  // kind 2: the double star's component; 255 none
  ObserverSite site;
  double start;  // Julian day (UT)
  double step;   // in the step unit
  uint8_t stepUnit;
  double span;  // in the span unit
  uint8_t spanUnit;
  uint8_t frameKind;           // the tracker's frame; default 2
  uint8_t evaluateVisibility;  // kind 0 keeps only rows passing the criteria; default 1
  VisibilityCriteria criteria;
  int32_t rowCount;
  int32_t sortColumn;  // negative: none
};
struct EphemerisRow {
  double instant;  // kinds 0, 1: Julian day (UT)
  double ra;       // radians in the request's frame
  double dec;
  double magnitude;
  double earthDistance;     // kind 0: AU (the Moon: km)
  double sunDistance;       // kind 0: AU (the Moon: 1.0)
  double elongation;        // kind 0: radians
  double darkness;          // kind 1: at the best instant, 0..1
  double altitudeFraction;  // kind 1: at the best instant, fraction of 90 degrees
  uint16_t packed;          // darkness (high byte) and altitude (low byte)
  double year;              // kind 2: decimal year
  double positionAngle;     // kind 2: degrees
  double separation;        // kind 2: seconds of arc
};
#pragma pack(pop)
static_assert(sizeof(EphemerisRequest) == 195, "ephemeris request is 195 bytes");
static_assert(offsetof(EphemerisRequest, component) == 9 && offsetof(EphemerisRequest, site) == 10 &&
                  offsetof(EphemerisRequest, start) == 142 && offsetof(EphemerisRequest, stepUnit) == 158 &&
                  offsetof(EphemerisRequest, spanUnit) == 167 && offsetof(EphemerisRequest, criteria) == 170 &&
                  offsetof(EphemerisRequest, rowCount) == 187 && offsetof(EphemerisRequest, sortColumn) == 191,
              "ephemeris request layout");
static_assert(sizeof(EphemerisRow) == 98, "ephemeris row is 98 bytes");
static_assert(offsetof(EphemerisRow, darkness) == 56 && offsetof(EphemerisRow, packed) == 72 &&
                  offsetof(EphemerisRow, year) == 74 && offsetof(EphemerisRow, separation) == 90,
              "ephemeris row layout");

// Called about twenty times in a computation; rows is 0 or, in the nightly table, the count so far.
typedef void (*EphemerisProgress)(void* user, int32_t rows);

// The request of a file made because none exists: kind 0, the Moon, frame 2, visibility on.
void InitEphemerisRequest(EphemerisRequest* request);
// Makes the folders, creates ephem.bin anew with the request (row count 0). The open file or null.
FILE* CreateEphemerisStore(const EphemerisRequest* request);
// Opens ephem.bin "r+b", writing a default one first when none exists. Null on failure.
FILE* OpenEphemerisFile();
// OpenEphemerisFile and its request; the file stands at row 0. Null on failure.
FILE* OpenEphemerisStore(EphemerisRequest* request);
// 1/0.
int ReadNextEphemerisRow(FILE* file, EphemerisRow* row);
int ReadEphemerisRow(FILE* file, int32_t index, EphemerisRow* row);

// The span in days; months count calendar months from the start's local date, plus one day.
double EphemerisSpanDays(const EphemerisRequest* request);
// The step in days (a month steps 28 days; the nightly table always one day).
double EphemerisStepDays(const EphemerisRequest* request);

// Computes the table and rewrites the file. abort is polled by the nightly table before each
// row. 1 done; 0 failed or aborted (the request then says 0 rows).
int GenerateEphemeris(const EphemerisRequest* request, const volatile int32_t* abort, EphemerisProgress progress,
                      void* user);

// The column texts of row `index` of the file (texts: columns x kEphemerisTextSize bytes) for
// column set 0, 1 or 2, and the packed darkness and altitude levels. The column count (7, 7 or
// 3), 0 on failure.
int FormatEphemerisRow(const ObserverSite* site, int32_t columnSet, int32_t index, char* texts, int32_t* darkness,
                       int32_t* altitude);

// Sorts the file's rows by the request's sort column (nothing for a negative column or no rows).
void SortEphemerisRows(const EphemerisRequest* request);
// 0 equal, 1 when x > y, -1 when x < y.
int CompareDoubles(double x, double y);
// 1 when a's observability score is below b's, -1 when above, 0 equal.
int CompareObservability(uint16_t a, uint16_t b, int32_t source, double magnitude);
// The sort order of two rows of the request's table by its sort column.
int CompareEphemerisRows(const EphemerisRequest* request, const EphemerisRow* a, const EphemerisRow* b);
