// comets.cpp: the reference comet catalogue: names, look-ups, positions and the scan.
#include "catalog/comets.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "astro/numeric.h"
#include "astro/physical_ephemeris.h"
#include "astro/planet_positions.h"
#include "astro/string_helpers.h"
#include "catalog/minor_planets.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"

namespace {
// Reads the comet element catalogue as an array of fixed-size CometRecord entries, where
// consecutive records sharing a nonzero number are element sets of one comet at different epochs.
// Look-ups scan the file in order, by designation or number, or go through a separate names file
// that points back to catalogue indexes. ComputeCometPosition picks the set whose epoch is nearest
// the requested time, builds its orbit and derives place, magnitude, coma and tail.
// CreateCometScan opens a file and keeps one record read ahead; NextCometMatch groups sets the
// same way, applies the filter flags and returns each match, or kScanProgress at intervals, until
// FreeCometScan closes and frees it.
const double kPi = 3.141592653589793;
const double kRadToDeg = 180.0 / kPi;
const long kRecord = (long)sizeof(CometRecord);

// An index of -1 reads at the current position without seeking, which is how the sequential loops
// below walk the file; a null file or an index below -1 gives 0.
int ReadRecordAt(FILE* f, int i, void* record, size_t size) {
  if (!f || i < -1) return 0;
  if (i >= 0 && std::fseek(f, (long)i * (long)size, SEEK_SET) != 0) return 0;
  return std::fread(record, size, 1, f) == 1 ? 1 : 0;
}

// The index of the record after the one just read: after reading record 4, ftell is 5 x size,
// giving 5, so a successful read of record 0 still returns a nonzero result.
int NextIndex(FILE* f, size_t size) { return (int)(std::ftell(f) / (long)size); }

void FormatRecordName(const CometRecord& c, char* out) {
  char name[30], designation[18];
  CopyFixedField(name, c.name, 29);
  CopyFixedField(designation, c.designation, 17);
  FormatCometName(c.number, c.orbitLetter, name, designation, out);
}

// The orbit of one element set; a set without magnitude parameters gets the default law.
int BuildCometOrbit(const CometRecord& c, OrbitalElements* orbit) {
  double g = c.magnitude1, n = c.magnitude2;
  if (g == 0 && n == 0) {
    g = kDefaultCometG;
    n = kDefaultCometN;
  }
  // Angles stored in radians are passed in degrees; when the elements are refused the caller gets
  // 0 and skips this set.
  if (!InitOrbitalElements(orbit, c.perihelionTime, 0, 0, 0, c.perihelionDistance, c.eccentricity,
                           c.perihelionArgument * kRadToDeg, c.node * kRadToDeg, c.inclination * kRadToDeg, 0, g, n,
                           kMagnitudeLawComet))
    return 0;
  ComputeOrbitFrame(orbit);
  return 1;
}

}  // namespace

FILE* OpenCometCatalog() {
  if (!GetSolarSystemFolders()->set) return nullptr;
  char path[kSolarSystemPathSize];
  return PlatformFileOpen(MinorPlanetFilePath(path, kCometsFile), "rb");
}

// The display text always carries the stored designation and name; the designation output is left
// empty when the stored one is shorter than two characters or starts with a space. Returns the
// next index, or 0 when no record could be read.
int ReadCometRecord(FILE* f, int i, char* designation, char* display) {
  CometRecord c;
  if (!ReadRecordAt(f, i, &c, sizeof c)) return 0;
  char name[30], stored[18];
  CopyFixedField(name, c.name, 29);
  CopyFixedField(stored, c.designation, 17);
  if (display) {
    if (c.number)
      std::snprintf(display, kCometDisplaySize, "%d%c/%s (%s)", c.number, c.orbitLetter, stored, name);
    else
      std::snprintf(display, kCometDisplaySize, "%c/%s (%s)", c.orbitLetter, stored, name);
  }
  if (designation) {
    if (std::strlen(stored) < 2 || stored[0] == ' ')
      designation[0] = 0;
    else
      std::snprintf(designation, kCometDesignationSize, "%c/%s", c.orbitLetter, stored);
  }
  return NextIndex(f, sizeof c);
}

int ReadCometNumber(FILE* f, int i, int32_t* number, char* display) {
  CometRecord c;
  if (!ReadRecordAt(f, i, &c, sizeof c)) return 0;
  if (number) *number = c.number;
  if (display) {
    char name[30];
    CopyFixedField(name, c.name, 29);
    FormatCometName(c.number, c.orbitLetter, name, "", display);
  }
  return NextIndex(f, sizeof c);
}

void FormatCometName(uint16_t number, char letter, const char* name, const char* designation, char* out) {
  if (!out) return;
  if (!name) name = "";
  if (!designation) designation = "";
  // A number of 0 or one with its top bit set prints as letter, designation and name; otherwise
  // number, letter and name, so 1, 'P' and "Halley" give "1P/Halley".
  if (number == 0 || (number & 0x8000))
    std::snprintf(out, kCometDisplaySize, "%c/%s (%s)", letter, designation, name);
  else
    std::snprintf(out, kCometDisplaySize, "%d%c/%s", number, letter, name);
}

int FindCometByDesignation(const char* text) {
  if (!text) return -1;
  FILE* f = OpenCometCatalog();
  if (!f) return -1;
  int found = -1;
  char designation[kCometDesignationSize];
  // Reading starts at the file's beginning, so i is the record index; the loop stops at the first
  // prefix match or at the end of the file.
  for (int i = 0; found < 0 && ReadCometRecord(f, -1, designation, nullptr); ++i)
    if (MatchPrefixNoCase(text, designation)) found = i;
  std::fclose(f);
  return found;
}

int FindCometByNumber(int number) {
  FILE* f = OpenCometCatalog();
  if (!f) return -1;
  int found = -1;
  int32_t n;
  // The search ends at the first record whose number is 0, so only records before it are compared.
  for (int i = 0; ReadCometNumber(f, -1, &n, nullptr) && n != 0; ++i)
    if (n == number) {
      found = i;
      break;
    }
  std::fclose(f);
  return found;
}

FILE* OpenCometNames() {
  if (!GetSolarSystemFolders()->set) return nullptr;
  char path[kSolarSystemPathSize];
  return PlatformFileOpen(MinorPlanetFilePath(path, kCometNamesFile), "rb");
}

int ReadCometName(FILE* f, int i, char* name, char* display, int32_t* comet) {
  // For sequential reads (-1), reading stops once the position has passed kCometNameRecords
  // records, even if the file holds more.
  if (!f || i >= kCometNameRecords) return 0;
  if (i == -1 && std::ftell(f) / (long)sizeof(CometNameRecord) >= kCometNameRecords) return 0;
  CometNameRecord c;
  if (!ReadRecordAt(f, i, &c, sizeof c)) return 0;
  char n[30], designation[18];
  CopyFixedField(n, c.name, 29);
  CopyFixedField(designation, c.designation, 17);
  // All 30 bytes are copied, so the caller's name buffer must hold at least 30.
  if (name) std::memcpy(name, n, sizeof n);
  if (comet) *comet = c.comet;
  if (display) FormatCometName(c.number, c.orbitLetter, n, designation, display);
  return NextIndex(f, sizeof c);
}

int FindCometByName(const char* text) {
  if (!text) return -1;
  FILE* f = OpenCometNames();
  if (!f) return -1;
  int found = -1;
  CometNameRecord c;
  for (int i = 0; found < 0 && i < kCometNameRecords && std::fread(&c, sizeof c, 1, f) == 1; ++i) {
    char name[30], designation[18], candidate[50];
    CopyFixedField(name, c.name, 29);
    CopyFixedField(designation, c.designation, 17);
    // Numbered comets are matched on the name alone, unnumbered ones on name plus designation; the
    // result is the catalogue index stored in the record, not the names-file index.
    if (c.number)
      std::snprintf(candidate, sizeof candidate, "%s", name);
    else
      std::snprintf(candidate, sizeof candidate, "%s %s", name, designation);
    if (MatchPrefixNoCase(text, candidate)) found = c.comet;
  }
  std::fclose(f);
  return found;
}

int ComputeCometPosition(const AstroTime* time, int comet, char* display, double* ra, double* dec, double* r,
                         double* delta, double* elongation, double* magnitude, double* coma, double* tailLength,
                         double* tailAngle, double* epoch, OrbitalElements* work) {
  if (!time || comet < 0) return 0;
  FILE* f = OpenCometCatalog();
  if (!f) return 0;
  CometRecord best, last;
  if (!ReadRecordAt(f, comet, &best, sizeof best)) {
    std::fclose(f);
    return 0;
  }
  const double t = time->centuriesTT;
  last = best;
  // Reads forward from the given record while the numbers stay equal and nonzero, keeping the set
  // whose epoch is nearest t; with sets at 0.1 and 0.25 and t = 0.2, the 0.25 set wins. An
  // unnumbered comet uses its own record only.
  while (last.number != 0 && last.number == best.number && ReadRecordAt(f, -1, &last, sizeof last))
    if (last.number == best.number && std::fabs(last.epoch - t) < std::fabs(best.epoch - t)) best = last;
  std::fclose(f);
  OrbitalElements local;
  // A caller-supplied work structure receives the orbit built for the chosen set.
  OrbitalElements* orbit = work ? work : &local;
  if (!BuildCometOrbit(best, orbit)) return 0;
  double a = 0.0, d = 0.0;
  // The stored coma value is scaled by 0.000001 before being passed as the diameter.
  ComputeCometPlace(time, orbit, best.coma * 0.000001, &a, &d, r, delta, elongation, magnitude, coma, tailLength,
                    tailAngle);
  // Elements that pass the orbit's checks can still be damaged enough to give no place.
  if (!IsSkyPlace(a, d)) return 0;
  if (ra) *ra = a;
  if (dec) *dec = d;
  if (epoch) *epoch = best.epoch;
  if (display) FormatRecordName(best, display);
  return 1;
}

void ComputeCometPlace(const AstroTime* time, const OrbitalElements* orbit, double diameter, double* ra, double* dec,
                       double* r, double* delta, double* elongation, double* magnitude, double* coma,
                       double* tailLength, double* tailAngle) {
  double a, d, rr, dd, phase, elong, mag;
  ComputeOrbitPosition(time, orbit, &a, &d, &rr, &dd, &phase, &elong, &mag);
  double size = SizeOverDistance(dd, diameter);
  EclipticPosition earth;
  ComputeEarthHeliocentric(&earth, time);
  double length = 0, angle = 0;
  ComputeCometTail(time, earth, rr, phase, size, a, d, &length, &angle);
  if (ra) *ra = a;
  if (dec) *dec = d;
  if (r) *r = rr;
  if (delta) *delta = dd;
  if (elongation) *elongation = elong;
  if (magnitude) *magnitude = mag;
  if (coma) *coma = size;
  if (tailLength) *tailLength = length;
  if (tailAngle) *tailAngle = angle;
}

UserCometScan* CreateCometScan(const ObserverSite* site, const AstroTime* time, const char* elementFile,
                               double centreRa, double centreDec, double radius, double qLow, double qHigh,
                               double maxDistance, double magnitudeLow, double magnitudeHigh, double minElongation,
                               double epochWindow, int constellation, uint16_t flags, const int32_t* abort) {
  if (!time) return nullptr;
  UserCometScan* s = (UserCometScan*)std::calloc(1, sizeof(UserCometScan));
  if (!s) return nullptr;
  if (elementFile) {
    s->file = PlatformFileOpen(elementFile, "rb");
    // A user element file is read from byte 4 onward; the catalogue is read from its start. Either
    // way the first record goes into readAhead, and a file without one full record fails.
    if (s->file && std::fseek(s->file, 4, SEEK_SET) != 0) {
      std::fclose(s->file);
      s->file = nullptr;
    }
  } else {
    s->file = OpenCometCatalog();
  }
  if (!s->file || std::fread(s->readAhead, sizeof s->readAhead, 1, s->file) != 1) {
    FreeCometScan(s);
    return nullptr;
  }
  s->time = *time;
  s->site = site;
  s->abort = abort;
  s->centreRa = centreRa;
  s->centreDec = centreDec;
  s->radius = radius;
  s->qLow = qLow;
  s->qHigh = qHigh;
  s->maxDistance = maxDistance;
  s->magnitudeLow = magnitudeLow;
  s->magnitudeHigh = magnitudeHigh;
  s->minElongation = minElongation;
  s->epochWindow = epochWindow;
  // The low byte of flags becomes flags1 (magnitude and radius filters), the high byte flags2 (the
  // comet-specific filters).
  s->flags1 = (uint8_t)(flags & 0xff);
  s->flags2 = (uint8_t)(flags >> 8);
  // A progress return is made each time the position passes another kCometProgressStep records.
  s->progressStep = kCometProgressStep;
  s->nextProgress = kCometProgressStep;
  if (!PrepareScanRegion(site, time, s->flags2 & kCometScanConstellation, constellation, &s->outline, &s->frame)) {
    FreeCometScan(s);
    return nullptr;
  }
  return s;
}

int NextCometMatch(UserCometScan* s, char* display, double* ra, double* dec, double* delta, double* magnitude,
                   OrbitalElements* work) {
  if (!s || !s->file) return 0;
  OrbitalElements local;
  OrbitalElements* orbit = work ? work : &local;
  const double t = s->time.centuriesTT;
  for (;;) {
    // The read-ahead record is spent once a read has hit the end of the file.
    if (std::feof(s->file) || std::ferror(s->file) || (s->abort && *s->abort)) return 0;
    // Since readAhead has already been read, this is the 1-based position of the read-ahead record
    // (ftell over the record size, the 4-byte header giving no extra whole record).
    s->current = (int32_t)(std::ftell(s->file) / kRecord);
    if (s->current > s->nextProgress) {
      s->nextProgress += s->progressStep;
      return kScanProgress;
    }
    CometRecord best, next;
    std::memcpy(&best, s->readAhead, sizeof best);
    // An unnumbered best ends its group at once; otherwise records are read while the number
    // matches, keeping the nearest epoch and its 1-based position. The first record of another
    // comet becomes the new read-ahead. At the end of the file the last group is still judged
    // here, and the next call returns 0 through the feof test.
    while (std::fread(&next, sizeof next, 1, s->file) == 1) {
      if (best.number == 0 || next.number != best.number) {
        std::memcpy(s->readAhead, &next, sizeof next);
        break;
      }
      if (std::fabs(next.epoch - t) < std::fabs(best.epoch - t)) {
        best = next;
        s->current = (int32_t)(std::ftell(s->file) / kRecord);
      }
    }
    // The chosen set is kept in the scan even when a filter below rejects it.
    std::memcpy(s->best, &best, sizeof best);
    if ((s->flags2 & kCometScanExcludeDefunct) && best.orbitLetter == 'D') continue;
    // The epoch window applies to every comet, or with the non-periodic flag only to comets not
    // lettered 'P'; the negated comparison also rejects a NaN epoch distance.
    if (((s->flags2 & kCometScanEpochWindow) ||
         ((s->flags2 & kCometScanEpochWindowNonPeriodic) && best.orbitLetter != 'P')) &&
        !(std::fabs(best.epoch - t) <= s->epochWindow))
      continue;
    if ((s->flags2 & kCometScanQRange) && !(s->qLow <= best.perihelionDistance && best.perihelionDistance < s->qHigh))
      continue;
    if (!BuildCometOrbit(best, orbit)) continue;
    double a, d, r, dd, phase, elong, mag;
    ComputeOrbitPosition(&s->time, orbit, &a, &d, &r, &dd, &phase, &elong, &mag);
    if (!IsSkyPlace(a, d)) continue;
    if ((s->flags1 & kScanMagnitude) && !(s->magnitudeLow <= mag && mag <= s->magnitudeHigh)) continue;
    if ((s->flags2 & kCometScanMinElongation) && !(elong >= s->minElongation)) continue;
    if ((s->flags2 & kCometScanMaxDistance) && !(dd <= s->maxDistance)) continue;
    // a and d are passed by address, and the place reported below is the one this call leaves in
    // them.
    if (!ScanPlacePasses(s->site, &s->time, &s->frame, dd,
                         (s->flags2 & kCometScanConstellation) ? &s->outline : nullptr, s->flags1 & kScanRadius,
                         s->centreRa, s->centreDec, s->radius, &a, &d))
      continue;
    if (display) FormatRecordName(best, display);
    if (ra) *ra = a;
    if (dec) *dec = d;
    if (delta) *delta = dd;
    if (magnitude) *magnitude = mag;
    // The 1-based position is always positive, so a match is never confused with the 0 that ends
    // the scan.
    return s->current;
  }
}

void FreeCometScan(UserCometScan* s) {
  if (!s) return;
  if (s->file) std::fclose(s->file);
  std::free(s);
}
