// chart_scene.h: the scene of one chart panel as the star-field scan, the frame conversions and
// the star labels see it: the panel's display options (a packed copy of the stored chart-type
// bytes), the view and projection, site and time, the star-scan state, and the records the
// scan and the labels hand out (ChartStar, StarLabel, SymbolEllipse).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"
#include "astro/precession.h"
#include "astro/time_scales.h"
#include "catalog/chart_projection.h"
#include "catalog/star_tiers.h"

// Labelled object types of the display options; stars are type 0.
constexpr int kLabelTypeCount = 9;
constexpr int kLabelKindSlots = 60;
constexpr int kStarDesignationKinds = 19;
// Bit of PanelDisplayOptions::labelSwitches that turns multiple-star component letters on.
constexpr uint16_t kLabelComponentLetters = 0x2000;

#pragma pack(push, 1)
// A panel's display options from its label switches on: bytes +193..+1499 of a stored panel.
struct PanelDisplayOptions {
  uint16_t labelSwitches;
  uint8_t designationOrder[kLabelTypeCount][kLabelKindSlots];    // kinds in display order
  uint8_t designationEnabled[kLabelTypeCount][kLabelKindSlots];  // per position
  uint8_t labelSupplementary[kLabelTypeCount];
  uint8_t labelDesignation[kLabelTypeCount];  // label with the designation
  uint8_t labelsOn[kLabelTypeCount];
  uint8_t labelMagnitude[kLabelTypeCount];       // label with the magnitude
  uint8_t labelMagnitudeRange[kLabelTypeCount];  // label only within the range below
  double rangeFaint[kLabelTypeCount];            // labelled when the magnitude is not above it
  double rangeBright[kLabelTypeCount];           // labelled when the (second) magnitude is not below it
  uint8_t comparisonOn;                          // magnitude-label (comparison) stars
  uint8_t comparisonMarkOnly;                    // append-blank mode
  double comparisonMin;
  double comparisonMax;
  uint8_t comparisonPhotometry;  // 0 any, 1 graded above 0, 2 above 1
  uint8_t comparisonColourOn;
  double comparisonColourMin;  // B-V
  double comparisonColourMax;
};
static_assert(sizeof(PanelDisplayOptions) == 1307, "panel display options");
static_assert(offsetof(PanelDisplayOptions, designationEnabled) == 735 - 193 &&
                  offsetof(PanelDisplayOptions, labelSupplementary) == 1275 - 193 &&
                  offsetof(PanelDisplayOptions, labelDesignation) == 1284 - 193 &&
                  offsetof(PanelDisplayOptions, labelsOn) == 1293 - 193 &&
                  offsetof(PanelDisplayOptions, rangeFaint) == 1320 - 193 &&
                  offsetof(PanelDisplayOptions, rangeBright) == 1392 - 193 &&
                  offsetof(PanelDisplayOptions, comparisonOn) == 1464 - 193 &&
                  offsetof(PanelDisplayOptions, comparisonMin) == 1466 - 193 &&
                  offsetof(PanelDisplayOptions, comparisonPhotometry) == 1482 - 193 &&
                  offsetof(PanelDisplayOptions, comparisonColourMin) == 1484 - 193 &&
                  offsetof(PanelDisplayOptions, comparisonColourMax) == 1492 - 193,
              "panel display option offsets");
#pragma pack(pop)

// ChartStar::flags.
enum ChartStarFlags : int16_t {
  kChartStarExtended = 1,   // has a stars.bin record
  kChartStarExtension = 2,  // has a magnitude extension (components: bit 30 of the record)
  kChartStarExtensionMark = 4,
  kChartStarMultiple = 8,  // has components or is one
  kChartStarByOrbit = 16,  // a component placed by its orbit
};

// One star handed out by the scan.
struct ChartStar {
  int32_t x, y;    // screen pixels after mirroring
  uint8_t level;   // brightness 0..50
  int32_t size;    // symbol size of the first magnitude
  int32_t size2;   // of the second magnitude
  uint8_t colour;  // colour code of an extended record
  uint8_t marker;
  int16_t flags;  // ChartStarFlags
};

// A star label; text may begin with the marker bytes 1 (Greek letter) or 2 (Struve sign).
constexpr int kStarLabelSize = 32;
struct StarLabel {
  int16_t reserved[3];
  char text[kStarLabelSize];
  char letter;  // component letter, ' ' none
};

// On-screen ellipse of an extended object's symbol.
struct SymbolEllipse {
  int32_t major, minor;  // pixels
  double angle;          // in: position angle (radians); out: screen angle
};

// Components a star carries at most, plus the star itself in entry 0.
constexpr int kMaxStarComponents = 22;
struct ComponentEntry {
  double ra, dec, magnitude;
};

struct StarCellCache;

struct ChartScene {
  // ---- star-scan head
  int16_t* cellsA;  // tier-1 or tier-3 codes
  int32_t countA, capacityA;
  int16_t* cellsB;  // tier-2 codes (the galaxy tiles use them too)
  int32_t countB, capacityB;
  int16_t cursor;
  int32_t fileBand, fileCell;        // which tier file is open
  uint8_t seenA[4096], seenB[4096];  // one bit per cell code already listed
  FILE* file;                        // the tier file of the last cell read from disk
  long fileLength;
  int32_t fileEntries;                       // complete entries of its cell index
  uint8_t fileIndex[kTierMaxFileCells * 6];  // its cell index (TierCellIndexEntry each)
  StarCellCache* cellCache;                  // where the cells' bytes are kept (star_cell_cache.h); null: none yet
  uint8_t ownsCellCache;                     // the scan made cellCache itself and frees it when it ends
  const uint8_t* cellBytes;                  // the current cell's flag byte and records; null: no cell open
  uint32_t cellSize, cellPos;                // its length and the read position
  uint16_t cellRecords;
  int32_t cellRead;
  // ---- current cell
  double cellRa, cellDec, cellWidth, cellHeight;
  int32_t cellPolar;
  // ---- last records as read
  uint8_t shortRecord[12];
  uint8_t extendedRecord[19];
  uint8_t extension[19];
  uint8_t component[8];
  uint8_t orbit[32];
  int32_t lastExtended;     // the last record read was extended
  int32_t currentExtended;  // the current star came from an extended record
  int32_t nextExtended;     // the next record is extended
  // ---- current star and its identity
  double ra, dec, pmRa, pmDec;
  uint32_t starRecord;             // stars.bin record of an extended record
  uint16_t gscRegion, gscNumber;   // of a short record
  uint8_t recordFlags;             // flags byte of the last extended record
  uint8_t extensionMarker;         // marker bit of the last magnitude extension
  double previousMagnitude;        // first magnitude of the star or component handed out before
  double magnitude, magnitude2;    // after extinction (horizon frame)
  double magnitude0, magnitude20;  // before extinction
  // ---- component table
  ComponentEntry components[kMaxStarComponents + 1];
  uint8_t componentsAnnounced, componentsRead;
  int32_t componentEntries;
  char componentLetter;
  // ---- view
  double centreRa, centreDec;  // catalogue frame
  double centrePmRa, centrePmDec;
  double pixelsPerRadian, field;
  int32_t centreX, centreY, width, height, offsetX, offsetY;
  int32_t clipLeft, clipRight, clipTop, clipBottom;
  int32_t mirrorX, mirrorY;  // right + left, bottom + top
  double limit;
  uint8_t keepY, keepX;  // 0: every y (x) is reflected
  double radiansPerPixel;
  uint8_t valid;
  uint8_t tier;
  uint8_t frame;  // 1 J2000, 2 of date, 3 horizon, 4 ecliptic
  uint8_t projectionKind, poleMode;
  double projectionParameter, projectionParameter2;  // as the view was last set up with
  double rotation;                                   // field rotation of that set-up
  ProjectionContext projection;
  ObserverSite site;
  AstroTime time;      // current time
  AstroTime baseTime;  // the time the scene was built for
  PrecessionFrame toDate, toJ2000;
  ApparentPlaceFrame toApparent;  // toDate's precession, then nutation and aberration of time
  uint8_t toApparentReady;        // toApparent matches toDate and time
  // The sky the screen can show: catalogue places farther than this from the centre (the
  // cosine of the angle; below -1 when not known) cannot reach the screen.
  double viewCosLimit;
  double centreSinDec, centreCosDec, centreSinRa, centreCosRa;
  // ---- options and sizing
  int16_t optionsCleared;
  PanelDisplayOptions options;
  int32_t sizeMode;  // 1 logarithmic
  double sizeScale, sizeLimit, baseSize;
  // ---- chart engine
  uint8_t topocentric;  // solar-system positions are topocentric (always 1 when built)
  double nebulaLimit;   // magnitude limit of the visible-nebula outlines
  int32_t traceStep;    // trace-step index; also the last visible-nebula id
  // solar-system search and its cursor; the Earth's heliocentric place at the current time
  int32_t bodyCount, bodyCursor;
  double earthL, earthB, earthR;
  int32_t moonCursor, shadowReturned;
};
