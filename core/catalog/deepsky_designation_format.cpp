// deepsky_designation_format.cpp: the designations of galaxy groups, quasars, planetary and
// bright and dark nebulae, open and globular clusters kind by kind, and the identification of
// each by its default designation.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"
#include "catalog/object_names.h"
#include "catalog/pick_lists.h"

namespace {

// Galaxy group kinds run 0 to 2; FormatGalaxyGroupDesignation answers -1 for any kind outside that
// range.
constexpr int kGalaxyGroupKindCount = 3;
constexpr int kQuasarKindCount = 3;
constexpr int kPlanetaryNebulaKindCount = 14;
constexpr int kBrightNebulaKindCount = 10;
constexpr int kDarkNebulaKindCount = 5;
constexpr int kGlobularClusterKindCount = 7;
// The Barnard field keeps its number in the low bits and sets this bit for an "A" designation; for
// example the bit with 33 formats as "Barnard 33A".
constexpr int kBarnardLetterBit = 0x8000;

// Copies at most kObjectNameSize into out and reports 1 only when the copied text is non-empty, so
// an empty source field counts as no designation.
int Text(const char* text, char* out) {
  CopyStringBounded(out, text, kObjectNameSize);
  return out[0] != 0;
}

// "<prefix> %d" with a count-1 identification, for a number that is present.
int Numbered(const char* format, const char* prefix, int32_t number, char* out, CrossIdentification* xid) {
  // Zero stands for an absent number: out stays as the caller cleared it and xid is not set.
  if (number == 0) return 0;
  // The format must take exactly one %d, which receives the number.
  std::snprintf(out, kObjectNameSize, format, (int)number);
  SetCrossIdentification(xid, prefix, 1, number);
  return 1;
}

// "NGC n" (kind 2) or "IC n" (kind 3) of the catalogues that keep no suffix, count 1.
int NGCOrIC(int kind, int32_t ngc, int32_t ic, char* out, CrossIdentification* xid) {
  // Kind 2 takes the NGC number and every other kind the IC number, so callers pass only 2 or 3.
  const int32_t number = kind == 2 ? ngc : ic;
  if (number == 0) return 0;
  char text[kDesignationTextSize];
  // Suffix 0 is passed, so the number is formatted bare.
  if (kind == 2)
    FormatNGCDesignation(text, number, 0);
  else
    FormatICDesignation(text, number, 0);
  SetCrossIdentification(xid, kind == 2 ? "NGC" : "IC", 1, number);
  // The identification is set before Text runs, so an empty formatted text still answers 0 with
  // xid filled.
  return Text(text, out);
}

// A tenth-degree coordinate as a whole number of tenths, halves away from zero.
int32_t Tenths(double degrees) { return (int32_t)std::lround(degrees * 10.0); }

// The first non-zero of the three Henize numbers: series 1..3 and the number; 0 when none.
int HenizeSeries(const PlanetaryNebulaRecord* p, int32_t* number) {
  // Example: henize1 0, henize2 12 and henize3 0 give series 2 with number 12.
  const int16_t he[3] = {p->henize1, p->henize2, p->henize3};
  for (int i = 0; i < 3; ++i) {
    if (he[i] != 0) {
      *number = he[i];
      return i + 1;
    }
  }
  // On 0 the number is left as the caller set it.
  return 0;
}

// The text up to its first blank.
void FirstWord(const char* text, char* out) {
  // Without a blank the whole text is the first word.
  const char* blank = std::strchr(text, ' ');
  const int n = blank ? (int)(blank - text) : (int)std::strlen(text);
  // The copy is bounded by kCrossIdPrefixSize, so a longer first word is cut; for example
  // "Collinder 399" gives "Collinder".
  std::snprintf(out, kCrossIdPrefixSize, "%.*s", n, text);
}

}  // namespace

// Answers -1 for an unknown kind, 0 when there is no designation, and otherwise 1 or the result of
// CopyCommonName. Kinds 1 and 2 share one id range: ids 1 to kAbellClusterCount are AGC numbers
// and higher ids are Hickson numbers offset by that count. Neither of them sets xid.
int FormatGalaxyGroupDesignation(const GalaxyGroupRecord* g, int kind, int32_t id, char* out,
                                 CrossIdentification* xid) {
  // Both outputs are cleared before any check, so each return leaves them in a known state.
  out[0] = 0;
  ClearCrossIdentification(xid);
  if (kind < 0 || kind >= kGalaxyGroupKindCount) return -1;
  switch (kind) {
    // Only the common name reads the record; kinds 1 and 2 work from id alone, so g may be null
    // for them.
    case 0: return g ? CopyCommonName(g->commonName, out, kObjectNameSize) : 0;
    case 1:
      if (id <= 0 || id > kAbellClusterCount) return 0;
      std::snprintf(out, kObjectNameSize, "AGC %d", (int)id);
      return 1;
    default:
      if (id <= kAbellClusterCount) return 0;
      // For example an id of kAbellClusterCount + 5 prints "Hickson 5".
      std::snprintf(out, kObjectNameSize, "Hickson %d", (int)(id - kAbellClusterCount));
      return 1;
  }
}

// Sets no cross-identification; kinds 1 and 2 copy the stored designation texts as they are.
int FormatQuasarDesignation(const QuasarRecord* q, int kind, char* out) {
  out[0] = 0;
  if (kind < 0 || kind >= kQuasarKindCount) return -1;
  // The kind is checked before the null record, so an out-of-range kind answers -1 even without a
  // record.
  if (!q) return 0;
  switch (kind) {
    case 0: return CopyCommonName(q->commonName, out, kObjectNameSize);
    case 1: return Text(q->designation, out);
    default: return Text(q->hbDesignation, out);
  }
}

// Kinds 0 to 13 each map to one catalogue. Numbered kinds answer 0 when their field is zero. Each
// kind that is found sets xid with the prefix and the count of numbers the identifiers below
// expect.
int FormatPlanetaryNebulaDesignation(const PlanetaryNebulaRecord* p, int kind, char* out, CrossIdentification* xid) {
  out[0] = 0;
  ClearCrossIdentification(xid);
  if (kind < 0 || kind >= kPlanetaryNebulaKindCount) return -1;
  if (!p) return 0;
  char text[kDesignationTextSize];
  switch (kind) {
    case 0: return CopyCommonName(p->commonName, out, kObjectNameSize);
    case 1: return Numbered("M %d", "M", p->messier, out, xid);
    case 2:
    case 3: return NGCOrIC(kind, p->ngc, p->ic, out, xid);
    case 4: return Numbered("Abell %d", "Abell", p->abell, out, xid);
    case 5:
    case 7:
    case 8: {
      // Kinds 5, 7 and 8 take the Minkowski, Haro and Kohoutek pairs.
      const int16_t first = kind == 5 ? p->minkowskiFirst : kind == 7 ? p->haroFirst : p->kohoutekFirst;
      const int16_t second = kind == 5 ? p->minkowskiSecond : kind == 7 ? p->haroSecond : p->kohoutekSecond;
      // The pair counts as present when either number is non-zero; for example a first of 1 with a
      // second of 0 gives "M 1-0".
      if (first == 0 && second == 0) return 0;
      const char* letter = kind == 5 ? "M" : kind == 7 ? "H" : "K";
      std::snprintf(out, kObjectNameSize, "%s %d-%d", letter, first, second);
      // Minkowski is identified as "Mink" so that it does not share Messier's "M"; Haro and
      // Kohoutek use their letter.
      SetCrossIdentification(xid, kind == 5 ? "Mink" : letter, 2, first, second);
      return 1;
    }
    case 6: {
      int32_t number = 0;
      const int series = HenizeSeries(p, &number);
      if (!series) return 0;
      // Example: henize2 = 12 gives "He 2-12" and the identification "He" with 2 and 12.
      std::snprintf(out, kObjectNameSize, "He %d-%d", series, (int)number);
      SetCrossIdentification(xid, "He", 2, series, number);
      return 1;
    }
    case 9:
      // A position of exactly 0,0 is taken as no PN G designation.
      if (p->pngLongitude == 0.0 && p->pngLatitude == 0.0) return 0;
      FormatPNGDesignation(text, p->pngLongitude, p->pngLatitude);
      // Coordinates go in as rounded tenths: 12.34 gives 123, and -0.05 gives -1 because halves
      // round away from zero.
      SetCrossIdentification(xid, "PN G", 2, Tenths(p->pngLongitude), Tenths(p->pngLatitude));
      return Text(text, out);
    case 10: {  // every nebula has its PK designation
      // There is no presence check, so this kind always answers with the text's result.
      const PkDesignation pk = {p->pkLongitude, p->pkLatitude};
      FormatPKDesignation(text, &pk, p->pkSign);
      // The latitude is stored unsigned beside pkSign, so it is negated here when the sign is '-'.
      SetCrossIdentification(xid, "PK", 2, p->pkLongitude, p->pkSign == '-' ? -p->pkLatitude : p->pkLatitude);
      return Text(text, out);
    }
    case 11: return Numbered("ARO %d", "ARO", p->aro, out, xid);
    case 12:
      // The designation counts as present when either the field or the number is non-zero.
      if (p->esoField == 0 && p->esoNumber == 0) return 0;
      std::snprintf(out, kObjectNameSize, "ESO %d-%d", p->esoField, p->esoNumber);
      SetCrossIdentification(xid, "ESO", 2, p->esoField, p->esoNumber);
      return 1;
    default: return Text(p->name, out);  // 13: the discovery designation
  }
}

// Only the first NGC and IC entries of the record are used.
int FormatBrightNebulaDesignation(const BrightNebulaRecord* b, int kind, char* out, CrossIdentification* xid) {
  out[0] = 0;
  ClearCrossIdentification(xid);
  if (kind < 0 || kind >= kBrightNebulaKindCount) return -1;
  if (!b) return 0;
  switch (kind) {
    case 0: return CopyCommonName(b->commonName, out, kObjectNameSize);
    case 1: return Numbered("M %d", "M", b->messier, out, xid);
    case 2:
    case 3: return NGCOrIC(kind, b->ngc[0], b->ic[0], out, xid);
    // The text reads "Sh 2-n" while the identification carries only "Sh" and n.
    case 4: return Numbered("Sh 2-%d", "Sh", b->sharpless, out, xid);
    case 5: return Numbered("vdB %d", "vdB", b->vdb, out, xid);
    case 6: return Numbered("Gum %d", "Gum", b->gum, out, xid);
    case 7: return Numbered("RCW %d", "RCW", b->rcw, out, xid);
    case 8: return Numbered("LBN %d", "LBN", b->lbn, out, xid);
    default: return Text(b->nameText, out);  // 9: the other designation
  }
}

// Kind 4 answers only for records whose kind is kGlobuleKind; the other kinds need the matching
// field to be non-zero, or a non-zero position for kind 3.
int FormatDarkNebulaDesignation(const DarkNebulaRecord* d, int kind, char* out, CrossIdentification* xid) {
  out[0] = 0;
  ClearCrossIdentification(xid);
  if (kind < 0 || kind >= kDarkNebulaKindCount) return -1;
  if (!d) return 0;
  switch (kind) {
    case 0: return CopyCommonName(d->commonName, out, kObjectNameSize);
    case 1:
      if (d->barnard == 0) return 0;
      std::snprintf(out, kObjectNameSize, "Barnard %d%s", d->barnard & ~kBarnardLetterBit,
                    (d->barnard & kBarnardLetterBit) ? "A" : "");
      // The whole Barnard value, letter bit included, goes into the identification.
      SetCrossIdentification(xid, "B", 1, d->barnard);
      return 1;
    case 2: return Numbered("LDN %d", "LDN", d->ldn, out, xid);
    case 3:
      if (d->dcLongitude == 0.0 && d->dcLatitude == 0.0) return 0;
      // Writes straight into out with its size, so there is no intermediate buffer or Text check
      // and the kind answers 1.
      FormatDCDesignation(out, kObjectNameSize, d->dcLongitude, d->dcLatitude, d->dcLetter);
      // Three values: the longitude and latitude in tenths and the cloud's letter.
      SetCrossIdentification(xid, "DC", 3, Tenths(d->dcLongitude), Tenths(d->dcLatitude), d->dcLetter);
      return 1;
    default:  // 4: a globule's own designation
      return d->kind == kGlobuleKind ? Text(d->name, out) : 0;
  }
}

// Kind 0 is the common name, kind 4 the OCL number, and every other kind a catalogue looked up in
// the record's five code and number slots.
int FormatOpenClusterDesignation(const OpenClusterRecord* c, int kind, char* out, CrossIdentification* xid) {
  out[0] = 0;
  ClearCrossIdentification(xid);
  if (kind < 0 || kind >= kOpenClusterKindCount) return -1;
  if (!c) return 0;
  if (kind == 0) return CopyCommonName(c->commonName, out, kObjectNameSize);
  if (kind == 4) {
    if (c->ocl == 0.0) return 0;
    // The %6.1lf format pads to six characters, so 12.0 prints "OCL   12.0" and 12.3 prints "OCL
    // 12.3".
    std::snprintf(out, kObjectNameSize, "OCL %6.1lf", c->ocl);
    const size_t n = std::strlen(out);
    // A trailing ".0" is cut, so "OCL   12.0" becomes "OCL   12" while the padding stays.
    if (n > 2 && out[n - 1] == '0' && out[n - 2] == '.') out[n - 2] = 0;
    // The identification keeps only the whole part, so 12.3 is identified as 12.
    SetCrossIdentification(xid, "OCL", 1, (int32_t)c->ocl);
    return 1;
  }
  // The catalogue code comes from kind + 1.
  const int code = OpenClusterCatalogOfKind(kind + 1);
  // The first slot whose code matches and whose number is non-zero wins.
  for (int i = 0; i < 5; ++i) {
    if (c->codes[i] != code || c->numbers[i] == 0) continue;
    char text[kDesignationTextSize];
    if (!FormatClusterCatalogDesignation(code, (uint16_t)c->numbers[i], text)) return 0;
    char prefix[kCrossIdPrefixSize];
    // The identification prefix is the first word of the formatted designation, so it follows
    // whatever FormatClusterCatalogDesignation produces.
    FirstWord(text, prefix);
    SetCrossIdentification(xid, prefix, 1, (uint16_t)c->numbers[i]);
    return Text(text, out);
  }
  // No slot holds that catalogue.
  return 0;
}

// Kinds 0 to 6: common name, Messier, NGC, IC, Palomar, Terzan and the discovery text; the last
// one sets no xid.
int FormatGlobularClusterDesignation(const GlobularClusterRecord* g, int kind, char* out, CrossIdentification* xid) {
  out[0] = 0;
  ClearCrossIdentification(xid);
  if (kind < 0 || kind >= kGlobularClusterKindCount) return -1;
  if (!g) return 0;
  switch (kind) {
    case 0: return CopyCommonName(g->commonName, out, kObjectNameSize);
    case 1: return Numbered("M %d", "M", g->messier, out, xid);
    case 2:
    case 3: return NGCOrIC(kind, g->ngc, g->ic, out, xid);
    case 4: return Numbered("Palomar %d", "Palomar", g->palomar, out, xid);
    case 5: return Numbered("Terzan %d", "Terzan", g->terzan, out, xid);
    default: return Text(g->nameText, out);  // 6: the discovery designation
  }
}

// Reads the catalogue from the name's prefix. AGC keeps id as it is, and Hickson removes the
// kAbellClusterCount offset, as FormatGalaxyGroupDesignation does. Any other name leaves xid
// cleared.
void IdentifyGalaxyGroupByName(int32_t id, const char* name, CrossIdentification* xid) {
  ClearCrossIdentification(xid);
  if (!name) return;
  if (MatchPrefixNoCase("AGC ", name))
    SetCrossIdentification(xid, "AGC", 1, id);
  else if (MatchPrefixNoCase("Hickson ", name))
    SetCrossIdentification(xid, "Hickson", 1, id - kAbellClusterCount);
}

// The order of the tests matters: "M " without a dash is Messier and is tested first, while "M "
// with a dash falls through to Minkowski further on. An ESO name needs a dash.
void IdentifyPlanetaryNebulaByName(const PlanetaryNebulaRecord* p, const char* name, CrossIdentification* xid) {
  ClearCrossIdentification(xid);
  if (!p || !name) return;
  const bool dashed = std::strchr(name, '-') != nullptr;
  int32_t henize = 0;
  if (MatchPrefixNoCase("M ", name) && !dashed) {
    SetCrossIdentification(xid, "M", 1, p->messier);
  } else if (MatchPrefixNoCase("NGC ", name)) {
    SetCrossIdentification(xid, "NGC", 1, p->ngc);
  } else if (MatchPrefixNoCase("IC ", name)) {
    SetCrossIdentification(xid, "IC", 1, p->ic);
  } else if (MatchPrefixNoCase("Abell ", name)) {
    SetCrossIdentification(xid, "Abell", 1, p->abell);
  } else if (MatchPrefixNoCase("M ", name)) {  // "M n-m": Minkowski, not Messier
    SetCrossIdentification(xid, "Mink", 2, p->minkowskiFirst, p->minkowskiSecond);
  } else if (MatchPrefixNoCase("He ", name)) {
    // The last non-zero of the three Henize numbers.
    const int16_t he[3] = {p->henize1, p->henize2, p->henize3};
    // Unlike format kind 6, this keeps the last non-zero number, with no series and a count of 1;
    // for example 0, 12 and 0 give 12.
    for (int16_t n : he)
      if (n != 0) henize = n;
    SetCrossIdentification(xid, "He", 1, henize);
  } else if (MatchPrefixNoCase("H ", name)) {
    SetCrossIdentification(xid, "H", 2, p->haroFirst, p->haroSecond);
  } else if (MatchPrefixNoCase("K ", name)) {
    SetCrossIdentification(xid, "K", 2, p->kohoutekFirst, p->kohoutekSecond);
  } else if (MatchPrefixNoCase("PN G", name)) {
    // Uses the same tenths rounding and the same PK sign rule as the format function, so both
    // produce equal identifications.
    SetCrossIdentification(xid, "PN G", 2, Tenths(p->pngLongitude), Tenths(p->pngLatitude));
  } else if (MatchPrefixNoCase("PK ", name)) {
    SetCrossIdentification(xid, "PK", 2, p->pkLongitude, p->pkSign == '-' ? -p->pkLatitude : p->pkLatitude);
  } else if (MatchPrefixNoCase("ARO ", name)) {
    SetCrossIdentification(xid, "ARO", 1, p->aro);
  } else if (MatchPrefixNoCase("ESO ", name) && dashed) {
    SetCrossIdentification(xid, "ESO", 2, p->esoField, p->esoNumber);
  }
}

// Tests the rules in table order and uses only the first prefix that matches; a name matching none
// leaves xid cleared.
void IdentifyBrightNebulaByName(const BrightNebulaRecord* b, const char* name, CrossIdentification* xid) {
  ClearCrossIdentification(xid);
  if (!b || !name) return;
  struct Rule {
    const char* text;
    const char* prefix;
    int32_t number;
  };
  // The numbers are captured from the record when the table is built, and zeros are passed on as
  // they stand.
  const Rule rules[] = {{"M ", "M", b->messier},       {"NGC ", "NGC", b->ngc[0]}, {"IC ", "IC", b->ic[0]},
                        {"Sh 2-", "Sh", b->sharpless}, {"vdB ", "vdB", b->vdb},    {"Gum ", "Gum", b->gum},
                        {"RCW ", "RCW", b->rcw},       {"LBN ", "LBN", b->lbn}};
  for (const Rule& r : rules) {
    if (MatchPrefixNoCase(r.text, name)) {
      SetCrossIdentification(xid, r.prefix, 1, r.number);
      return;
    }
  }
}

void IdentifyDarkNebulaByName(const DarkNebulaRecord* d, const char* name, CrossIdentification* xid) {
  ClearCrossIdentification(xid);
  // A record kind equal to or above kGlobuleKind returns with xid cleared.
  if (!d || !name || d->kind >= kGlobuleKind) return;  // globules are not identified
  // The Barnard value goes in whole, letter bit included, as in the format function.
  if (MatchPrefixNoCase("B ", name))
    SetCrossIdentification(xid, "B", 1, d->barnard);
  else if (MatchPrefixNoCase("LDN ", name))
    SetCrossIdentification(xid, "LDN", 1, d->ldn);
  else if (MatchPrefixNoCase("DC ", name))
    SetCrossIdentification(xid, "DC", 3, Tenths(d->dcLongitude), Tenths(d->dcLatitude), d->dcLetter);
}

void IdentifyOpenClusterByName(const OpenClusterRecord* c, const char* name, CrossIdentification* xid) {
  ClearCrossIdentification(xid);
  // Only clusters with a negative commonName and a non-empty name are identified.
  if (!c || !name || c->commonName >= 0 || !name[0]) return;
  if (MatchPrefixNoCase("OCL ", name)) {
    SetCrossIdentification(xid, "OCL", 1, (int32_t)c->ocl);
    return;
  }
  char prefix[kCrossIdPrefixSize];
  // Any name other than OCL is taken as a catalogue designation: its first word becomes the prefix
  // and the number comes from slot 0, whatever catalogue that slot holds.
  FirstWord(name, prefix);
  SetCrossIdentification(xid, prefix, 1, (uint16_t)c->numbers[0]);
}

void IdentifyGlobularClusterByName(const GlobularClusterRecord* g, const char* name, CrossIdentification* xid) {
  ClearCrossIdentification(xid);
  if (!g || !name) return;
  struct Rule {
    const char* text;
    const char* prefix;
    int32_t number;
  };
  const Rule rules[] = {{"M ", "M", g->messier},
                        {"NGC ", "NGC", g->ngc},
                        {"IC ", "IC", g->ic},
                        {"Palomar ", "Palomar", g->palomar},
                        {"Terzan ", "Terzan", g->terzan}};
  for (const Rule& r : rules) {
    if (MatchPrefixNoCase(r.text, name)) {
      SetCrossIdentification(xid, r.prefix, 1, r.number);
      return;
    }
  }
}
