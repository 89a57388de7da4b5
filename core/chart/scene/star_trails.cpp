// star_trails.cpp: the field stars drawn as they move against a moving target held at the chart
// centre: for every star the chart is re-centred on the target's stored place of each step.
#include <cstdio>

#include "catalog/chart_star_scan.h"
#include "catalog/star_labels.h"
#include "chart/scene/path_walk.h"
#include "chart/scene/scene_time.h"

namespace {

// Back to the chart as it was built: centred on its own centre at its own instant.
int32_t EndTrails(ChartScene* scene, const MovingPath* path, double rotation, int32_t result) {
  RestoreSceneTime(scene);
  RecentreChart(scene, path->centre[0], path->centre[1], path->centre[2], path->centre[3], rotation);
  return result;
}

}  // namespace

int32_t NextStarTrailPoint(ChartScene* scene, const PanelDisplayOptions* labels, MovingPath* path, int32_t* x,
                           int32_t* y, int32_t* starSize, int32_t* tickX, int32_t* tickY, char* label,
                           double rotation) {
  if (!scene || !path || !x || !y || !tickX || !tickY) return -1;
  if (label) label[0] = '\0';
  if (path->storedCount <= 0 || !path->storedRa || !path->storedDec) return -2;
  const int32_t n = path->storedCount;
  for (;;) {
    if (path->restart) {
      RestoreSceneTime(scene);
      if (!RecentreChart(scene, path->centre[0], path->centre[1], path->centre[2], path->centre[3], rotation))
        return EndTrails(scene, path, rotation, -1);
      ChartStar star;
      if (NextChartStar(scene, &star) <= 0) return EndTrails(scene, path, rotation, 0);
      if (label && labels) {
        StarLabel text;
        if (FormatStarChartLabel(scene, labels, &star, &text) != kStarLabelNone)
          std::snprintf(label, kPathLabelSize, "%s", text.text);
      }
      path->starSize = star.size;
      path->step = path->storedStep;
      path->starIndex = 0;
      path->firstPoint = 1;
      path->restart = 0;
      scene->time = path->start;
    }
    if (scene->time.centuriesTT >= path->end || path->starIndex >= n) {
      path->restart = 1;
      continue;
    }
    break;
  }
  if (starSize) *starSize = path->starSize;
  if (!RecentreChart(scene, path->storedRa[path->starIndex], path->storedDec[path->starIndex], 0.0, 0.0, rotation))
    return EndTrails(scene, path, rotation, -1);
  ++path->starIndex;
  double ra, dec, pmRa, pmDec;
  GetScanStarPosition(scene, &ra, &dec, &pmRa, &pmDec);
  if (!CatalogToChartFrameAtBase(scene, &ra, &dec, pmRa, pmDec, nullptr) || !ProjectChartPlace(scene, ra, dec, x, y)) {
    path->firstPoint = 1;
    path->step = path->storedStep;
    AdvancePath(scene, path);
    return kPathGap;
  }
  // The star's label stays with its first point; later points carry the tick labels. A star's
  // places follow the stored target places one by one, so the time keeps the step they were
  // stored with: an adapted step would end the trail before its last stored place.
  const int32_t code = HandlePathPoint(scene, path, *x, *y, tickX, tickY, path->firstPoint ? nullptr : label, 1);
  path->step = path->storedStep;
  return code;
}
