// deep_sky_labels.h: the label text of a deep-sky object as a panel's display options ask for it
// (the designation kinds in the panel's order, the magnitude suffix and window), shared by the
// catalogue layers and the visible-nebula outlines. Window-free, so the portable build runs it.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"
#include "chart/scene/deep_sky_symbol.h"

// Object classes of a panel's class switches and display options (0 is the stars).
enum ChartObjectClass : int32_t {
  kClassStars = 0,
  kClassGalaxies = 1,
  kClassGalaxyGroups = 2,
  kClassQuasars = 3,
  kClassPlanetaryNebulae = 4,
  kClassBrightNebulae = 5,
  kClassDarkNebulae = 6,
  kClassOpenClusters = 7,
  kClassGlobularClusters = 8,
};

// The label of a class from its designations (text of kind k into out, kDeepSkyLabelSize bytes,
// returning 1 when the object has one): places in the display order, each used when its switch
// is set, the first designation found; then the " (%d)" magnitude suffix when switched on. Only
// when the class's label switch is set and the magnitude lies in the window (when that is on).
typedef int32_t (*DeepSkyDesignationFn)(const void* context, int32_t kind, char* out);
void BuildDeepSkyLabel(const PanelDisplayOptions* options, int32_t objectClass, int32_t kindCount, double magnitude,
                       DeepSkyDesignationFn designation, const void* context, char* label);
