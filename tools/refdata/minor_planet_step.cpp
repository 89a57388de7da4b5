// minor_planet_step.cpp: builder step for the reference minor planets: mp_data.bin,
// mp_names.bin, mp_alpha.bin, limits.bin and the epoch element files ss/elements/<k>.bin, from
// KStars' JPL small-body export (one osculating set per planet) and the CC0 name list.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "astro/string_helpers.h"
#include "js_tables.h"
#include "refdata.h"
#include "series_output.h"
#include "small_bodies.h"

namespace {

constexpr double kDegreesPerDayAt1Au = kGaussianConstant * 180.0 / 3.141592653589793;
constexpr double kClosestApproachAu = 0.05;

// Sort key of a name in the alphabetical index: upper-cased, so that "van Gent" files under V
// as the reader's case-blind letter look-up expects.
std::string UpperName(const char* name) {
  std::string s(name, strnlen(name, 17));
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

int ParseNumber(const std::string& text, double* value) {
  if (text.empty()) return 0;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end && *end == 0 && std::isfinite(*value);
}

std::string BuildAlphaIndex(const std::string& names) {
  std::vector<std::pair<std::string, uint16_t>> entries;
  for (int n = 1; n <= kMinorPlanetCount; ++n) {
    const char* name = names.data() + (size_t)(n - 1) * 17;
    if (name[0]) entries.push_back({UpperName(name), (uint16_t)n});
  }
  std::stable_sort(entries.begin(), entries.end());
  std::vector<MinorPlanetAlphaLetter> letters;
  std::string body;
  for (const auto& e : entries) {
    if (letters.empty() || letters.back().letter != e.first[0]) {
      if (letters.size() == (size_t)kAlphaLetterCount) return std::string();
      letters.push_back({e.first[0], (int32_t)(kAlphaEntriesStart + body.size()), 0});
    }
    ++letters.back().count;
    MinorPlanetAlphaEntry entry = {};
    std::memcpy(entry.name, names.data() + (size_t)(e.second - 1) * 17, 17);
    entry.number = e.second;
    body.append((const char*)&entry, sizeof entry);
  }
  // Unused letter slots point past the last entry with no names; their letter byte 0 matches
  // no typed text.
  while (letters.size() < (size_t)kAlphaLetterCount)
    letters.push_back({0, (int32_t)(kAlphaEntriesStart + body.size()), 0});
  std::string out((const char*)letters.data(), letters.size() * sizeof(MinorPlanetAlphaLetter));
  return out + body;
}

}  // namespace

double MinorPlanetMagnitudeFloor(double h, double q) {
  const double delta = std::max(q - kEarthAphelionAu, kClosestApproachAu);
  return h + 5.0 * std::log10(q * delta);
}

int32_t EpochFileNumber(double jd) { return (int32_t)std::lround(std::trunc(jd) * 0.025); }

int BuildMinorPlanetCatalog(const JsonTable& asteroids, const std::string& namesText, MinorPlanetCatalog* out) {
  *out = MinorPlanetCatalog();
  out->data.assign(kMinorPlanetCount, MinorPlanetDataRecord{});
  out->elements.assign(kMinorPlanetCount, MinorPlanetElementRecord{});
  out->names.assign((size_t)kMinorPlanetCount * 17, '\0');
  for (MinorPlanetDataRecord& d : out->data) d.magnitudeFloor = 99.0f;

  std::istringstream lines(namesText);
  std::string line;
  int named = 0;
  while (std::getline(lines, line)) {
    char* end = nullptr;
    long n = std::strtol(line.c_str(), &end, 10);
    if (end == line.c_str() || n < 1 || n > kMinorPlanetCount) continue;
    std::string name = line.substr((size_t)(end - line.c_str()));
    name.erase(0, name.find_first_not_of(" \t"));
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    std::string cp1252;
    Utf8ToCp1252(name, &cp1252);
    std::memcpy(&out->names[(size_t)(n - 1) * 17], cp1252.data(), std::min<size_t>(cp1252.size(), 17));
    ++named;
  }
  if (named < kMinorPlanetCount) {
    std::fprintf(stderr, "minor-planet names: %d of %d\n", named, kMinorPlanetCount);
    return 0;
  }

  const int fName = asteroids.Field("full_name"), fH = asteroids.Field("H"), fG = asteroids.Field("G"),
            fEpoch = asteroids.Field("epoch_mjd"), fE = asteroids.Field("e"), fA = asteroids.Field("a"),
            fQ = asteroids.Field("q"), fI = asteroids.Field("i"), fNode = asteroids.Field("om"),
            fPeri = asteroids.Field("w"), fM = asteroids.Field("ma");
  if (std::min({fName, fH, fG, fEpoch, fE, fA, fQ, fI, fNode, fPeri, fM}) < 0) {
    std::fprintf(stderr, "asteroids.dat: a needed field is missing\n");
    return 0;
  }
  double sourceEpoch = 0;
  for (const JsonRow& row : asteroids.rows) {
    const long n = std::strtol(row[fName].c_str(), nullptr, 10);
    if (n < 1 || n > kMinorPlanetCount) continue;
    double h, g = 0.15, epochMjd, e, a, q, incl, node, peri, m;
    if (!ParseNumber(row[fH], &h) || !ParseNumber(row[fEpoch], &epochMjd) || !ParseNumber(row[fE], &e) ||
        !ParseNumber(row[fA], &a) || !ParseNumber(row[fQ], &q) || !ParseNumber(row[fI], &incl) ||
        !ParseNumber(row[fNode], &node) || !ParseNumber(row[fPeri], &peri) || !ParseNumber(row[fM], &m) || !(e < 1) ||
        !(a > 0))
      continue;
    ParseNumber(row[fG], &g);  // the IAU default slope when not given
    const double epochJd = epochMjd + 2400000.5;
    if (sourceEpoch == 0) sourceEpoch = epochJd;
    if (epochJd != sourceEpoch) {
      std::fprintf(stderr, "asteroids.dat: more than one epoch (%.1f, %.1f)\n", sourceEpoch, epochJd);
      return 0;
    }
    // The nearest perihelion passage to the epoch.
    const double meanMotion = kDegreesPerDayAt1Au / std::pow(a, 1.5);
    const double perihelionJd = epochJd - std::remainder(m, 360.0) / meanMotion;
    MinorPlanetElementRecord& el = out->elements[n - 1];
    el.perihelionTime = (perihelionJd - 2451545.0) / 36525.0;
    el.semiMajorAxis = a;
    el.eccentricity = e;
    el.inclination = (float)incl;
    el.perihelionArgument = (float)peri;
    el.node = (float)node;
    MinorPlanetDataRecord& d = out->data[n - 1];
    d.magnitudeFloor = (float)(std::floor(MinorPlanetMagnitudeFloor(h, q) * 10.0) / 10.0);
    d.absoluteMagnitude = (float)h;
    d.slope = (float)g;
    d.value1 = (float)q;  // the scans' range filters: perihelion distance and semi-major axis
    d.value2 = (float)a;
    ++out->withElements;
  }
  if (!out->withElements) {
    std::fprintf(stderr, "asteroids.dat: no numbered planet up to %d\n", kMinorPlanetCount);
    return 0;
  }
  const int32_t k = EpochFileNumber(sourceEpoch);
  out->firstEpoch = k - kEpochFilesEachSide;
  out->lastEpoch = k + kEpochFilesEachSide;
  out->alpha = BuildAlphaIndex(out->names);
  if (out->alpha.empty()) {
    std::fprintf(stderr, "minor-planet names: more than %d initial letters\n", kAlphaLetterCount);
    return 0;
  }
  return 1;
}

// Written beside the files: where they come from and under which terms.
const char kMinorPlanetCredits[] =
    "Minor planets: licence and credits\n"
    "==================================\n\n"
    "mp_data.bin, mp_names.bin, mp_alpha.bin, limits.bin and elements/*.bin are converted from\n"
    "public data shipped in Debian packages:\n"
    "- Names of the numbered minor planets: seasnam.txt of swe-basic-data (Astrodienst AG,\n"
    "  licence CC0-1.0), itself from the Minor Planet Center's lists.\n"
    "- Osculating elements, absolute magnitudes and slope parameters: asteroids.dat of\n"
    "  kstars-data 3.6.2 (KStars project, GPL-2+), an export of JPL's Small-Body Database.\n"
    "Changes made: re-encoded into this system's record layouts; one element set (the source's\n"
    "epoch) is written into every epoch file of about a year around that epoch; planets the\n"
    "source has no elements for have names only.\n";

KV_REFDATA_STEP(
    minorplanets,
    "ss/mp_data.bin, mp_names.bin, mp_alpha.bin, limits.bin, ss/elements/<k>.bin, MINOR-PLANETS-CREDITS.txt") {
  const std::string ss = SolarSystemFolder(ctx);
  const std::string elements = OutputFolder(ctx, "ss/elements/");
  if (ss.empty() || elements.empty()) return 0;
  JsonTable asteroids;
  if (!ParseJsonTable(ReadTextFile(ctx.cacheDir + "/kstars-data/usr/share/kstars/asteroids.dat"), &asteroids)) {
    std::fprintf(stderr, "cannot read kstars-data asteroids.dat\n");
    return 0;
  }
  MinorPlanetCatalog cat;
  if (!BuildMinorPlanetCatalog(asteroids,
                               ReadTextFile(ctx.cacheDir + "/swe-basic-data/usr/share/libswe/ephe/seasnam.txt"), &cat))
    return 0;
  const int32_t limits[2] = {cat.firstEpoch, cat.lastEpoch};
  int ok = WriteBinaryFile(ss + "mp_data.bin", cat.data.data(), cat.data.size() * sizeof(MinorPlanetDataRecord)) &&
           WriteBinaryFile(ss + "mp_names.bin", cat.names.data(), cat.names.size()) &&
           WriteBinaryFile(ss + "mp_alpha.bin", cat.alpha.data(), cat.alpha.size()) &&
           WriteBinaryFile(ss + "limits.bin", limits, sizeof limits) &&
           WriteBinaryFile(ss + "MINOR-PLANETS-CREDITS.txt", kMinorPlanetCredits, sizeof kMinorPlanetCredits - 1);
  // One osculating set is all the source has: every epoch file of the window holds it.
  for (int32_t k = cat.firstEpoch; ok && k <= cat.lastEpoch; ++k)
    ok = WriteBinaryFile(elements + std::to_string(k) + ".bin", cat.elements.data(),
                         cat.elements.size() * sizeof(MinorPlanetElementRecord));
  if (ok && ctx.verbose)
    std::printf("  %d planets with elements, epoch files %d..%d\n", cat.withElements, cat.firstEpoch, cat.lastEpoch);
  return ok;
}
