// star_labels.h: the label of a chart star: the first designation the user's ordered list of
// designation kinds yields, an optional component letter, and a magnitude label in tenths for
// magnitude-label (comparison) stars.
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"

// Designation kinds of the star label order.
enum StarLabelKind : uint8_t {
  kLabelProperName = 0,
  kLabelBayer,
  kLabelFlamsteed,
  kLabelVariable,
  kLabelHR,
  kLabelHD,
  kLabelSAO,
  kLabelPPM,
  kLabelHIP,
  kLabelBD,
  kLabelCD,
  kLabelCP,
  kLabelGC,
  kLabelStruve,
  kLabelADS,
  kLabelCCDM,
  kLabelNSV,
  kLabelTycho,
  kLabelGSC,
};
// Marker bytes at the start of a label text: a Greek letter (then its number and superscript +
// 1) and the Struve sign.
constexpr char kLabelGreekMarker = 1;
constexpr char kLabelStruveMarker = 2;

// FormatStarChartLabel results.
enum StarLabelResult : int32_t {
  kStarLabelNone = 0,
  kStarLabelDesignation = 1,
  kStarLabelMagnitude = 2,
};

// Label of the star NextChartStar has just handed out (its identity is in the scene).
int32_t FormatStarChartLabel(const ChartScene* scene, const PanelDisplayOptions* options, const ChartStar* star,
                             StarLabel* label);
// 1 when that star qualifies as a magnitude-label star.
int32_t IsMagnitudeLabelStar(const ChartScene* scene, const ChartStar* star, const PanelDisplayOptions* options);
