// element_imports.cpp: the line parsers of the text-file imports into the user stores.
#include "store/element_imports.h"

#include "astro/angle_text.h"
#include "astro/numeric.h"
#include "astro/observer_site.h"
#include "astro/precession.h"
#include "astro/string_helpers.h"
#include "astro/time_scales.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr double kPi = 3.14159265358979323846;
// The longest line that most formats read; the program's own minor-planet format reads at most 255
// characters.
constexpr int kMaxLine = 300;
// Lines are padded with blanks to this length, so every fixed column can be read.
constexpr int kPaddedLine = 340;

// Reads the next line of up to `maxLength` characters (the rest of a longer line is passed
// over), drops its line end and pads it with blanks. 1, or 0 at the end of the file.
int ReadPaddedLine(FILE* f, char (&line)[kPaddedLine + 1], int maxLength) {
  // fgets reads at most maxLength characters plus the terminator, which always fits in the
  // 341-byte buffer.
  if (!fgets(line, maxLength + 1, f)) return 0;
  size_t n = strlen(line);
  // When the line filled the buffer without its line end, the rest is consumed so the next call
  // starts on the next line.
  if (n > 0 && line[n - 1] != '\n' && !feof(f)) {
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') {}
  }
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
  // With n at most 300, padding reaches 340 columns; a 120-character line gets 220 blanks, so
  // fields past its end read as blank.
  memset(line + n, ' ', kPaddedLine - n);
  line[kPaddedLine] = 0;
  return 1;
}

// A text field of `width` characters, trailing blanks cut.
void TextField(char* out, const char* field, int width) {
  // `out` needs width + 1 bytes, as name[33] does for a width of 32.
  CopyFixedField(out, field, width);
  TrimTrailingBlanks(out);
}

// The fixed-field parsers give kNoRealValue or kNoIntValue for a field that does not read.
bool Reads(double v) { return v != kNoRealValue; }
bool Reads(int32_t v) { return v != kNoIntValue; }

// The next blank-separated token from *p into out (size bytes, longer tokens refused). 1/0.
int NextToken(const char** p, char* out, size_t size) {
  const char* s = *p;
  while (*s == ' ' || *s == '\t') ++s;
  size_t n = 0;
  while (s[n] && s[n] != ' ' && s[n] != '\t') ++n;
  // An empty token (only blanks left, as on the padded tail) or one that does not fit with its
  // terminator is refused.
  if (n == 0 || n >= size) return 0;
  memcpy(out, s, n);
  out[n] = 0;
  *p = s + n;
  return 1;
}

// T of dynamical time, in centuries from J2000.0, of 0 h UT plus `hours` on a date.
double EpochCenturies(int32_t year, int32_t month, int32_t day, double hours) {
  ObserverSite site{};
  AstroTime t{};
  SetTimeFromDate(&t, &site, month, day, year, hours, kHoursAreUT);
  ComputeDynamicalTime(&t, 0.0001);
  return t.centuriesTT;
}

// Year 1 to 10000 and month 1 to 12; the day is not checked here.
bool DateFits(int32_t year, int32_t month) { return year > 0 && year <= 10000 && month > 0 && month <= 12; }

// RA, Dec and equinox tokens from *p, the place precessed to J2000 (radians). 1/0.
int ReadJ2000Place(const char** p, double* ra, double* dec) {
  char raText[40], decText[40], equinox[40];
  if (!NextToken(p, raText, sizeof raText) || !NextToken(p, decText, sizeof decText) ||
      !NextToken(p, equinox, sizeof equinox))
    return 0;
  // RA is read in sexagesimal hours and Dec in sexagesimal degrees.
  double hours = ParseSexagesimal(raText), degrees = ParseSexagesimal(decText);
  if (hours == kNoAngleValue || degrees == kNoAngleValue) return 0;
  bool besselian = equinox[0] == 'B' || equinox[0] == 'b';
  // The B or J prefix is optional, so "2000" and "J2000" both give year 2000, which needs no
  // precession.
  const char* yearText = equinox + (besselian || equinox[0] == 'J' || equinox[0] == 'j' ? 1 : 0);
  double year = ParseSexagesimal(yearText);
  if (year == kNoAngleValue || year == 0) return 0;
  *ra = hours * kPi / 12;
  *dec = degrees * kPi / 180;
  PrecessionFrame frame{};
  if (besselian) {
    // The Besselian year's instant in Julian centuries from J2000.0.
    double jd = 2415020.31352 + (year - 1900) * 365.242198781;
    InitPrecessionFrame(&frame, (jd - 2451545.0) / 36525.0, 0, kFrameFK4, kFrameFK5);
    PrecessPosition(&frame, ra, dec, 0, 0, 0);
  } else if (year != 2000) {
    // A Julian equinox gives T directly, e.g. J2025 → 0.25.
    InitPrecessionFrame(&frame, (year - 2000) / 100.0, 0, kFrameFK5, kFrameFK5);
    PrecessPosition(&frame, ra, dec, 0, 0, 0);
  }
  return 1;
}

// Counts one line toward the step: 1 when the step is complete.
int StepDone(ElementImport* import) {
  if (++import->linesInStep <= import->linesPerStep) return 0;
  import->linesInStep = 0;
  return 1;
}

// Opens the text file, estimates its lines and fills the context around `store`. 1/0.
int BeginImport(ElementImport* import, const char* textPath, int32_t steps, FILE* (*open)(int32_t*)) {
  if (!import || !textPath) return 0;
  *import = ElementImport{};
  FILE* text = fopen(textPath, "r");
  if (!text) return 0;
  int32_t count = 0;
  FILE* store = open(&count);
  if (!store) {
    fclose(text);
    return 0;
  }
  // The estimate takes every line to be as long as the first one.
  long start = ftell(text);
  char first[kPaddedLine + 1];
  long estimate = 0;
  if (start >= 0 && fgets(first, kMaxLine + 1, text)) {
    size_t length = strcspn(first, "\r\n");
    if (fseek(text, 0, SEEK_END) == 0) {
      long end = ftell(text);
      // The + 2 allows for a two-character line end. Example: a first line of 100 characters in a
      // 51,000-byte file estimates 500 lines, which is 50 per step over 10 steps.
      if (end > start) estimate = (end - start) / (long)(length + 2);
    }
  }
  // Rewound so that the first line is also imported.
  fseek(text, 0, SEEK_SET);
  import->text = text;
  import->store = store;
  import->countAtOpen = import->count = count;
  import->linesPerStep = (int32_t)(estimate / (steps > 0 ? steps : 1));
  return 1;
}

void CloseImport(ElementImport* import) {
  if (!import) return;
  if (import->text) fclose(import->text);
  // Both pointers are nulled, so a second call closes nothing twice.
  if (import->store) fclose(import->store);
  import->text = import->store = nullptr;
}

// Stores a minor-planet set and counts it. 1 go on, -1 a store failure.
int StoreMinorPlanetSet(ElementImport* import, UserMinorPlanetRecord* record, int32_t* added, int32_t* replaced,
                        int32_t* skipped) {
  // The store raises import->count itself on an append; `appended` tells FinishMinorPlanets
  // whether pids are needed.
  switch (StoreUserMinorPlanet(import->store, record, &import->count)) {
    case 0: return -1;
    case kUserMinorPlanetAppended:
      ++*added;
      ++import->appended;
      return 1;
    case kUserMinorPlanetRewritten: ++*replaced; return 1;
    default:  // unchanged, or a number the store cannot hold
      ++*skipped;
      return 1;
  }
}

// The end of a minor-planet file: new sets get their pids. 0, or -1 when that fails.
int FinishMinorPlanets(ElementImport* import) {
  // Without new sets there is nothing to number.
  if (import->appended == 0) return 0;
  int32_t highest = 0;
  return AssignUserMinorPlanetPids(import->store, import->count, &highest) ? 0 : -1;
}

// The epoch fields of a minor-planet line; the fraction of the day is not used. 1/0.
int MinorPlanetEpoch(const char* year, int yearWidth, const char* month, const char* day, int dayWidth, double* epoch) {
  // The day reads as a real and is cut to a whole day at 0 h: 15.73 gives day 15.
  int32_t y = ParseFixedInt(year, yearWidth), m = ParseFixedInt(month, 2);
  double d = ParseFixedReal(day, dayWidth);
  if (!Reads(y) || !Reads(m) || !Reads(d) || !DateFits(y, m)) return 0;
  *epoch = EpochCenturies(y, m, (int32_t)d, 0);
  return 1;
}

bool AnglesFit(double a, double b, double c, double d) {
  // Each angle must lie within ±360 degrees; comets pass 0 as the fourth.
  return std::fabs(a) <= 360 && std::fabs(b) <= 360 && std::fabs(c) <= 360 && std::fabs(d) <= 360;
}

// An optional field that does not read counts as 0.
double OrZero(double v) { return Reads(v) ? v : 0; }

// Counts the result of storing a star or deep-sky object (1 appended, 2 replaced, else skipped).
void CountStored(ElementImport* import, int stored, int32_t* added, int32_t* replaced, int32_t* skipped) {
  // StoreUserStar and StoreUserDeepSky get no count, so the appended record is counted here.
  if (stored == 1) {
    ++*added;
    ++import->count;
    ++import->appended;
  } else if (stored == 2) {
    ++*replaced;
  } else {
    ++*skipped;
  }
}
}  // namespace

int BeginUserStarImport(ElementImport* import, const char* textPath, int32_t steps) {
  return BeginImport(import, textPath, steps, OpenUserStars);
}
int BeginUserDeepSkyImport(ElementImport* import, const char* textPath, int32_t steps) {
  return BeginImport(import, textPath, steps, OpenUserDeepSky);
}
int BeginMinorPlanetImport(ElementImport* import, const char* textPath, int32_t numberedOnly, int32_t steps) {
  // numberedOnly is set after BeginImport because BeginImport clears the whole context.
  if (!BeginImport(import, textPath, steps, OpenUserMinorPlanets)) return 0;
  import->numberedOnly = numberedOnly;
  return 1;
}
int BeginCometImport(ElementImport* import, const char* textPath, int32_t steps) {
  return BeginImport(import, textPath, steps, OpenUserComets);
}

int ImportUserStarLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped) {
  char line[kPaddedLine + 1];
  // Each call imports until a step is complete (1) or the file ends (0); the caller calls again
  // after a 1.
  while (ReadPaddedLine(import->text, line, kMaxLine)) {
    --import->linesLeft;
    // Lines that are not stars pass without counting toward the step, unlike in the minor-planet
    // files.
    if (strncmp(line, "S ", 2) != 0) continue;
    char name[33], magnitudeText[40];
    TextField(name, line + 2, 32);
    const char* p = line + 35;
    // The magnitude stays unread when the name is blank or any token fails, and the line then
    // counts as skipped.
    double ra = 0, dec = 0, magnitude = kNoAngleValue;
    if (name[0] && ReadJ2000Place(&p, &ra, &dec) && NextToken(&p, magnitudeText, sizeof magnitudeText))
      magnitude = ParseSexagesimal(magnitudeText);
    UserStarRecord record{};
    int stored = 0;
    if (magnitude != kNoAngleValue) {
      PackUserStar(&record, name, ra, dec, magnitude);
      stored = StoreUserStar(import->store, &record, 1);
    }
    CountStored(import, stored, added, replaced, skipped);
    if (StepDone(import)) return 1;
  }
  return 0;
}

int ImportUserDeepSkyLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped) {
  static const struct {
    const char* code;
    uint8_t objectClass;
  } kCodes[] = {{"G ", 6}, {"GG ", 16}, {"Q ", 7}, {"PN ", 8}, {"NE ", 9}, {"DN ", 17}, {"OC ", 10}, {"GC ", 11}};
  char line[kPaddedLine + 1];
  while (ReadPaddedLine(import->text, line, kMaxLine)) {
    --import->linesLeft;
    int objectClass = -1;
    for (const auto& code : kCodes)
      if (MatchPrefixNoCase(code.code, line)) {
        objectClass = code.objectClass;
        break;
      }
    if (objectClass < 0) continue;
    char name[33];
    TextField(name, line + 3, 32);
    const char* p = line + 35;
    double ra = 0, dec = 0, values[4] = {0, 0, 0, 0};
    int stored = 0;
    if (name[0] && ReadJ2000Place(&p, &ra, &dec) &&
        sscanf(p, "%lf %lf %lf %lf", &values[0], &values[1], &values[2], &values[3]) >= 1) {
      UserDeepSkyRecord record{};
      PackUserDeepSky(&record, (uint8_t)objectClass, name, ra, dec, values[0], values[1], values[2], values[3]);
      stored = StoreUserDeepSky(import->store, &record);
    }
    CountStored(import, stored, added, replaced, skipped);
    if (StepDone(import)) return 1;
  }
  return 0;
}

namespace {
// What a minor-planet line gives: nothing to count as skipped (passed over), a skipped line, or
// a set to store.
enum class LineOutcome { kPassOver, kSkip, kStore };

// The program's own format, p = the text after "MP ".
LineOutcome ParseOwnMinorPlanetLine(const char* line, int numberedOnly, UserMinorPlanetRecord* record) {
  if (strncmp(line, "MP ", 3) != 0) return LineOutcome::kPassOver;
  const char* p = line + 3;
  int32_t number = 0;
  char name[33];
  bool usable = true;
  // The number runs to ')' or a blank, at most 9 characters: "(433) Eros" gives j = 4, number 433
  // and the name from p + 6.
  if (p[0] == '(') {
    int j = 1;
    while (j <= 9 && p[j] != ')' && p[j] != ' ') ++j;
    number = ParseFixedInt(p + 1, j - 1);
    usable = Reads(number) && number > 0;
    TextField(name, p + j + 2, 32);
  } else if (numberedOnly) {
    return LineOutcome::kPassOver;
  } else {
    TextField(name, p, 32);
  }
  double epoch = 0;
  // These columns count from p, after "MP ".
  double m = ParseFixedReal(p + 54, 7), a = ParseFixedReal(p + 62, 10), e = ParseFixedReal(p + 73, 8);
  double w = ParseFixedReal(p + 82, 7), node = ParseFixedReal(p + 90, 7), i = ParseFixedReal(p + 98, 7);
  // A usable set needs every element, a non-zero semi-major axis, e from 0 to 2 and angles within
  // ±360.
  usable = usable && MinorPlanetEpoch(p + 41, 4, p + 46, p + 49, 4, &epoch) && Reads(m) && Reads(a) && Reads(e) &&
           Reads(w) && Reads(node) && Reads(i) && a != 0 && e >= 0 && e <= 2 && AnglesFit(m, w, node, i);
  if (!usable) return LineOutcome::kSkip;
  char reference[11];
  TextField(reference, p + 119, 10);
  return PackUserMinorPlanet(record, number, name, 0, epoch, m, 0, a, 0, e, w, node, i,
                             OrZero(ParseFixedReal(p + 106, 5)), OrZero(ParseFixedReal(p + 112, 6)), reference)
             ? LineOutcome::kStore
             : LineOutcome::kSkip;
}

// A line of the ASTORB file.
LineOutcome ParseAstorbLine(const char* line, int numberedOnly, UserMinorPlanetRecord* record) {
  // An unreadable or negative number in the first six columns makes the set unnumbered (0).
  int32_t number = ParseFixedInt(line, 6);
  if (!Reads(number) || number < 0) number = 0;
  if (number == 0 && numberedOnly) return LineOutcome::kPassOver;
  char name[19];
  TextField(name, line + 7, 18);
  double epoch = 0;
  double m = ParseFixedReal(line + 115, 10), w = ParseFixedReal(line + 126, 10);
  double node = ParseFixedReal(line + 137, 10), i = ParseFixedReal(line + 148, 9);
  double e = ParseFixedReal(line + 158, 10), a = ParseFixedReal(line + 169, 12);
  // The epoch is read as yyyymmdd from column 106, with a two-digit day.
  bool usable = MinorPlanetEpoch(line + 106, 4, line + 110, line + 112, 2, &epoch) && Reads(m) && Reads(w) &&
                Reads(node) && Reads(i) && Reads(e) && Reads(a) && a != 0 && e >= 0 && e <= 2 &&
                AnglesFit(m, w, node, i);
  if (!usable) return LineOutcome::kSkip;
  return PackUserMinorPlanet(record, number, name, 0, epoch, m, 0, a, 0, e, w, node, i,
                             OrZero(ParseFixedReal(line + 42, 5)), OrZero(ParseFixedReal(line + 49, 4)), "Vezava")
             ? LineOutcome::kStore
             : LineOutcome::kSkip;
}

// One step of a minor-planet file: every line read counts toward the step.
int ImportMinorPlanetStep(ElementImport* import, int maxLength,
                          LineOutcome (*parse)(const char*, int, UserMinorPlanetRecord*), int32_t* added,
                          int32_t* replaced, int32_t* skipped) {
  char line[kPaddedLine + 1];
  while (ReadPaddedLine(import->text, line, maxLength)) {
    --import->linesLeft;
    UserMinorPlanetRecord record{};
    LineOutcome outcome = parse(line, import->numberedOnly, &record);
    // Passed-over lines still count toward the step here, as every line read does.
    if (outcome == LineOutcome::kSkip) ++*skipped;
    // A store failure ends the import at once with -1.
    if (outcome == LineOutcome::kStore && StoreMinorPlanetSet(import, &record, added, replaced, skipped) < 0) return -1;
    if (StepDone(import)) return 1;
  }
  // At the end of the file the appended sets get their pids, and the result is 0 or -1.
  return FinishMinorPlanets(import);
}
}  // namespace

int ImportMinorPlanetLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped) {
  return ImportMinorPlanetStep(import, 255, ParseOwnMinorPlanetLine, added, replaced, skipped);
}

int ImportAstorbLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped) {
  return ImportMinorPlanetStep(import, kMaxLine, ParseAstorbLine, added, replaced, skipped);
}

int ImportCometLines(ElementImport* import, int32_t* added, int32_t* replaced, int32_t* skipped) {
  char line[kPaddedLine + 1];
  while (ReadPaddedLine(import->text, line, kMaxLine)) {
    --import->linesLeft;
    if (strncmp(line, "C ", 2) != 0) continue;
    const char* p = line + 2;
    char letter = 'P', name[29], designation[17] = "";
    int32_t number = 0;
    // A designated comet: n counts the non-blank characters from p + 7 (up to 9); the designation
    // takes p + 2 for n + 5 characters and the name starts after the next blank.
    if (p[0] == 'P' || p[0] == 'C' || p[0] == 'D') {
      letter = p[0];
      int n = 0;
      while (n < 9 && p[7 + n] != ' ') ++n;
      TextField(designation, p + 2, n + 5);
      TextField(name, p + 7 + n + 1, 28);
    } else {
      // A numbered comet: up to 9 leading digits, with the name two columns after them.
      int digits = 0;
      while (digits < 9 && isdigit((unsigned char)p[digits])) ++digits;
      number = digits ? ParseFixedInt(p, digits) : kNoIntValue;  // kept as the 16-bit cut
      if (number < 0) number = 0;
      TextField(name, p + digits + 2, 28);
    }
    int32_t ey = ParseFixedInt(p + 41, 4), em = ParseFixedInt(p + 46, 2), ed = ParseFixedInt(p + 49, 2);
    int32_t py = ParseFixedInt(p + 52, 4), pm = ParseFixedInt(p + 57, 2);
    double pd = ParseFixedReal(p + 60, 6);
    double q = ParseFixedReal(p + 67, 10), e = ParseFixedReal(p + 78, 10);
    double w = ParseFixedReal(p + 89, 7), node = ParseFixedReal(p + 97, 7), i = ParseFixedReal(p + 105, 7);
    // q and e are tested as the floats that get stored, so a value that rounds to 0 is refused; e
    // must also be at most 2.
    bool usable = Reads(ey) && Reads(em) && Reads(ed) && DateFits(ey, em) && Reads(py) && Reads(pm) && Reads(pd) &&
                  DateFits(py, pm) && Reads(q) && Reads(e) && Reads(w) && Reads(node) && Reads(i) && (float)q != 0 &&
                  (float)e != 0 && e <= 2 && AnglesFit(w, node, i, 0);
    UserCometRecord record{};
    if (usable) {
      double coma = ParseFixedReal(p + 125, 8);
      // In millionths of an AU, rounded, at most 32767; none given means 0.002 AU. The
      // quarter keeps the packing's truncation from landing one below.
      double units = !Reads(coma) || coma == 0 ? 2000 : std::fmin(std::round(coma * 1e6), 32767);
      char reference[33];
      TextField(reference, p + 134, 32);
      double epoch = EpochCenturies(ey, em, ed, 0);
      // The perihelion keeps its day fraction as UT hours: day 12.75 gives day 12 at 18 h.
      double perihelion = EpochCenturies(py, pm, (int32_t)pd, FractionalPart(pd) * 24);
      usable = PackUserComet(&record, number, letter, name, designation, perihelion, epoch, 0, 0, 0, (float)q, (float)e,
                             (float)w, (float)node, (float)i, OrZero(ParseFixedReal(p + 113, 5)),
                             OrZero(ParseFixedReal(p + 119, 5)), (units + 0.25) / 1e6, reference) != 0;
    }
    if (!usable) {
      ++*skipped;
    } else {
      int stored = StoreUserComet(import->store, &record, 1);
      // A store failure ends the import with -1; a result that is neither inserted nor rewritten
      // counts nowhere.
      if (stored == 0) return -1;
      if (stored == kUserCometInserted) {
        ++*added;
        // StoreUserComet gets no count, so the inserted comet is counted here.
        ++import->count;
      } else if (stored == kUserCometRewritten) {
        ++*replaced;
      }
    }
    if (StepDone(import)) return 1;
  }
  return 0;
}

int EndUserStarImport(ElementImport* import) {
  // The store's stream is closed before its indexes are deleted.
  CloseImport(import);
  DeleteUserStarIndexes();
  return 1;
}

int EndUserDeepSkyImport(ElementImport* import) {
  CloseImport(import);
  DeleteUserDeepSkyIndexes();
  return 1;
}

void EndMinorPlanetImport(ElementImport* import) { CloseImport(import); }
void EndCometImport(ElementImport* import) { CloseImport(import); }
