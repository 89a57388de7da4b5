// galaxy_designation_format.cpp: a galaxy's designation of each kind, the common names of the
// deep-sky catalogues, and the identification of a galaxy by its default designation.
#include <cstdio>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"
#include "catalog/object_names.h"

namespace {

// Kinds 0..9 are: common name, Messier, NGC, IC, Arp, Markarian, PGC, MCG, UGC and ESO.
constexpr int kGalaxyKindCount = 10;

// Bounded copy into out; returns 1 when any text was copied and 0 for empty text.
int CopyDesignation(const char* text, char* out) {
  CopyStringBounded(out, text, kObjectNameSize);
  return out[0] != 0;
}

}  // namespace

// out and xid are cleared before any check. Both -1 (kind outside 0..9) and 0 (no galaxy, or that
// designation absent) therefore leave empty text and no identification; 1 means text was written.
int FormatGalaxyDesignation(const GalaxyRecord* g, int kind, int32_t id, char* out, CrossIdentification* xid) {
  out[0] = 0;
  ClearCrossIdentification(xid);
  if (kind < 0 || kind >= kGalaxyKindCount) return -1;
  if (!g) return 0;
  char text[kDesignationTextSize];
  switch (kind) {
    // The common name sets no cross-identification, and CopyCommonName's result is returned
    // unchanged.
    case 0: return CopyCommonName(g->commonName, out, kObjectNameSize);
    case 1:
      if (!g->messier) return 0;
      FormatMessierDesignation(text, g->messier);
      // The count before the values tells how many numbers follow; Messier carries one.
      SetCrossIdentification(xid, "M", 1, g->messier);
      break;
    case 2:
      if (!g->ngc) return 0;
      FormatNGCDesignation(text, g->ngc, g->ngcSuffix);
      SetCrossIdentification(xid, "NGC", 2, g->ngc, g->ngcSuffix);
      break;
    case 3:
      if (!g->ic) return 0;
      FormatICDesignation(text, g->ic, g->icSuffix);
      SetCrossIdentification(xid, "IC", 2, g->ic, g->icSuffix);
      break;
    case 4:
      if (!g->arp) return 0;
      FormatArpDesignation(text, g->arp);
      SetCrossIdentification(xid, "Arp", 1, g->arp);
      break;
    case 5:
      if (!g->markarian && !g->markarianSuffix) return 0;
      FormatMarkarianDesignation(text, g->markarian, g->markarianSuffix);
      SetCrossIdentification(xid, "Markarian", 2, g->markarian, g->markarianSuffix);
      break;
    case 6:  // every galaxy has its PGC number; the identification carries the record
      FormatPGCDesignation(text, (int32_t)g->pgc);
      SetCrossIdentification(xid, "PGC", 1, id);
      break;
    case 7: {
      if (!g->mcgZone && !g->mcgSecond && !g->mcgThird) return 0;
      const McgDesignation mcg = {g->mcgZone, g->mcgSecond, g->mcgThird, g->mcgSuffix};
      FormatMCGDesignation(text, &mcg);
      // The identification carries only the zone and second part, not the third part or the
      // suffix.
      SetCrossIdentification(xid, "MCG", 2, g->mcgZone, g->mcgSecond);
      break;
    }
    case 8:
      if (!g->ugc) return 0;
      FormatUGCDesignation(text, g->ugc, g->ugcSuffix);
      SetCrossIdentification(xid, "UGC", 2, g->ugc, g->ugcSuffix);
      break;
    // Only kind 9 can reach this case, because the range was checked above.
    default: {  // 9
      if (!g->esoField && !g->esoNumber) return 0;
      const EsoDesignation eso = {g->esoField, g->esoNumber, g->esoSuffix};
      FormatESODesignation(text, &eso);
      SetCrossIdentification(xid, "ESO", 2, g->esoField, g->esoNumber);
      break;
    }
  }
  return CopyDesignation(text, out);
}

// Chooses the catalogue from the name's leading prefix, compared without case, and fills xid with
// the same values FormatGalaxyDesignation would. A name with no known prefix leaves xid cleared.
void IdentifyGalaxyByName(const GalaxyRecord* g, int32_t id, const char* name, CrossIdentification* xid) {
  ClearCrossIdentification(xid);
  if (!xid || !g || !name) return;
  // The trailing space keeps names such as "MCG ..." and "Markarian ..." from matching Messier.
  if (MatchPrefixNoCase("M ", name)) {
    SetCrossIdentification(xid, "M", 1, g->messier);
  } else if (MatchPrefixNoCase("NGC ", name)) {
    SetCrossIdentification(xid, "NGC", 2, g->ngc, g->ngcSuffix);
  } else if (MatchPrefixNoCase("IC ", name)) {
    SetCrossIdentification(xid, "IC", 2, g->ic, g->icSuffix);
  } else if (MatchPrefixNoCase("Arp ", name)) {
    SetCrossIdentification(xid, "Arp", 1, g->arp);
  } else if (MatchPrefixNoCase("Markarian ", name)) {
    SetCrossIdentification(xid, "Markarian", 2, g->markarian, g->markarianSuffix);
  } else if (MatchPrefixNoCase("PGC ", name)) {
    SetCrossIdentification(xid, "PGC", 1, id);
  } else if (MatchPrefixNoCase("MCG ", name)) {
    SetCrossIdentification(xid, "MCG", 2, g->mcgZone, g->mcgSecond);
  } else if (MatchPrefixNoCase("UGC ", name)) {
    SetCrossIdentification(xid, "UGC", 2, g->ugc, g->ugcSuffix);
  } else if (MatchPrefixNoCase("ESO ", name) && !std::strchr(name, '-')) {
    SetCrossIdentification(xid, "ESO", 2, g->esoField, g->esoNumber);
  }
}
