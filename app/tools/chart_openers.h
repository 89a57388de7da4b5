// chart_openers.h: what the planning tools share to open a chart of their target: the chart type
// prepared for a target (read from user/charts.bin, the trail written into each panel, and for
// the atlas's chart type the field sized to take in the target and its tracked body).
#pragma once
#include <cstdint>

struct AstroTime;
struct ChartObjectTrack;
struct ObjectRecord;
struct ObserverSite;

// Reads chart type n into `chartType` (a whole 13,569-byte record) and gives every panel the
// trail (mode, span in days). For chart type 0 the target is loaded at the site and time and
// panel 0's field chosen for it and the track. An unreadable store leaves the buffer as it was
// and returns 0.
int LoadChartTypeForTarget(const ObserverSite* site, const AstroTime* time, ObjectRecord* target,
                           const ChartObjectTrack* track, void* chartType, int32_t n, double trackSpan,
                           uint8_t trackMode);
