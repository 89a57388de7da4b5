// star_catalog.cpp: reading stars.bin record by record and decoding its full and short
// records, the spectral text and the default designation.
#include "catalog/star_catalog.h"

#include <cmath>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/designations.h"
#include "catalog/double_stars.h"
#include "catalog/star_indexes.h"
#include "catalog/variable_stars.h"

namespace {

// A stored unit is 2 pi / 2147483647 radians, so the largest int32 is a full turn.
constexpr double kTurnPerUnit = 6.283185307179586 / 2147483647.0;
constexpr double kArcsecToRad = 3.141592653589793 / 648000.0;
// Short records start directly after the last full record.
constexpr long kShortRecordsStart = (long)kFullStarRecordCount * kFullStarRecordSize;

// 11-bit field in bits 21-31, read as a signed value.
int32_t SignedTop11(uint32_t word) { return (int32_t)word >> 21; }

// The 21-bit field holds hundred-thousandths of an arcsecond offset by 7.5. For example, 750000
// gives 0, and all ones gives about +13.47 arcseconds.
double ProperMotion(uint32_t word) { return ((word & 0x1FFFFF) * 0.00001 - 7.5) * kArcsecToRad; }

// Magnitudes are stored in hundredths offset by 1.6: 760 gives 6.0. The value `none` (all ones)
// gives kNoStarMagnitude.
double Magnitude(uint32_t m, uint32_t none) { return m == none ? kNoStarMagnitude : m * 0.01 - 1.6; }

// Colour is stored in thousandths, so 650 gives 0.65; 0x7FFF means no colour.
double ColourBV(int16_t v) { return v == 0x7FFF ? kNoStarMagnitude : v * 0.001; }

// Position and proper motion, shared by both forms. The RA rate is divided by the cosine of
// this record's own declination, so asking for the motion without the position cannot pick
// up a declination left in `out` by an earlier star.
void DecodeMotion(int32_t ra, int32_t dec, uint32_t pmRaWord, uint32_t pmDecWord, StarCatalogRecord* out,
                  int32_t flags) {
  if (flags & kStarPosition) {
    out->ra = ra * kTurnPerUnit;
    out->dec = dec * kTurnPerUnit;
  }
  if (flags & kStarProperMotion) {
    // The on-sky rate is turned into a rate of right ascension. At declination 60 degrees the
    // cosine is 0.5, so the rate doubles.
    out->pmRa = ProperMotion(pmRaWord) / std::cos(dec * kTurnPerUnit);
    out->pmDec = ProperMotion(pmDecWord);
  }
}

void DecodeGsc(uint32_t gsc, StarCatalogRecord* out) {
  // The GSC word packs a 14-bit number, a 14-bit region and a 4-bit Tycho component at the top.
  out->gscNumber = gsc & 0x3FFF;
  out->gscRegion = (gsc >> 14) & 0x3FFF;
  out->tychoComponent = (int32_t)(gsc >> 28);
}

// A stored 0 decodes to zone 0 and number 0, so this is how an absent DM designation shows.
bool AnyDM(const DMDesignation& dm) { return dm.zone != 0 || dm.number != 0; }

// Struve number of a system first seen by Struve, else its ADS number, else its CCDM text.
void DoubleStarName(int32_t n, char* out) {
  // The double-star catalogue is opened and closed on every call.
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  if (!pair) return;
  DoubleStarComponent components[kMaxDoubleStarComponents];
  CcdmDesignation ccdm = {};
  // Only the identity and component groups are asked for. A negative count means the read failed,
  // and out is left as it was.
  const int32_t count = ReadDoubleStar(pair, n, nullptr, nullptr, nullptr, nullptr, nullptr, &ccdm, nullptr, nullptr,
                                       nullptr, components, kDoubleStarIdentity | kDoubleStarComponents);
  CloseDoubleStarCatalog(pair);
  if (count < 0) return;
  // For a Struve system the number after the first three characters is parsed; if no number
  // follows, out is left as it was. A count of 0 falls through to the CCDM text.
  if (count > 0 && std::strstr(components[0].discoverer, "STF")) {
    int number = 0;
    if (std::sscanf(components[0].discoverer + 3, "%d", &number) == 1)
      std::snprintf(out, kStarDesignationSize, "Struve %d", number);
  } else if (count > 0 && components[0].ads != 0) {
    std::snprintf(out, kStarDesignationSize, "ADS %d", (int)components[0].ads);
  } else {
    FormatCCDMDesignation(out, &ccdm);
  }
}

}  // namespace

// Name of proper-name record n from csn.bin; false when it cannot be read.
bool ReadStarProperName(int32_t n, char* out) {
  FILE* file = OpenStarNames();
  if (!file) return false;
  char record[kStarNameRecordSize];
  // A negative index would turn into "the next record" or a refused number; neither is a name.
  const bool ok = n > 0 && ReadStarName(file, n, record) != 0;
  std::fclose(file);
  if (ok) CopyStringBounded(out, record, kStarDesignationSize);
  return ok;
}

void ReadStarVariableName(int32_t n, char* out) {
  CatalogFilePair* pair = OpenVariableStarCatalog();
  if (!pair) return;
  VariableStarRecord v;
  // The catalogue is closed whether or not the record was read.
  if (ReadVariableStar(pair, n, &v, kVariableDesignation)) CopyStringBounded(out, v.name, kStarDesignationSize);
  CloseVariableStarCatalog(pair);
}

FILE* OpenStarCatalog() { return OpenCatalogFile(kStarsCode); }

int SeekStarRecord(FILE* file, int32_t n) {
  if (!file || n < 1 || n > kStarCatalogCount) return 0;
  // For example, n = 2 gives offset 77, and n = kFullStarRecordCount + 1 gives kShortRecordsStart.
  const long offset = n <= kFullStarRecordCount
                          ? (long)(n - 1) * kFullStarRecordSize
                          : kShortRecordsStart + (long)(n - kFullStarRecordCount - 1) * kShortStarRecordSize;
  return std::fseek(file, offset, SEEK_SET) == 0;
}

int32_t ReadStarRecord(FILE* file, int32_t n, StarCatalogRecord* out, int32_t flags) {
  if (!file || !out || n < -1 || n == 0 || n > kStarCatalogCount) return 0;
  bool isShort;
  if (n == -1) {
    // The number of the record before this one; no seek, so a whole-file scan stays a
    // stream of reads.
    const long position = std::ftell(file);
    if (position < 0) return 0;
    // Because the short records begin exactly at kFullStarRecordCount times 77, a position at or
    // past that byte divides to at least kFullStarRecordCount and counts as short.
    isShort = position / kFullStarRecordSize >= kFullStarRecordCount;
  } else {
    if (!SeekStarRecord(file, n)) return 0;
    isShort = n > kFullStarRecordCount;
  }
  if (isShort) {
    ShortStarRecord raw;
    // Decoding runs only after a whole record is read, so a short read leaves out unchanged.
    if (std::fread(&raw, sizeof raw, 1, file) != 1) return 0;
    DecodeShortStarRecord(&raw, out, flags);
  } else {
    FullStarRecord raw;
    if (std::fread(&raw, sizeof raw, 1, file) != 1) return 0;
    DecodeFullStarRecord(&raw, out, flags);
  }
  return 1;
}

void DecodeFullStarRecord(const FullStarRecord* raw, StarCatalogRecord* out, int32_t flags) {
  DecodeMotion(raw->ra, raw->dec, raw->pmRaName, raw->pmDecLandolt, out, flags);
  // Any flag in the low 16 bits decodes the magnitude, kStarAllFields (-1) included.
  if (flags & 0xFFFF) out->magnitude = Magnitude(raw->magnitudeDouble & 0x7FF, 0x7FF);
  if (flags & kStarPhysical) {
    // Parallax is stored in hundredths of a milliarcsecond offset by 920 milliarcseconds: 93000
    // gives 10 mas, or 0.01 arcseconds. The error is in hundredths of a milliarcsecond.
    out->parallax = ((raw->parallaxHr & 0x3FFFF) * 0.01 - 920.0) * 0.001;
    out->parallaxError = raw->parallaxError * 0.01 * 0.001;
    out->colourBV = ColourBV(raw->colourBV);
    out->radialVelocity = raw->radialVelocity * 0.1;
    FormatStarSpectralType(raw->spectral, out->spectral);
    out->quality = (uint8_t)(raw->ppmQuality >> 24);
    // The byte is split into 2, 3 and 3 bits.
    out->smallCodes[0] = raw->smallCodes & 3;
    out->smallCodes[1] = (raw->smallCodes >> 2) & 7;
    out->smallCodes[2] = raw->smallCodes >> 5;
    out->code = raw->code;
    out->coordinateSources = (int32_t)(raw->magnitudeDouble >> 28);
  }
  if (flags & kStarIdentifiers) {
    DecodeGsc(raw->gsc, out);
    out->hip = raw->hipVariable & 0x1FFFF;
    out->variableIndex = (int32_t)(raw->hipVariable >> 17);
    uint32_t ppm = raw->ppmQuality & 0xFFFFF;
    // The PPM number is the 20-bit base plus one flagged offset or both: base 12345 with bit 20
    // set gives 712345.
    if (raw->ppmQuality & (1u << 20)) ppm += 700000;
    if (raw->ppmQuality & (1u << 21)) ppm += 400000;
    out->ppm = ppm;
    out->hd = raw->hdDdo & 0x7FFFF;
    out->ddo = (int32_t)(raw->hdDdo >> 19);
    out->sao = raw->saoNsv & 0x3FFFF;
    out->nsv = (int32_t)(raw->saoNsv >> 18);
    out->gc = raw->gc;
    // The arithmetic shift keeps the sign, so these indexes can be negative.
    // ComposeStarDesignation stops at any nonzero name index, and a negative one leaves the
    // designation empty.
    out->nameIndex = SignedTop11(raw->pmRaName);
    out->landolt = SignedTop11(raw->pmDecLandolt);
    out->hr = (int32_t)(raw->parallaxHr >> 18);
    const uint32_t dm[3] = {raw->bd, raw->cd, raw->cp};
    DMDesignation* decoded[3] = {&out->bd, &out->cd, &out->cp};
    for (int i = 0; i < 3; ++i) {
      // A stored 0 is "no designation", not BD +89 00000 (zone code 0 is the +89 zone).
      if (dm[i] == 0)
        *decoded[i] = DMDesignation{0, ' ', 0, ' '};
      else
        DecodeDMCode(&dm[i], &decoded[i]->zone, &decoded[i]->sign, &decoded[i]->number, &decoded[i]->suffix);
    }
    out->bayerFlamsteed = raw->bayerFlamsteed;
    out->bayerFlamsteedHigh = raw->bayerFlamsteedHigh;
    out->geneva = raw->geneva;
    out->ubvri = raw->ubvri;
    out->uvby = raw->uvby;
    out->doubleStar = (raw->magnitudeDouble >> 11) & 0x1FFFF;
    // The designation is built last, because it reads the identifier fields decoded above.
    if (flags & kStarDesignation) ComposeStarDesignation(out, out->designation);
  }
}

void DecodeShortStarRecord(const ShortStarRecord* raw, StarCatalogRecord* out, int32_t flags) {
  DecodeMotion(raw->ra, raw->dec, raw->pmRaMagnitude, raw->pmDecQuality, out, flags);
  // In a short record the magnitude sits in the top 11 bits of the RA motion word.
  if (flags & 0xFFFF) out->magnitude = Magnitude(raw->pmRaMagnitude >> 21, 0x7FF);
  if (flags & kStarPhysical) {
    out->colourBV = ColourBV(raw->colourBV);
    out->quality = (uint8_t)(raw->pmDecQuality >> 21);
    out->spectral[0] = 0;
    // A short record has no parallax, velocity, spectrum or codes. These fields are zeroed so that
    // out keeps nothing from an earlier star.
    out->parallax = out->parallaxError = out->radialVelocity = 0.0;
    std::memset(out->smallCodes, 0, sizeof out->smallCodes);
    out->code = ' ';
    out->coordinateSources = 0;
  }
  if (flags & kStarIdentifiers) {
    DecodeGsc(raw->gsc, out);
    // The identifiers a short record lacks are cleared. This way ComposeStarDesignation, or a
    // caller, sees none rather than an earlier star's values.
    out->hip = out->ppm = out->hd = out->sao = out->gc = 0;
    out->variableIndex = out->nsv = out->nameIndex = out->hr = 0;
    out->bd = out->cd = out->cp = DMDesignation{0, ' ', 0, 0};
    out->bayerFlamsteed = 0;
    out->bayerFlamsteedHigh = 0;
    out->landolt = out->ddo = 0;
    out->geneva = out->ubvri = out->uvby = out->doubleStar = 0;
    // A short record is a Tycho-2 star: its designation is that, asked for or not.
    char text[kDesignationTextSize];
    // The Tycho component comes from the GSC word decoded just above.
    FormatTychoDesignation(text, (int32_t)out->gscRegion, (int32_t)out->gscNumber, out->tychoComponent);
    CopyStringBounded(out->designation, text, kStarDesignationSize);
  }
}

void FormatStarSpectralType(uint16_t code, char* out) {
  static const char kLetters[] = "OBAFGKMRNSCPI";
  static const char* const kClasses[] = {"I", "II", "III", "IV", "V"};
  out[0] = 0;
  // Bits 0-3 hold the letter, bits 4-10 the subclass in tenths, and bits 11-15 the luminosity
  // class.
  const int letter = code & 0xF;
  if (code == 0 || letter < 1 || letter > 13) return;
  const int tenths = (code >> 4) & 0x7F;
  const int luminosity = code >> 11;
  // For example, letter 3, tenths 30 and class 5 give "A", then 30 / 10 - 1 = 2, then "V", making
  // "A2V". Tenths of 25 give 1.5 and "A1.5 V".
  int n = std::snprintf(out, kStarSpectralTextSize, "%c", kLetters[letter - 1]);
  // The stored subclass is one above the real one; a fractional subclass is followed by a
  // blank before the luminosity class.
  if (tenths % 10 != 0)
    n += std::snprintf(out + n, kStarSpectralTextSize - n, "%2.1f ", tenths * 0.1 - 1.0);
  else if (tenths != 0)
    n += std::snprintf(out + n, kStarSpectralTextSize - n, "%d", tenths / 10 - 1);
  // snprintf returns the length it wanted to write, so n is checked against the size before it is
  // used as an offset.
  if (luminosity >= 1 && luminosity <= 5 && n < kStarSpectralTextSize)
    std::snprintf(out + n, kStarSpectralTextSize - n, "%s", kClasses[luminosity - 1]);
}

void ComposeStarDesignation(const StarCatalogRecord* s, char out[kStarDesignationSize]) {
  out[0] = 0;
  // The 24-bit Bayer-Flamsteed code is put back together from its stored low 16 bits and high 8
  // bits.
  const uint32_t bayerFlamsteed = s->bayerFlamsteed | (uint32_t)s->bayerFlamsteedHigh << 16;
  char text[kDesignationTextSize];
  text[0] = 0;
  // out is already empty, so a proper name that cannot be read leaves the designation empty rather
  // than falling through to another identifier.
  if (s->nameIndex != 0) {
    ReadStarProperName(s->nameIndex, out);
    return;
  }
  // Nonzero bits 15-19 select the Bayer form; otherwise nonzero low 8 bits select the Flamsteed
  // form.
  if ((bayerFlamsteed >> 15) & 0x1F) {
    FormatBayerDesignation(text, bayerFlamsteed);
  } else if (bayerFlamsteed & 0xFF) {
    FormatFlamsteedDesignation(text, bayerFlamsteed);
  } else if (s->variableIndex != 0) {
    // The variable-star name is written straight into out, which stays empty if it cannot be read.
    ReadStarVariableName(s->variableIndex, out);
    return;
  } else if (s->hr != 0) {
    std::snprintf(text, sizeof text, "HR %d", (int)s->hr);
  } else if (s->hd != 0) {
    std::snprintf(text, sizeof text, "HD %ld", (long)s->hd);
  } else if (s->sao != 0) {
    std::snprintf(text, sizeof text, "SAO %ld", (long)s->sao);
  } else if (s->ppm != 0) {
    std::snprintf(text, sizeof text, "PPM %ld", (long)s->ppm);
  } else if (s->hip != 0) {
    std::snprintf(text, sizeof text, "HIP %ld", (long)s->hip);
  } else if (AnyDM(s->bd)) {
    FormatDMDesignation(text, 1, s->bd);
  } else if (AnyDM(s->cd)) {
    FormatDMDesignation(text, 2, s->cd);
  } else if (AnyDM(s->cp)) {
    FormatDMDesignation(text, 3, s->cp);
  } else if (s->gc != 0) {
    std::snprintf(text, sizeof text, "GC %d", (int)s->gc);
  } else if (s->doubleStar != 0) {
    // The double-star name goes straight into out. It stays empty when the double-star catalogue
    // cannot be read.
    DoubleStarName((int32_t)s->doubleStar, out);
    return;
  } else if (s->nsv != 0) {
    std::snprintf(text, sizeof text, "NSV %d", (int)s->nsv);
  } else if (s->tychoComponent != 0) {
    FormatTychoDesignation(text, (int32_t)s->gscRegion, (int32_t)s->gscNumber, s->tychoComponent);
  } else if (s->gscRegion != 0 || s->gscNumber != 0) {
    FormatGSCDesignation(text, (int32_t)s->gscRegion, (int32_t)s->gscNumber);
  }
  // When no identifier matched, text is still empty, so out is empty too.
  CopyStringBounded(out, text, kStarDesignationSize);
}
