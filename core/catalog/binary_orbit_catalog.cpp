// binary_orbit_catalog.cpp: the binary-orbit files (lp_index, lp_ref, lp_sup, lp_notes), the
// companion's position angle and separation from an orbit, and the equinox correction.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/precession.h"
#include "astro/time_scales.h"
#include "catalog/double_stars.h"

namespace {

constexpr int kOrbitIndexCode = 17;
constexpr int kOrbitElementCode = 18;
constexpr int kOrbitSupplementCode = 19;
constexpr int kOrbitNoteCode = 20;
constexpr double kB1900 = -0.9999914168377778;  // Julian centuries from J2000
constexpr double kOneArcminute = 0.0002908882086657216;
constexpr double kRadToDeg = 57.29577951308232;

bool ReadAt(FILE* f, long offset, void* buffer, size_t size) {
  return f && offset >= 0 && std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buffer, size, 1, f) == 1;
}

bool ReadIndexEntry(OrbitCatalogFiles* files, int32_t i, OrbitIndexEntry* entry) {
  return files && i >= 1 && ReadAt(files->index, (long)(i - 1) * (long)sizeof *entry, entry, sizeof *entry);
}

}  // namespace

OrbitCatalogFiles* OpenBinaryOrbitCatalog() {
  FILE* f[4] = {OpenCatalogFile(kOrbitIndexCode), OpenCatalogFile(kOrbitElementCode),
                OpenCatalogFile(kOrbitSupplementCode), OpenCatalogFile(kOrbitNoteCode)};
  OrbitCatalogFiles* files = nullptr;
  if (f[0] && f[1] && f[2] && f[3]) files = (OrbitCatalogFiles*)std::malloc(sizeof *files);
  if (!files) {
    for (FILE* x : f)
      if (x) std::fclose(x);
    return nullptr;
  }
  *files = {f[0], f[1], f[2], f[3]};
  return files;
}

void CloseBinaryOrbitCatalog(OrbitCatalogFiles* files) {
  if (!files) return;
  for (FILE* x : {files->index, files->elements, files->supplements, files->notes})
    if (x) std::fclose(x);
  std::free(files);
}

int32_t ReadBinaryOrbits(OrbitCatalogFiles* files, int32_t i, BinaryOrbit* orbits, int32_t capacity, double* extra1,
                         double* extra2, int32_t* grade) {
  OrbitIndexEntry entry;
  if (!orbits || capacity <= 0 || !ReadIndexEntry(files, i, &entry)) return 0;
  // The count byte comes from the file; never store more orbits than the caller has room for.
  int32_t k = entry.count < capacity ? entry.count : capacity;
  if (k > 0 && std::fseek(files->elements, (long)entry.refOffset, SEEK_SET) != 0) return 0;
  for (int32_t n = 0; n < k; ++n) {
    OrbitElementRecord r;
    if (std::fread(&r, sizeof r, 1, files->elements) != 1) return 0;
    BinaryOrbit& o = orbits[n];
    o.period = r.period;
    o.periastronEpoch = r.periastronEpoch;
    o.eccentricity = r.eccentricity;
    o.semiMajorAxis = r.semiMajorAxis;
    o.inclination = r.inclination;
    o.node = r.node;
    o.nodeEquinox = r.equinox;
    o.periastronArgument = r.periastronArgument;
    o.meanMotion = 0.0;
    o.anomalyFactor = 0.0;
    if (extra1) *extra1 = r.extra1;
    if (extra2) *extra2 = r.extra2;
    if (grade) *grade = r.grade;
  }
  return k;
}

int32_t ReadOrbitSupplements(OrbitCatalogFiles* files, int32_t i, OrbitSupplementRecord* records, int32_t capacity) {
  OrbitIndexEntry entry;
  if (!records || capacity <= 0 || !ReadIndexEntry(files, i, &entry)) return 0;
  int32_t k = entry.count < capacity ? entry.count : capacity;
  if (k == 0 || std::fseek(files->supplements, (long)entry.supplementOffset, SEEK_SET) != 0) return 0;
  if (std::fread(records, sizeof *records, (size_t)k, files->supplements) != (size_t)k) return 0;
  PrecessionFrame frame;
  InitPrecessionFrame(&frame, kB1900, 0.0, kFrameFK4, kFrameFK5);
  for (int32_t n = 0; n < k; ++n) {
    OrbitSupplementRecord& r = records[n];
    double ra = r.ra, dec = r.dec;  // packed fields: work on aligned copies
    PrecessPosition(&frame, &ra, &dec, r.pmRa, r.pmDec, 0);
    r.ra = ra;
    r.dec = dec;
  }
  return k;
}

int ReadOrbitNote(OrbitCatalogFiles* files, int32_t n, char* text, int32_t capacity) {
  if (!text || capacity <= 0) return 0;
  text[0] = 0;
  if (!files || !files->notes || n < 1 || n > kOrbitNoteLast) return 0;
  OrbitNoteEntry entry;
  if (!ReadAt(files->notes, (long)(n - 1) * (long)sizeof entry, &entry, sizeof entry)) return 0;
  // The stored length is not trusted to fit the caller's buffer: copy what fits, then end it.
  size_t length = entry.length < (uint32_t)(capacity - 1) ? entry.length : (size_t)(capacity - 1);
  if (length > 0 && !ReadAt(files->notes, (long)entry.offset, text, length)) {
    text[0] = 0;
    return 0;
  }
  text[length] = 0;
  return 1;
}

int ComputeBinaryPositionAngle(int32_t orbitIndex, const BinaryOrbit* orbit, double year, double correction,
                               double* positionAngle, double* separation) {
  (void)orbitIndex;
  if (orbit) {
    BinaryOrbit work = *orbit;  // the caller's record stays as given
    ComputeBinaryPosition(&work, year, positionAngle, separation);
  }
  *positionAngle += correction;
  if (*positionAngle > 360.0) *positionAngle -= 360.0;
  if (*positionAngle < 0.0) *positionAngle += 360.0;
  return 1;
}

double ComputeOrbitEquinoxCorrection(int32_t orbitIndex, const BinaryOrbit* orbit) {
  if (!orbit || orbit->nodeEquinox == 0 || orbit->nodeEquinox == 2000) return 0.0;
  OrbitCatalogFiles* files = OpenBinaryOrbitCatalog();
  OrbitSupplementRecord star;
  int32_t read = ReadOrbitSupplements(files, orbitIndex, &star, 1);
  CloseBinaryOrbitCatalog(files);
  if (read != 1) return 0.0;
  // North at the star in J2000, seen in the frame of the orbit's equinox: the angle by which
  // that frame's north is turned, taken back off the orbit's position angles.
  double ra1 = star.ra, dec1 = star.dec;
  double ra2 = star.ra, dec2 = star.dec + kOneArcminute;
  PrecessionFrame frame;
  InitPrecessionFrame(&frame, 0.0, DecimalYearToCenturies(orbit->nodeEquinox), kFrameFK5, kFrameFK4);
  PrecessPosition(&frame, &ra1, &dec1, 0.0, 0.0, 0);
  PrecessPosition(&frame, &ra2, &dec2, 0.0, 0.0, 0);
  return -ReduceAngleSigned(ComputePositionAngle(ra1, dec1, ra2, dec2)) * kRadToDeg;
}
