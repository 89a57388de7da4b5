// star_designation_format.cpp: a star's designation of each kind, and the identification of
// a star by its default designation.
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/string_helpers.h"
#include "catalog/designations.h"
#include "catalog/dm_designation.h"
#include "catalog/double_stars.h"
#include "catalog/object_names.h"
#include "catalog/star_indexes.h"
#include "catalog/variable_stars.h"

namespace {

// FormatStarDesignation accepts kinds 0 to 18 only; any other kind returns -1 before the record is
// looked at.
constexpr int kStarKindCount = 19;

// The star's double-star system with its pairs; the pair count, -1 when it cannot be read.
int32_t ReadStarDoubleSystem(const StarCatalogRecord* s, CcdmDesignation* ccdm, DoubleStarComponent* pairs) {
  // A zero doubleStar field gives -1 at once, without opening the catalogue, and callers read any
  // negative count as no system.
  if (s->doubleStar == 0) return -1;
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  if (!pair) return -1;
  // The system number is used as the record key; only the ccdm and pairs outputs are passed, with
  // flags asking for identity and components, so every other output stays null.
  const int32_t count = ReadDoubleStar(pair, (int32_t)s->doubleStar, nullptr, nullptr, nullptr, nullptr, nullptr, ccdm,
                                       nullptr, nullptr, nullptr, pairs, kDoubleStarIdentity | kDoubleStarComponents);
  // The catalogue is closed whatever the read returned, so each call opens it afresh.
  CloseDoubleStarCatalog(pair);
  return count;
}

int ProperName(const StarCatalogRecord* s, char* out) {
  // A zero or negative index means no name: out stays as the caller cleared it.
  if (s->nameIndex <= 0) return 0;
  FILE* file = OpenStarNames();
  if (!file) return 0;
  char record[kStarNameRecordSize];
  // The file is closed before the copy; out is written only when the read succeeded.
  const bool ok = ReadStarName(file, s->nameIndex, record) != 0;
  std::fclose(file);
  if (ok) CopyStringBounded(out, record, kObjectNameSize);
  // Success is judged from out itself, so a record read as an empty string also counts as no name;
  // this needs out[0] set to 0 beforehand, as FormatStarDesignation does.
  return out[0] != 0;
}

int VariableName(const StarCatalogRecord* s, char* out) {
  if (s->variableIndex <= 0) return 0;
  CatalogFilePair* pair = OpenVariableStarCatalog();
  if (!pair) return 0;
  VariableStarRecord v;
  // Only the designation part of the record is requested; on a failed read out keeps its cleared
  // first byte and the call returns 0.
  if (ReadVariableStar(pair, s->variableIndex, &v, kVariableDesignation))
    CopyStringBounded(out, v.name, kObjectNameSize);
  CloseVariableStarCatalog(pair);
  return out[0] != 0;
}

const DMDesignation* DMOfKind(const StarCatalogRecord* s, int dmKind) {
  // Kind 1 selects bd, 2 selects cd and any other value cp; both callers here pass only 1 to 3.
  return dmKind == 1 ? &s->bd : dmKind == 2 ? &s->cd : &s->cp;
}

// The suffix letter of a Durchmusterung designation as a number (0 for none).
int32_t DMSuffixNumber(char suffix) { return suffix == ' ' ? 0 : (unsigned char)suffix; }

// A catalogue number written as "<prefix> %ld" with a count-1 identification.
int Numbered(const char* prefix, uint32_t number, char* out, CrossIdentification* xid) {
  // A zero number means the star has no entry in that catalogue: nothing is written and xid stays
  // cleared.
  if (number == 0) return 0;
  // For example prefix "HD" and number 1234 give "HD 1234", cut to kObjectNameSize.
  std::snprintf(out, kObjectNameSize, "%s %ld", prefix, (long)number);
  SetCrossIdentification(xid, prefix, 1, (int32_t)number);
  return 1;
}

}  // namespace

void ClearCrossIdentification(CrossIdentification* xid) {
  // A null xid is accepted everywhere in this file; none = 1 marks that no identification follows.
  if (xid) xid->none = 1;
}

void SetCrossIdentification(CrossIdentification* xid, const char* prefix, int count, int32_t n1, int32_t n2,
                            int32_t n3) {
  if (!xid) return;
  // All three number slots are written even when count is smaller, so slots past count hold
  // whatever the caller passed.
  xid->none = 0;
  CopyStringBounded(xid->prefix, prefix, kCrossIdPrefixSize);
  xid->count = count;
  xid->numbers[0] = n1;
  xid->numbers[1] = n2;
  xid->numbers[2] = n3;
}

int FormatStarDesignation(const StarCatalogRecord* s, int kind, char* out, CrossIdentification* xid) {
  // out and xid are reset before any check, so every return leaves them consistent; out must be
  // writable even for a bad kind.
  out[0] = 0;
  ClearCrossIdentification(xid);
  // -1 separates a bad kind from 0, a star lacking that designation; the null-record test comes
  // after, so a bad kind gives -1 even with s null.
  if (kind < 0 || kind >= kStarKindCount) return -1;
  if (!s) return 0;
  // The packed Bayer/Flamsteed value is split over two fields, the high field shifted up 16 bits:
  // low 0x1234 with high 0x0002 gives 0x00021234.
  const uint32_t bayerFlamsteed = s->bayerFlamsteed | (uint32_t)s->bayerFlamsteedHigh << 16;
  char text[kDesignationTextSize];
  switch (kind) {
    case 0: return ProperName(s, out);
    case 1:
    case 2:
      // Kinds 1 and 2 share the packed value; the formatter's result decides whether the star has
      // that designation.
      if (!(kind == 1 ? FormatBayerDesignation(text, bayerFlamsteed)
                      : FormatFlamsteedDesignation(text, bayerFlamsteed)))
        return 0;
      CopyStringBounded(out, text, kObjectNameSize);
      return 1;
    case 3: return VariableName(s, out);
    case 4: return Numbered("HR", (uint32_t)s->hr, out, xid);
    case 5: return Numbered("HD", s->hd, out, xid);
    case 6: return Numbered("SAO", s->sao, out, xid);
    case 7: return Numbered("PPM", s->ppm, out, xid);
    case 8: return Numbered("HIP", s->hip, out, xid);
    case 9:
    case 10:
    case 11: {
      // Kinds 9, 10 and 11 become DM kinds 1, 2 and 3, which pick the record field through
      // DMOfKind and the prefix through kPrefixes at dmKind - 1.
      const int dmKind = kind - 8;
      const DMDesignation& dm = *DMOfKind(s, dmKind);
      // Only zone and number both zero mean no entry; a zone of 0 with a nonzero number is still
      // formatted.
      if (dm.zone == 0 && dm.number == 0) return 0;
      FormatDMDesignation(text, dmKind, dm);
      CopyStringBounded(out, text, kObjectNameSize);
      static const char* const kPrefixes[3] = {"BD", "CD", "CP"};
      // Three numbers: the zone, the star number and the suffix letter's character code, 0 for a
      // blank suffix.
      SetCrossIdentification(xid, kPrefixes[dmKind - 1], 3, (int32_t)dm.zone, dm.number, DMSuffixNumber(dm.suffix));
      return 1;
    }
    case 12: return Numbered("GC", s->gc, out, xid);
    case 13:
    case 14:
    case 15: {
      DoubleStarComponent pairs[kMaxDoubleStarComponents];
      CcdmDesignation ccdm = {};
      // One read serves all three double-star kinds; a negative count means no system or no
      // catalogue.
      const int32_t count = ReadStarDoubleSystem(s, &ccdm, pairs);
      if (count < 0) return 0;
      // CCDM needs only the system identity, so it is given even when the system has no pairs.
      if (kind == 15) {
        FormatCCDMDesignation(text, &ccdm);
        CopyStringBounded(out, text, kObjectNameSize);
        // The declination part is signed into one number: sign '-' with decPart 3937 gives -3937.
        SetCrossIdentification(xid, "CCDM", 2, ccdm.raPart, ccdm.sign == '-' ? -ccdm.decPart : ccdm.decPart);
        return 1;
      }
      // The first pair carrying the wanted designation decides; later pairs are not looked at.
      for (int32_t i = 0; i < count; ++i) {
        int number = 0;
        // The discoverer text may have characters before "STF"; sscanf reads from the match, so
        // "STF 123" gives Struve 123, while "STF" without a number skips that pair.
        if (kind == 13 && std::strstr(pairs[i].discoverer, "STF") &&
            std::sscanf(std::strstr(pairs[i].discoverer, "STF"), "STF %d", &number) == 1) {
          std::snprintf(out, kObjectNameSize, "Struve %d", number);
          SetCrossIdentification(xid, "Struve", 1, number);
          return 1;
        }
        // An ads of 0 is a pair with no ADS number.
        if (kind == 14 && pairs[i].ads != 0) {
          std::snprintf(out, kObjectNameSize, "ADS %d", (int)pairs[i].ads);
          SetCrossIdentification(xid, "ADS", 1, pairs[i].ads);
          return 1;
        }
      }
      return 0;
    }
    // nsv is signed, so zero and negative values are screened out before the unsigned cast
    // Numbered takes.
    case 16: return s->nsv > 0 ? Numbered("NSV", (uint32_t)s->nsv, out, xid) : 0;
    case 17:
      // Tycho is refused only when the region is zero and either the number or the component is
      // zero.
      if (s->gscRegion == 0 && (s->gscNumber == 0 || s->tychoComponent == 0)) return 0;
      FormatTychoDesignation(text, (int32_t)s->gscRegion, (int32_t)s->gscNumber, s->tychoComponent);
      CopyStringBounded(out, text, kObjectNameSize);
      SetCrossIdentification(xid, "TYC", 3, (int32_t)s->gscRegion, (int32_t)s->gscNumber, s->tychoComponent);
      return 1;
    default:  // 18
      // Only kind 18 reaches here, since the range was checked above; a region and number both
      // zero mean no GSC entry.
      if (s->gscRegion == 0 && s->gscNumber == 0) return 0;
      FormatGSCDesignation(text, (int32_t)s->gscRegion, (int32_t)s->gscNumber);
      CopyStringBounded(out, text, kObjectNameSize);
      SetCrossIdentification(xid, "GSC", 2, (int32_t)s->gscRegion, (int32_t)s->gscNumber);
      return 1;
  }
}

void IdentifyStarByName(const StarCatalogRecord* s, const char* name, CrossIdentification* xid) {
  ClearCrossIdentification(xid);
  // The early return after clearing leaves xid marked none for null input and for any record whose
  // nameIndex is nonzero.
  if (!xid || !s || !name || s->nameIndex != 0) return;
  struct Numbered {
    const char* prefix;
    uint32_t number;
  };
  // Each prefix keeps its trailing blank so "HRX" does not match "HR "; the numbers come from the
  // record, not from name.
  const Numbered numbered[] = {{"HR ", (uint32_t)s->hr}, {"HD ", s->hd}, {"SAO ", s->sao},          {"PPM ", s->ppm},
                               {"HIP ", s->hip},         {"GC ", s->gc}, {"NSV ", (uint32_t)s->nsv}};
  for (const Numbered& n : numbered) {
    // Table order decides the first matching prefix; a match always ends the function.
    if (!MatchPrefixNoCase(n.prefix, name)) continue;
    char prefix[8];
    // The stored prefix drops the trailing blank: "HIP " becomes "HIP".
    std::snprintf(prefix, sizeof prefix, "%.*s", (int)std::strlen(n.prefix) - 1, n.prefix);
    SetCrossIdentification(xid, prefix, 1, (int32_t)n.number);
    return;
  }
  static const char* const kDM[3] = {"BD ", "CD ", "CP "};
  for (int k = 1; k <= 3; ++k) {
    if (!MatchPrefixNoCase(kDM[k - 1], name)) continue;
    const DMDesignation& dm = *DMOfKind(s, k);
    // Two letters and a terminator: "CD " becomes "CD".
    char prefix[4] = {kDM[k - 1][0], kDM[k - 1][1], 0, 0};
    SetCrossIdentification(xid, prefix, 3, (int32_t)dm.zone, dm.number, DMSuffixNumber(dm.suffix));
    return;
  }
  if (MatchPrefixNoCase("Struve ", name) || MatchPrefixNoCase("ADS ", name)) {
    const bool struve = MatchPrefixNoCase("Struve ", name);
    // The text after "Struve " (7 characters) or "ADS " (4) is parsed and truncated to an integer;
    // an unreadable value leaves xid marked none.
    const double value = ParseSexagesimal(name + (struve ? 7 : 4));
    if (value == kNoAngleValue) return;
    SetCrossIdentification(xid, struve ? "Struve" : "ADS", 1, (int32_t)value);
    return;
  }
  if (MatchPrefixNoCase("CCDM ", name)) {
    int ra = 0, dec = 0;
    char sign = '+';
    // All three values must be read, otherwise xid stays none; a '-' sign negates the declination
    // part as FormatStarDesignation does.
    if (std::sscanf(name, "CCDM %04d%c%04d", &ra, &sign, &dec) == 3)
      SetCrossIdentification(xid, "CCDM", 2, ra, sign == '-' ? -dec : dec);
    return;
  }
  if (MatchPrefixNoCase("TYC ", name)) {
    // For TYC and GSC the numbers are taken from the record; the digits in name are not read.
    SetCrossIdentification(xid, "TYC", 3, (int32_t)s->gscRegion, (int32_t)s->gscNumber, s->tychoComponent);
  } else if (MatchPrefixNoCase("GSC ", name)) {
    SetCrossIdentification(xid, "GSC", 2, (int32_t)s->gscRegion, (int32_t)s->gscNumber);
  }
}
