// comet_step.cpp: builder step for the reference comets: comets.bin (one element set per comet
// in KStars' JPL small-body export; numbered periodic comets first, by number) and the name
// index cnames.bin.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "astro/string_helpers.h"
#include "js_tables.h"
#include "refdata.h"
#include "series_output.h"
#include "small_bodies.h"

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;
// Slope parameters of the magnitude laws when the source gives only the absolute magnitude:
// total magnitude m = M1 + 5 log delta + 2.5 n log r with the customary n = 4; the nucleus
// alone falls off as n = 2.
constexpr double kTotalMagnitudeSlope = 4.0;
constexpr double kNuclearMagnitudeSlope = 2.0;

// Succeeds only when the whole text is one finite number: "1.5" passes, while "", "1.5x", "nan"
// and "inf" fail. On failure *value may already have been overwritten.
int ParseValue(const std::string& text, double* value) {
  if (text.empty()) return 0;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end && *end == 0 && std::isfinite(*value);
}

// The text is converted to CP1252 and then copied into the zeroed field, at most width - 1 bytes.
// Longer text is cut, and the field always ends with a zero byte.
void CopyText(char* field, size_t width, const std::string& text) {
  std::string cp1252;
  Utf8ToCp1252(text, &cp1252);
  std::memset(field, 0, width);
  std::memcpy(field, cp1252.data(), std::min(cp1252.size(), width - 1));
}

// One accepted source row. fragment marks the records renamed below from a numbered comet, which
// keeps them out of the name index.
struct Parsed {
  CometName name;
  CometRecord record;
  double brightness;  // M1 for the choice of names, 99 unknown
  bool fragment;
};

// A comet name with its designation, lower-cased: the order of cnames.bin.
std::string NameKey(const CometNameRecord& r) {
  // strnlen keeps the read inside a field that fills its whole width. For a name of NEOWISE and
  // designation 2020 F3, the key is "neowise 2020 f3".
  std::string s = std::string(r.name, strnlen(r.name, sizeof r.name)) + " " +
                  std::string(r.designation, strnlen(r.designation, sizeof r.designation));
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

}  // namespace

// "73P/Schwassmann-Wachmann 3-B" gives letter P, number 73 and the whole tail as name. "C/2020 F3
// (NEOWISE)" gives letter C, designation "2020 F3" and name "NEOWISE". It returns 0 with no slash,
// a leading slash, a letter that is not upper case, a number outside 1..32767, or an empty
// designation.
int SplitCometName(const std::string& fullName, CometName* out) {
  *out = CometName();
  std::string s = fullName;
  s.erase(0, s.find_first_not_of(' '));
  const size_t slash = s.find('/');
  if (slash == std::string::npos || slash == 0) return 0;
  const std::string head = s.substr(0, slash), tail = s.substr(slash + 1);
  out->letter = head.back();
  if (!std::isupper((unsigned char)out->letter)) return 0;
  // A head longer than one character is a numbered comet. strtol reads the digits and stops at the
  // letter, and the designation stays empty.
  if (head.size() > 1) {
    const long number = std::strtol(head.c_str(), nullptr, 10);
    if (number < 1 || number > 0x7FFF) return 0;
    out->number = (uint16_t)number;
    out->name = tail;
    return 1;
  }
  const size_t open = tail.find(" (");
  if (open != std::string::npos && tail.back() == ')') {
    out->designation = tail.substr(0, open);
    // The start of open + 2 skips " (", and the length size - open - 3 drops the closing
    // parenthesis.
    out->name = tail.substr(open + 2, tail.size() - open - 3);
  } else {
    out->designation = tail;
  }
  return !out->designation.empty();
}

int BuildCometCatalog(const JsonTable& t, CometCatalog* out) {
  *out = CometCatalog();
  const int fName = t.Field("full_name"), fEpoch = t.Field("epoch.mjd"), fQ = t.Field("q"), fE = t.Field("e"),
            fI = t.Field("i"), fPeri = t.Field("w"), fNode = t.Field("om"), fTp = t.Field("tp"), fM1 = t.Field("M1"),
            fM2 = t.Field("M2"), fH = t.Field("H");
  // Field gives a negative index for an absent column, and any one of them rejects the whole
  // table.
  if (std::min({fName, fEpoch, fQ, fE, fI, fPeri, fNode, fTp, fM1, fM2, fH}) < 0) {
    std::fprintf(stderr, "comets.dat: a needed field is missing\n");
    return 0;
  }
  std::vector<Parsed> all;
  std::map<uint16_t, std::string> mainNames;  // the shortest name of each periodic number
  for (const JsonRow& row : t.rows) {
    Parsed p = {};
    double epochMjd, q, e, incl, peri, node, tp;
    // A row with an unsplittable name, an unreadable orbit value, q not above zero or a negative e
    // is skipped with a message. The rest of the table still builds.
    if (!SplitCometName(row[fName], &p.name) || !ParseValue(row[fEpoch], &epochMjd) || !ParseValue(row[fQ], &q) ||
        !ParseValue(row[fE], &e) || !ParseValue(row[fI], &incl) || !ParseValue(row[fPeri], &peri) ||
        !ParseValue(row[fNode], &node) || !ParseValue(row[fTp], &tp) || !(q > 0) || !(e >= 0)) {
      std::fprintf(stderr, "comets.dat: skipped %s\n", row[fName].c_str());
      continue;
    }
    CometRecord& r = p.record;
    // Times are stored as Julian centuries from JD 2451545.0: tp = 2488070.0 gives 1.0. The epoch
    // is an MJD, so 2400000.5 turns it into a JD first.
    r.perihelionTime = (tp - 2451545.0) / 36525.0;
    r.epoch = (epochMjd + 2400000.5 - 2451545.0) / 36525.0;
    r.perihelionDistance = (float)q;
    r.eccentricity = (float)e;
    r.perihelionArgument = (float)(peri * kDegToRad);
    r.node = (float)(node * kDegToRad);
    r.inclination = (float)(incl * kDegToRad);
    double m1, m2;
    // M1 is a total magnitude, stored with slope 4 and used as the name-ranking brightness.
    // Failing that, M2 or else H is taken as a nuclear magnitude with slope 2, and brightness
    // stays 99, so such comets rank last. With none of the three, both magnitude fields stay zero.
    p.brightness = 99;
    if (ParseValue(row[fM1], &m1)) {
      r.magnitude1 = (float)m1, r.magnitude2 = (float)kTotalMagnitudeSlope, p.brightness = m1;
    } else if (ParseValue(row[fM2], &m2) || ParseValue(row[fH], &m2)) {
      r.magnitude1 = (float)m2, r.magnitude2 = (float)kNuclearMagnitudeSlope;
    }
    if (p.name.number) {
      auto it = mainNames.find(p.name.number);
      // The shortest name per number wins: "Schwassmann-Wachmann 3" over "Schwassmann-Wachmann
      // 3-B".
      if (it == mainNames.end() || p.name.name.size() < it->second.size()) mainNames[p.name.number] = p.name.name;
    }
    all.push_back(p);
  }
  // Fragments ("73P/Schwassmann-Wachmann 3-B") become comets of their own under the
  // designation "73P-B"; the main comet keeps the number.
  for (Parsed& p : all) {
    if (!p.name.number) continue;
    const std::string& main = mainNames[p.name.number];
    // With main "Schwassmann-Wachmann 3", the name "Schwassmann-Wachmann 3-B" matches the prefix
    // followed by '-', so it becomes designation "73" + 'P' + "-B" = "73P-B" under the main name.
    // Clearing the number moves it among the unnumbered comets.
    if (p.name.name.size() > main.size() + 1 && p.name.name.compare(0, main.size(), main) == 0 &&
        p.name.name[main.size()] == '-') {
      p.name.designation = std::to_string(p.name.number) + p.name.letter + p.name.name.substr(main.size());
      p.name.name = main;
      p.name.number = 0;
      p.fragment = true;
    }
  }
  // Numbered comets come first, by rising number. Two unnumbered comets compare equal, so the
  // stable sort keeps them, and records of one number, in source order.
  std::stable_sort(all.begin(), all.end(), [](const Parsed& a, const Parsed& b) {
    if ((a.name.number == 0) != (b.name.number == 0)) return a.name.number != 0;
    return a.name.number < b.name.number;
  });
  // pid counts distinct comets. Consecutive records of one number share a pid, and each unnumbered
  // record gets its own: numbers 1, 1, 2, 0, 0 get pids 1, 1, 2, 3, 4.
  uint16_t pid = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    Parsed& p = all[i];
    CometRecord& r = p.record;
    const bool newComet = i == 0 || !p.name.number || p.name.number != all[i - 1].name.number;
    if (newComet) ++pid;
    r.number = p.name.number;
    r.orbitLetter = p.name.letter;
    CopyText(r.name, sizeof r.name, p.name.name);
    CopyText(r.designation, sizeof r.designation, p.name.designation);
    r.pid = pid;
    out->comets.push_back(r);
  }
  // Names: every numbered comet, then the named others brightest first, up to the index size.
  std::vector<size_t> others;
  // Index i is the same in all and out->comets, since exactly one record was pushed per entry.
  for (size_t i = 0; i < all.size(); ++i) {
    const CometRecord& r = out->comets[i];
    // The first record of each number gets a name entry, and these entries are not counted against
    // the cap.
    if (r.number && (i == 0 || out->comets[i - 1].number != r.number)) {
      CometNameRecord n = {};
      n.number = r.number;
      n.orbitLetter = r.orbitLetter;
      std::memcpy(n.name, r.name, sizeof n.name);
      std::memcpy(n.designation, r.designation, sizeof n.designation);
      n.comet = (int16_t)i;
      out->names.push_back(n);
    } else if (!r.number && r.name[0] && !all[i].fragment) {
      others.push_back(i);
    }
  }
  // Brightest means smallest M1, so unknown brightness (99) comes last. Ties keep catalogue order.
  std::stable_sort(others.begin(), others.end(),
                   [&](size_t a, size_t b) { return all[a].brightness < all[b].brightness; });
  for (size_t i : others) {
    // The cap counts the numbered entries too, so the numbered comets alone can leave no room for
    // others.
    if (out->names.size() >= (size_t)kCometNameRecords) break;
    const CometRecord& r = out->comets[i];
    CometNameRecord n = {};
    n.orbitLetter = r.orbitLetter;
    std::memcpy(n.name, r.name, sizeof n.name);
    std::memcpy(n.designation, r.designation, sizeof n.designation);
    n.comet = (int16_t)i;
    out->names.push_back(n);
  }
  // The final index order is by NameKey, name then designation, ignoring case.
  std::stable_sort(out->names.begin(), out->names.end(),
                   [](const CometNameRecord& a, const CometNameRecord& b) { return NameKey(a) < NameKey(b); });
  // Name entries hold the comet index as an int16, so the catalogue must be non-empty and hold at
  // most 32767 comets.
  if (out->comets.empty() || out->comets.size() > 0x7FFF) {
    std::fprintf(stderr, "comets.dat: %zu comets\n", out->comets.size());
    return 0;
  }
  return 1;
}

// Written beside the files: where they come from and under which terms.
const char kCometCredits[] =
    "Comets: licence and credits\n"
    "===========================\n\n"
    "comets.bin and cnames.bin are converted from comets.dat of kstars-data 3.6.2 (KStars\n"
    "project, GPL-2+), an export of JPL's Small-Body Database: one element set per comet.\n"
    "Changes made: re-encoded into this system's record layouts; fragments are stored as\n"
    "comets of their own; magnitude parameters chosen from the total or nucleus magnitudes the\n"
    "source gives; no coma diameters (the source has none).\n";

KV_REFDATA_STEP(comets, "ss/comets.bin, ss/cnames.bin, ss/COMETS-CREDITS.txt") {
  const std::string ss = SolarSystemFolder(ctx);
  // An empty folder path means the folder could not be had, and the step fails.
  if (ss.empty()) return 0;
  JsonTable t;
  if (!ParseJsonTable(ReadTextFile(ctx.cacheDir + "/kstars-data/usr/share/kstars/comets.dat"), &t)) {
    std::fprintf(stderr, "cannot read kstars-data comets.dat\n");
    return 0;
  }
  CometCatalog cat;
  if (!BuildCometCatalog(t, &cat)) return 0;
  if (ctx.verbose) std::printf("  %zu comets, %zu names\n", cat.comets.size(), cat.names.size());
  // The files are written in order and stop at the first failure. The credits text is written
  // without its terminating zero byte.
  return WriteBinaryFile(ss + "comets.bin", cat.comets.data(), cat.comets.size() * sizeof(CometRecord)) &&
         WriteBinaryFile(ss + "cnames.bin", cat.names.data(), cat.names.size() * sizeof(CometNameRecord)) &&
         WriteBinaryFile(ss + "COMETS-CREDITS.txt", kCometCredits, sizeof kCometCredits - 1);
}
