// deepsky_designations.cpp: the record of a typed designation of the deep-sky catalogues other
// than the galaxies. Every lookup here gives the record, or -1 for none.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "catalog/clusters.h"
#include "catalog/deepsky_index.h"
#include "catalog/designation_kinds.h"
#include "catalog/pick_lists.h"
#include "catalog/designation_text.h"
#include "catalog/galaxy_groups.h"
#include "catalog/nebulae.h"
#include "catalog/object_designation.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/quasars.h"

namespace {

// One lookup with its index file opened and closed around it; `none` when the file is missing.
template <class Lookup>
int32_t WithIndex(FILE* (*open)(), Lookup lookup, int32_t none = -1) {
  FILE* f = open();
  if (!f) return none;
  // The result is taken before the file is closed, so a lookup must neither close f nor keep using
  // it after it returns.
  const int32_t result = lookup(f);
  std::fclose(f);
  return result;
}

int32_t CommonName(int32_t number, const char* text, int deepSkyClass) {
  int32_t record = 0;
  // The record is returned only when FindCommonNameRecord reports a match, so a matched record of
  // 0 is passed on as 0, not as -1.
  return FindCommonNameRecord(number, text, deepSkyClass, &record) ? record : -1;
}

// Messier, NGC and IC numbers: the caller's number or the text's, 0 from the lookup for none.
int32_t ClassicNumber(int kind, int32_t number, const char* text, int deepSkyClass) {
  int32_t n = 0, suffix = 0;
  // When no number can be had, -1 comes back before any index is touched.
  if (!DesignationNumber(number, text, &n, &suffix)) return -1;
  const int32_t record = LookupMessierNgcIc(kind, n, suffix, deepSkyClass);
  return record > 0 ? record : -1;
}

// The number read with "%d" from the text's first blank on (all of the text without one).
int NumberFromBlank(const char* text, int32_t* n) {
  const char* blank = std::strchr(text, ' ');
  // "%9d" reads at most nine digits, so the value fits int32_t, and it skips leading whitespace:
  // "vdB 130" scans " 130" and gives 130. Returns 1 only when a number was read.
  return std::sscanf(blank ? blank : text, "%9d", n) == 1;
}

int32_t GalaxyGroupId(int kind, int32_t number, const char* text) {
  int32_t n = 0;
  switch (kind) {
    case kDeepSkyKindName: return CommonName(number, text, kDeepSkyGalaxyGroup);
    case kGalaxyGroupKindAGC:
    case kGalaxyGroupKindHickson: {
      if (!ParseNumberAfterBlank(text, &n)) return -1;
      // Both catalogues share one parse and differ only in the id function; an id of 0 or below
      // means none.
      const int32_t id = kind == kGalaxyGroupKindAGC ? GalaxyGroupIdFromAGC(n) : GalaxyGroupIdFromHickson(n);
      return id > 0 ? id : -1;
    }
    default: return -1;
  }
}

int32_t QuasarId(int kind, int32_t number, const char* text) {
  int32_t index = -1;
  switch (kind) {
    case kDeepSkyKindName: index = CommonName(number, text, kDeepSkyQuasar); break;
    case kQuasarKindDiscoverer: index = FindQuasarByDesignation(text); break;
    case kQuasarKindHewittBurbidge: index = FindQuasarByHBDesignation(text); break;
    default: return -1;
  }
  // The finders give 0-based indices with negatives for none; adding 1 turns index 0 into record
  // 1, while -1 stays none.
  return index >= 0 ? index + 1 : -1;
}

int32_t PlanetaryNebulaId(int kind, int32_t number, const char* text) {
  int32_t a = 0, b = 0, suffix = 0;
  switch (kind) {
    case kDeepSkyKindName: return CommonName(number, text, kDeepSkyPlanetaryNebula);
    case kDeepSkyKindMessier:
    case kDeepSkyKindNGC:
    case kDeepSkyKindIC: return ClassicNumber(kind, number, text, kDeepSkyPlanetaryNebula);
    case kPNKindAbell:
      // A nonzero caller number wins over the text; only 0 sends parsing to the text after its
      // blank.
      if (number != 0)
        a = number;
      else if (!ParseNumberAfterBlank(text, &a))
        return -1;
      return WithIndex(OpenAbellPNIndex, [&](FILE* f) { return LookupAbellPN(f, a); });
    case kPNKindARO:
      // The suffix is parsed but not passed on; only the number reaches LookupARO.
      if (!DesignationNumber(number, text, &a, &suffix)) return -1;
      return WithIndex(OpenAROIndex, [&](FILE* f) { return LookupARO(f, a); });
    case kPNKindMinkowski:
    case kPNKindHenize:
    case kPNKindHaro:
    case kPNKindKohoutek:
    case kPNKindESO:
      // All five catalogues use a two-number designation parsed once here; the inner switch only
      // picks the index, and its default can only be ESO because the outer cases admit no other
      // kind.
      if (!ParseNumberPairAfterBlank(text, &a, &b)) return -1;
      switch (kind) {
        case kPNKindMinkowski: return WithIndex(OpenMinkowskiIndex, [&](FILE* f) { return LookupMinkowski(f, a, b); });
        case kPNKindHenize: return WithIndex(OpenHenizeIndex, [&](FILE* f) { return LookupHenize(f, a, b); });
        case kPNKindHaro: return WithIndex(OpenHaroIndex, [&](FILE* f) { return LookupHaro(f, a, b); });
        case kPNKindKohoutek: return WithIndex(OpenKohoutekIndex, [&](FILE* f) { return LookupKohoutek(f, a, b); });
        default: return WithIndex(OpenESOPNIndex, [&](FILE* f) { return LookupESOPN(f, a, b); });
      }
    case kPNKindPNG: {
      double longitude = 0, latitude = 0;
      if (!ParsePNGDesignation(text, &longitude, &latitude)) return -1;
      return WithIndex(OpenPNGIndex, [&](FILE* f) { return LookupPNG(f, longitude, latitude); });
    }
    case kPNKindPK: {
      int32_t parts[2];
      if (!ParsePKDesignation(text, parts)) return -1;
      return WithIndex(OpenPKIndex, [&](FILE* f) { return LookupPK(f, parts); });
    }
    // A nonzero number is returned as the record with no file opened; only 0 leads to a search by
    // text.
    case kPNKindDiscovery: return number != 0 ? number : FindPNByDesignation(text);
    default: return -1;
  }
}

int32_t BrightNebulaId(int kind, int32_t number, const char* text) {
  int32_t n = 0, suffix = 0;
  switch (kind) {
    case kDeepSkyKindName: return CommonName(number, text, kDeepSkyBrightNebula);
    case kDeepSkyKindMessier:
    case kDeepSkyKindNGC:
    case kDeepSkyKindIC: {
      if (!DesignationNumber(number, text, &n, &suffix)) return -1;
      const int32_t record = LookupMessierNgcIc(kind, n, suffix, kDeepSkyBrightNebula);
      // NGC 7822 is the catalogue's record 0, which the lookup cannot tell from none.
      if (record == 0 && kind == kDeepSkyKindNGC && n == 7822) return 0;
      return record > 0 ? record : -1;
    }
    case kBrightNebulaKindSharpless: {
      // For "Sh 2-155", strstr finds "2-" and the scan starts at "155", giving 155; without "2-",
      // the text itself must begin with the number.
      const char* group = std::strstr(text, "2-");
      if (std::sscanf(group ? group + 2 : text, "%9d", &n) != 1) return -1;
      return WithIndex(OpenSharplessIndex, [&](FILE* f) { return LookupSharpless(f, n); });
    }
    case kBrightNebulaKindVdB:
    case kBrightNebulaKindGum:
    case kBrightNebulaKindRCW:
    case kBrightNebulaKindLBN:
      if (!NumberFromBlank(text, &n)) return -1;
      switch (kind) {
        case kBrightNebulaKindVdB: return WithIndex(OpenVdBIndex, [&](FILE* f) { return LookupVdB(f, n); });
        case kBrightNebulaKindGum: return WithIndex(OpenGumIndex, [&](FILE* f) { return LookupGum(f, n); });
        case kBrightNebulaKindRCW: return WithIndex(OpenRCWIndex, [&](FILE* f) { return LookupRCW(f, n); });
        default: return WithIndex(OpenLBNIndex, [&](FILE* f) { return LookupLBN(f, n); });
      }
    // The whole text goes to the finder, and its result is returned unchanged.
    case kBrightNebulaKindOther: return FindNebulaByOtherDesignation(text);
    default: return -1;
  }
}

int32_t DarkNebulaId(int kind, int32_t number, const char* text) {
  int32_t n = 0;
  // Barnard and DC designations are read after the blank that follows the prefix.
  const char* blank = std::strchr(text, ' ');
  const char* after = blank ? blank + 1 : text;
  switch (kind) {
    case kDeepSkyKindName: return CommonName(number, text, kDeepSkyDarkNebula);
    case kDarkNebulaKindBarnard: {
      char letter = 0;
      // sscanf returns 1 when only the number is read ("B 33" gives 33, letter left 0) and 2 when
      // a character follows the digits; below 1 means no number.
      if (std::sscanf(after, "%9d%c", &n, &letter) < 1) return -1;
      return WithIndex(OpenBarnardIndex, [&](FILE* f) { return LookupBarnard(f, n, letter); });
    }
    case kDarkNebulaKindLDN:
      if (std::sscanf(SkipLeadingWord(text), "%9d", &n) != 1) return -1;
      return WithIndex(OpenLDNIndex, [&](FILE* f) { return LookupLDN(f, n); });
    case kDarkNebulaKindDC: {
      // The letter is optional: most clouds have none.
      double longitude = 0, latitude = 0;
      char letter = 0;
      // For "291.0-0.5", the first %lf stops at the minus sign, giving longitude 291.0 and
      // latitude -0.5; two conversions are enough, and letter stays 0 when nothing follows.
      if (std::sscanf(after, "%lf%lf%c", &longitude, &latitude, &letter) < 2) return -1;
      return FindDarkCloudByDC(longitude, latitude, letter);
    }
    case kDarkNebulaKindGlobule: return FindGlobuleByDesignation(text);
    default: return -1;
  }
}

int32_t OpenClusterId(int kind, int32_t number, const char* text) {
  int32_t n = 0, suffix = 0;
  if (kind == kDeepSkyKindName) return CommonName(number, text, kDeepSkyOpenCluster);
  if (kind == kOpenClusterKindOCL) {
    double ocl = 0;
    // Text that starts with a digit is read from its start, otherwise from SkipChars(text, 3); the
    // number is read as a double and passed to LookupOCL as it is.
    const char* p = std::isdigit(static_cast<unsigned char>(text[0])) ? text : SkipChars(text, 3);
    if (std::sscanf(p, "%lf", &ocl) != 1) return -1;
    return WithIndex(OpenOCLIndex, [&](FILE* f) { return LookupOCL(f, ocl); });
  }
  // Every kind left needs a number, so the Messier, NGC and IC path and the cross-index path share
  // this parse.
  if (!DesignationNumber(number, text, &n, &suffix)) return -1;
  if (kind >= kDeepSkyKindMessier && kind <= kDeepSkyKindIC) {
    const int32_t record = LookupMessierNgcIc(kind, n, suffix, kDeepSkyOpenCluster);
    return record > 0 ? record : -1;
  }
  // Kinds outside the cross-index catalogue range never reach OpenClusterCatalogOfKind.
  if (kind < kOpenClusterKindFirstCatalog || kind > kOpenClusterKindLastCatalog) return -1;
  const int code = OpenClusterCatalogOfKind(kind);
  const int32_t id = WithIndex(OpenClusterCrossIndex, [&](FILE* f) { return LookupClusterDesignation(f, code, n); });
  // Here 0 is a valid id; only a negative lookup result, or -1 from WithIndex for a missing file,
  // means none.
  return id >= 0 ? id : -1;
}

int32_t GlobularClusterId(int kind, int32_t number, const char* text) {
  int32_t n = 0, suffix = 0;
  if (kind == kDeepSkyKindName) return CommonName(number, text, kDeepSkyGlobularCluster);
  if (kind == kGlobularKindDiscovery) {
    // This lookup needs the raw text, so it runs before the number parse; a result of 0 or below,
    // or a missing file, gives -1.
    const int32_t id = WithIndex(OpenGlobularDesignations, [&](FILE* f) { return FindGlobularByDesignation(f, text); });
    return id > 0 ? id : -1;
  }
  if (!DesignationNumber(number, text, &n, &suffix)) return -1;
  int32_t id = 0;
  switch (kind) {
    case kDeepSkyKindMessier:
    case kDeepSkyKindNGC:
    case kDeepSkyKindIC: id = LookupMessierNgcIc(kind, n, suffix, kDeepSkyGlobularCluster); break;
    case kGlobularKindPalomar:
      // Giving WithIndex 0 as its none value sends a missing file through the same id > 0 test as
      // a failed lookup.
      id = WithIndex(
          OpenPalomarIndex, [&](FILE* f) { return LookupPalomar(f, n); }, 0);
      break;
    case kGlobularKindTerzan:
      id = WithIndex(
          OpenTerzanIndex, [&](FILE* f) { return LookupTerzan(f, n); }, 0);
      break;
    default: return -1;
  }
  return id > 0 ? id : -1;
}

}  // namespace

int FindDeepSkyIdByDesignation(uint8_t source, uint8_t kind, int32_t number, const char* text, int32_t* id) {
  // Without id or text nothing is looked up; *id is written only on success, so the caller's value
  // survives a failure.
  if (!id || !text) return 0;
  int32_t found = -1;
  switch (source) {
    case kSourceQuasar: found = QuasarId(kind, number, text); break;
    case kSourcePlanetaryNebula: found = PlanetaryNebulaId(kind, number, text); break;
    case kSourceBrightNebula: found = BrightNebulaId(kind, number, text); break;
    case kSourceOpenCluster: found = OpenClusterId(kind, number, text); break;
    case kSourceGlobularCluster: found = GlobularClusterId(kind, number, text); break;
    case kSourceGalaxyGroup: found = GalaxyGroupId(kind, number, text); break;
    case kSourceDarkNebula: found = DarkNebulaId(kind, number, text); break;
    default: return 0;  // Earth satellites load only by catalogue number
  }
  // Only a negative result counts as not found; a 0 from a helper is passed out as id 0.
  if (found < 0) return 0;
  *id = found;
  return 1;
}
