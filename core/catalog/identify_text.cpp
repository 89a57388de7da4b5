// identify_text.cpp: deciding the source and designation kind of a free text (an NGC number, a
// Bayer designation, an HD number, a comet...) from its prefix, or by trying the catalogues in a
// fixed order, and loading it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/clusters.h"
#include "catalog/constellations.h"
#include "catalog/deepsky_index.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_text.h"
#include "catalog/designations.h"
#include "catalog/object_designation.h"
#include "catalog/pick_lists.h"
#include "catalog/planetary_nebulae.h"
#include "catalog/variable_stars.h"

namespace {

// What a matched prefix does with the text.
enum PrefixAction : uint8_t {
  kAfterBlank,     // load (source, kind) with the text after its first blank
  kWholeText,      // with the whole text
  kAfterPrefix,    // with the text after the prefix itself
  kNgcNumber,      // the NGC index decides the source
  kIcNumber,       // the IC index decides the source
  kMessierNumber,  // the Messier index decides the source
  // The second token read as a number, trying user minor planets first.
  kMinorPlanetNumber,
  // Tried as a Sharpless bright nebula first, then as a planetary nebula with the whole text.
  kSharpless,
  // The comet designation up to its second blank.
  kCometDesignation,
};

// Conditions on the whole text besides the prefix.
enum PrefixCondition : uint8_t {
  // Each condition tests the whole text for a '-' and for "SC" anywhere in it, not only after the
  // prefix.
  kAny,
  kNoDash,
  kDash,
  kNoDashNoSC,
  kDashNoSC,
};

// A rule with source 0 leaves the source to its action; the kind stored on the "Sh 2-" and "C/"
// rules is not read.
struct PrefixRule {
  const char* prefix;
  uint8_t source;
  uint8_t kind;
  PrefixAction action;
  PrefixCondition condition;
};

// Tested in this order; the first that matches decides.
const PrefixRule kPrefixRules[] = {
    {"HR ", kSourceStar, kStarKindHR, kAfterBlank, kAny},
    {"HD ", kSourceStar, kStarKindHD, kAfterBlank, kAny},
    {"SAO ", kSourceStar, kStarKindSAO, kAfterBlank, kAny},
    {"PPM ", kSourceStar, kStarKindPPM, kAfterBlank, kAny},
    {"GC ", kSourceStar, kStarKindGC, kAfterBlank, kAny},
    {"BD ", kSourceStar, kStarKindBD, kWholeText, kAny},
    {"CD ", kSourceStar, kStarKindCD, kWholeText, kAny},
    {"CP ", kSourceStar, kStarKindCP, kWholeText, kAny},
    {"GSC ", kSourceStar, kStarKindGSC, kAfterBlank, kAny},
    {"NSV ", kSourceStar, kStarKindNSV, kAfterBlank, kAny},
    {"Struve ", kSourceStar, kStarKindStruve, kAfterBlank, kAny},
    {"STF ", kSourceStar, kStarKindStruve, kAfterBlank, kAny},
    {"E ", kSourceStar, kStarKindStruve, kAfterBlank, kAny},
    {"ADS ", kSourceStar, kStarKindADS, kAfterBlank, kAny},
    {"HIP ", kSourceStar, kStarKindHIP, kAfterBlank, kAny},
    {"CCDM ", kSourceStar, kStarKindCCDM, kAfterBlank, kAny},
    {"TYC ", kSourceStar, kStarKindTycho, kAfterBlank, kAny},
    {"NGC ", 0, kDeepSkyKindNGC, kNgcNumber, kNoDash},
    {"N ", 0, kDeepSkyKindNGC, kNgcNumber, kAny},
    {"IC ", 0, kDeepSkyKindIC, kIcNumber, kAny},
    {"PGC ", kSourceGalaxy, kGalaxyKindPGC, kAfterBlank, kAny},
    {"MCG ", kSourceGalaxy, kGalaxyKindMCG, kAfterBlank, kAny},
    {"ESO ", kSourceGalaxy, kGalaxyKindESO, kAfterBlank, kNoDashNoSC},
    {"UGC ", kSourceGalaxy, kGalaxyKindUGC, kAfterBlank, kAny},
    {"Uppsala ", kSourceGalaxy, kGalaxyKindUGC, kAfterBlank, kAny},
    {"MKN ", kSourceGalaxy, kGalaxyKindMarkarian, kAfterBlank, kAny},
    {"Markarian ", kSourceGalaxy, kGalaxyKindMarkarian, kAfterBlank, kAny},
    {"Arp ", kSourceGalaxy, kGalaxyKindArp, kAfterBlank, kAny},
    {"PK ", kSourcePlanetaryNebula, kPNKindPK, kAfterBlank, kAny},
    {"PN G", kSourcePlanetaryNebula, kPNKindPNG, kAfterPrefix, kAny},
    {"A ", kSourcePlanetaryNebula, kPNKindAbell, kAfterBlank, kAny},
    {"Abell ", kSourcePlanetaryNebula, kPNKindAbell, kAfterBlank, kAny},
    {"M ", kSourcePlanetaryNebula, kPNKindMinkowski, kAfterBlank, kDash},
    {"Minkowski ", kSourcePlanetaryNebula, kPNKindMinkowski, kAfterBlank, kAny},
    {"He ", kSourcePlanetaryNebula, kPNKindHenize, kAfterBlank, kAny},
    {"Henize ", kSourcePlanetaryNebula, kPNKindHenize, kAfterBlank, kAny},
    {"H ", kSourcePlanetaryNebula, kPNKindHaro, kAfterBlank, kAny},
    {"Haro ", kSourcePlanetaryNebula, kPNKindHaro, kAfterBlank, kAny},
    {"K ", kSourcePlanetaryNebula, kPNKindKohoutek, kAfterBlank, kAny},
    {"Kohoutek ", kSourcePlanetaryNebula, kPNKindKohoutek, kAfterBlank, kAny},
    {"ARO ", kSourcePlanetaryNebula, kPNKindARO, kAfterBlank, kAny},
    {"ESO ", kSourcePlanetaryNebula, kPNKindESO, kAfterBlank, kDashNoSC},
    {"OCL ", kSourceOpenCluster, kOpenClusterKindOCL, kAfterBlank, kAny},
    {"van den Bergh-Hagen", kSourceOpenCluster, kOpenClusterKindVdBH, kAfterPrefix, kAny},
    {"van den Bergh", kSourceOpenCluster, kOpenClusterKindVdB, kAfterPrefix, kAny},
    {"Terzan ", kSourceGlobularCluster, kGlobularKindTerzan, kAfterBlank, kAny},
    {"Palomar ", kSourceGlobularCluster, kGlobularKindPalomar, kAfterBlank, kAny},
    {"Pal ", kSourceGlobularCluster, kGlobularKindPalomar, kAfterBlank, kAny},
    {"Messier ", 0, kDeepSkyKindMessier, kMessierNumber, kAny},
    {"M ", 0, kDeepSkyKindMessier, kMessierNumber, kAny},
    {"MPN ", 0, kMinorPlanetKindNumber, kMinorPlanetNumber, kAny},
    {"AGC ", kSourceGalaxyGroup, kGalaxyGroupKindAGC, kAfterBlank, kAny},
    {"HCG ", kSourceGalaxyGroup, kGalaxyGroupKindHickson, kAfterBlank, kAny},
    {"Hickson ", kSourceGalaxyGroup, kGalaxyGroupKindHickson, kAfterBlank, kAny},
    {"B ", kSourceDarkNebula, kDarkNebulaKindBarnard, kAfterBlank, kAny},
    {"Barnard ", kSourceDarkNebula, kDarkNebulaKindBarnard, kAfterBlank, kNoDash},
    {"Sh 2-", 0, 0, kSharpless, kAny},
    {"vdB ", kSourceBrightNebula, kBrightNebulaKindVdB, kAfterBlank, kAny},
    {"Gum", kSourceBrightNebula, kBrightNebulaKindGum, kAfterBlank, kAny},
    {"RCW", kSourceBrightNebula, kBrightNebulaKindRCW, kAfterBlank, kAny},
    {"LBN", kSourceBrightNebula, kBrightNebulaKindLBN, kAfterBlank, kAny},
    {"LDN ", kSourceDarkNebula, kDarkNebulaKindLDN, kAfterBlank, kAny},
    {"DC ", kSourceDarkNebula, kDarkNebulaKindDC, kAfterBlank, kAny},
    {"C/", 0, 0, kCometDesignation, kAny},
};

// Lets one prefix be split between catalogues. "ESO 97-13" has a dash and no "SC", so the galaxy
// ESO rule fails and the planetary-nebula one matches. "M 1-42" takes the Minkowski rule while "M
// 31" falls through to Messier. Because rules are tried in table order, "van den Bergh-Hagen" has
// to come before "van den Bergh", which would otherwise catch it.
bool ConditionHolds(PrefixCondition condition, const char* text) {
  const bool dash = std::strchr(text, '-') != nullptr;
  const bool sc = std::strstr(text, "SC") != nullptr;
  switch (condition) {
    case kNoDash: return !dash;
    case kDash: return dash;
    case kNoDashNoSC: return !dash && !sc;
    case kDashNoSC: return dash && !sc;
    default: return true;
  }
}

// The shared tail of every attempt: load (source, kind) with number 0.
struct Attempt {
  // Component letter taken from a trailing one-character token, 0 when the text has none.
  char component;
  double h0;
  const ObserverSite* site;
  const AstroTime* time;
  // The caller's three-record array, which LoadObjectByDesignation fills.
  ObjectRecord* records;
  // Every attempt loads with number 0; callers treat a nonzero result as found and a zero as a cue
  // to try the next catalogue.
  int operator()(uint8_t source, uint8_t kind, const char* text) const {
    return LoadObjectByDesignation(source, kind, component, 0, text, h0, site, time, records);
  }
};

// Loads a Messier, NGC or IC number as whatever class its index files it under.
int LoadClassicNumber(PrefixAction action, const char* token, const Attempt& load) {
  int32_t number = 0, suffix = 0;
  // A null token, as with one-word text, or a token that ParseNumberAndSuffix rejects gives 0.
  if (!token || !ParseNumberAndSuffix(token, &number, &suffix)) return 0;
  int32_t classes[2] = {-1, -1}, records[2] = {0, 0};
  int found = 0;
  if (action == kMessierNumber) {
    FILE* f = OpenMessierIndex();
    if (!f) return 0;
    // A Messier number of 0 is not looked up.
    found = number > 0 ? ReadMessierEntry(f, number, &classes[0], &records[0]) : 0;
    std::fclose(f);
  } else {
    FILE* f = action == kNgcNumber ? OpenNGCIndex() : OpenICIndex();
    // A missing NGC index gives -1, while a missing IC or Messier index gives 0.
    if (!f) return action == kNgcNumber ? -1 : 0;
    // LookupNGC can fill two classes and records, but only the first class is used below.
    found = action == kNgcNumber ? LookupNGC(f, number, suffix, classes, records)
                                 : LookupIC(f, number, suffix, &classes[0], &records[0]);
    std::fclose(f);
  }
  if (found <= 0) return 0;
  const int source = DeepSkyClassToSource(static_cast<unsigned>(classes[0]));
  // A class with no source (-1) ends the attempt with 0.
  if (source < 0) return 0;
  const uint8_t kind = action == kMessierNumber ? kDeepSkyKindMessier
                       : action == kNgcNumber   ? kDeepSkyKindNGC
                                                : kDeepSkyKindIC;
  // The token itself, suffix included, is loaded under the source of the object's class and the
  // kind of the index that was searched.
  return load(static_cast<uint8_t>(source), kind, token);
}

// "(433) Eros" or "MPN 433": the user's minor planet of that number first, then the catalogue's.
int LoadMinorPlanetNumber(const char* number, const Attempt& load) {
  if (!number) return 0;
  // User minor planets are tried before the catalogue, so a user entry with the same number wins.
  const int found = load(kSourceUserMinorPlanet, kMinorPlanetKindNumber, number);
  return found ? found : load(kSourceMinorPlanet, kMinorPlanetKindNumber, number);
}

// "C/1995 O1 (Hale-Bopp)": the designation up to the second blank, user comets first.
int LoadCometDesignation(const char* text, const Attempt& load) {
  // Skips "C/", so the loaded text carries no prefix.
  const char* designation = text + 2;
  const char* blank = std::strchr(designation, ' ');
  if (!blank) return 0;
  char typed[kDesignationTextLimit];
  CopyStringBounded(typed, designation, sizeof typed);
  // Cuts at the blank after the first blank: "1995 O1 (Hale-Bopp)" becomes "1995 O1".
  if (char* second = std::strchr(typed + (blank - designation) + 1, ' ')) *second = '\0';
  const int found = load(kSourceUserComet, kCometKindIAU, typed);
  return found ? found : load(kSourceComet, kCometKindIAU, typed);
}

// "1P/Halley": the periodic number before "P/", user comets first. -1 when the text has no "P/".
int LoadPeriodicComet(const char* text, const Attempt& load) {
  const char* p = text;
  while (*p && !(std::toupper(static_cast<unsigned char>(p[0])) == 'P' && p[1] == '/')) ++p;
  if (!*p) return -1;
  char number[kDesignationTextLimit];
  size_t length = static_cast<size_t>(p - text);
  // A number longer than the buffer is cut to fit.
  if (length >= sizeof number) length = sizeof number - 1;
  std::memcpy(number, text, length);
  number[length] = '\0';
  const int found = load(kSourceUserComet, kCometKindPeriodic, number);
  return found ? found : load(kSourceComet, kCometKindPeriodic, number);
}

int LoadByRule(const PrefixRule& rule, const char* text, char* const* tokens, int tokenCount, const Attempt& load) {
  // The second token comes from the full token list, including a dropped component token, and is
  // null for one-word text.
  const char* token2 = tokenCount >= 2 ? tokens[1] : nullptr;
  switch (rule.action) {
    case kAfterBlank: return load(rule.source, rule.kind, SkipLeadingWord(text));
    case kWholeText: return load(rule.source, rule.kind, text);
    // With "PN G001.2+02.1", the text after the four-character prefix, "001.2+02.1", is loaded.
    case kAfterPrefix: return load(rule.source, rule.kind, SkipChars(text, std::strlen(rule.prefix)));
    case kNgcNumber:
    case kIcNumber:
    case kMessierNumber: return LoadClassicNumber(rule.action, token2, load);
    case kMinorPlanetNumber: return LoadMinorPlanetNumber(token2, load);
    case kSharpless: {
      // "Sh 2-101" is tried as a bright nebula with "2-101"; if that fails it is tried as a
      // planetary-nebula discovery designation with the whole text.
      const int found = load(kSourceBrightNebula, kBrightNebulaKindSharpless, SkipLeadingWord(text));
      return found ? found : load(kSourcePlanetaryNebula, kPNKindDiscovery, text);
    }
    case kCometDesignation: return LoadCometDesignation(text, load);
  }
  return 0;
}

// "Berkeley 12": a text whose first word names an open-cluster catalogue, loaded under that
// catalogue's kind with the second word. -1 when the first word names none.
int LoadClusterCatalogDesignation(char* const* tokens, int tokenCount, const Attempt& load) {
  // First words shorter than three characters are never checked as catalogue names; the -1 tells
  // the caller to go on.
  if (std::strlen(tokens[0]) < 3) return -1;
  const int code = FindClusterCatalog(tokens[0]);
  if (code < 0) return -1;
  const int kind = OpenClusterKindOfCatalog(code);
  return load(kSourceOpenCluster, static_cast<uint8_t>(kind), tokenCount >= 2 ? tokens[1] : "");
}

// Step by step through the catalogues for a text no prefix decides.
int LoadByTrying(const char* text, char* const* tokens, int tokenCount, int constellation, const Attempt& load) {
  // Solar-system bodies, then constellations by name, are tried before every catalogue below.
  int found = load(kSourceSolarSystem, 1, text);
  if (!found) found = load(kSourceConstellation, 1, text);
  if (found) return found;
  int32_t deepSkyClass = -1, record = 0;
  // When FindCommonName returns 1, the source of that deep-sky class is loaded and no other
  // catalogue is tried, even if that load finds nothing.
  if (FindCommonName(text, &deepSkyClass, &record) == 1) {
    const int source = DeepSkyClassToSource(static_cast<unsigned>(deepSkyClass));
    return source < 0 ? 0 : load(static_cast<uint8_t>(source), kDeepSkyKindName, text);
  }
  if ((found = load(kSourceStar, kStarKindName, text))) return found;
  // A text found in the planetary-nebula index is loaded as a discovery designation, and no
  // further catalogue is tried.
  if (FindPNByDesignation(text) >= 0) return load(kSourcePlanetaryNebula, kPNKindDiscovery, text);
  // Tried in this order, with user comets before catalogue comets and user minor planets before
  // catalogue ones; the first nonzero load wins.
  static const uint8_t kTries[][2] = {
      {kSourceDarkNebula, kDarkNebulaKindGlobule},
      {kSourceGlobularCluster, kGlobularKindDiscovery},
      {kSourceBrightNebula, kBrightNebulaKindOther},
      {kSourceUserComet, kCometKindName},
      {kSourceUserStar, 1},
      {kSourceUserDeepSky, 1},
      {kSourceUserComet, kCometKindIAU},
      {kSourceComet, kCometKindName},
      {kSourceComet, kCometKindIAU},
      {kSourceUserMinorPlanet, kMinorPlanetKindName},
      {kSourceMinorPlanet, kMinorPlanetKindName},
  };
  for (const auto& t : kTries)
    if ((found = load(t[0], t[1], text))) return found;

  const size_t length = std::strlen(text);
  // A trailing 'P' marks a periodic comet number, so "2P" loads "2".
  if (length > 0 && text[length - 1] == 'P') {
    // "2P" for a periodic comet number.
    char number[kDesignationTextLimit];
    CopyStringBounded(number, text, sizeof number);
    // Drops the 'P'; a text longer than the buffer keeps its cut copy instead.
    number[length < sizeof number ? length - 1 : sizeof number - 1] = '\0';
    found = load(kSourceUserComet, kCometKindPeriodic, number);
    return found ? found : load(kSourceComet, kCometKindPeriodic, number);
  }
  // With no trailing constellation token, a lone token that is an exact abbreviation loads that
  // constellation by its full name. Any other text is tried as a quasar discoverer designation.
  if (constellation < 0) {
    // A whole abbreviation, not the beginning of one ("S" is no constellation).
    int index = tokenCount == 1 ? FindConstellationByAbbreviation(tokens[0]) : -1;
    char abbreviation[4] = "";
    // The index is kept only when the abbreviation read back equals the token, ignoring case; a
    // failed read-back drops it as well.
    if (index >= 0 &&
        (!ConstellationAbbreviationOfIndex(index, abbreviation) || CompareNoCase(abbreviation, tokens[0]) != 0))
      index = -1;
    if (index < 0) return load(kSourceQuasar, kQuasarKindDiscoverer, text);
    FILE* f = OpenConstellationNames();
    if (!f) return 0;
    char name[kConNameSize + 1] = {};
    double ra = 0, dec = 0;
    const int read = ReadConstellationName(f, index > 75 ? index + 1 : index, name, &ra, &dec);
    std::fclose(f);
    return read ? load(kSourceConstellation, 1, name) : 0;
  }
  // With a constellation token, "alpha Cen" is tried as a Bayer designation, "61 Cyg" as a
  // Flamsteed number, and what remains, such as "RR Lyr", as a variable-star designation.
  if (GreekLetterIndex(tokens[0]) >= 0) found = load(kSourceStar, kStarKindBayer, text);
  if (!found && std::isdigit(static_cast<unsigned char>(text[0]))) found = load(kSourceStar, kStarKindFlamsteed, text);
  if (!found) found = load(kSourceStar, kStarKindVariable, text);
  return found;
}

}  // namespace

int IdentifyObjectByText(const char* text, double h0, const ObserverSite* site, const AstroTime* time,
                         ObjectRecord records[3]) {
  // Returns 0 for null or empty text or null records; otherwise returns the loader's result.
  if (!text || !text[0] || !records) return 0;
  char typed[kDesignationTextLimit];
  // Works on a bounded copy, so over-long text is cut to fit the buffer.
  CopyStringBounded(typed, text, sizeof typed);
  // Up to six blank-separated tokens; later ones are ignored. A dropped component-letter token
  // stays readable as token 2 ("M 1" is Messier 1, not Messier with component 1).
  char split[kDesignationTextLimit];
  char* tokens[6];
  const int splitCount = SplitDesignationTokens(typed, split, sizeof split, tokens, 6);
  if (splitCount == 0) return 0;
  int tokenCount = splitCount;
  Attempt load = {0, h0, site, time, records};
  // A last one-character token becomes the component and leaves tokenCount, so "alpha Cen A" loads
  // alpha Cen with component 'A'.
  if (tokenCount >= 2 && std::strlen(tokens[tokenCount - 1]) == 1) load.component = tokens[--tokenCount][0];
  int constellation = -1;
  // Checked after the component is dropped, so "alpha Cen A" still finds Cen.
  if (tokenCount >= 2 && std::strlen(tokens[tokenCount - 1]) == 3)
    constellation = FindConstellationByAbbreviation(tokens[tokenCount - 1]);

  // Rules match the start of the whole typed text, ignoring case. The first rule whose prefix and
  // condition both hold decides, even if its load then finds nothing.
  for (const PrefixRule& rule : kPrefixRules)
    if (MatchPrefixNoCase(rule.prefix, typed) && ConditionHolds(rule.condition, typed))
      return LoadByRule(rule, typed, tokens, splitCount, load);
  // A quasar's Hewitt-Burbidge designation: Q and a digit.
  if ((typed[0] == 'Q' || typed[0] == 'q') && std::isdigit(static_cast<unsigned char>(typed[1])))
    return load(kSourceQuasar, kQuasarKindHewittBurbidge, typed);
  // "(433) Eros": the number in parentheses stands for token 2.
  if (tokens[0][0] == '(' && splitCount >= 2) {
    char number[kDesignationTextLimit];
    // Skips '(' and cuts at ')', so "(433)" gives "433".
    CopyStringBounded(number, tokens[0] + 1, sizeof number);
    if (char* close = std::strchr(number, ')')) *close = '\0';
    return LoadMinorPlanetNumber(number, load);
  }
  // Any text holding "P/" is handled as a periodic comet whether or not it is found; only -1,
  // meaning no "P/", lets the search go on.
  const int periodic = LoadPeriodicComet(typed, load);
  if (periodic >= 0) return periodic;
  // Likewise, only -1, meaning the first word names no cluster catalogue, continues.
  const int cluster = LoadClusterCatalogDesignation(tokens, splitCount, load);
  if (cluster >= 0) return cluster;
  // Passes the reduced token count, so a dropped component is not counted as a word.
  return LoadByTrying(typed, tokens, tokenCount, constellation, load);
}
