// sky_outlines.cpp: visneb.bin, the outlines of the large bright nebulae with their catalogue
// identities, and milkyway.bin, the Milky Way's edge joined into at most fifteen contours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "astro/numeric.h"
#include "chart_files_build.h"
#include "series_output.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

double Separation(const std::pair<double, double>& a, const std::pair<double, double>& b) {
  return AngularSeparation(a.first, a.second, b.first, b.second);
}

// The cast to unsigned char keeps std::toupper defined for bytes above 127.
std::string Upper(std::string s) {
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

// Whether bright nebula `s` carries the outline's designation.
bool HasDesignation(const DsoSource& s, const std::string& catalogue, const std::string& designation) {
  // The catalogue name is compared without regard to case. Ced designations are compared as text,
  // all others as positive decimal numbers.
  std::string cat = Upper(catalogue);
  if (cat == "CED") return s.ced == designation;
  std::string number = designation;
  // "Sh 2-155" arrives as designation "2-155"; removing the prefix leaves 155 to compare with the
  // sharpless number.
  if (cat == "SH" && number.rfind("2-", 0) == 0) number = number.substr(2);
  char* end = nullptr;
  unsigned long n = std::strtoul(number.c_str(), &end, 10);
  // Designations that are empty, have trailing characters or parse to 0 are rejected, so a
  // catalogue field holding 0 can never match.
  if (number.empty() || *end || n == 0) return false;
  if (cat == "M") return s.messier == n;
  if (cat == "NGC") return s.ngc == n;
  if (cat == "IC") return s.ic == n;
  if (cat == "LBN") return s.lbn == n;
  if (cat == "SH") return s.sharpless == n;
  if (cat == "VDB") return s.vdb == n;
  if (cat == "RCW") return s.rcw == n;
  if (cat == "C") return s.caldwell == n;
  if (cat == "B") return s.barnard == n;
  if (cat == "PGC") return s.pgc == n;
  return false;
}

// Right-ascension limits of an outline; an outline across right ascension 0 gets its minimum
// above its maximum, as the chart's box test expects.
void RightAscensionBox(const std::vector<double>& ra, double* lo, double* hi) {
  std::vector<double> sorted(ra);
  std::sort(sorted.begin(), sorted.end());
  // The widest gap between neighbouring right ascensions is the side the outline does not cover.
  size_t gapAfter = sorted.size() - 1;
  // The search starts with the wrap-around gap from the last value back to the first. Example:
  // sorted {0.1, 0.2, 6.2} has a wrap gap of 0.183 and gaps of 0.1 and 6.0, so lo = 6.2 and hi =
  // 0.2. The input must not be empty.
  double widest = sorted.front() + 2 * kPi - sorted.back();
  for (size_t i = 0; i + 1 < sorted.size(); ++i)
    if (sorted[i + 1] - sorted[i] > widest) widest = sorted[i + 1] - sorted[i], gapAfter = i;
  *lo = sorted[(gapAfter + 1) % sorted.size()];
  *hi = sorted[gapAfter];
}

}  // namespace

// Lines read "raHours decDegrees kind [catalogue] designation". A "start" line opens a new
// outline, and "vertex" and "end" lines add points to the open one. Points outside an open outline
// and lines without three fields are skipped.
std::vector<NebulaOutline> ParseNebulaOutlines(const std::string& text) {
  std::vector<NebulaOutline> out;
  std::istringstream lines(text);
  std::string line;
  bool open = false;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    double raHours, decDegrees;
    std::string kind;
    if (!(f >> raHours >> decDegrees >> kind)) continue;
    if (kind == "start") {
      NebulaOutline o;
      std::string a, b;
      if (f >> a) {
        if (f >> b) {
          o.catalogue = a, o.designation = b;
        } else {
          o.designation = a;  // a bare number names no catalogue
        }
      }
      out.push_back(o);
      open = true;
    } else if (!open || (kind != "vertex" && kind != "end")) {
      continue;
    }
    // The start line's own position is the outline's first point; hours times 15 gives degrees,
    // then radians.
    out.back().ra.push_back(raHours * 15 * kDegree);
    out.back().dec.push_back(decDegrees * kDegree);
    if (kind == "end") open = false;
  }
  return out;
}

// When several bright nebulae carry the designation, the one that b.Before ranks first wins. The
// result is an index into b.brightNebulae, or -1 when none matches.
int FindOutlineNebula(const DeepSkyBuild& b, const std::string& catalogue, const std::string& designation) {
  int found = -1;
  for (size_t id = 0; id < b.brightNebulae.size(); ++id) {
    const DsoSource* s = b.brightNebulae[id];
    if (HasDesignation(*s, catalogue, designation) && (found < 0 || b.Before(s, b.brightNebulae[found])))
      found = (int)id;
  }
  return found;
}

// The file is kVisibleNebulaHeaders fixed headers followed by each kept outline's points. Header
// offsets are byte positions from the start of the file.
int WriteVisibleNebulae(const DeepSkyBuild& b, const std::vector<NebulaOutline>& outlines, const std::string& mapDir,
                        std::string* report) {
  // Outlines of the same nebula stay together (its label is drawn once), in source order.
  std::vector<std::pair<int, const NebulaOutline*>> kept;
  std::vector<int> order;
  for (const NebulaOutline& o : outlines) {
    std::string name = (o.catalogue.empty() ? "" : o.catalogue + " ") + o.designation;
    // Outlines without a catalogue or with fewer than three points are not searched and are
    // dropped with a reason in the report.
    int id = o.catalogue.empty() || o.ra.size() < 3 ? -1 : FindOutlineNebula(b, o.catalogue, o.designation);
    if (id < 0) {
      *report += "  dropped the outline of \"" + name + "\": " +
                 (o.catalogue.empty() ? "no catalogue designation"
                  : o.ra.size() < 3   ? "fewer than three points"
                                      : "not a bright nebula of the catalogue") +
                 "\n";
      continue;
    }
    if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    kept.push_back({id, &o});
  }
  // Each outline is ranked by where its nebula first appeared, so the ids 7, 3, 7 become 7, 7, 3.
  // The stable sort keeps source order within a nebula.
  std::stable_sort(kept.begin(), kept.end(), [&order](const auto& x, const auto& y) {
    return std::find(order.begin(), order.end(), x.first) < std::find(order.begin(), order.end(), y.first);
  });
  if (kept.size() > (size_t)kVisibleNebulaHeaders) {
    *report +=
        "  dropped " + std::to_string(kept.size() - kVisibleNebulaHeaders) + " outlines beyond the header count\n";
    kept.resize(kVisibleNebulaHeaders);
  }

  // The header area is zero-filled up front and points are appended after it, so the first outline
  // starts at kVisibleNebulaHeaders times the header size.
  std::vector<uint8_t> bytes(kVisibleNebulaHeaders * sizeof(VisibleNebulaHeader), 0);
  for (size_t k = 0; k < kVisibleNebulaHeaders; ++k) {
    VisibleNebulaHeader h;
    std::memset(&h, 0, sizeof h);
    if (k >= kept.size()) {
      // Never taken: fainter than any limit and a box below the south pole; its one point is
      // the first outline's, should a reader read it anyway.
      h.nebula = -1;
      h.offset = (uint32_t)bytes.size();
      h.commonName = 255;
      h.magnitude = 99;
      h.raMin = h.raMax = 0;
      h.decMin = h.decMax = (float)-kPi;
      std::memcpy(&bytes[k * sizeof h], &h, sizeof h);
      continue;
    }
    const DsoSource& s = *b.brightNebulae[kept[k].first];
    const NebulaOutline& o = *kept[k].second;
    // The count excludes the closing point, so the file holds count plus one points for each
    // outline.
    h.count = (int16_t)o.ra.size();
    h.nebula = (int16_t)kept[k].first;
    h.offset = (uint32_t)bytes.size();
    h.commonName = CommonNameByte(b, &s);
    h.messier = (uint8_t)s.messier;
    h.ngc = (uint16_t)s.ngc;
    h.ic = (uint16_t)s.ic;
    // These fields are one byte wide, so numbers of 256 or more are stored as 0.
    h.vdb = s.vdb < 256 ? (uint8_t)s.vdb : 0;
    h.rcw = s.rcw < 256 ? (uint8_t)s.rcw : 0;
    h.sharpless = (uint16_t)s.sharpless;
    h.lbn = (uint16_t)s.lbn;
    CopyNameField(b, &s, !s.ced.empty() ? "Ced " + s.ced : "", h.name, sizeof h.name);
    // As the bright-nebula layer reads the catalogue's magnitude: none, or fainter, counts as 15.
    uint8_t m = MagnitudeByte(s);
    // The byte is in tenths: 63 gives 6.3.
    h.magnitude = m == 255 || m > 150 ? 15.0f : m / 10.0f;
    h.labelRa = (float)s.ra;
    h.labelDec = (float)s.dec;
    double lo, hi;
    RightAscensionBox(o.ra, &lo, &hi);
    h.raMin = (float)lo, h.raMax = (float)hi;
    h.decMin = (float)*std::min_element(o.dec.begin(), o.dec.end());
    h.decMax = (float)*std::max_element(o.dec.begin(), o.dec.end());
    double size = s.majorAxis * kDegree;
    // The catalogue axis is in degrees. Without one, the size falls back to the largest separation
    // between any two outline points, in radians.
    if (size <= 0) {
      // No catalogue size: the outline's own extent.
      for (size_t i = 0; i < o.ra.size(); ++i)
        for (size_t j = i + 1; j < o.ra.size(); ++j)
          size = std::max(size, Separation({o.ra[i], o.dec[i]}, {o.ra[j], o.dec[j]}));
    }
    h.size = (float)size;
    std::memcpy(&bytes[k * sizeof h], &h, sizeof h);
    for (size_t i = 0; i <= o.ra.size(); ++i) {  // the last point closes the outline
      VisibleNebulaPoint p{(float)o.ra[i % o.ra.size()], (float)o.dec[i % o.ra.size()]};
      AppendRecord(bytes, p);
    }
    *report += "  " + std::string(o.catalogue + " " + o.designation) + ": nebula " + std::to_string(h.nebula) + ", " +
               std::to_string(o.ra.size()) + " points\n";
  }
  // Unused headers point at the first outline (or at the end of a file without outlines).
  for (size_t k = kept.size(); k < kVisibleNebulaHeaders; ++k) {
    // This overwrites the end-of-data offset written for unused headers in the loop above. With no
    // outlines, the buffer size also equals the end of the header area.
    uint32_t first =
        kept.empty() ? (uint32_t)bytes.size() : (uint32_t)(kVisibleNebulaHeaders * sizeof(VisibleNebulaHeader));
    std::memcpy(&bytes[k * sizeof(VisibleNebulaHeader) + offsetof(VisibleNebulaHeader, offset)], &first, 4);
  }
  *report += "  " + std::to_string(kept.size()) + " outlines in " + kVisibleNebulaFile + "\n";
  return WriteBinaryFile(mapDir + kVisibleNebulaFile, bytes.data(), bytes.size());
}

// Each line is "code raHours decDegrees". "M" or "S" starts a new piece and "D" extends the
// current one; a first point with any code also starts a piece. Lines with other codes are
// ignored.
std::vector<SkyPolyline> ParseMilkyWayPieces(const std::string& text) {
  std::vector<SkyPolyline> pieces;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string code;
    double raHours, decDegrees;
    if (!(f >> code >> raHours >> decDegrees)) continue;
    if (code == "M" || code == "S" || pieces.empty())
      pieces.emplace_back();
    else if (code != "D")
      continue;
    pieces.back().push_back({raHours * 15 * kDegree, decDegrees * kDegree});
  }
  return pieces;
}

std::vector<SkyPolyline> JoinMilkyWayPieces(std::vector<SkyPolyline> pieces, double joinDegrees, std::string* report) {
  size_t sourcePieces = pieces.size(), singles = 0, joins = 0;
  // The && only counts the removed single points; the pre-increment is never zero, so the
  // predicate is true exactly for pieces shorter than two points.
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                              [&singles](const SkyPolyline& p) { return p.size() < 2 && ++singles; }),
               pieces.end());
  const double limit = joinDegrees * kDegree;
  // Repeatedly join the two pieces whose ends lie closest, while they are within the limit.
  for (;;) {
    double best = 0;
    size_t bi = 0, bj = 0;
    int bendI = 0, bendJ = 0;
    bool found = false;
    for (size_t i = 0; i < pieces.size(); ++i)
      for (size_t j = 0; j < pieces.size(); ++j) {
        if (i == j) continue;
        for (int ei = 0; ei < 2; ++ei)
          for (int ej = 0; ej < 2; ++ej) {
            // Every ordered pair is tried with all four end combinations, so each join costs a
            // full quadratic scan. Ties keep the first pair found.
            double d = Separation(ei ? pieces[i].back() : pieces[i].front(), ej ? pieces[j].back() : pieces[j].front());
            if (d <= limit && (!found || d < best)) best = d, bi = i, bj = j, bendI = ei, bendJ = ej, found = true;
          }
      }
    if (!found) break;
    SkyPolyline a = pieces[bi], b = pieces[bj];
    if (!bendI) std::reverse(a.begin(), a.end());  // a now ends at the joining end
    if (bendJ) std::reverse(b.begin(), b.end());   // b now starts there
    // When the joining ends coincide, the duplicate point is dropped.
    if (Separation(a.back(), b.front()) < 1e-9) b.erase(b.begin());
    a.insert(a.end(), b.begin(), b.end());
    // Erasing the larger index first keeps the smaller index valid.
    pieces.erase(pieces.begin() + std::max(bi, bj));
    pieces.erase(pieces.begin() + std::min(bi, bj));
    // The joined piece goes to the back and can take part in further joins.
    pieces.push_back(std::move(a));
    ++joins;
  }
  // A contour whose ends meet is closed by repeating its first point.
  for (SkyPolyline& p : pieces)
    if (p.size() > 2 && Separation(p.front(), p.back()) <= limit && Separation(p.front(), p.back()) > 0)
      p.push_back(p.front());
  // Longest contours come first, so the cut below removes the shortest ones.
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const SkyPolyline& x, const SkyPolyline& y) { return x.size() > y.size(); });
  size_t dropped = 0, droppedPoints = 0;
  while (pieces.size() > (size_t)kMilkyWayMaxContours) {
    ++dropped, droppedPoints += pieces.back().size();
    pieces.pop_back();
  }
  char text[400];
  std::snprintf(text, sizeof text,
                "  %zu source pieces: %zu single points dropped, %zu joins of ends within %.1f degrees, "
                "%zu contours kept, %zu shorter ones (%zu points) dropped\n",
                sourcePieces, singles, joins, joinDegrees, pieces.size(), dropped, droppedPoints);
  *report += text;
  return pieces;
}

// Each contour becomes a 16-bit point count followed by its points, and contours longer than 65535
// points are truncated. Right ascension is wrapped into 0..2π, so -0.1 becomes about 6.183, and
// scaled so one full turn is kMilkyWayRaUnit. Declination is scaled so that π equals
// kMilkyWayDecUnit.
std::vector<uint8_t> MilkyWayFileImage(const std::vector<SkyPolyline>& contours) {
  std::vector<uint8_t> bytes;
  for (const SkyPolyline& c : contours) {
    uint16_t n = (uint16_t)std::min<size_t>(c.size(), 0xFFFF);
    AppendRecord(bytes, n);
    for (size_t i = 0; i < n; ++i) {
      double ra = std::fmod(c[i].first, 2 * kPi);
      if (ra < 0) ra += 2 * kPi;
      MilkyWayPoint p{(uint16_t)std::lround(ra / (2 * kPi) * kMilkyWayRaUnit),
                      (int16_t)std::lround(c[i].second / kPi * kMilkyWayDecUnit)};
      AppendRecord(bytes, p);
    }
  }
  return bytes;
}
