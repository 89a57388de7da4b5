/*
 * Reads chart type n into a heap-allocated copy and sets every panel's trail to the given mode and
 * span. For chart type 0 with a target, it then loads the target and fits panel 0's field to it
 * and its track. Only after every step has succeeded is the copy written over the caller's buffer.
 */
#include <cstring>
#include <memory>
#include <new>

#include "catalog/object_loader.h"
#include "catalog/object_record.h"
#include "chart/chart_model.h"
#include "chart/scene/auto_field.h"
#include "chart/scene/trace_request.h"
#include "shell/app_state.h"
#include "store/chart_types.h"
#include "tools/chart_openers.h"

int LoadChartTypeForTarget(const ObserverSite* site, const AstroTime* time, ObjectRecord* target,
                           const ChartObjectTrack* track, void* chartType, int32_t n, double trackSpan,
                           uint8_t trackMode) {
  // Worked on a copy so that a short read leaves the caller's buffer as it was.
  std::unique_ptr<ChartType> type(new (std::nothrow) ChartType);
  if (!type) return 0;
  {
    int32_t count = 0;
    FILE* store = OpenChartTypeStore(&count);
    if (!store) return 0;
    const int read = ReadChartType(store, type.get(), n);
    fclose(store);
    if (!read) return 0;
  }
  // The stored panel count is clamped to the number of slots, so a larger count cannot index past
  // panels.
  const int panels = type->panelCount <= kChartPanelSlots ? type->panelCount : kChartPanelSlots;
  for (int i = 0; i < panels; i++) {
    ChartTrack& trail = type->panels[i].track;
    trail.mode = trackMode;
    trail.span = trackSpan;
    trail.spanUnit = 2;  // days
    trail.excludeMoon = 0;
    trail.fullOrbit = 0;
    trail.labelTicks = 1;
  }
  if (n == 0 && target) {
    LoadObjectById(target, 0, site, time);
    TraceRequest trace = {};
    if (track) {
      trace.source = static_cast<uint32_t>(track->source);
      trace.id = static_cast<uint32_t>(track->id);
      // Null points give a count of 0, so the trace never claims instants it has no storage for.
      trace.count = track->points ? track->count : 0;
      trace.instants = track->points;
      trace.reserved = track->mode;
      trace.relative = track->flag;
    }
    // Fits panel 0's field using the target that was just loaded at this site and time.
    ComputeAutoField(site, time, type.get(), 0, &trace, target);
  }
  // The caller's buffer must hold at least sizeof(ChartType) bytes.
  std::memcpy(chartType, type.get(), sizeof(ChartType));
  return 1;
}
