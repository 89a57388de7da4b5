// constellations.cpp: builder step for the constellation files: conrect.bin from the B1875
// boundary table, connames.bin, conbound.bin and conlines.bin from the KStars constellation data
// with figure ends placed on Bright Star Catalogue positions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "catalog/constellations.h"
#include "constellation_data.h"
#include "refdata.h"

namespace {

// Serpens rows east of this right ascension, in hours, go to the second part; 16.75h is 16h45m.
constexpr double kSerpensSplitHours = 16.75;  // Ophiuchus lies between the two parts here
// The widest rectangle, in hours, that BuildConstellationRects lets a merge reach, kept just under
// 12h.
constexpr double kMaxRectHours = 11.999;

// Builds a file image in memory in little-endian order and writes it in one call.
class LeBytes {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void I16(int16_t v) { Le((uint16_t)v, 2); }
  void U32(uint32_t v) { Le(v, 4); }
  void I32(int32_t v) { Le((uint32_t)v, 4); }
  // Pads with zero bytes up to width and cuts longer text at width.
  void Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes_.push_back(i < s.size() ? (uint8_t)s[i] : 0);
  }
  size_t size() const { return bytes_.size(); }
  bool Write(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes_.data(), 1, bytes_.size(), f) == bytes_.size();
    // Write fails when the file cannot be opened, the write comes up short, or fclose reports an
    // error.
    return std::fclose(f) == 0 && ok;
  }

 private:
  // The low byte is emitted first: 0x12345678 with n = 4 gives 78 56 34 12.
  void Le(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back((uint8_t)(v >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

// A file that cannot be opened yields an empty string, so the parsers later report it as "no rows"
// or as absent names.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// "Ursa Minor" becomes "URSAMINOR", which makes name and abbreviation matches ignore blanks and
// case.
std::string Squeeze(const std::string& s) {  // upper case, no blanks
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r') out += (char)std::toupper((unsigned char)c);
  return out;
}

bool ParseSexagesimal(const std::string& field, double* value) {
  bool negative = !field.empty() && field[0] == '-';
  double parts[3] = {0, 0, 0};
  // The sign is skipped before scanning and applied to the whole value, so "-00:30" gives -0.5
  // instead of losing the sign of a zero degree field. At least two fields are needed: "-05:30"
  // gives -5.5.
  int n = std::sscanf(field.c_str() + (negative || (!field.empty() && field[0] == '+')), "%lf:%lf:%lf", &parts[0],
                      &parts[1], &parts[2]);
  if (n < 2) return false;
  *value = (parts[0] + parts[1] / 60.0 + parts[2] / 3600.0) * (negative ? -1 : 1);
  return true;
}

// Box of one constellation's points in the files' convention.
struct SkyBox {
  double raMin, raMax, decMin, decMax;
};

SkyBox BoxOf(const std::vector<SkyPointDegrees>& points, bool closedOutline) {
  // The box starts empty: raMin 0, raMax 360, decMin 90, decMax -90. A list with no points gives
  // an all-zero box.
  SkyBox box{0, 360, 90, -90};
  if (points.empty()) return SkyBox{0, 0, 0, 0};
  std::vector<double> ras;
  for (const SkyPointDegrees& p : points) {
    box.decMin = std::min(box.decMin, p.dec);
    box.decMax = std::max(box.decMax, p.dec);
    // Right ascensions are brought into 0..360 before the gap search.
    ras.push_back(std::fmod(std::fmod(p.ra, 360.0) + 360.0, 360.0));
  }
  if (closedOutline) {
    // An outline that winds once round the sky encloses a pole.
    double winding = 0;
    for (size_t i = 1; i < points.size(); ++i) {
      // Each step's change in right ascension is reduced to -180..180. An outline that goes once
      // round the sky adds up to about ±360, while one that does not stays near 0.
      double d = std::remainder(points[i].ra - points[i - 1].ra, 360.0);
      winding += d;
    }
    if (std::fabs(winding) > 180.0) {
      // The pole is chosen by the sign of the declinations: when both extremes are north the box
      // reaches +90, otherwise it reaches -90.
      if (box.decMax > 0 && box.decMin > 0)
        box.decMax = 90;
      else
        box.decMin = -90;
      return SkyBox{0, 360, box.decMin, box.decMax};
    }
  }
  std::sort(ras.begin(), ras.end());
  // The box starts just after the largest gap between sorted right ascensions, the wrap-round gap
  // included. For 5, 10, 350 the wrap gap is 15 and 10 to 350 is 340, so raMin = 350 and raMax =
  // 10, leaving raMax below raMin across 0h.
  double gap = 360.0 - ras.back() + ras.front();
  size_t after = 0;  // index of the point after the largest gap
  for (size_t i = 1; i < ras.size(); ++i) {
    if (ras[i] - ras[i - 1] > gap) {
      gap = ras[i] - ras[i - 1];
      after = i;
    }
  }
  box.raMin = ras[after];
  box.raMax = after == 0 ? ras.back() : ras[after - 1];
  return box;
}

// The first loop writes the index and the second writes the points in the same id order. Each
// offset counts from the file start past all the index records and must match the bytes the second
// loop writes.
bool WriteIndexedPoints(const std::string& path, const std::vector<std::vector<SkyPointDegrees>>& byId, bool outline) {
  if (byId.size() != (size_t)kConstellationIds) return false;
  LeBytes out;
  uint32_t offset = kConstellationIds * kConBoundRecordSize;
  for (const auto& points : byId) {
    SkyBox box = BoxOf(points, outline);
    // For outlines the count is vertices of 9 bytes each (two i32 and a pen byte). For lines it is
    // segments of 16 bytes, two points per segment.
    size_t count = outline ? points.size() : points.size() / 2;
    // The count is stored as an i16, so any list with more than 32767 entries fails the whole
    // file.
    if (count > 32767) return false;
    out.U32(offset);
    out.I32(PackDegrees(box.decMin));
    out.I32(PackDegrees(box.decMax));
    out.I32(PackDegrees(box.raMin));
    out.I32(PackDegrees(box.raMax));
    out.I16((int16_t)count);
    offset += (uint32_t)(outline ? count * 9 : count * 16);
  }
  for (const auto& points : byId) {
    for (size_t i = 0; i < points.size(); ++i) {
      out.I32(PackDegrees(points[i].ra));
      out.I32(PackDegrees(points[i].dec));
      if (outline) out.U8(points[i].penUp ? 1 : 0);
    }
  }
  return out.Write(path);
}

std::string TitleCase(const std::string& s) {
  std::string out = s;
  bool start = true;
  for (char& c : out) {
    c = start ? (char)std::toupper((unsigned char)c) : (char)std::tolower((unsigned char)c);
    // Only a letter after a space is raised: "CANES VENATICI" becomes "Canes Venatici".
    start = c == ' ';
  }
  return out;
}

// The section of a KStars constellation file that follows "C Western" up to the next "C " line.
std::vector<std::string> WesternLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Every "C " line starts a new section, and only "C Western" turns collection on.
    if (line.rfind("C ", 0) == 0) {
      inside = line == "C Western";
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

}  // namespace

// One turn maps to 2147483647: 180 degrees gives 1073741824 after rounding and 90 gives 536870912.
// Negative degrees give negative values.
int PackDegrees(double degrees) { return (int)std::llround(degrees / 360.0 * 2147483647.0); }

bool ParseConstellationSpans(const std::string& text, std::vector<ConstellationSpan>* rows, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string a, b, c, abbr;
    ConstellationSpan row;
    // Four whitespace fields are read and anything after them is ignored. One unreadable line
    // fails the whole parse and reports its line number.
    if (!(fields >> a >> b >> c >> abbr) || !ParseSexagesimal(a, &row.ra1Hours) ||
        !ParseSexagesimal(b, &row.ra2Hours) || !ParseSexagesimal(c, &row.decLowDegrees)) {
      *error = "spans: cannot read line " + std::to_string(lineNo);
      return false;
    }
    row.abbreviation = abbr;
    rows->push_back(row);
  }
  if (rows->empty()) *error = "spans: no rows";
  return !rows->empty();
}

int ConstellationIdOfAbbreviation(const std::string& abbreviation, double raHours) {
  std::string upper = Squeeze(abbreviation);
  // SCP and SCD name the two Serpens parts directly. Any other abbreviation must have three
  // letters and is matched against each id's abbreviation with blanks and case ignored.
  if (upper == "SCP") return 75;
  if (upper == "SCD") return kSerpensSecondPart;
  if (upper.size() != 3) return -1;
  char out[4];
  for (int id = 0; id < kConstellationIds; ++id) {
    GetConstellationAbbreviation(id, out);
    // Plain Serpens lying east of 16.75h, for example at 18h, goes to the second part; exactly
    // 16.75h stays with the first.
    if (Squeeze(out) == upper) return id == 75 && raHours > kSerpensSplitHours ? kSerpensSecondPart : id;
  }
  return -1;
}

bool BuildConstellationRects(const std::vector<ConstellationSpan>& rows, std::vector<std::vector<SkyRectDegrees>>* byId,
                             std::string* error) {
  // Rectangles stay narrower than 12h: a pair 12h apart can come back from the files' angle
  // unit a hair wider than pi and would be read as spanning 0h. Cuts every 4h let a full
  // circle split into pieces that obey that.
  std::vector<double> ras = {0.0, 4.0, 8.0, 12.0, 16.0, 20.0, 24.0}, decs = {-90.0, 90.0};
  for (const ConstellationSpan& r : rows) {
    ras.push_back(r.ra1Hours);
    ras.push_back(r.ra2Hours);
    decs.push_back(r.decLowDegrees);
  }
  // The cut lines are the table's own values, every 4h and both poles, sorted and with duplicates
  // removed.
  for (auto* v : {&ras, &decs}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  const size_t nRa = ras.size() - 1, nDec = decs.size() - 1;
  std::vector<int> cell(nRa * nDec, -1);
  for (size_t j = 0; j < nDec; ++j) {
    // Each cell is named by its centre, using the first row in table order that covers it, the
    // same rule the table is read by.
    double dec = 0.5 * (decs[j] + decs[j + 1]);
    for (size_t i = 0; i < nRa; ++i) {
      double ra = 0.5 * (ras[i] + ras[i + 1]);
      for (const ConstellationSpan& r : rows) {
        if (r.decLowDegrees <= dec && r.ra1Hours <= ra && ra < r.ra2Hours) {
          cell[j * nRa + i] = ConstellationIdOfAbbreviation(r.abbreviation, ra);
          break;
        }
      }
      if (cell[j * nRa + i] < 0) {
        *error = "spans: no constellation at RA " + std::to_string(ra) + "h Dec " + std::to_string(dec);
        return false;
      }
    }
  }
  byId->assign(kConstellationIds, {});
  std::vector<char> used(cell.size(), 0);
  for (size_t j = 0; j < nDec; ++j) {
    for (size_t i = 0; i < nRa; ++i) {
      if (used[j * nRa + i]) continue;
      const int id = cell[j * nRa + i];
      // The rectangle first grows east along its row through unused cells of the same id, as long
      // as adding the next cell keeps it under kMaxRectHours. ras[i2 + 2] - ras[i] is the width
      // after one more cell.
      size_t i2 = i;
      while (i2 + 1 < nRa && !used[j * nRa + i2 + 1] && cell[j * nRa + i2 + 1] == id &&
             ras[i2 + 2] - ras[i] < kMaxRectHours)
        ++i2;
      size_t j2 = j;
      // Then it grows north for as long as the whole next row of its span is unused and of the
      // same id.
      for (;;) {
        if (j2 + 1 >= nDec) break;
        bool same = true;
        for (size_t k = i; k <= i2 && same; ++k) same = !used[(j2 + 1) * nRa + k] && cell[(j2 + 1) * nRa + k] == id;
        if (!same) break;
        ++j2;
      }
      for (size_t jj = j; jj <= j2; ++jj)
        for (size_t k = i; k <= i2; ++k) used[jj * nRa + k] = 1;
      (*byId)[id].push_back({ras[i] * 15.0, ras[i2 + 1] * 15.0, decs[j], decs[j2 + 1]});
    }
  }
  for (int id = 0; id < kConstellationIds; ++id) {
    if ((*byId)[id].size() > (size_t)kMaxConstellationRects) {
      *error = "spans: constellation " + std::to_string(id) + " needs " + std::to_string((*byId)[id].size()) +
               " rectangles (at most 25 are read)";
      return false;
    }
  }
  return true;
}

bool WriteConstellationRectsFile(const std::string& path, const std::vector<std::vector<SkyRectDegrees>>& byId) {
  LeBytes out;
  // The index has kConstellationIndexEntries entries, which can be more than byId holds. Entries
  // past the end get count 0 and an offset at the end of the data.
  uint32_t offset = kConstellationIndexEntries * kConRectIndexEntrySize;
  for (int id = 0; id < kConstellationIndexEntries; ++id) {
    size_t count = id < (int)byId.size() ? byId[id].size() : 0;
    if (count > (size_t)kMaxConstellationRects) return false;
    out.U32(offset);
    out.U8((uint8_t)count);
    offset += (uint32_t)count * kConRectSize;
  }
  for (const auto& rects : byId) {
    for (const SkyRectDegrees& r : rects) {
      out.I32(PackDegrees(r.ra1));
      out.I32(PackDegrees(r.ra2));
      out.I32(PackDegrees(r.dec1));
      out.I32(PackDegrees(r.dec2));
    }
  }
  return out.Write(path);
}

bool WriteConstellationNamesFile(const std::string& path, const std::vector<ConstellationLabel>& labels) {
  if (labels.size() != (size_t)kConstellationIds) return false;
  LeBytes out;
  for (const ConstellationLabel& l : labels) {
    // The name must be shorter than the field so at least one zero byte ends it. Each record is
    // the padded name and two packed angles.
    if (l.name.size() >= (size_t)kConNameSize) return false;
    out.Text(l.name, kConNameSize);
    out.I32(PackDegrees(l.raDegrees));
    out.I32(PackDegrees(l.decDegrees));
  }
  return out.Write(path);
}

bool WriteConstellationBoundsFile(const std::string& path, const std::vector<std::vector<SkyPointDegrees>>& byId) {
  return WriteIndexedPoints(path, byId, true);
}

bool WriteConstellationLinesFile(const std::string& path, const std::vector<std::vector<SkyPointDegrees>>& byId) {
  for (const auto& points : byId)
    if (points.size() % 2) return false;
  return WriteIndexedPoints(path, byId, false);
}

int ConstellationIdOfName(const std::vector<ConstellationLabel>& labels, const std::string& name) {
  std::string key = Squeeze(name);
  for (size_t id = 0; id < labels.size(); ++id)
    if (labels[id].present && Squeeze(labels[id].name) == key) return (int)id;
  return -1;
}

KV_REFDATA_STEP(constellations, "ref/conrect.bin, ref/connames.bin, ref/conbound.bin, ref/conlines.bin") {
  const std::string kstars = ctx.cacheDir + "/kstars-data/usr/share/kstars/";
  const std::string spansPath = ctx.cacheDir + "/stellarium-data/usr/share/stellarium/data/constellations_spans.dat";
  const std::string bscPath = ctx.cacheDir + "/xplanet/usr/share/xplanet/stars/BSC";
  const std::string ref = ctx.outDir + "/ref/";
  std::string error;
  std::error_code ec;
  std::filesystem::create_directories(ref, ec);
  if (ec) {
    std::fprintf(stderr, "constellations: cannot create %s\n", ref.c_str());
    return 0;
  }

  // Rectangles in the boundary frame.
  std::vector<ConstellationSpan> spans;
  std::vector<std::vector<SkyRectDegrees>> rects;
  // An empty error means parsing and building succeeded and only the file write failed.
  if (!ParseConstellationSpans(ReadWholeFile(spansPath), &spans, &error) ||
      !BuildConstellationRects(spans, &rects, &error) || !WriteConstellationRectsFile(ref + "conrect.bin", rects)) {
    std::fprintf(stderr, "constellations: %s\n", error.empty() ? "cannot write conrect.bin" : error.c_str());
    return 0;
  }
  size_t most = 0, total = 0;
  for (const auto& r : rects) {
    most = std::max(most, r.size());
    total += r.size();
  }

  // Names and label points: "hhmmss+ddmmssAbr NAME" in the Western section.
  std::vector<ConstellationLabel> labels(kConstellationIds);
  for (const std::string& line : WesternLines(ReadWholeFile(kstars + "cnames.dat"))) {
    if (line.size() < 17 || line[0] == '#') continue;
    int h, m, s, d, dm, ds;
    char sign;
    // The fixed columns are RA hhmmss at 0-5, the sign at 6, Dec ddmmss at 7-12, the abbreviation
    // at 13-15 and the name from 17. The RA in hours is passed along so the Serpens split can
    // apply.
    if (std::sscanf(line.c_str(), "%2d%2d%2d%c%2d%2d%2d", &h, &m, &s, &sign, &d, &dm, &ds) != 7) continue;
    int id = ConstellationIdOfAbbreviation(line.substr(13, 3), h + m / 60.0);
    if (id < 0) continue;
    ConstellationLabel& l = labels[id];
    l.name = TitleCase(line.substr(17));
    l.raDegrees = 15.0 * (h + m / 60.0 + s / 3600.0);
    l.decDegrees = (sign == '-' ? -1 : 1) * (d + dm / 60.0 + ds / 3600.0);
    l.present = true;
  }
  // Every id needs a name, since the names file takes exactly one record per id and the boundary
  // and figure sections find ids by these names.
  for (int id = 0; id < kConstellationIds; ++id) {
    if (!labels[id].present) {
      std::fprintf(stderr, "constellations: no name for id %d\n", id);
      return 0;
    }
  }
  if (!WriteConstellationNamesFile(ref + "connames.bin", labels)) {
    std::fprintf(stderr, "constellations: cannot write connames.bin\n");
    return 0;
  }

  // Boundaries: ":Name" then "raHours decDegrees flag" per vertex, each outline closed.
  std::vector<std::vector<SkyPointDegrees>> bounds(kConstellationIds);
  {
    std::istringstream in(ReadWholeFile(kstars + "cbounds.dat"));
    std::string line;
    int id = -1;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == ':') {
        // A ":Name" that matches no label sets id to -1, so its vertices are skipped until the
        // next name line.
        id = ConstellationIdOfName(labels, line.substr(1));
        if (id < 0) std::fprintf(stderr, "constellations: unknown boundary %s\n", line.c_str());
        continue;
      }
      double ra, dec;
      if (id < 0 || std::sscanf(line.c_str(), "%lf %lf", &ra, &dec) != 2) continue;
      // Hours become degrees in 0..360, and the first vertex of each list starts a new line.
      bounds[id].push_back({std::fmod(ra * 15.0 + 360.0, 360.0), dec, bounds[id].empty()});
    }
  }
  // Figures: "# Name", then "M hd" (move) and "D hd" (draw) by HD number of a bright star.
  std::map<int, std::pair<double, double>> byHd;
  {
    std::istringstream in(ReadWholeFile(bscPath));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      double dec, ra, mag;
      // Position and magnitude come before the quoted name, and the two numbers after the closing
      // quote are the HR and HD numbers. Lines that do not fit are skipped, and a repeated HD
      // keeps the last position.
      size_t q2 = line.find('"', line.find('"') + 1);
      int hr, hd;
      if (q2 == std::string::npos || std::sscanf(line.c_str(), "%lf %lf %lf", &dec, &ra, &mag) != 3 ||
          std::sscanf(line.c_str() + q2 + 1, "%d %d", &hr, &hd) != 2)
        continue;
      byHd[hd] = {ra * 15.0, dec};
    }
  }
  std::vector<std::vector<SkyPointDegrees>> figures(kConstellationIds);
  int missing = 0, figureId = -1;
  bool havePrevious = false;
  SkyPointDegrees previous{};
  for (const std::string& line : WesternLines(ReadWholeFile(kstars + "clines.dat"))) {
    if (line.rfind("# ", 0) == 0 && line.size() > 2) {
      int id = ConstellationIdOfName(labels, line.substr(2));
      // When no label matches "Serpens", its figure goes to id 75.
      if (id < 0 && Squeeze(line.substr(2)) == "SERPENS") id = 75;
      if (id >= 0) figureId = id;
      // Resetting at each header keeps a figure's first D from joining the previous
      // constellation's last star.
      havePrevious = false;
      continue;
    }
    char kind;
    int hd;
    if (std::sscanf(line.c_str(), "%c %d", &kind, &hd) != 2 || (kind != 'M' && kind != 'D')) continue;
    auto it = byHd.find(hd);
    if (it == byHd.end()) {
      ++missing;
      // A star missing from the catalogue breaks the chain, so the next D starts afresh instead of
      // bridging the gap.
      havePrevious = false;
      continue;
    }
    SkyPointDegrees point{it->second.first, it->second.second, false};
    // M only moves. D adds a segment from the previous star to this one, stored as a pair of
    // points.
    if (kind == 'D' && havePrevious && figureId >= 0) {
      figures[figureId].push_back(previous);
      figures[figureId].push_back(point);
    }
    previous = point;
    havePrevious = true;
  }
  if (!WriteConstellationBoundsFile(ref + "conbound.bin", bounds) ||
      !WriteConstellationLinesFile(ref + "conlines.bin", figures)) {
    std::fprintf(stderr, "constellations: cannot write conbound.bin or conlines.bin\n");
    return 0;
  }
  size_t vertices = 0, segments = 0;
  for (int id = 0; id < kConstellationIds; ++id) {
    vertices += bounds[id].size();
    segments += figures[id].size() / 2;
    // An empty boundary only draws a warning, and the bounds file has already been written with a
    // count of 0 for that id.
    if (bounds[id].empty()) std::fprintf(stderr, "constellations: warning: no boundary for id %d\n", id);
  }
  std::printf(
      "  %zu rectangles (at most %zu for one constellation), %zu boundary vertices, %zu figure segments"
      " (%d figure stars not found)\n",
      total, most, vertices, segments, missing);
  return 1;
}
