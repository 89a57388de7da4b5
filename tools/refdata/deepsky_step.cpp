// deepsky_step.cpp: the deep-sky step of the builder: galaxies, clusters, nebulae, planetary
// nebulae, galaxy groups and the name, Messier, NGC and IC indexes, from the Stellarium DSO
// catalogue, with a credits file for what they were built from.
#include <cstdio>

#include "deepsky_build.h"
#include "js_tables.h"
#include "refdata.h"
#include "series_output.h"

namespace {

// This path is appended to the cache folder; both catalog.dat and names.dat are read from it.
const char* kNebulaeFolder = "/stellarium-data/usr/share/stellarium/nebulae/default/";
const char* kCopyright = "/stellarium-data/usr/share/doc/stellarium-data/copyright";

const char* kCredits =
    "Deep-sky catalogue files of this folder (gal, pgc, ugc, esob, arp, oc, oc_cross, glob, pln,\n"
    "pk, PNG, neb, sh, RCW, LBN, vdB, nebother, dn, ldn, Barnard, gg, ngc, ic, m, cnames,\n"
    "cn_cross) were converted from the deep-sky catalogue and its list of proper names in the\n"
    "Debian package stellarium-data (nebulae/default/catalog.dat and names.dat). That data is\n"
    "distributed under the GNU General Public License, version 2 or later; these files are\n"
    "derived from it and carry the same licence. Changes: records re-sorted and re-numbered\n"
    "per class, values rounded into this system's fixed-point fields, common names limited to\n"
    "127, designations that the fields cannot hold dropped. The catalogue's own sources and\n"
    "credits follow in the package's copyright notice.\n";

}  // namespace

// Returns 1 with objects and build filled, or 0 after printing the reason. The catalogue is read
// first, and both it and the names list are required.
int LoadDeepSky(const RefdataContext& ctx, std::vector<DsoSource>* objects, DeepSkyBuild* build) {
  std::string sources = ctx.cacheDir + kNebulaeFolder;
  std::string error;
  if (!ReadDsoCatalog(sources + "catalog.dat", objects, &error)) {
    std::fprintf(stderr, "deepsky: %s\n", error.c_str());
    return 0;
  }
  std::string namesText = ReadTextFile(sources + "names.dat");
  if (namesText.empty()) {
    std::fprintf(stderr, "deepsky: names list missing under %s\n", ctx.cacheDir.c_str());
    return 0;
  }
  // The names list is parsed here and handed straight to the build together with the parsed
  // objects.
  BuildDeepSky(*objects, ParseDsoNames(namesText), build);
  return 1;
}

KV_REFDATA_STEP(deepsky, "ref/: deep-sky catalogues and their designation indexes") {
  std::vector<DsoSource> objects;
  DeepSkyBuild build;
  if (!LoadDeepSky(ctx, &objects, &build)) return 0;

  std::string dir = OutputFolder(ctx, "ref/");
  if (dir.empty()) return 0;
  std::string log;
  // The writers are joined with bitwise & rather than &&, so each one runs and logs even after an
  // earlier one fails.
  int ok = WriteGalaxyFiles(build, dir, &log) & WriteClusterFiles(build, dir, &log) &
           WriteNebulaFiles(build, dir, &log) & WritePlanetaryNebulaFiles(build, dir, &log) &
           WriteGalaxyGroupFiles(build, dir, &log) & WriteDeepSkyIndexFiles(build, dir, &log);
  ok &= WriteCreditsFile(dir + "DEEPSKY-CREDITS.txt", kCredits, ctx.cacheDir + kCopyright);
  std::printf(
      "deepsky: %zu source objects: %zu galaxies, %zu open clusters, %zu globulars, %zu planetary nebulae, "
      "%zu bright nebulae, %zu dark nebulae; %zu common names\n",
      objects.size(), build.galaxies.size(), build.openClusters.size(), build.globulars.size(),
      build.planetaries.size(), build.brightNebulae.size(), build.darkNebulae.size(), build.commonNames.size());
  // The per-file log gathered by the writers is shown only in verbose mode; the summary above
  // always prints.
  if (ctx.verbose) std::fputs(log.c_str(), stdout);
  return ok;
}
