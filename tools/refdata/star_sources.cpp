// star_sources.cpp: decoding of the public star catalogues into one list (see star_sources.h).
//
// The zone star files tile the sky by a geodesic grid: the 20 faces of an icosahedron, each
// cut into four at every level. A star is stored as two offsets along the zone's east and
// north axes from the zone centre; its direction is centre + x0 * axis0 + x1 * axis1, with the
// axes scaled so that the largest offset of the file's level spans a zone.
#include "star_sources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "catalog/byte_order.h"
#include "catalog/designations.h"
#include "js_tables.h"
#include "source_data.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;

struct Vec {
  double x, y, z;
};
Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Scale(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Unit(Vec a) { return Scale(a, 1.0 / std::sqrt(Dot(a, a))); }

// The icosahedron and its 20 faces in the order the star files number their zones.
const double kIcoG = 0.5 * (1.0 + std::sqrt(5.0));
const double kIcoB = 1.0 / std::sqrt(1.0 + kIcoG * kIcoG);
const double kIcoA = kIcoB * kIcoG;
const Vec kIcoCorners[12] = {{kIcoA, -kIcoB, 0}, {kIcoA, kIcoB, 0}, {-kIcoA, kIcoB, 0}, {-kIcoA, -kIcoB, 0},
                             {0, kIcoA, -kIcoB}, {0, kIcoA, kIcoB}, {0, -kIcoA, kIcoB}, {0, -kIcoA, -kIcoB},
                             {-kIcoB, 0, kIcoA}, {kIcoB, 0, kIcoA}, {kIcoB, 0, -kIcoA}, {-kIcoB, 0, -kIcoA}};
const int kIcoFaces[20][3] = {{1, 0, 10}, {0, 1, 9},   {0, 9, 6},  {9, 8, 6},  {0, 7, 10}, {6, 7, 0},   {7, 6, 3},
                              {6, 8, 3},  {11, 10, 7}, {7, 3, 11}, {3, 2, 11}, {2, 3, 8},  {10, 11, 4}, {2, 4, 11},
                              {5, 4, 2},  {2, 8, 5},   {4, 1, 10}, {4, 5, 1},  {5, 9, 1},  {8, 9, 5}};

// Corners of zone `index` at `level`: the face, then one of four sub-triangles per level
// (0 at the first corner, 1 at the second, 2 at the third, 3 the middle).
void ZoneCorners(int level, int index, Vec c[3]) {
  int face = index >> (2 * level);
  for (int k = 0; k < 3; ++k) c[k] = kIcoCorners[kIcoFaces[face][k]];
  for (int l = level - 1; l >= 0; --l) {
    int part = (index >> (2 * l)) & 3;
    Vec e0 = Unit(Add(c[1], c[2])), e1 = Unit(Add(c[2], c[0])), e2 = Unit(Add(c[0], c[1]));
    Vec n[3];
    switch (part) {
      case 0:
        n[0] = c[0];
        n[1] = e2;
        n[2] = e1;
        break;
      case 1:
        n[0] = e2;
        n[1] = c[1];
        n[2] = e0;
        break;
      case 2:
        n[0] = e1;
        n[1] = e0;
        n[2] = c[2];
        break;
      default:
        n[0] = e0;
        n[1] = e1;
        n[2] = e2;
        break;
    }
    for (int k = 0; k < 3; ++k) c[k] = n[k];
  }
}

struct ZoneFrame {
  Vec center, axis0, axis1;
};

ZoneFrame FrameOfCorners(const Vec c[3]) {
  ZoneFrame z;
  z.center = Unit(Add(Add(c[0], c[1]), c[2]));
  z.axis0 = Unit(Cross(Vec{0, 0, 1}, z.center));
  z.axis1 = Cross(z.center, z.axis0);
  return z;
}

// Bits [first, first + width) of a little-endian byte run, sign-extended when asked.
int64_t Bits(const uint8_t* p, int first, int width, bool isSigned) {
  uint64_t v = 0;
  for (int b = 0; b < width; ++b) {
    int bit = first + b;
    if (p[bit >> 3] >> (bit & 7) & 1) v |= uint64_t(1) << b;
  }
  if (isSigned && (v >> (width - 1) & 1)) return (int64_t)v - (int64_t(1) << width);
  return (int64_t)v;
}

void ToRaDec(Vec v, double* raDeg, double* decDeg) {
  v = Unit(v);
  double ra = std::atan2(v.y, v.x) * kDegPerRad;
  if (ra < 0) ra += 360.0;
  *raDeg = ra;
  *decDeg = std::asin(std::max(-1.0, std::min(1.0, v.z))) * kDegPerRad;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

int32_t ToInt(const std::string& s) { return (int32_t)std::strtol(s.c_str(), nullptr, 10); }
bool ToDouble(const std::string& s, double* v) {
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return end != s.c_str();
}

// 1 when the first n characters (or up to a shared end) agree, ignoring ASCII case.
bool SameNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    if (!a[i]) return true;
  }
  return true;
}

// Greek letters in the order of their numbers, as UTF-8 and as the three-letter forms.
const char* const kGreekUtf8[24] = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ",
                                    "ν", "ξ", "ο", "π", "ρ", "σ", "τ", "υ", "φ", "χ", "ψ", "ω"};
const char* const kGreekShort[24] = {"alp", "bet", "gam", "del", "eps", "zet", "eta", "the",
                                     "iot", "kap", "lam", "mu",  "nu",  "xi",  "omi", "pi",
                                     "rho", "sig", "tau", "ups", "phi", "chi", "psi", "ome"};

// "α1_Cen", "22_And", "γ2_And": the Bayer or Flamsteed part and the constellation.
void ApplyBayerFlamsteed(const std::string& text, SourceStar* star) {
  size_t us = text.rfind('_');
  if (us == std::string::npos) return;
  char abbr[4] = {0, 0, 0, 0};
  std::snprintf(abbr, sizeof abbr, "%s", text.substr(us + 1).c_str());
  int constellation = -1;
  for (int i = 0; i < 88 && constellation < 0; ++i) {
    char a[4];
    ConstellationAbbreviationOfIndex(i, a);
    if (SameNoCase(a, abbr, 4)) constellation = i;
  }
  if (constellation < 0) return;
  std::string part = text.substr(0, us);
  if (!part.empty() && std::isdigit((unsigned char)part[0])) {
    int n = ToInt(part);
    if (star->flamsteed == 0 && n > 0 && n < 256) {
      if (star->constellation >= 0 && star->constellation != constellation) return;
      star->flamsteed = n;
      star->constellation = constellation;
    }
    return;
  }
  int greek = GreekLetterOfText(part);
  if (!greek || star->greek) return;
  if (star->constellation >= 0 && star->constellation != constellation) return;
  size_t digits = part.find_first_of("0123456789");
  star->greek = greek;
  star->superscript = digits == std::string::npos ? 0 : ToInt(part.substr(digits));
  star->constellation = constellation;
}

}  // namespace

int32_t GreekLetterOfText(const std::string& text) {
  for (int i = 0; i < 24; ++i) {
    size_t n = std::strlen(kGreekUtf8[i]);
    if (text.compare(0, n, kGreekUtf8[i]) == 0) return i + 1;
  }
  for (int i = 0; i < 24; ++i) {
    size_t n = std::strlen(kGreekShort[i]);
    if (text.size() >= n && SameNoCase(text.c_str(), kGreekShort[i], n)) return i + 1;
  }
  return 0;
}

void GeodesicZoneFrame(int level, int index, double center[3], double axis0[3], double axis1[3]) {
  Vec c[3];
  ZoneCorners(level, index, c);
  ZoneFrame z = FrameOfCorners(c);
  const Vec* v[3] = {&z.center, &z.axis0, &z.axis1};
  double* o[3] = {center, axis0, axis1};
  for (int k = 0; k < 3; ++k) {
    o[k][0] = v[k]->x;
    o[k][1] = v[k]->y;
    o[k][2] = v[k]->z;
  }
}

int DecodeZoneStarFile(const std::string& bytes, const std::vector<std::string>& spectra,
                       const std::vector<std::string>& components, int32_t sourceFile, std::vector<SourceStar>* out,
                       std::string* error) {
  const uint8_t* p = (const uint8_t*)bytes.data();
  if (bytes.size() < 32 || LeU32(p) != 0x835f040au) {
    *error = "not a zone star file";
    return 0;
  }
  uint32_t type = LeU32(p + 4), level = LeU32(p + 16);
  int32_t magMin = (int32_t)LeU32(p + 20), magRange = (int32_t)LeU32(p + 24), magSteps = (int32_t)LeU32(p + 28);
  if (type > 1 || level > 7 || magSteps <= 0) {
    *error = "unsupported zone star file";
    return 0;
  }
  const size_t zones = size_t(20) << (2 * level);
  const size_t recordSize = type == 0 ? 28 : 10;
  if (bytes.size() < 32 + zones * 4) {
    *error = "zone star file too short";
    return 0;
  }
  std::vector<ZoneFrame> frames(zones);
  double scale = 0;  // largest offset of a corner from its zone centre, along either axis
  for (size_t i = 0; i < zones; ++i) {
    Vec c[3];
    ZoneCorners((int)level, (int)i, c);
    frames[i] = FrameOfCorners(c);
    for (const Vec& corner : c) {
      Vec d = Sub(corner, frames[i].center);
      double mu0 = Dot(d, frames[i].axis0), mu1 = Dot(d, frames[i].axis1);
      double f = 1.0 / std::sqrt(1.0 - mu0 * mu0 - mu1 * mu1);
      scale = std::max(scale, std::max(std::fabs(mu0) * f, std::fabs(mu1) * f));
    }
  }
  scale /= type == 0 ? 2147483647.0 : double((1 << 19) - 1);
  const double magStep = magRange * 0.001 / magSteps;
  const double pmUnit = 0.0001 / 3600.0 * kPi / 180.0;  // one step of the offsets' motion, rad/yr
  size_t pos = 32 + zones * 4;
  for (size_t z = 0; z < zones; ++z) {
    uint32_t count = LeU32(p + 32 + z * 4);
    if (pos + size_t(count) * recordSize > bytes.size()) {
      *error = "zone star file cut short";
      return 0;
    }
    const ZoneFrame& f = frames[z];
    for (uint32_t k = 0; k < count; ++k, pos += recordSize) {
      const uint8_t* r = p + pos;
      SourceStar s;
      s.sourceFile = sourceFile;
      double x0, x1, dx0, dx1;
      int bv, mag;
      if (type == 0) {
        uint32_t w = LeU32(r);
        s.hip = (int32_t)(w & 0xFFFFFF);
        uint32_t cid = w >> 24;
        x0 = (int32_t)LeU32(r + 4);
        x1 = (int32_t)LeU32(r + 8);
        bv = r[12];
        mag = r[13];
        uint32_t sp = r[14] | r[15] << 8;
        dx0 = (int32_t)LeU32(r + 16);
        dx1 = (int32_t)LeU32(r + 20);
        int32_t plx = (int32_t)LeU32(r + 24);
        s.parallax = plx * 0.01;
        if (sp < spectra.size()) s.spectral = spectra[sp];
        if (cid < components.size()) s.component = components[cid];
      } else {
        x0 = (double)Bits(r, 0, 20, true);
        x1 = (double)Bits(r, 20, 20, true);
        dx0 = (double)Bits(r, 40, 14, true);
        dx1 = (double)Bits(r, 54, 14, true);
        bv = (int)Bits(r, 68, 7, false);
        mag = (int)Bits(r, 75, 5, false);
      }
      Vec v = Add(f.center, Add(Scale(f.axis0, x0 * scale), Scale(f.axis1, x1 * scale)));
      ToRaDec(v, &s.ra, &s.dec);
      // Proper motion: the offsets move by dx per year along the zone's axes; resolve that
      // motion along the star's own east and north directions.
      Vec u = Unit(v);
      Vec motion = Add(Scale(f.axis0, dx0 * pmUnit), Scale(f.axis1, dx1 * pmUnit));
      Vec east = Unit(Cross(Vec{0, 0, 1}, u));
      Vec north = Cross(u, east);
      s.pmRa = Dot(motion, east) * kDegPerRad * 3600.0;
      s.pmDec = Dot(motion, north) * kDegPerRad * 3600.0;
      s.magnitude = magMin * 0.001 + mag * magStep;
      s.colourBV = bv * (4.0 / 127.0) - 0.5;
      out->push_back(s);
    }
  }
  return 1;
}

int LoadStarSources(const std::string& cacheDir, StarSources* out, std::string* error) {
  const std::string share = cacheDir + "/stellarium-data/usr/share/stellarium/";
  const std::string stars = share + "stars/default/";
  std::vector<std::string> spectra = Lines(ReadTextFile(stars + "stars_hip_sp_0v0_4.cat"));
  std::vector<std::string> components = Lines(ReadTextFile(stars + "stars_hip_cids_0v0_0.cat"));
  const char* files[4] = {"stars_0_0v0_8.cat", "stars_1_0v0_8.cat", "stars_2_0v0_8.cat", "stars_3_1v0_4.cat"};
  *out = StarSources();
  for (int i = 0; i < 4; ++i) {
    std::string bytes = ReadTextFile(stars + files[i]);
    size_t before = out->stars.size();
    if (!DecodeZoneStarFile(bytes, spectra, components, i, &out->stars, error)) {
      *error = std::string(files[i]) + ": " + (bytes.empty() ? "missing (run tools/refdata/fetch.sh)" : *error);
      return 0;
    }
    out->perFile[i] = (int32_t)(out->stars.size() - before);
  }

  std::map<int32_t, size_t> byHip;  // the first star of each HIP number
  for (size_t i = 0; i < out->stars.size(); ++i)
    if (out->stars[i].hip) byHip.emplace(out->stars[i].hip, i);

  // HIP cross-identifications: HIP, (blank), SAO, HD, HR.
  for (const std::string& line : Lines(ReadTextFile(stars + "cross-id.dat"))) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = SplitTabs(line);
    if (f.size() < 5) continue;
    auto it = byHip.find(ToInt(f[0]));
    if (it == byHip.end()) continue;
    SourceStar& s = out->stars[it->second];
    if (!s.sao) s.sao = ToInt(f[2]);
    if (!s.hd) s.hd = ToInt(f[3]);
    if (!s.hr) s.hr = ToInt(f[4]);
  }
  // Proper motions in mas per year (mu alpha*, mu delta) and parallax errors in mas.
  for (const std::string& line : Lines(ReadTextFile(stars + "hip_pm.dat"))) {
    int32_t hip;
    double a, d;
    if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%d %lf %lf", &hip, &a, &d) != 3) continue;
    auto it = byHip.find(hip);
    if (it == byHip.end()) continue;
    out->stars[it->second].pmRa = a * 0.001;
    out->stars[it->second].pmDec = d * 0.001;
  }
  for (const std::string& line : Lines(ReadTextFile(stars + "hip_plx_err.dat"))) {
    int32_t hip;
    double e;
    if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%d %lf", &hip, &e) != 2) continue;
    auto it = byHip.find(hip);
    if (it != byHip.end()) out->stars[it->second].parallaxError = e;
  }
  // Bayer and Flamsteed names, "  677|α_And".
  for (const std::string& line : Lines(ReadTextFile(stars + "name.fab"))) {
    size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    auto it = byHip.find(ToInt(line.substr(0, bar)));
    if (it != byHip.end()) ApplyBayerFlamsteed(line.substr(bar + 1), &out->stars[it->second]);
  }
  // Proper names, ' 32349|_("Sirius") 1,2,...', the usual name first.
  for (const std::string& line : Lines(ReadTextFile(share + "skycultures/western/star_names.fab"))) {
    size_t bar = line.find('|');
    size_t open = line.find("_(\"");
    size_t close = open == std::string::npos ? open : line.find("\")", open + 3);
    if (bar == std::string::npos || close == std::string::npos || line[0] == '#') continue;
    auto it = byHip.find(ToInt(line.substr(0, bar)));
    if (it == byHip.end()) continue;
    std::string name = line.substr(open + 3, close - open - 3);
    std::vector<std::string>& names = out->stars[it->second].names;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  // Yale Bright Star Catalogue: HR numbers of HIP stars found by their HD number.
  {
    std::map<int32_t, int32_t> hrOfHd;
    for (const std::string& line : Lines(ReadTextFile(cacheDir + "/xplanet/usr/share/xplanet/stars/BSC"))) {
      size_t q1 = line.find('"'), q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
      int32_t hr, hd;
      if (line.empty() || line[0] == '#' || q2 == std::string::npos ||
          std::sscanf(line.c_str() + q2 + 1, "%d %d", &hr, &hd) != 2)
        continue;
      hrOfHd.emplace(hd, hr);
    }
    for (SourceStar& s : out->stars) {
      if (s.hr || !s.hd) continue;
      auto it = hrOfHd.find(s.hd);
      if (it != hrOfHd.end()) s.hr = it->second;
    }
  }
  // GCVS part: HIP, name, type, max, (max flag), min, (min flag), band, epoch MJD, period,
  // rise percent, spectrum.
  for (const std::string& line : Lines(ReadTextFile(stars + "gcvs_hip_part.dat"))) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = SplitTabs(line);
    if (f.size() < 11) continue;
    SourceVariable v;
    v.hip = ToInt(f[0]);
    v.name = f[1];
    v.type = f[2];
    double x;
    if (ToDouble(f[3], &x)) v.magnitudeMax = x;
    v.minIsAmplitude = f[4] == "1";
    if (ToDouble(f[5], &x)) v.magnitudeMin = x;
    v.band = f[7].empty() ? ' ' : f[7][0];
    if (ToDouble(f[8], &x)) v.epoch = x + 2400000.5;
    if (ToDouble(f[9], &x)) v.period = x;
    if (ToDouble(f[10], &x)) v.risePercent = (int32_t)x;
    if (v.hip && byHip.count(v.hip)) out->variables.push_back(v);
  }
  // WDS part: HIP, "hhmmm+ddmm", year, position angle, separation; discoverer designations
  // from the extra names ("Σ_3053" is STF 3053).
  std::map<int32_t, std::string> discoverer;
  for (const std::string& line : Lines(ReadTextFile(stars + "extra_name.fab"))) {
    size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    int32_t hip = ToInt(line.substr(0, bar));
    std::string text = line.substr(bar + 1);
    // Struve (Σ), Otto Struve (ΟΣ) and Burnham (β) numbers, in the discoverer codes' spelling.
    static const char* const kPrefixes[3][2] = {{"Σ_", "STF"}, {"ΟΣ_", "STT"}, {"β_", "BU"}};
    for (const auto& prefix : kPrefixes) {
      size_t n = std::strlen(prefix[0]);
      if (text.compare(0, n, prefix[0]) == 0 && text.size() > n && std::isdigit((unsigned char)text[n])) {
        discoverer.emplace(hip, std::string(prefix[1]) + std::to_string(ToInt(text.substr(n))));
        break;
      }
    }
  }
  for (const std::string& line : Lines(ReadTextFile(stars + "wds_hip_part.dat"))) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = SplitTabs(line);
    if (f.size() < 5 || f[1].size() != 10) continue;
    SourceDouble d;
    d.hip = ToInt(f[0]);
    d.raPart = ToInt(f[1].substr(0, 5));
    d.sign = f[1][5] == '-' ? '-' : '+';
    d.decPart = ToInt(f[1].substr(6, 4));
    d.year = ToInt(f[2]);
    double x;
    if (ToDouble(f[3], &x)) d.positionAngle = x;
    if (ToDouble(f[4], &x)) d.separation = x;
    auto it = discoverer.find(d.hip);
    if (it != discoverer.end()) d.discoverer = it->second;
    if (d.hip && byHip.count(d.hip)) out->doubles.push_back(d);
  }
  return 1;
}
