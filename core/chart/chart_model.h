// chart_model.h: the three records that decide how a chart looks: ChartType (one chart layout
// with up to three panels, its centre and two sets of display preferences; one record of
// user/charts.bin), ChartPanel (one view of it) and ChartPreferences (the style, also the body of
// a chart scheme). They are stored in files and exchanged, so every offset is part of the format:
// packed, little-endian, doubles IEEE 64-bit, colours 0x00BBGGRR, fonts a 60-byte LOGFONTA.
//
// Plain fixed-width fields only and no window header, so portable code (the stores, the native
// tools that author the program folder's chart types) can include it as well as the chart engine.
#pragma once
#include <cstddef>
#include <cstdint>

// Coordinate frames of a panel (ChartPanel::frame): the ChartFrame of the frame conversions.
#include "catalog/chart_frames.h"

constexpr int kChartTypeNameSize = 64;
constexpr int kChartPanelSlots = 3;
constexpr int kChartClassLimits = 10;  // stellar limit, then nine object classes
constexpr int kChartComponents = 14;   // symbol components with their own fill and line
constexpr int kChartLineKinds = 10;
constexpr int kChartLabelKinds = 25;
constexpr int kLabelledTypes = 9;  // object types with designation-label settings
constexpr int kDesignationKinds = 60;
constexpr int kObjectClassSwitches = 16;
constexpr int kFieldSteps = 10;
// The preferences block proper; the last label colour runs one byte past it, so the block is
// always stored and copied together with the byte that follows (kChartPreferencesStoredSize).
constexpr int kChartPreferencesSize = 1848;
constexpr int kChartPreferencesStoredSize = 1849;

// Centre modes (ChartType::centreMode); other values give no chart.
enum ChartCentreMode : uint8_t {
  kCentreOnTarget = 1,    // A/B right ascension and declination J2000, C/D proper motions
  kCentreOnHorizon = 3,   // A/B azimuth and altitude
  kCentreOnEcliptic = 4,  // A/B ecliptic longitude and latitude of date
};

// Panel kinds (ChartPanel::kind).
enum ChartPanelKind : uint8_t {
  kPanelAtlas = 0,
  kPanelOverheadSky = 1,
  kPanelNakedEye = 2,
  kPanelFinder = 3,  // the binocular view when the chart type has fewer than three panels
  kPanelEyepiece = 4,
};

// View switches (ChartPanel::viewSwitches).
enum ChartViewSwitch : uint16_t {
  kViewConstellationLines = 1u << 0,
  kViewConstellationBounds = 1u << 1,
  kViewMilkyWay = 1u << 2,
  kViewHorizonLine = 1u << 3,
  kViewReflexSight = 1u << 4,
  kViewEyepieceCircle = 1u << 5,
  kViewFinderCircle = 1u << 6,
  kViewDirectionIndicator = 1u << 7,
  kViewInset = 1u << 8,
  kViewTargetCrossHairs = 1u << 9,
  kViewStarFields = 1u << 11,
  kViewDoubleStarLines = 1u << 12,
  kViewVariabilityCircles = 1u << 13,
};

// Label switches (ChartPanel::labelSwitches).
enum ChartLabelSwitch : uint16_t {
  kLabelCardinalPoints = 1u << 0,
  kLabelConstellations = 1u << 1,
  kLabelGrid = 1u << 2,
  kLabelPlanetFeatures = 1u << 3,
  kLabelSatellites = 1u << 4,
  kLabelTargets = 1u << 5,
  kLabelSun = 1u << 6,
  kLabelMoon = 1u << 7,
  kLabelPlanets = 1u << 8,
  kLabelComets = 1u << 10,
  kLabelMinorPlanets = 1u << 11,
  kLabelDarkGlobules = 1u << 12,
  kLabelComponents = 1u << 13,
  kLabelImages = 1u << 14,
  kLabelsActive = 1u << 15,
};

#pragma pack(push, 1)
// A LOGFONTA, byte for byte.
struct ChartFont {
  int32_t height;
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;
  char faceName[32];
};

// The motion trail of a panel (13 bytes).
struct ChartTrack {
  uint8_t mode;      // 0 none, 1 target, 2 all solar-system objects, 3 satellites, 4 companion, 5 stars
  double span;       // in spanUnit; 0 with fullOrbit
  uint8_t spanUnit;  // 0 years, 1 weeks, 2 days, 3 sidereal days, 4 hours, 5 minutes, 6 seconds
  uint8_t excludeMoon;
  uint8_t fullOrbit;
  uint8_t labelTicks;
};

// One view of a chart type (1,547 bytes). Offsets in the comments are the panel's.
struct ChartPanel {
  uint8_t kind;                    // +0 ChartPanelKind
  uint8_t projection;              // +1 projection kind 1..9
  uint8_t centred;                 // +2 1: the projection pole is the chart centre
  uint8_t frame;                   // +3 ChartFrame
  uint8_t eastWest;                // +4 non-zero: x as projected; 0: mirrored
  uint8_t northSouth;              // +5 non-zero: y reflected (north up)
  double limitingMagnitude;        // +6
  double field;                    // +14 radians, the panel's height
  double instrumentField;          // +22 radians: finder (panel 1) or eyepiece (panel 2) true field
  double projectionParameter1;     // +30 radians
  double projectionParameter2;     // +38 second standard parallel
  uint8_t reserved46[8];           // +46 preserved
  double fieldSteps[kFieldSteps];  // +54 radians
  double viewScale;                // +134 simulation view scale
  uint8_t reserved142[4];          // +142 written as 0
  // Display options (+146 .. +1533).
  uint8_t objectClasses[kObjectClassSwitches];  // +146 bit 0 reference, bit 1 the user's objects
  uint16_t viewSwitches;                        // +162 ChartViewSwitch
  uint8_t directionFlags;                       // +164 bit 0 up/left, bit 1 eyepiece orientation horizon
  uint8_t insetShows;                           // +165 0 finder view, 1 eyepiece view
  uint8_t deepSkyDrawing;                       // +166 0 actual size, 1 fixed symbols, 2 automatic
  float fixedSymbolSize;                        // +167 percent
  uint8_t plottedImages;                        // +171 0 none, 1 image, 2 outline, 3 the image's choice
  uint8_t planetsAsStars;                       // +172
  uint8_t darkNebulaOpacity;                    // +173 1..6
  uint8_t grid;                                 // +174 bits 0-6 kind, bit 7 ticks
  uint8_t gridSpacing;                          // +175 0 fine, 1 medium, 2 coarse
  uint8_t starSizing;                           // +176 0 linear, 1 logarithmic
  uint16_t starSizePercent;                     // +177 1..200
  uint16_t minimumStarSize;                     // +179 1..12
  float discMinimumSize;                        // +181
  float discGrowth;                             // +185
  float colourSaturation;                       // +189
  uint16_t labelSwitches;                       // +193 ChartLabelSwitch
  uint8_t designationOrder[kLabelledTypes][kDesignationKinds];  // +195
  uint8_t designationUsed[kLabelledTypes][kDesignationKinds];   // +735
  uint8_t labelUserObjects[kLabelledTypes];                     // +1275
  uint8_t labelDesignation[kLabelledTypes];                     // +1284
  uint8_t labelsOn[kLabelledTypes];                             // +1293
  uint8_t labelMagnitude[kLabelledTypes];                       // +1302
  uint8_t labelInRange[kLabelledTypes];                         // +1311
  double labelFaintEnd[kLabelledTypes];                         // +1320
  double labelBrightEnd[kLabelledTypes];                        // +1392
  uint8_t comparisonAuto;                                       // +1464
  uint8_t comparisonMarkOnly;                                   // +1465
  double comparisonMagnitude1;                                  // +1466
  double comparisonMagnitude2;                                  // +1474
  uint8_t comparisonPhotometry;                                 // +1482 0 any, 1 Tycho-2 or photometric, 2 UBV only
  uint8_t comparisonColourOn;                                   // +1483
  double comparisonColour1;                                     // +1484
  double comparisonColour2;                                     // +1492
  uint8_t reserved1500[34];                                     // +1500 preserved
  ChartTrack track;                                             // +1534
};

// The style of a chart (1,848 bytes and the byte after it: see kChartPreferencesStoredSize).
struct ChartPreferences {
  uint8_t starStyle;                         // +0 0 classic, 1 sprites, 2 shaded discs
  uint8_t background;                        // +1 0 white, 1 black, 2 custom; others black
  uint8_t starColour;                        // +2 0 black, 1 white, 2 custom, 3 true colour
  uint32_t customBackground;                 // +3
  uint32_t customStar;                       // +7
  uint32_t fillColour[kChartComponents];     // +11
  uint32_t lineColour[kChartComponents];     // +67
  uint8_t lineWidth[kChartComponents];       // +123
  uint16_t lineStyle[kChartComponents];      // +137 0 solid, 1 dashed, 2 dots, 3 dash-dot, 4 dash-dot-dot
  uint8_t filled[kChartComponents];          // +165
  uint32_t lineKindColour[kChartLineKinds];  // +179
  uint8_t lineKindWidth[kChartLineKinds];    // +219 bits 0-6; kind 8 bit 7: red reflex-sight circles
  uint16_t lineKindStyle[kChartLineKinds];   // +229
  ChartFont labelFont[kChartLabelKinds];     // +249
  uint32_t labelColour[kChartLabelKinds];    // +1749, the last one at +1845..+1848
};

// One chart layout (13,569 bytes).
struct ChartType {
  char name[kChartTypeNameSize];         // +0
  uint8_t centreMode;                    // +64 ChartCentreMode
  double centreA;                        // +65 radians
  double centreB;                        // +73
  double centreC;                        // +81 proper motion in right ascension (mode 1)
  double centreD;                        // +89 proper motion in declination (mode 1)
  uint8_t instrument;                    // +97 low byte of the instrument id; 0 a plain chart type
  uint8_t eyepiece;                      // +98
  uint8_t panelCount;                    // +99 1..3
  ChartPanel panels[kChartPanelSlots];   // +100, +1647, +3194
  int32_t panelShown[kChartPanelSlots];  // +4741
  int32_t paneIndex[kChartPanelSlots];   // +4753
  double paneLayout[6];                  // +4765
  struct ClassLimit {
    double limit;
    double offset;
    uint8_t direct;
  } classLimits[kChartClassLimits];  // +4813
  ChartPreferences screen;           // +4983 (with its following byte)
  double printInfoHeight;            // +6832 inches
  uint8_t printInfoDisabled;         // +6840
  double printNoteHeight;            // +6841 inches
  uint8_t printPage[4641];           // +6849 chart printing's own
  ChartPreferences print;            // +11490 (with its following byte)
  uint8_t reserved13339[230];        // +13339 preserved
};
#pragma pack(pop)

static_assert(sizeof(ChartFont) == 60, "a font is a 60-byte LOGFONTA");
static_assert(sizeof(ChartTrack) == 13, "track block");
static_assert(offsetof(ChartTrack, spanUnit) == 9, "track span unit");
static_assert(sizeof(ChartPanel) == 1547, "panel");
static_assert(offsetof(ChartPanel, limitingMagnitude) == 6 && offsetof(ChartPanel, field) == 14 &&
                  offsetof(ChartPanel, instrumentField) == 22 && offsetof(ChartPanel, reserved46) == 46 &&
                  offsetof(ChartPanel, fieldSteps) == 54 && offsetof(ChartPanel, viewScale) == 134 &&
                  offsetof(ChartPanel, objectClasses) == 146,
              "panel head");
static_assert(offsetof(ChartPanel, viewSwitches) == 162 && offsetof(ChartPanel, fixedSymbolSize) == 167 &&
                  offsetof(ChartPanel, grid) == 174 && offsetof(ChartPanel, starSizePercent) == 177 &&
                  offsetof(ChartPanel, colourSaturation) == 189 && offsetof(ChartPanel, labelSwitches) == 193 &&
                  offsetof(ChartPanel, designationOrder) == 195 && offsetof(ChartPanel, designationUsed) == 735 &&
                  offsetof(ChartPanel, labelUserObjects) == 1275 && offsetof(ChartPanel, labelInRange) == 1311 &&
                  offsetof(ChartPanel, labelFaintEnd) == 1320 && offsetof(ChartPanel, labelBrightEnd) == 1392 &&
                  offsetof(ChartPanel, comparisonAuto) == 1464 && offsetof(ChartPanel, comparisonPhotometry) == 1482 &&
                  offsetof(ChartPanel, comparisonColour2) == 1492 && offsetof(ChartPanel, reserved1500) == 1500 &&
                  offsetof(ChartPanel, track) == 1534,
              "panel display options");
static_assert(sizeof(ChartPreferences) == kChartPreferencesStoredSize, "preferences and the byte after them");
static_assert(offsetof(ChartPreferences, customBackground) == 3 && offsetof(ChartPreferences, fillColour) == 11 &&
                  offsetof(ChartPreferences, lineColour) == 67 && offsetof(ChartPreferences, lineWidth) == 123 &&
                  offsetof(ChartPreferences, lineStyle) == 137 && offsetof(ChartPreferences, filled) == 165 &&
                  offsetof(ChartPreferences, lineKindColour) == 179 &&
                  offsetof(ChartPreferences, lineKindWidth) == 219 &&
                  offsetof(ChartPreferences, lineKindStyle) == 229 && offsetof(ChartPreferences, labelFont) == 249 &&
                  offsetof(ChartPreferences, labelColour) == 1749 &&
                  offsetof(ChartPreferences, labelColour) + 4 * (kChartLabelKinds - 1) == kChartPreferencesSize - 3,
              "preferences layout: the last label colour straddles the block's end");
static_assert(sizeof(ChartType::ClassLimit) == 17, "class limit entry");
static_assert(sizeof(ChartType) == 13569, "chart type");
static_assert(offsetof(ChartType, centreMode) == 64 && offsetof(ChartType, centreA) == 65 &&
                  offsetof(ChartType, centreD) == 89 && offsetof(ChartType, instrument) == 97 &&
                  offsetof(ChartType, panelCount) == 99 && offsetof(ChartType, panels) == 100 &&
                  offsetof(ChartType, panels) + sizeof(ChartPanel) == 1647 && offsetof(ChartType, panelShown) == 4741 &&
                  offsetof(ChartType, paneIndex) == 4753 && offsetof(ChartType, paneLayout) == 4765 &&
                  offsetof(ChartType, classLimits) == 4813 && offsetof(ChartType, screen) == 4983 &&
                  offsetof(ChartType, printInfoHeight) == 6832 && offsetof(ChartType, printInfoDisabled) == 6840 &&
                  offsetof(ChartType, printNoteHeight) == 6841 && offsetof(ChartType, printPage) == 6849 &&
                  offsetof(ChartType, print) == 11490 && offsetof(ChartType, reserved13339) == 13339,
              "chart type layout");
