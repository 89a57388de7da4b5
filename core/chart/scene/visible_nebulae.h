// visible_nebulae.h: the reader of the visible-nebula outlines (visneb.bin of the first star-tier
// folder): the outlines of the large bright nebulae whose box meets the panel's J2000 box and
// whose magnitude is within the layer's limit, each handed out as its label point followed by
// its outline points. Window-free, so the portable build and its sanitizers run it.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"
#include "chart/scene/chart_line_context.h"
#include "chart/scene/constellation_readers.h"
#include "chart/scene/deep_sky_symbol.h"
#include "chart/scene/milky_way.h"

// Designation kinds of the nebulae, as the bright-nebula catalogue layer numbers them.
constexpr int32_t kVisibleNebulaKinds = 10;

// Stores the magnitude limit in the scene and forgets the last nebula (its id -1), and opens
// "visneb.bin" when the star-tier folders are set, for the panel's J2000 box from `lines`
// (without it, the whole sky). 1 or 0.
int32_t OpenVisibleNebulae(ChartScene* scene, double limit, const ChartLineContext* lines, ChartDataReader* reader);
// The next point: kOutlineLabel for the label point of a new outline (its size in pixels in
// `size`, its label in `label`, kDeepSkyLabelSize bytes: empty when switched off, out of the
// label range or the same nebula as the last outline's), kOutlineMoveTo for an outline's first
// point, kOutlineLineTo, kOutlineClose for its closing point, kOutlineHidden for a point that
// cannot be projected; kOutlineEnd after the last header (file closed); kOutlineError for a
// short read or a file not open. The scene's last nebula id is the current outline's.
int32_t NextVisibleNebulaPoint(ChartScene* scene, ChartDataReader* reader, const PanelDisplayOptions* options,
                               int32_t* x, int32_t* y, int32_t* size, char* label);
