// chart_scene_builder.h: turning one panel of a chart type, a drawing rectangle, a site and an
// instant into a ChartScene: display options, time scales, the chart centre, star sizing,
// mirror flags, frame and projection, the line context, and (when asked) the star scan of the
// field. No window and no thread of its own: it runs on whichever thread draws the panel.
#pragma once
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/chart_scene.h"
#include "chart/chart_model.h"
#include "chart/scene/chart_line_context.h"

struct ObjectRecord;

// A drawing rectangle in pixels; right and bottom are one past the last pixel.
struct ChartRect {
  int32_t left, top, right, bottom;
};

// Where a chart is centred: bytes +64..+96 of a ChartType.
#pragma pack(push, 1)
struct ChartCentre {
  uint8_t mode;  // ChartCentreMode
  double a, b, c, d;
};
#pragma pack(pop)
static_assert(sizeof(ChartCentre) == 33, "chart centre record");

// The centre of a chart type, as the chart type stores it.
ChartCentre ChartTypeCentre(const ChartType* type);

// Builds the scene of panel `panel` (0..2). starSizeMultiplier 0 and 1 both mean 1; target is
// not read; prepareStarScan lists the star cells of the field; rotation turns the image about
// its centre (radians); sizeFactor is output pixels per screen pixel. 1 when built; 0 (scene
// not valid) for no scene or type, a panel out of range, an invalid centre mode (2 or any value
// but 1, 3, 4) or a view that cannot be set up.
int BuildChartScene(ChartScene* scene, ChartLineContext* lines, const ChartRect* rect, const ObserverSite* site,
                    const AstroTime* time, const ChartType* type, int32_t panel, const ChartCentre* centre,
                    int32_t starSizeMultiplier, const ObjectRecord* target, int32_t prepareStarScan, double rotation,
                    double sizeFactor);
// A geometry-only scene (no star scan) centred as the chart type says; BuildChartScene's result.
int PrepareChartScene(const ObserverSite* site, const AstroTime* time, const ChartType* type,
                      const ObjectRecord* target, const ChartRect* rect, int32_t panel, double rotation,
                      double sizeFactor, ChartScene* scene);
// Ends the scene's star scan; harmless on a scene with nothing open, and when repeated.
void CloseChartScene(ChartScene* scene);
void FreeChartScene(ChartScene* scenes, int32_t i);
