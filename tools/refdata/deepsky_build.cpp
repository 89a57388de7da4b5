// deepsky_build.cpp: sorting the source objects into deep-sky classes, record numbering and
// common names for the deep-sky step.
#include "deepsky_build.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "catalog/deepsky_index.h"
#include "js_tables.h"
#include "series_output.h"
#include "source_data.h"

namespace {

// One full turn in radians; it normalises right ascension into [0, 2π) and converts radians to
// arcminutes and to the files' turn units.
constexpr double kTwoPi = 6.283185307179586476925;

// Strict ordering by right ascension, then declination, then id, so objects at identical
// coordinates still sort in a repeatable order.
bool ByPosition(const DsoSource* a, const DsoSource* b) {
  if (a->ra != b->ra) return a->ra < b->ra;
  if (a->dec != b->dec) return a->dec < b->dec;
  return a->id < b->id;
}

// The programs' Windows-1252 form of a listed name; false when it has no such form, control
// characters, or does not fit a common-name slot with its terminator.
bool ProgramName(const std::string& utf8, std::string* out) {
  // A slot of kCommonNameSize bytes must keep one byte for the terminator, so a name as long as
  // the slot is refused, as is any name that does not convert to Windows-1252.
  if (!Utf8ToCp1252(utf8, out) || out->empty() || out->size() >= (size_t)kCommonNameSize) return false;
  for (char c : *out)
    if ((unsigned char)c < 32 || (unsigned char)c == 127) return false;
  return true;
}

// The number of an all-digit designation text, 0 otherwise.
uint32_t PlainNumber(const std::string& s) {
  // At most nine digits keeps the value below 10^9, so stoul cannot overflow uint32_t. "2151"
  // gives 2151, while "2151A" or "" gives 0, which callers read as none.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return 0;
  return (uint32_t)std::stoul(s);
}

// The designation key of a source object in one catalogue of the names list ("" none).
std::string DesignationIn(const DsoSource& s, const std::string& catalogue) {
  // Numeric catalogues store 0 for no designation, and that becomes "" so the caller skips it.
  // Text catalogues return their stored string, with "" meaning none.
  auto num = [](uint32_t n) { return n ? std::to_string(n) : std::string(); };
  if (catalogue == "NGC") return num(s.ngc);
  if (catalogue == "IC") return num(s.ic);
  if (catalogue == "M") return num(s.messier);
  if (catalogue == "C") return num(s.caldwell);
  if (catalogue == "B") return num(s.barnard);
  if (catalogue == "SH2") return num(s.sharpless);
  if (catalogue == "VDB") return num(s.vdb);
  if (catalogue == "RCW") return num(s.rcw);
  if (catalogue == "LDN") return num(s.ldn);
  if (catalogue == "LBN") return num(s.lbn);
  if (catalogue == "CR") return num(s.collinder);
  if (catalogue == "MEL") return num(s.melotte);
  if (catalogue == "PGC") return num(s.pgc);
  if (catalogue == "UGC") return num(s.ugc);
  if (catalogue == "ARP") return num(s.arp);
  if (catalogue == "DWB") return num(s.dwb);
  if (catalogue == "CED") return s.ced;
  if (catalogue == "PK") return s.pk;
  if (catalogue == "PNG") return s.png;
  if (catalogue == "SNRG") return s.snrg;
  if (catalogue == "ACO") return s.aco;
  if (catalogue == "ESO") return s.eso;
  // An unknown catalogue name gives "", so names-list entries in other catalogues never match an
  // object.
  return std::string();
}

// Needs classOf filled first, so only placed objects can be named. It fills byDesignation, then
// properNameOf, then commonNames and commonNameOf.
void ChooseCommonNames(const std::vector<DsoProperName>& names, DeepSkyBuild* b) {
  // Placed objects by (catalogue, designation), the first in class order winning.
  std::map<std::pair<std::string, std::string>, const DsoSource*> byDesignation;
  static const char* kCatalogues[] = {"NGC", "IC",  "M",   "C",   "B",   "SH2", "VDB", "RCW", "LDN",  "LBN", "CR",
                                      "MEL", "PGC", "UGC", "ARP", "DWB", "CED", "PK",  "PNG", "SNRG", "ACO", "ESO"};
  // classOf is keyed by pointer, so this runs in address order; Before, not the visiting order,
  // decides which object keeps a shared designation.
  for (const auto& [object, cls] : b->classOf) {
    (void)cls;
    for (const char* cat : kCatalogues) {
      std::string d = DesignationIn(*object, cat);
      if (d.empty()) continue;
      auto key = std::make_pair(std::string(cat), d);
      auto it = byDesignation.find(key);
      // When two objects share a designation, the lower id wins, and at an equal id the half not
      // marked secondary wins.
      if (it == byDesignation.end() || b->Before(object, it->second)) byDesignation[key] = object;
    }
  }
  // The first name of each object is its candidate; well-known names first, then by how many
  // sources cite them, so that a prefix search meets the familiar names first.
  struct Candidate {
    std::string name;
    bool wellKnown;
    int sourceKeys;
    const DsoSource* object;
  };
  std::vector<Candidate> candidates;
  std::set<const DsoSource*> named;
  std::set<std::string> usedNames;
  // Pass 0 takes only well-known names and pass 1 the rest, so a well-known name claims its object
  // and its text before a lesser name can.
  for (int pass = 0; pass < 2; ++pass) {
    for (const DsoProperName& n : names) {
      auto it = byDesignation.find({n.catalogue, n.designation});
      std::string name;
      if (it == byDesignation.end() || !ProgramName(n.name, &name)) continue;
      // This runs before the pass filter, so on pass 0 every matching name is seen in list order,
      // and properNameOf ends up holding each object's first valid listed name.
      if (!b->properNameOf.count(it->second)) b->properNameOf[it->second] = name;
      // Each object gets at most one candidate and each name text at most one object; later
      // duplicates are skipped.
      if ((pass == 0) != n.wellKnown || named.count(it->second) || usedNames.count(name)) continue;
      named.insert(it->second);
      usedNames.insert(name);
      candidates.push_back({name, n.wellKnown, n.sourceKeys, it->second});
    }
  }
  // A stable sort keeps names-list order among candidates that have equal keys.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
    if (x.wellKnown != y.wellKnown) return x.wellKnown;
    return x.sourceKeys > y.sourceKeys;
  });
  for (const Candidate& c : candidates) {
    // The index is stored in one byte where CommonNameByte uses 255 for none, so the list stops at
    // kCommonNameCount.
    if ((int)b->commonNames.size() >= kCommonNameCount) break;
    b->commonNameOf[c.object] = (int)b->commonNames.size();
    b->commonNames.push_back({c.name, c.object});
  }
}

// Spherical law of cosines, in radians.
double AngularDistance(double ra1, double dec1, double ra2, double dec2) {
  double c = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
  // Rounding can push c slightly outside [-1, 1], for example 1.0000000000000002 for two identical
  // points, and acos would then return NaN.
  return std::acos(std::clamp(c, -1.0, 1.0));
}

// Each group number comes from the leading integer of the member's hcg text, so "44A" reads as 44.
// Unparsable or out-of-range texts are skipped, and groups with no members keep number 0.
void BuildHicksonGroups(const std::vector<const DsoSource*>& members, DeepSkyBuild* b) {
  b->hicksonGroups.assign(kHicksonGroupCount, HicksonGroup());
  std::map<int, std::vector<const DsoSource*>> byGroup;
  for (const DsoSource* s : members) {
    int n = 0;
    if (std::sscanf(s->hcg.c_str(), "%d", &n) == 1 && n >= 1 && n <= kHicksonGroupCount) byGroup[n].push_back(s);
  }
  for (auto& [n, list] : byGroup) {
    HicksonGroup& g = b->hicksonGroups[n - 1];
    g.number = n;
    g.members = (int)list.size();
    double x = 0, y = 0, z = 0, redshift = 0;
    int withRedshift = 0;
    for (const DsoSource* s : list) {
      // Averaging unit vectors avoids wrap-around. Members at 359° and 1° average to 0°, not 180°.
      x += std::cos(s->dec) * std::cos(s->ra);
      y += std::cos(s->dec) * std::sin(s->ra);
      z += std::sin(s->dec);
      // A magnitude of 90 or more means none, so it is left out of the list.
      if (BestMagnitude(*s) < 90) g.magnitudes.push_back(BestMagnitude(*s));
      if (s->redshift < 90) {
        redshift += s->redshift;
        ++withRedshift;
      }
    }
    // atan2 returns a value in (-π, π]; adding a turn and taking fmod maps it into [0, 2π).
    g.ra = std::fmod(std::atan2(y, x) + kTwoPi, kTwoPi);
    g.dec = std::atan2(z, std::hypot(x, y));
    std::sort(g.magnitudes.begin(), g.magnitudes.end());
    // With no member redshift, the default of 99 stays as the no-value marker.
    if (withRedshift) g.redshift = redshift / withRedshift;
    double far = 0;
    for (const DsoSource* s : list) far = std::max(far, AngularDistance(g.ra, g.dec, s->ra, s->dec));
    // Radians to arcminutes is far / 2π × 21600, doubled to give a diameter. For example, far =
    // 0.001 gives 3.44, so the size is 6.88.
    g.sizeArcmin = 2 * far / kTwoPi * 360 * 60;
  }
}

}  // namespace

// Types mapped to -1 are dropped by BuildDeepSky.
int DeepSkyClassOfType(uint32_t type) {
  switch (type) {
    case kDsoGalaxy:
    case kDsoActiveGalaxy:
    case kDsoRadioGalaxy:
    case kDsoInteractingGalaxy: return kDeepSkyGalaxy;
    case kDsoStarCluster:
    case kDsoOpenCluster:
    case kDsoStellarAssociation:
    case kDsoStarCloud:
    case kDsoClusterWithNebulosity: return kDeepSkyOpenCluster;
    case kDsoGlobularCluster: return kDeepSkyGlobularCluster;
    case kDsoPlanetaryNebula:
    case kDsoPossiblePlanetaryNebula: return kDeepSkyPlanetaryNebula;
    case kDsoNebula:
    case kDsoReflectionNebula:
    case kDsoBipolarNebula:
    case kDsoEmissionNebula:
    case kDsoHIIRegion:
    case kDsoSupernovaRemnant: return kDeepSkyBrightNebula;
    case kDsoDarkNebula: return kDeepSkyDarkNebula;
    case kDsoGalaxyCluster: return kDeepSkyGalaxyGroup;
    default: return -1;
  }
}

// Galaxies without a PGC number sort last, by position; galaxies with the same PGC number sort by
// position among themselves.
std::vector<const DsoSource*> OrderGalaxies(std::vector<const DsoSource*> galaxies) {
  std::sort(galaxies.begin(), galaxies.end(), [](const DsoSource* a, const DsoSource* b) {
    uint32_t pa = a->pgc ? a->pgc : 0xFFFFFFFFu, pb = b->pgc ? b->pgc : 0xFFFFFFFFu;
    return pa != pb ? pa < pb : ByPosition(a, b);
  });
  // Galaxies that may take their PGC place, and the others that fill the gaps.
  std::vector<const DsoSource*> placed, others;
  // Duplicates of a PGC number sit next to each other after the sort, so only the first one by
  // position takes the place and the others go to others.
  uint32_t last = 0;
  for (const DsoSource* g : galaxies) {
    if (g->pgc && g->pgc <= kGalaxyPGCPlacesUpTo && g->pgc != last)
      placed.push_back(g), last = g->pgc;
    else
      others.push_back(g);
  }
  // Give up the highest places while the others cannot fill every gap below them.
  while (!placed.empty()) {
    // placed holds distinct PGC numbers in ascending order. The top one needs pgc − 1 records
    // before it, and size − 1 of those are placed galaxies. For example, placed {1, 5} with 2
    // others gives 3 gaps, which is too many, so 5 is demoted. Since pgc − k never decreases along
    // the list, once the top fits, every lower one fits too.
    size_t gaps = placed.back()->pgc - placed.size();
    if (gaps <= others.size()) break;
    // A demoted galaxy is reinserted with the same comparator, so others stays in PGC order with
    // the PGC-less galaxies last.
    others.insert(std::upper_bound(others.begin(), others.end(), placed.back(),
                                   [](const DsoSource* a, const DsoSource* b) {
                                     uint32_t pa = a->pgc ? a->pgc : 0xFFFFFFFFu, pb = b->pgc ? b->pgc : 0xFFFFFFFFu;
                                     return pa != pb ? pa < pb : ByPosition(a, b);
                                   }),
                  placed.back());
    placed.pop_back();
  }
  std::vector<const DsoSource*> order;
  order.reserve(galaxies.size());
  size_t next = 0;
  for (const DsoSource* g : placed) {
    while (order.size() + 1 < g->pgc) order.push_back(others[next++]);
    order.push_back(g);
  }
  while (next < others.size()) order.push_back(others[next++]);
  return order;
}

// The result holds pointers into sources, so sources must outlive b and must not be reallocated
// while b is used.
void BuildDeepSky(const std::vector<DsoSource>& sources, const std::vector<DsoProperName>& names, DeepSkyBuild* b) {
  *b = DeepSkyBuild();
  std::vector<const DsoSource*> galaxies, hicksonMembers;
  // One slot per Abell number. When several sources share a number, the lowest id keeps the slot.
  b->abellClusters.assign(kAbellClusterCount, nullptr);
  for (const DsoSource& s : sources) {
    // Hickson members are collected whatever their class.
    if (!s.hcg.empty()) hicksonMembers.push_back(&s);
    switch (DeepSkyClassOfType(s.type)) {
      case kDeepSkyGalaxy: galaxies.push_back(&s); break;
      case kDeepSkyOpenCluster: b->openClusters.push_back(&s); break;
      case kDeepSkyGlobularCluster: b->globulars.push_back(&s); break;
      case kDeepSkyPlanetaryNebula: b->planetaries.push_back(&s); break;
      case kDeepSkyBrightNebula: b->brightNebulae.push_back(&s); break;
      case kDeepSkyDarkNebula: b->darkNebulae.push_back(&s); break;
      case kDeepSkyGalaxyGroup: {
        uint32_t n = PlainNumber(s.aco);
        if (n >= 1 && n <= (uint32_t)kAbellClusterCount &&
            (!b->abellClusters[n - 1] || s.id < b->abellClusters[n - 1]->id))
          b->abellClusters[n - 1] = &s;
        break;
      }
      default: break;
    }
  }
  // A cluster with nebulosity is both a cluster and a nebula: the nebula gets a record of its
  // own, and the NGC index lists both. Names, Messier and the other single-answer indexes
  // lead to the nebula when the object's name calls it one.
  std::set<std::pair<std::string, std::string>> nebulaNamed;
  // Designations whose listed name contains "Nebula" decide which half of a cluster-and-nebula
  // pair answers first.
  for (const DsoProperName& n : names)
    if (n.name.find("Nebula") != std::string::npos) nebulaNamed.insert({n.catalogue, n.designation});
  for (const DsoSource* s : b->openClusters) {
    if (s->type != kDsoClusterWithNebulosity) continue;
    // A deque is used because push_back on it keeps earlier elements' addresses valid, so earlier
    // part pointers stay good.
    b->nebulaParts.push_back(*s);
    DsoSource* part = &b->nebulaParts.back();
    b->brightNebulae.push_back(part);
    bool nebulaFirst = false;
    for (const char* cat : {"M", "NGC", "IC", "CR", "MEL", "SH2", "LBN", "CED"})
      nebulaFirst |= !DesignationIn(*s, cat).empty() && nebulaNamed.count({cat, DesignationIn(*s, cat)});
    // The nebula copy has the same id as the cluster, so Before falls back on this set to pick
    // between them.
    b->secondary.insert(nebulaFirst ? s : part);
  }
  b->galaxies = OrderGalaxies(galaxies);
  // These classes are filed by position.
  for (auto* list : {&b->openClusters, &b->globulars, &b->brightNebulae, &b->darkNebulae})
    std::sort(list->begin(), list->end(), ByPosition);
  // Planetary nebulae in PN G order, the ones without after them by position.
  std::sort(b->planetaries.begin(), b->planetaries.end(), [](const DsoSource* x, const DsoSource* y) {
    // Objects with a PN G designation go first, ordered by the designation text; the rest follow
    // by position.
    if (x->png.empty() != y->png.empty()) return y->png.empty();
    if (x->png != y->png) return x->png < y->png;
    return ByPosition(x, y);
  });
  // Open cluster 0 in an NGC or IC slot would read as an empty slot (class 0, record 0), so the
  // first cluster is one without those numbers.
  auto plain = std::find_if(b->openClusters.begin(), b->openClusters.end(),
                            [](const DsoSource* s) { return !s->ngc && !s->ic; });
  // rotate moves the first plain cluster to index 0 and keeps the rest in position order. If no
  // plain cluster exists, the order is unchanged.
  if (plain != b->openClusters.end()) std::rotate(b->openClusters.begin(), plain, plain + 1);
  BuildHicksonGroups(hicksonMembers, b);

  // base is 1 for the 1-based classes, so record numbers match what the readers address.
  auto place = [&](const std::vector<const DsoSource*>& list, int cls, int base) {
    for (size_t i = 0; i < list.size(); ++i) {
      b->classOf[list[i]] = cls;
      b->recordOf[list[i]] = (int32_t)i + base;
    }
  };
  place(b->galaxies, kDeepSkyGalaxy, 1);
  place(b->openClusters, kDeepSkyOpenCluster, 0);
  place(b->globulars, kDeepSkyGlobularCluster, 1);
  place(b->planetaries, kDeepSkyPlanetaryNebula, 0);
  place(b->brightNebulae, kDeepSkyBrightNebula, 0);
  place(b->darkNebulae, kDeepSkyDarkNebula, 0);
  // An Abell cluster's record number is its Abell number, so absent numbers leave holes.
  for (int n = 1; n <= kAbellClusterCount; ++n)
    if (const DsoSource* s = b->abellClusters[n - 1]) {
      b->classOf[s] = kDeepSkyGalaxyGroup;
      b->recordOf[s] = n;
    }
  // Must run after placement, because names are chosen only for objects in classOf.
  ChooseCommonNames(names, b);
}

// A leading 'd' marks a dwarf and is stripped. Longer prefixes are tested before their shorter
// forms ("SB0" before "SB", "SAB" before "SA", "Sph" before "S"). rest is where the stage letters
// start, and npos means the type has no sub-class. For example, "SAB(rs)bc" gives code 2, skips
// "(rs)", and gives stage "bc", which is sub-class 6.
void GalaxyMorphology(const std::string& type, int* code, int* subClass) {
  *code = 0;
  *subClass = 0;
  std::string t = type;
  bool dwarf = !t.empty() && t[0] == 'd';
  if (dwarf) t = t.substr(1);
  size_t rest = 0;
  if (t.rfind("SB0", 0) == 0 || t.rfind("SAB0", 0) == 0)
    *code = 6, rest = std::string::npos;
  else if (t.rfind("SA0", 0) == 0 || t.rfind("S0", 0) == 0 || t.rfind("E/S0", 0) == 0)
    *code = 10, rest = std::string::npos;
  else if (t.rfind("SB", 0) == 0)
    *code = dwarf ? 7 : 3, rest = 2;
  else if (t.rfind("SAB", 0) == 0)
    *code = dwarf ? 7 : 2, rest = 3;
  else if (t.rfind("SA", 0) == 0)
    *code = dwarf ? 7 : 2, rest = 2;
  else if (t.rfind("Sph", 0) == 0 && dwarf)
    *code = 12, rest = std::string::npos;
  else if (t.rfind("S", 0) == 0)
    *code = dwarf ? 7 : 2, rest = 1;
  else if (t.rfind("E", 0) == 0)
    *code = dwarf ? 12 : 1, rest = std::string::npos;
  else if (t.rfind("I", 0) == 0)
    *code = dwarf ? 9 : 11, rest = std::string::npos;
  else if (t.rfind("Pec", 0) == 0 || t.rfind("pec", 0) == 0)
    *code = dwarf ? 5 : 8, rest = std::string::npos;
  else if (t.rfind("N", 0) == 0)
    *code = 13, rest = std::string::npos;
  else if (dwarf)
    *code = 4, rest = std::string::npos;
  // There is no stage when the family takes none or the text ends after it.
  if (rest == std::string::npos || rest >= t.size()) return;
  // The stage letters follow the family and any bracketed ring/bar notes: "(rs)bc".
  size_t p = rest;
  if (p < t.size() && t[p] == '(') {
    size_t close = t.find(')', p);
    // An unclosed bracket leaves the sub-class at 0.
    if (close == std::string::npos) return;
    p = close + 1;
  }
  std::string stage;
  while (p < t.size() && std::string("abcd").find(t[p]) != std::string::npos && stage.size() < 2) stage += t[p++];
  static const char* kStages[] = {"", "a", "b", "c", "d", "ab", "bc", "cd"};
  for (int i = 1; i < 8; ++i)
    if (stage == kStages[i]) *subClass = i;
}

bool ParsePKDesignation(const std::string& text, int* longitude, int* latitudeTenths) {
  int l = 0, b = 0, bt = 0;
  char sign = 0;
  // %1d reads a single tenths digit. "063+13.1" gives longitude 63 and latitude tenths 131.
  if (std::sscanf(text.c_str(), "%3d%c%d.%1d", &l, &sign, &b, &bt) != 4 || (sign != '+' && sign != '-') || l < 0 ||
      l > 359)
    return false;
  *longitude = l;
  *latitudeTenths = (sign == '-' ? -1 : 1) * (b * 10 + bt);
  // Latitudes beyond ±74.1° are rejected.
  return *latitudeTenths >= -741 && *latitudeTenths <= 741;
}

bool ParsePNGDesignation(const std::string& text, int* longitudeTenths, int* latitudeTenths) {
  int l = 0, lt = 0, b = 0, bt = 0;
  char sign = 0;
  // "063.1+13.9" gives 631 and 139. Unlike the PK form, the latitude is not range-checked.
  if (std::sscanf(text.c_str(), "%3d.%1d%c%d.%1d", &l, &lt, &sign, &b, &bt) != 5 || (sign != '+' && sign != '-') ||
      l < 0 || l > 359)
    return false;
  *longitudeTenths = l * 10 + lt;
  *latitudeTenths = (sign == '-' ? -1 : 1) * (b * 10 + bt);
  return true;
}

bool ParseESODesignation(const std::string& text, int* field, int* number, int* suffix) {
  int f = 0, n = 0, used = 0;
  // %n records where the number ends, so any suffix text after it can be examined.
  if (std::sscanf(text.c_str(), "%d-%d%n", &f, &n, &used) != 2 || f < 1 || n < 1) return false;
  std::string rest = text.substr((size_t)used);
  // Only one suffix letter from A to O is allowed, giving suffix 1 to 15. For example, "473-10A"
  // gives 473, 10 and 1.
  if (rest.size() > 1 || (rest.size() == 1 && (rest[0] < 'A' || rest[0] > 'O'))) return false;
  *field = f;
  *number = n;
  *suffix = rest.empty() ? 0 : rest[0] - 'A' + 1;
  return true;
}

// A full turn maps to 2147483647, so π gives 1073741824. Angles in (-2π, 2π) fit in int32_t.
int32_t PackTurnUnits(double radians) { return (int32_t)std::lround(radians / kTwoPi * 2147483647.0); }

double BestMagnitude(const DsoSource& s) {
  // V is preferred over B; a value of 90 or more means none.
  if (s.vMag < 90) return s.vMag;
  if (s.bMag < 90) return s.bMag;
  return 99;
}

uint8_t MagnitudeByte(const DsoSource& s) {
  double m = BestMagnitude(s);
  if (m >= 90) return 255;
  // For example, 8.37 gives 84. Values clamp into 0..254, so 255 stays free to mean none.
  return (uint8_t)std::clamp<long>(std::lround(m * 10), 0, 254);
}

uint8_t CommonNameByte(const DeepSkyBuild& b, const DsoSource* s) {
  auto it = b.commonNameOf.find(s);
  return it == b.commonNameOf.end() ? 255 : (uint8_t)it->second;
}

int WriteCountedFile(const std::string& dir, const char* file, const std::vector<uint8_t>& bytes, size_t records,
                     std::string* log) {
  *log += std::string(file) + ": " + std::to_string(records) + " records\n";
  // The log line is added before the write, so it appears even when the write fails.
  return WriteBinaryFile(dir + file, bytes.data(), bytes.size());
}

void CopyNameField(const DeepSkyBuild& b, const DsoSource* s, const std::string& fallback, char* field, size_t size) {
  auto it = b.properNameOf.find(s);
  // snprintf cuts the text to size − 1 characters and always terminates it when size is above 0.
  std::snprintf(field, size, "%s", it != b.properNameOf.end() ? it->second.c_str() : fallback.c_str());
}

// Redshift times the speed of light in km/s; z = 0.01 gives about 2997.9.
double RadialVelocity(const DsoSource& s) { return s.redshift < 90 ? s.redshift * 299792.458 : 0; }

bool DeepSkyBuild::Before(const DsoSource* x, const DsoSource* y) const {
  if (x->id != y->id) return x->id < y->id;
  // At an equal id, the half not in secondary comes first. Two objects with the same id and the
  // same status compare false both ways.
  return !secondary.count(x) && secondary.count(y);
}

int WriteCreditsFile(const std::string& path, const std::string& intro, const std::string& copyrightPath) {
  std::string copyright = ReadTextFile(copyrightPath);
  // An empty notice is treated as missing, and nothing is written.
  if (copyright.empty()) {
    std::fprintf(stderr, "copyright notice missing: %s\n", copyrightPath.c_str());
    return 0;
  }
  std::string text = intro + "\n" + copyright;
  return WriteBinaryFile(path, text.data(), text.size());
}
