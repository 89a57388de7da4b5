// auto_field.h: aiming and sizing a chart type for the object the user asked about: the centre,
// the target's class switched on in the panel, the field that shows the target with its motion
// or its companions, the magnitude limit that follows the field; and the screen directions of
// north, west and up on a built scene.
#pragma once
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/chart_scene.h"
#include "catalog/object_record.h"
#include "chart/chart_model.h"
#include "chart/scene/trace_request.h"

// A second class to switch on with the target (used when enabled is non-zero).
struct SecondTargetClass {
  int32_t objectClass;  // a source code; 18 maps through the target's class bits
  int32_t reserved;
  int32_t enabled;
};

// Recomputes the target for the site and time (the caller's record then carries the position
// of the chart time) and centres the chart type on it (mode 1). 1, or 0 when the position
// cannot be computed (target and chart type unchanged).
int CentreChartOnObject(const ObserverSite* site, const AstroTime* time, ChartType* type, ObjectRecord* target);
// Turns on the panel's class switch of the target (and of a second class); with marks also the
// target cross hairs and the target labels.
void EnableTargetClassInPanel(ChartType* type, const ObjectRecord* target, const SecondTargetClass* second,
                              int32_t panel, int32_t marks);
// The field (radians) a chart of the object starts with.
double GetObjectStartingField(const ObjectRecord* target);
// Chooses and stores the panel's field: the object's starting field, widened to take in the
// traced body at every trace instant and the target's own motion over the panel's track span;
// 1 degree (2 for minor planets) when nothing sized it, at most pi.
void ComputeAutoField(const ObserverSite* site, const AstroTime* time, ChartType* type, int32_t panel,
                      const TraceRequest* trace, const ObjectRecord* target);
// Limiting magnitude for a star density x; callers pass x = 800 / (field in degrees)^2.
double ComputeAutoMagnitudeLimit(double density);
// The density whose automatic limit is m (m capped at 15.5).
double MagnitudeToStarDensity(double m);
// The atlas's limits before each render: panel 0 centred, its field at least 1 arcsecond (else
// 1 degree), the stellar limit direct or automatic plus its offset, the class limits that are
// not direct the stellar limit plus their offsets (at most 20), the panel's limit at most 23.
void ApplyAtlasMagnitudeLimit(ChartType* type);
// Screen angle (radians, [0, 2 pi); 0 straight up, pi/2 to the left) of north, and of west, at
// the chart centre; 0 for a scene without a usable projection.
double GetChartNorthAngle(const ChartScene* scene);
double GetChartWestAngle(const ChartScene* scene);
// Position angle at the chart centre of the point half the viewport height above it.
double GetChartUpAngle(const ChartScene* scene);
