// double_stars.cpp: reading and decoding the CCDM systems and their component pairs, the
// search by CCDM designation, and the ADS and Struve indexes.
#include "catalog/double_stars.h"

#include <cmath>
#include <cstring>

#include "catalog/byte_order.h"

namespace {

// File codes handed to OpenCatalogFilePair and OpenCatalogFile for the CCDM data and index pair,
// the ADS index and the Struve index.
constexpr int kCcdmCode = 13;
constexpr int kCcdmIndexCode = 14;
constexpr int kAdsCode = 15;
constexpr int kStruveCode = 77;
// Multiplying a raw angle by this gives radians: 2147483647 units make one turn.
constexpr double kTurnPerUnit = 6.283185307179586 / 2147483647.0;
constexpr double kArcsecToRad = 3.141592653589793 / 648000.0;
// First record probed by FindDoubleStarByCcdm, and also its first step, which is halved on each
// probe.
constexpr double kCcdmFirstStep = 18684.0;
constexpr int kCcdmMaxProbes = 50;

// Uses the low 21 bits of a little-endian 24-bit field, in steps of 0.00001 arcsecond offset by
// 7.5; a raw value of 750000 gives 0.
double ProperMotion(const uint8_t raw[3]) { return ((LeU24(raw) & 0x1FFFFF) * 0.00001 - 7.5) * kArcsecToRad; }

// A negative offset is refused before seeking; true only when the whole block was read.
bool ReadAt(FILE* f, long offset, void* buffer, size_t size) {
  return offset >= 0 && std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buffer, size, 1, f) == 1;
}

// If the top bit of star is set, the component is a GSC star: the low 14 bits are the region and
// the next 17 bits the number. Position angle and magnitude keep their "none" markers unless flags
// ask for them. The raw angle 0..65535 scales to 0..361.
void DecodeComponent(const DoubleStarComponentRecord& r, int32_t flags, DoubleStarComponent* c) {
  std::memset(c, 0, sizeof *c);
  if (r.star & 0x80000000u) {
    c->gscRegion = (uint16_t)(r.star & 0x3FFF);
    c->gscNumber = (uint16_t)((r.star >> 14) & 0x1FFFF);
  } else {
    c->star = r.star;
  }
  c->orbitIndex = r.orbitIndex;
  c->positionAngle = kNoPositionAngle;
  c->magnitude = kNoDoubleStarMagnitude;
  if (flags & kDoubleStarIdentity) {
    c->firstLetter = r.firstLetter;
    c->secondLetter = r.secondLetter;
    std::memcpy(c->discoverer, r.discoverer, sizeof r.discoverer);
    c->discoverer[7] = 0;
    c->ads = r.ads;
    c->value13 = (int16_t)r.value13;
    c->value15 = (int16_t)r.value15;
  }
  if ((flags & kDoubleStarMagnitude) && r.magnitude != 0x7FFF) c->magnitude = r.magnitude * 0.01;
  if (flags & kDoubleStarMeasure) {
    c->positionAngle = r.positionAngle / 65535.0 * 361.0;
    c->separation = LeU24(r.separation) * 0.001;
    c->year = r.year;
  }
}

// round() of the search: half away from zero, then truncation.
int32_t RoundStep(double x) { return (int32_t)(x > 0 ? x + 0.5 : x - 0.5); }

}  // namespace

// Component records are read from the pair's first file and system records from its second.
CatalogFilePair* OpenDoubleStarCatalog() { return OpenCatalogFilePair(kCcdmCode, kCcdmIndexCode); }
void CloseDoubleStarCatalog(CatalogFilePair* pair) { CloseCatalogFilePair(pair); }

// -1 when the pair or the system record cannot be read, 0 when the component records fail, else
// the component count.
int32_t ReadDoubleStar(CatalogFilePair* pair, int32_t n, double* ra, double* dec, double* pmRa, double* pmDec,
                       double* magnitude, CcdmDesignation* ccdm, int32_t* star, int16_t* value7, int16_t* value9,
                       DoubleStarComponent* components, int32_t flags) {
  if (!pair || !pair->first || !pair->second || n > kDoubleStarSystemCount) return -1;
  DoubleStarSystemRecord s;
  if (!ReadCatalogRecord(pair->second, n, &s, sizeof s)) return -1;
  // The top byte is the component count plus one, and the low 24 bits are a byte offset into the
  // first file; 0x03001000 gives 2 components starting at offset 0x1000.
  int32_t stored = (int32_t)(s.componentOffset >> 24);
  int32_t count = stored > 0 ? stored - 1 : 0;
  // The callers' arrays hold kMaxDoubleStarComponents; a larger count byte must not overrun them.
  if (count > kMaxDoubleStarComponents) count = kMaxDoubleStarComponents;
  if (flags & kDoubleStarIdentity) {
    if (star) *star = (int32_t)LeU24(s.star);
    if (value7) *value7 = s.value7;
    if (value9) *value9 = s.value9;
    if (ccdm) {
      ccdm->raPart = s.ccdmRa;
      ccdm->decPart = s.ccdmDec & 0x7FFF;
      // A set sign bit means '+'.
      ccdm->sign = (s.ccdmDec & 0x8000) ? '+' : '-';
    }
  }
  if (flags & kDoubleStarPosition) {
    if (ra) *ra = s.ra * kTurnPerUnit;
    double d = s.dec * kTurnPerUnit;
    if (dec) *dec = d;
    // Right-ascension motion is divided by the cosine of the declination just decoded.
    if (pmRa) *pmRa = ProperMotion(s.pmRa) / std::cos(d);
    if (pmDec) *pmDec = ProperMotion(s.pmDec);
  }
  if ((flags & kDoubleStarMagnitude) && magnitude)
    *magnitude = s.magnitude == 0x7FFF ? kNoDoubleStarMagnitude : s.magnitude * 0.01;
  if ((flags & kDoubleStarComponents) && components && count > 0) {
    if (std::fseek(pair->first, (long)(s.componentOffset & 0xFFFFFF), SEEK_SET) != 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
      DoubleStarComponentRecord r;
      if (std::fread(&r, sizeof r, 1, pair->first) != 1) return 0;
      DecodeComponent(r, flags, &components[i]);
    }
  }
  // The count is returned even when components were not requested.
  return count;
}

// Pair i's primary is the star its firstLetter names; for 'A' that is the system magnitude.
// Otherwise it is the magnitude of the pair whose secondLetter matches; for a pair "BC" that is
// the magnitude stored with "AB".
double GetPairPrimaryMagnitude(const DoubleStarComponent* components, int32_t i, int32_t count,
                               double systemMagnitude) {
  if (!components || i < 0 || i >= count) return kNoDoubleStarMagnitude;
  char letter = components[i].firstLetter;
  if (letter == 'A') return systemMagnitude;
  for (int32_t k = 0; k < count; ++k)
    if (components[k].secondLetter == letter) return components[k].magnitude;
  return kNoDoubleStarMagnitude;
}

// Orders by right-ascension part, then by signed declination, highest first: +0345 comes before
// -0010 when the right-ascension parts match.
int CompareCcdmDesignations(const CcdmDesignation* a, const CcdmDesignation* b) {
  if (a->raPart != b->raPart) return a->raPart < b->raPart ? -1 : 1;
  int32_t da = a->sign == '-' ? -a->decPart : a->decPart;
  int32_t db = b->sign == '-' ? -b->decPart : b->decPart;
  if (da != db) return da > db ? -1 : 1;  // northern systems first
  return 0;
}

// Halving search over the system records starting at record 18684. kDoubleStarIdentity is always
// added so each probe's designation can be compared. It stops on a match, an unreadable record, a
// step of 0.5 or less, 50 probes, or a record outside 0..kDoubleStarSystemCount. Returns the
// match's component count, else 0.
int32_t FindDoubleStarByCcdm(const CcdmDesignation* target, int32_t* index, double* ra, double* dec, double* pmRa,
                             double* pmDec, double* magnitude, CcdmDesignation* ccdm, int32_t* star, int16_t* value7,
                             int16_t* value9, DoubleStarComponent* components, int32_t flags) {
  if (!target) return 0;
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  if (!pair) return 0;
  CcdmDesignation probe = {};
  CcdmDesignation* found = ccdm ? ccdm : &probe;
  double step = kCcdmFirstStep;
  int32_t p = RoundStep(step);
  int32_t result = 0;
  for (int probes = 1;; ++probes) {
    int32_t count = ReadDoubleStar(pair, p, ra, dec, pmRa, pmDec, magnitude, found, star, value7, value9, components,
                                   flags | kDoubleStarIdentity);
    if (count < 0) break;  // unreadable record: not found
    int order = CompareCcdmDesignations(target, found);
    if (order == 0) {
      result = count;
      break;
    }
    step *= 0.5;
    // After the first probe the step is 9342, so the next record is 9342 or 28026.
    p += order < 0 ? -RoundStep(step) : RoundStep(step);
    if (!(step > 0.5 && probes < kCcdmMaxProbes && p >= 0 && p <= kDoubleStarSystemCount)) break;
  }
  if (index) *index = p;
  CloseDoubleStarCatalog(pair);
  return result;
}

FILE* OpenAdsIndex() { return OpenCatalogFile(kAdsCode); }

// Each ADS number owns 8 bytes, holding two little-endian system numbers where 0 means none; ADS
// 10 sits at offset 72. Returns how many are set.
int32_t FindAdsSystems(FILE* file, int32_t ads, int32_t systems[2]) {
  if (!file || !systems || ads < 1 || ads > kAdsLast) return 0;
  uint8_t raw[8];
  if (!ReadAt(file, (long)(ads - 1) * 8, raw, sizeof raw)) return 0;
  systems[0] = LeI32(raw);
  systems[1] = LeI32(raw + 4);
  return (systems[0] != 0) + (systems[1] != 0);
}

FILE* OpenStruveIndex() { return OpenCatalogFile(kStruveCode); }

// Each Struve number owns 2 bytes; 0xFFFF means the number has no system and gives -1.
int32_t FindStruveSystem(FILE* file, int32_t number) {
  if (!file || number < 1 || number > kStruveLast) return -1;
  uint8_t raw[2];
  if (!ReadAt(file, (long)(number - 1) * 2, raw, sizeof raw)) return -1;
  uint16_t v = LeU16(raw);
  return v == 0xFFFF ? -1 : v;
}
