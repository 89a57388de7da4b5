// deep_sky_labels.cpp: a deep-sky label from the panel's designation order and switches.
#include "chart/scene/deep_sky_labels.h"

#include <cstdio>
#include <cstring>

namespace {
int32_t RoundHalfAway(double v) { return (int32_t)(v >= 0.0 ? v + 0.5 : v - 0.5); }
}  // namespace

void BuildDeepSkyLabel(const PanelDisplayOptions* options, int32_t objectClass, int32_t kindCount, double magnitude,
                       DeepSkyDesignationFn designation, const void* context, char* label) {
  label[0] = 0;
  if (!options || objectClass < 0 || objectClass >= kLabelTypeCount) return;
  if (!options->labelDesignation[objectClass]) return;
  if (options->labelMagnitudeRange[objectClass] &&
      (magnitude < options->rangeBright[objectClass] || magnitude > options->rangeFaint[objectClass]))
    return;
  for (int32_t i = 0; i < kindCount && i < kLabelKindSlots; ++i) {
    if (!options->designationEnabled[objectClass][i]) continue;
    const int32_t kind = options->designationOrder[objectClass][i];
    // An order byte that names no kind of this class (a damaged or foreign chart type) gives nothing.
    if (kind >= kindCount) continue;
    if (designation(context, kind, label) && label[0]) break;
    label[0] = 0;
  }
  if (options->labelMagnitude[objectClass]) {
    const size_t n = std::strlen(label);
    std::snprintf(label + n, kDeepSkyLabelSize - n, " (%d)", RoundHalfAway(magnitude * 10.0));
  }
}
