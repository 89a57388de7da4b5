// chart_files_build.h: the pieces of the builder's chart-file steps, open to their tests: the
// galaxy tiles and the bright-galaxy file, the chart quasar file, the visible-nebula outlines and
// the Milky Way contours (core/chart/chart_data_files.h has their layouts).
#pragma once
#include <string>
#include <vector>

#include "chart/chart_data_files.h"
#include "deepsky_build.h"
#include "quasar_source.h"

// Galaxies down to this magnitude go into the galaxy tiles: every galaxy with a magnitude.
constexpr double kGalaxyTileLimit = 25.4;
// Galaxies down to this magnitude go into the bright-galaxy file; charts of the first star tier
// never go fainter than magnitude 7.1, so this keeps a margin.
constexpr double kBrightGalaxyLimit = 10.0;

// The tile record of galaxy record `galaxy` (1-based) and its bright-galaxy record.
GalaxyTileRecord GalaxyTileOf(const DeepSkyBuild& b, int32_t galaxy);
BrightGalaxyRecord BrightGalaxyOf(const GalaxyTileRecord& tile);
// Writes mag10/db%02d/gal%02d.bin for every mag10 cell and gal.bin into `mapDir` (ending in
// '/'); 1, or 0 on a failed write.
int WriteGalaxyTiles(const DeepSkyBuild& b, const std::string& mapDir, std::string* log);
// Writes the chart qso.bin into `mapDir`, in the order (and with the ids) of the reference qso.bin.
int WriteChartQuasars(const std::vector<QuasarSource>& list, const std::string& mapDir, std::string* log);

// One outline of the source outline list: its designation ("M", "42"; empty catalogue when the
// source gives none) and its points (radians, J2000) from "start" to "end".
struct NebulaOutline {
  std::string catalogue, designation;
  std::vector<double> ra, dec;
};
// Parses the outline list: "RA(h) Dec(deg) start|vertex|end [catalogue designation]" lines,
// '#' comments.
std::vector<NebulaOutline> ParseNebulaOutlines(const std::string& text);
// The bright-nebula id (index in b.brightNebulae) that an outline designation names, -1 none.
int FindOutlineNebula(const DeepSkyBuild& b, const std::string& catalogue, const std::string& designation);
// Writes visneb.bin into `mapDir`: the outlines of bright nebulae of the built catalogue, up to
// the fixed header count, an outline's pieces kept together; unused headers are never taken.
// `report` receives what was kept and dropped.
int WriteVisibleNebulae(const DeepSkyBuild& b, const std::vector<NebulaOutline>& outlines, const std::string& mapDir,
                        std::string* report);

// Milky Way: the source's polylines (radians), joined end to end where ends lie within
// `joinDegrees` (either direction), single points dropped, the longest kept up to the reader's
// contour count. `report` says what was joined and dropped.
using SkyPolyline = std::vector<std::pair<double, double>>;
std::vector<SkyPolyline> ParseMilkyWayPieces(const std::string& text);
std::vector<SkyPolyline> JoinMilkyWayPieces(std::vector<SkyPolyline> pieces, double joinDegrees, std::string* report);
// The milkyway.bin image of the contours.
std::vector<uint8_t> MilkyWayFileImage(const std::vector<SkyPolyline>& contours);
