// star_search.cpp: the star scanner of the database search over the master star catalogue
// (primary stars and the Tycho-2 annex), with the star tests the star kinds share: the
// designation filter and the limits on reference data (colour, proper motion, photometry,
// radial velocity, distance).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/double_stars.h"
#include "catalog/star_catalog.h"
#include "engine/database_search.h"

namespace {

const double kArcsecondsPerRadian = 206264.80624709636;

bool Set(double limit) { return limit < kSearchNoLimit; }
bool MagnitudeSet(double limit) { return limit < kSearchNoMagnitude; }

bool Chosen(const SearchCriteria* c, int kind) { return c->starDesignationKinds[kind] != 0; }

// Bayer letter and Flamsteed number of the stored 3-byte code.
uint32_t BayerFlamsteedCode(const StarCatalogRecord* s) {
  return s->bayerFlamsteed | ((uint32_t)s->bayerFlamsteedHigh << 16);
}

// The star's own designations, in the order of the kinds.
bool CarriesChosenDesignation(const SearchCriteria* c, const StarCatalogRecord* s) {
  const uint32_t code = BayerFlamsteedCode(s);
  const bool has[kSearchStarDesignationKinds] = {
      s->nameIndex != 0,           // Common Name
      ((code >> 15) & 0x1F) != 0,  // Bayer
      (code & 0xFF) != 0,          // Flamsteed
      s->variableIndex != 0,       // Variable
      s->hr != 0,
      s->hd != 0,
      s->sao != 0,
      s->ppm != 0,
      s->hip != 0,
      s->bd.number != 0,
      s->cd.number != 0,
      s->cp.number != 0,
      s->gc != 0,
      false,               // Struve: through the double-star catalogue
      false,               // ADS: the same
      s->doubleStar != 0,  // CCDM
      s->nsv != 0,
      s->tychoComponent != 0,
  };
  for (int k = 0; k < kSearchStarDesignationKinds; ++k)
    if (has[k] && Chosen(c, k)) return true;
  return false;
}

}  // namespace

int PairHasStruveOrAds(const SearchCriteria* c, const DoubleStarComponent* pair, bool adsOfPair) {
  if (Chosen(c, kStarDesignationAds) && adsOfPair && pair->ads != 0) return 1;
  if (!Chosen(c, kStarDesignationStruve)) return 0;
  char code[sizeof pair->discoverer + 1];
  std::memcpy(code, pair->discoverer, sizeof pair->discoverer);
  code[sizeof pair->discoverer] = 0;
  TrimTrailingBlanks(code);
  return code[0] && std::strstr(code, "STF") ? 1 : 0;
}

int PassesDesignationFilter(const SearchCriteria* c, const StarCatalogRecord* s, int lookUpDoubles) {
  if (!c->starDesignationFilter) return 1;
  if (CarriesChosenDesignation(c, s)) return 1;
  if (!s->doubleStar || !lookUpDoubles || !(Chosen(c, kStarDesignationStruve) || Chosen(c, kStarDesignationAds)))
    return 0;
  CatalogFilePair* doubles = OpenDoubleStarCatalog();
  if (!doubles) return 0;
  DoubleStarComponent pairs[kMaxDoubleStarComponents];
  const int32_t count =
      ReadDoubleStar(doubles, (int32_t)s->doubleStar, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, pairs, kDoubleStarComponents | kDoubleStarIdentity);
  CloseDoubleStarCatalog(doubles);
  // The system's ADS number is kept with its first pair.
  for (int32_t i = 0; i < count && i < kMaxDoubleStarComponents; ++i)
    if (PairHasStruveOrAds(c, &pairs[i], i == 0)) return 1;
  return 0;
}

int PassesReferenceDataLimits(const SearchCriteria* c, const StarCatalogRecord* s) {
  if (MagnitudeSet(c->colourMin) && (s->colourBV > kSearchNoMagnitude || s->colourBV < c->colourMin)) return 0;
  if (MagnitudeSet(c->colourMax) && (s->colourBV > kSearchNoMagnitude || s->colourBV > c->colourMax)) return 0;
  if (Set(c->properMotionMin)) {
    if (s->pmRa == 0.0 && s->pmDec == 0.0) return 0;
    const double across = s->pmRa * std::cos(s->dec);
    if (std::sqrt(across * across + s->pmDec * s->pmDec) * kArcsecondsPerRadian < c->properMotionMin) return 0;
  }
  const bool photometry = s->ubvri != 0 || s->landolt != 0;
  if (c->photometryOnly && !photometry) return 0;
  // Only the primary, multiple and variable kinds carry radial velocities and parallaxes.
  if (c->kind != kSearchPrimaryStars && c->kind != kSearchMultipleStars && c->kind != kSearchVariableStars)
    return !Set(c->starRadialVelocityMin) && !Set(c->starDistanceMax);
  if (Set(c->starRadialVelocityMin) &&
      (s->radialVelocity == 0.0 || std::fabs(s->radialVelocity) < c->starRadialVelocityMin))
    return 0;
  if (!Set(c->starDistanceMax)) return 1;
  if (s->parallax < 0.0001) return 0;
  const int origin = (s->coordinateSources & 4) ? 0 : (s->coordinateSources & 8) ? 1 : s->tychoComponent ? 4 : 5;
  if (origin == 4 && s->quality > 3) return 0;
  const double distance = 3.26 / std::fabs(s->parallax);
  if (distance > c->starDistanceMax || distance * (s->parallaxError / s->parallax) > c->starDistanceMax) return 0;
  return 1;
}

int NextStarSearchMatch(SearchCriteria* c, ObjectRecord* out) {
  if (!c->catalog) return kSearchDone;
  // The kind ends with its own records, whatever total scales its progress.
  const int32_t last = c->kind == kSearchTychoAnnex ? kStarCatalogCount : kFullStarRecordCount;
  const int32_t fields = kStarAllFields & ~kStarDesignation;
  StarCatalogRecord s;
  std::memset(&s, 0, sizeof s);
  for (;;) {
    if (c->recordsRead >= last) return kSearchDone;
    // Records are read in order and decoded here: the reader's sequential mode asks the stream
    // for its position after every record.
    if (c->recordsRead < kFullStarRecordCount) {
      FullStarRecord raw;
      if (std::fread(&raw, sizeof raw, 1, c->catalog) != 1) return kSearchDone;
      DecodeFullStarRecord(&raw, &s, fields);
    } else {
      ShortStarRecord raw;
      if (std::fread(&raw, sizeof raw, 1, c->catalog) != 1) return kSearchDone;
      DecodeShortStarRecord(&raw, &s, fields);
    }
    if (SearchAborted(c)) return kSearchDone;
    ++c->recordsRead;
    const bool magnitude =
        (!MagnitudeSet(c->vMagnitudeMin) || (s.magnitude <= kSearchNoMagnitude && s.magnitude >= c->vMagnitudeMin)) &&
        (!MagnitudeSet(c->vMagnitudeMax) || (s.magnitude <= kSearchNoMagnitude && s.magnitude <= c->vMagnitudeMax));
    if (PassesDesignationFilter(c, &s, 1) && magnitude && PassesReferenceDataLimits(c, &s) &&
        PassesSearchPlace(c, out, s.ra, s.dec, 0.0, 0.0) &&
        KeepSearchMatch(c, out, kSourceStar, c->recordsRead,
                        GetObjectTypeMask(kSourceStar, s.doubleStar != 0, 0, s.variableIndex != 0 || s.nsv != 0),
                        s.magnitude))
      return kSearchMatch;
    if (SearchProgressAfterReject(c)) return kSearchProgress;
  }
}
