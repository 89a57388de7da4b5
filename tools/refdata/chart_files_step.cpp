// chart_files_step.cpp: the builder's steps for the chart-only files of the star-tier roots: the
// galaxy tiles, the bright-galaxy file, the chart quasars and the visible-nebula outlines (from the
// same sources as the reference catalogues), and the Milky Way contours. Each step writes what it
// did, with the sources' credits, into a README of its own beside the files.
#include <chrono>
#include <cstdio>

#include "chart_files_build.h"
#include "js_tables.h"
#include "quasar_build.h"
#include "refdata.h"
#include "series_output.h"

namespace {

// Each source path starts with '/' and is appended to ctx.cacheDir, so the steps read from beneath
// the cache folder.
const char* kOutlines = "/stellarium-data/usr/share/stellarium/nebulae/default/outlines.dat";
const char* kStellariumCopyright = "/stellarium-data/usr/share/doc/stellarium-data/copyright";
const char* kMilkyWay = "/kstars-data/usr/share/kstars/milkyway.dat";
const char* kKStarsCopyright = "/kstars-data/usr/share/doc/kstars-data/copyright";
// Ends of the source's pieces closer than this are joined.
constexpr double kMilkyWayJoinDegrees = 1.0;

// WriteCreditsFile receives this text with WriteVisibleNebulae's report appended, so the text has
// to end on the heading that the report fills in.
const char* kDeepSkyCredits =
    "Chart files of this folder: the galaxy tiles mag10/db*/gal*.bin and gal.bin, qso.bin and\n"
    "visneb.bin. The galaxies and quasars are the records of the reference catalogues (ref/gal.bin,\n"
    "ref/qso.bin) re-sorted for the charts: each galaxy with a magnitude in the tile of its mag10\n"
    "star cell, brightest first; gal.bin holds the galaxies to magnitude 10. visneb.bin holds the\n"
    "outlines of the nebulae list nebulae/default/outlines.dat of the Debian package\n"
    "stellarium-data, each under the id, magnitude and designations of its nebula in ref/neb.bin.\n"
    "All of it is derived from the deep-sky catalogue, its proper names and outlines in\n"
    "stellarium-data and the quasar list built into the stellarium program, distributed under\n"
    "the GNU General Public License, version 2 or later; these files carry the same licence.\n"
    "\nOutlines kept and dropped:\n";
// The 1 degree and 15 contours named here describe kMilkyWayJoinDegrees and the reader's contour
// count, so the text must change with them; JoinMilkyWayPieces's report is appended after the
// closing colon.
const char* kMilkyWayCredits =
    "milkyway.bin: the Milky Way outline of KStars (milkyway.dat in the Debian package\n"
    "kstars-data, GNU General Public License, version 2 or later; this file carries the same\n"
    "licence). The source draws the outline as many short pieces; the charts read at most 15\n"
    "contours, so pieces whose ends lie within 1 degree of each other were joined (either\n"
    "direction), contours whose ends meet were closed, isolated single points were dropped and\n"
    "the longest 15 contours kept:\n";

}  // namespace

// Loads the deep-sky catalogue, the quasar list and the outline text first; any failed load
// returns 0 before an output folder is requested or any file is written.
KV_REFDATA_STEP(chartdeepsky, "map/: galaxy tiles mag10/db%02d/gal%02d.bin, gal.bin, qso.bin, visneb.bin") {
  auto started = std::chrono::steady_clock::now();
  std::vector<DsoSource> objects;
  DeepSkyBuild build;
  if (!LoadDeepSky(ctx, &objects, &build)) return 0;
  std::vector<QuasarSource> quasars;
  if (!LoadQuasarList(ctx, "chartdeepsky", &quasars)) return 0;
  std::string outlineText = ReadTextFile(ctx.cacheDir + kOutlines);
  std::vector<NebulaOutline> outlines = ParseNebulaOutlines(outlineText);
  // If no outline parses, the step fails rather than writing a visneb.bin with no outlines.
  if (outlines.empty()) {
    std::fprintf(stderr, "chartdeepsky: no nebula outlines in %s\n", (ctx.cacheDir + kOutlines).c_str());
    return 0;
  }
  std::string dir = OutputFolder(ctx, "map/");
  if (dir.empty()) return 0;
  std::string log, report;
  // The bitwise & runs all three writers even after one fails, so the other files are still
  // written; with 1 or 0 from each, ok stays 1 only if all succeed.
  int ok = WriteGalaxyTiles(build, dir, &log) & WriteChartQuasars(quasars, dir, &log) &
           WriteVisibleNebulae(build, outlines, dir, &report);
  // The README is written even when a data file failed, and a failed README write also clears ok.
  ok &=
      WriteCreditsFile(dir + "CHART-DEEPSKY-README.txt", kDeepSkyCredits + report, ctx.cacheDir + kStellariumCopyright);
  std::printf("chartdeepsky: %zu galaxies, %zu quasars, %zu source outlines; %.2f s\n", build.galaxies.size(),
              quasars.size(), outlines.size(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  // The per-file log and the kept and dropped outlines are printed only in verbose runs; the
  // summary line is always printed.
  if (ctx.verbose) std::fputs((log + report).c_str(), stdout);
  return ok;
}

KV_REFDATA_STEP(milkyway, "map/milkyway.bin: the Milky Way outline in at most 15 contours") {
  std::string text = ReadTextFile(ctx.cacheDir + kMilkyWay);
  std::vector<SkyPolyline> pieces = ParseMilkyWayPieces(text);
  if (pieces.empty()) {
    std::fprintf(stderr, "milkyway: no outline in %s\n", (ctx.cacheDir + kMilkyWay).c_str());
    return 0;
  }
  std::string report;
  // Pieces whose ends lie within one degree, in either direction, are joined; single points are
  // dropped and only the longest contours are kept.
  std::vector<SkyPolyline> contours = JoinMilkyWayPieces(pieces, kMilkyWayJoinDegrees, &report);
  std::vector<uint8_t> bytes = MilkyWayFileImage(contours);
  std::string dir = OutputFolder(ctx, "map/");
  // Unlike the deep-sky step, && stops at the first failure: an empty folder writes nothing, and a
  // failed milkyway.bin write leaves out the README.
  int ok = !dir.empty() && WriteBinaryFile(dir + kMilkyWayFile, bytes.data(), bytes.size()) &&
           WriteCreditsFile(dir + "MILKYWAY-README.txt", kMilkyWayCredits + report, ctx.cacheDir + kKStarsCopyright);
  std::printf("milkyway:%s", report.c_str());
  return ok;
}
