// minor_planets.cpp: reference minor-planet files, epoch element files, positions and the scan.
#include "catalog/minor_planets.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "astro/numeric.h"
#include "astro/planet_positions.h"
#include "astro/string_helpers.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"

namespace {
// Indexed by the file-index constants 0..5. MinorPlanetFilePath rejects any i above
// kEpochLimitsFile, so reads stay inside the array.
const char* const kStems[] = {"mp_data", "mp_names", "mp_alpha", "comets", "cnames", "limits"};

FILE* OpenByIndex(int i) {
  if (!GetSolarSystemFolders()->set) return nullptr;
  char path[kSolarSystemPathSize];
  MinorPlanetFilePath(path, i);
  return PlatformFileOpen(path, "rb");
}

// A negative offset reads at the current position; this is how the -1 "next record" forms work. A
// null f returns 0, so callers may pass an open result unchecked, as ReadLimits does.
int ReadAt(FILE* f, long offset, void* buffer, size_t size) {
  if (!f || !buffer) return 0;
  if (offset >= 0 && std::fseek(f, offset, SEEK_SET) != 0) return 0;
  return std::fread(buffer, size, 1, f) == 1 ? 1 : 0;
}

// Reads the first and last epoch-file numbers from the start of limits.bin. On failure, limits is
// left untouched.
int ReadLimits(int32_t limits[2]) {
  FILE* f = OpenByIndex(kEpochLimitsFile);
  int32_t values[2];
  int ok = ReadAt(f, 0, values, sizeof values);
  if (f) std::fclose(f);
  if (!ok) return 0;
  limits[0] = values[0];
  limits[1] = values[1];
  return 1;
}

// The orbit of one element record with H and G from the planet's data record.
int BuildMinorPlanetOrbit(const MinorPlanetElementRecord& el, const MinorPlanetDataRecord& data,
                          OrbitalElements* orbit) {
  // Perihelion time, a, e, ω, Ω and i come from the element record, H and G from the data record.
  // The orbit frame is computed only after a successful init.
  if (!InitOrbitalElements(orbit, el.perihelionTime, 0, 0, el.semiMajorAxis, 0, el.eccentricity, el.perihelionArgument,
                           el.node, el.inclination, 0, data.absoluteMagnitude, data.slope, kMagnitudeLawMinorPlanet))
    return 0;
  ComputeOrbitFrame(orbit);
  return 1;
}

// Rewinds, then tries at most 29 letter entries. A blank letter takes the first entry. Callers
// upper-case the letter they seek, and each entry's letter is upper-cased here.
int ReadLetterEntry(FILE* f, char letter, MinorPlanetAlphaLetter* found) {
  if (std::fseek(f, 0, SEEK_SET) != 0) return 0;
  for (int i = 0; i < kAlphaLetterCount; ++i) {
    MinorPlanetAlphaLetter entry;
    if (std::fread(&entry, sizeof entry, 1, f) != 1) return 0;
    if (letter == ' ' || std::toupper((unsigned char)entry.letter) == letter) {
      *found = entry;
      return 1;
    }
  }
  return 0;
}
}  // namespace

char* MinorPlanetFilePath(char* buffer, int i) {
  if (!buffer) return buffer;
  if (i < 0 || i > kEpochLimitsFile) {
    buffer[0] = 0;
    return buffer;
  }
  // snprintf cuts the path at kSolarSystemPathSize bytes.
  std::snprintf(buffer, kSolarSystemPathSize, "%s%s.bin", GetSolarSystemFolders()->minorPlanet, kStems[i]);
  return buffer;
}

FILE* OpenMinorPlanetData() { return OpenByIndex(kMinorPlanetDataFile); }

int ReadMinorPlanetData(FILE* f, int n, void* record) {
  if (n < 1) return 0;
  // Offsets are computed in long; for example, n = 3 is read at byte 56.
  return ReadAt(f, (long)(n - 1) * (long)sizeof(MinorPlanetDataRecord), record, sizeof(MinorPlanetDataRecord));
}

FILE* OpenMinorPlanetNames() { return OpenByIndex(kMinorPlanetNamesFile); }

int ReadMinorPlanetName(FILE* f, int n, char* out) {
  if (!out || (n < 1 && n != -1)) return 0;
  char raw[17];
  // Names are 17-byte records; for example, n = 2 is read at byte 17. CopyFixedField writes a
  // terminated copy into out.
  if (!ReadAt(f, n == -1 ? -1 : (long)(n - 1) * 17, raw, sizeof raw)) return 0;
  CopyFixedField(out, raw, 17);
  return 1;
}

FILE* OpenMinorPlanetAlphaAt(char letter) {
  FILE* f = OpenByIndex(kMinorPlanetAlphaFile);
  if (!f) return nullptr;
  MinorPlanetAlphaLetter entry;
  // If the letter is missing or the seek fails, the file is closed before null is returned.
  if (!ReadLetterEntry(f, (char)std::toupper((unsigned char)letter), &entry) ||
      std::fseek(f, entry.offset, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

int ReadMinorPlanetAlphaEntry(FILE* f, int i, char* name, int32_t* number) {
  if (!f || i < -1) return 0;
  MinorPlanetAlphaEntry entry;
  // Entry i lies at byte 203 + 19 × i; for example, i = 2 is read at 241. The return value derives
  // from ftell: after that read, (260 − 203) / 19 = 3.
  if (!ReadAt(f, i == -1 ? -1 : kAlphaEntriesStart + (long)i * 19, &entry, sizeof entry)) return 0;
  if (name) CopyFixedField(name, entry.name, 17);
  if (number) *number = entry.number;
  return (int)((std::ftell(f) - kAlphaEntriesStart) / 19);
}

int FindMinorPlanetByName(const char* text) {
  if (!text || !*text) return 0;
  FILE* f = OpenByIndex(kMinorPlanetAlphaFile);
  if (!f) return 0;
  int found = 0;
  MinorPlanetAlphaLetter letter;
  if (ReadLetterEntry(f, (char)std::toupper((unsigned char)text[0]), &letter) &&
      std::fseek(f, letter.offset, SEEK_SET) == 0) {
    // Linear search within the first letter's group; it stops at the first name equal apart from
    // case.
    for (int i = 0; i < letter.count && !found; ++i) {
      MinorPlanetAlphaEntry entry;
      if (std::fread(&entry, sizeof entry, 1, f) != 1) break;
      char name[18];
      CopyFixedField(name, entry.name, 17);
      if (CompareNoCase(name, text) == 0) found = entry.number;
    }
  }
  std::fclose(f);
  return found;
}

// For T = 0, JD 2451545 × 0.025 = 61288.625, which rounds to file 61289. Limits are reread
// whenever either is 0. A NaN k fails the !(k >= low) test and clamps to the first file.
int SelectEpochFile(int32_t limits[2], double t, int32_t* clamped) {
  if (clamped) *clamped = 0;
  if ((limits[0] == 0 || limits[1] == 0) && !ReadLimits(limits)) return 0;
  // One epoch file per 40 days; compared as reals so a wild T cannot overflow the cast.
  double k = std::round(std::trunc(CenturiesToJulianDay(t)) * 0.025);
  if (!(k >= limits[0])) {
    if (clamped) *clamped = 1;
    return limits[0];
  }
  if (k > limits[1]) {
    if (clamped) *clamped = 1;
    return limits[1];
  }
  return (int)k;
}

FILE* OpenEpochFile(int32_t limits[2], double t, int32_t* clamped) {
  const SolarSystemFolders* folders = GetSolarSystemFolders();
  if (!folders->set) return nullptr;
  // Zeroing the limits makes every open reread limits.bin.
  limits[0] = limits[1] = 0;
  long k = SelectEpochFile(limits, t, clamped);
  char path[kSolarSystemPathSize];
  std::snprintf(path, sizeof path, "%selements/%ld.bin", folders->elements, k);
  return PlatformFileOpen(path, "rb");
}

int ReadEpochElements(FILE* f, int n, void* record) {
  if (n < 1) return 0;
  return ReadAt(f, (long)(n - 1) * (long)sizeof(MinorPlanetElementRecord), record, sizeof(MinorPlanetElementRecord));
}

MinorPlanetEphemeris* CreateMinorPlanetEphemeris() {
  // calloc leaves elements null and planet, epochFile and limits 0. The first position call
  // therefore reads the limits and opens a file.
  MinorPlanetEphemeris* e = (MinorPlanetEphemeris*)std::calloc(1, sizeof(MinorPlanetEphemeris));
  if (!e) return nullptr;
  e->data = OpenMinorPlanetData();
  if (!e->data) {
    std::free(e);
    return nullptr;
  }
  return e;
}

void FreeMinorPlanetEphemeris(MinorPlanetEphemeris* e) {
  if (!e) return;
  if (e->data) std::fclose(e->data);
  if (e->elements) std::fclose(e->elements);
  std::free(e);
}

int ComputeMinorPlanetPosition(MinorPlanetEphemeris* e, const AstroTime* time, int n, double* ra, double* dec,
                               double* r, double* delta, double* elongation, double* magnitude) {
  if (!e || !time || n < 1) return 0;
  int32_t clamped = 0;
  // The cached limits select k. A new epoch number, or a missing file, reopens the file and forces
  // the planet to be read again.
  int k = SelectEpochFile(e->limits, time->centuriesTT, &clamped);
  int changed = 0;
  if (k != e->epochFile || !e->elements) {
    if (e->elements) std::fclose(e->elements);
    e->elements = OpenEpochFile(e->limits, time->centuriesTT, &clamped);
    e->epochFile = k;
    e->planet = 0;
    changed = 1;
    // When the open fails, elements stays null and the next call retries.
    if (!e->elements) return 0;
  }
  if (n != e->planet || changed) {
    MinorPlanetElementRecord el;
    MinorPlanetDataRecord data;
    // planet is cleared first, so a failed read never leaves a stale orbit marked as current.
    e->planet = 0;
    if (!ReadEpochElements(e->elements, n, &el) || !ReadMinorPlanetData(e->data, n, &data) ||
        !BuildMinorPlanetOrbit(el, data, &e->orbit))
      return 0;
    e->planet = n;
  }
  ComputeOrbitPosition(time, &e->orbit, ra, dec, r, delta, nullptr, elongation, magnitude);
  return clamped ? -1 : 1;
}

UserMinorPlanetScan* CreateMinorPlanetScan(const ObserverSite* site, const AstroTime* time, const char* elementFile,
                                           double centreRa, double centreDec, double radius, double magnitudeLow,
                                           double magnitudeLimit, double minElongation, double maxDistance,
                                           double value1Low, double value1High, double value2Low, double value2High,
                                           int constellation, uint16_t flags, const int32_t* abort) {
  if (!time) return nullptr;
  UserMinorPlanetScan* s = (UserMinorPlanetScan*)std::calloc(1, sizeof(UserMinorPlanetScan));
  if (!s) return nullptr;
  if (elementFile) {
    s->elements = PlatformFileOpen(elementFile, "rb");
  } else {
    s->data = OpenMinorPlanetData();
    s->elements = OpenEpochFile(s->limits, time->centuriesTT, nullptr);
  }
  // With elementFile given, data stays null, and NextMinorPlanetMatch then returns 0 at once.
  if (!s->elements || (!elementFile && !s->data)) {
    FreeMinorPlanetScan(s);
    return nullptr;
  }
  s->time = *time;
  s->site = site;
  s->abort = abort;
  s->centreRa = centreRa;
  s->centreDec = centreDec;
  s->radius = radius;
  s->magnitudeLow = magnitudeLow;
  s->magnitudeLimit = magnitudeLimit;
  s->minElongation = minElongation;
  s->maxDistance = maxDistance;
  s->value1Low = value1Low;
  s->value1High = value1High;
  s->value2Low = value2Low;
  s->value2High = value2High;
  // For example, flags 0x4402 gives flags1 0x02 (magnitude) and flags2 0x44 (constellation and
  // maximum distance).
  s->flags1 = (uint8_t)(flags & 0xff);
  s->flags2 = (uint8_t)(flags >> 8);
  s->progressStep = kMinorPlanetProgressStep;
  s->nextProgress = kMinorPlanetProgressStep;
  // On failure the scan is freed together with any files it opened.
  if (!PrepareScanRegion(site, time, s->flags2 & kScanConstellation, constellation, &s->outline, &s->frame)) {
    FreeMinorPlanetScan(s);
    return nullptr;
  }
  return s;
}

int NextMinorPlanetMatch(UserMinorPlanetScan* s, double* ra, double* dec, double* delta, double* magnitude,
                         OrbitalElements* work) {
  if (!s || !s->data) return 0;
  OrbitalElements local;
  OrbitalElements* orbit = work ? work : &local;
  for (;;) {
    // abort is read through its pointer on every pass, so a change made by its owner stops the
    // scan at the next record.
    if (s->abort && *s->abort) return 0;
    // Once counter passes nextProgress (after planet 501, say), kScanProgress is returned before
    // the next record. The following call resumes where the scan left off.
    if (s->counter > s->nextProgress) {
      s->nextProgress += s->progressStep;
      return kScanProgress;
    }
    if (s->counter >= kMinorPlanetCount) return 0;
    // counter is incremented before the read, so it is the 1-based planet number that a match
    // returns.
    ++s->counter;
    MinorPlanetDataRecord data;
    if (!ReadMinorPlanetData(s->data, s->counter, &data)) return 0;
    if (data.value2 == 0) continue;
    // A cheap pre-filter applied before any orbit is built. For example, with a limit of 12, a
    // floor of 12.8 exceeds 12.5 and the planet is skipped.
    if ((s->flags1 & kScanMagnitude) && !(s->magnitudeLimit + 0.5 >= data.magnitudeFloor)) continue;
    // Both range filters are half-open, (low, high].
    if ((s->flags2 & kScanValue1Range) && !(s->value1Low < data.value1 && data.value1 <= s->value1High)) continue;
    if ((s->flags2 & kScanValue2Range) && !(s->value2Low < data.value2 && data.value2 <= s->value2High)) continue;
    MinorPlanetElementRecord el;
    if (!ReadEpochElements(s->elements, s->counter, &el)) return 0;
    // A planet whose stored elements cannot make an orbit is passed over, not reported.
    if (!BuildMinorPlanetOrbit(el, data, orbit)) continue;
    double a, d, r, dd, phase, elong, mag;
    ComputeOrbitPosition(&s->time, orbit, &a, &d, &r, &dd, &phase, &elong, &mag);
    // The computed magnitude is tested only when magnitudeLow is above -90. Otherwise only the
    // floor pre-filter limits magnitude.
    if ((s->flags1 & kScanMagnitude) && s->magnitudeLow > -90 && !(s->magnitudeLow <= mag && mag <= s->magnitudeLimit))
      continue;
    if ((s->flags2 & kScanMinElongation) && !(elong >= s->minElongation)) continue;
    if ((s->flags2 & kScanMaxDistance) && !(dd <= s->maxDistance)) continue;
    // a and d are converted in place, so the reported place is the converted one.
    if (!ScanPlacePasses(s->site, &s->time, &s->frame, dd, (s->flags2 & kScanConstellation) ? &s->outline : nullptr,
                         s->flags1 & kScanRadius, s->centreRa, s->centreDec, s->radius, &a, &d))
      continue;
    if (ra) *ra = a;
    if (dec) *dec = d;
    if (delta) *delta = dd;
    if (magnitude) *magnitude = mag;
    return s->counter;
  }
}

int PrepareScanRegion(const ObserverSite* site, const AstroTime* time, int useOutline, int constellation,
                      ConstellationOutline* outline, PrecessionFrame* frame) {
  if (useOutline) {
    outline->count = LoadConstellationOutline(constellation, outline->rects);
    if (outline->count == 0) return 0;
  }
  // Without a site, the frame is left unset and time is never dereferenced; ScanPlacePasses then
  // leaves the frame unused.
  if (site) InitPrecessionFrame(frame, 0.0, time->centuriesUT, kFrameFK5, kFrameFK5);
  return 1;
}

int ScanPlacePasses(const ObserverSite* site, const AstroTime* time, const PrecessionFrame* frame, double delta,
                    const ConstellationOutline* outline, int useRadius, double centreRa, double centreDec,
                    double radius, double* ra, double* dec) {
  // The conversion comes first so that the outline and radius tests see the apparent topocentric
  // place. Precession uses the frame, while the outline test uses T(TT).
  if (site) {
    PrecessPosition(frame, ra, dec, 0, 0, 0);
    MeanToApparentPlace(time, ra, dec, 1);
    ApplyParallax(site, time, delta, ra, dec);
  }
  if (outline && !IsInConstellationOutline(*ra, *dec, time->centuriesTT, outline->rects, outline->count)) return 0;
  if (useRadius && AngularSeparation(centreRa, centreDec, *ra, *dec) > radius) return 0;
  return 1;
}

void FreeMinorPlanetScan(UserMinorPlanetScan* s) {
  if (!s) return;
  // Null files are skipped, so partly built scans from CreateMinorPlanetScan can be freed too.
  if (s->data) std::fclose(s->data);
  if (s->elements) std::fclose(s->elements);
  std::free(s);
}
