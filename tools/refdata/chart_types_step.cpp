// chart_types_step.cpp: the program folder's seed chart types and instrument templates.
#include "chart_types_build.h"

#include "refdata.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {
// Angles are kept in radians. kDegree turns degrees into radians and kArcSecond is one 3600th of
// it, so 30 * kArcSecond is half an arcminute.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kArcSecond = kDegree / 3600.0;

// Packs red into the low byte, green into the next and blue into the third, leaving the top byte
// zero: Rgb(0, 0, 32) is 0x200000 and Rgb(255, 255, 255) is 0xFFFFFF.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16); }

void Font(ChartFont* font, int32_t height, int32_t weight, uint8_t italic) {
  // The zero fill leaves every font field not set below at zero and pads the face name with zero
  // bytes.
  memset(font, 0, sizeof *font);
  font->height = height;
  font->weight = weight;
  font->italic = italic;
  font->pitchAndFamily = 0x22;  // variable pitch, Swiss
  // snprintf cuts the name to the field's width and always ends it with a zero byte.
  snprintf(font->faceName, sizeof font->faceName, "Arial");
}

// Default class limits: the stellar limit computed from the field, each class 1.5 magnitudes
// brighter than the stars.
void DefaultClassLimits(ChartType::ClassLimit limits[kChartClassLimits]) {
  // Class 0 gets limit 9.0 with no offset. Every other class gets 7.5 and an offset of -1.5, which
  // is 9.0 less 1.5.
  for (int i = 0; i < kChartClassLimits; ++i) {
    limits[i].limit = i == 0 ? 9.0 : 7.5;
    limits[i].offset = i == 0 ? 0.0 : -1.5;
    limits[i].direct = 0;
  }
}

// A panel of the given kind over the default display options.
void Panel(ChartPanel* panel, uint8_t kind, uint8_t frame, double limit, double field, double instrumentField,
           uint16_t extraViews) {
  // The display block starts from the program defaults. extraViews is ORed onto the default view
  // switches, so a caller can add views but never remove a default one.
  ChartPanel display;
  DefaultPanelDisplay(&display);
  display.viewSwitches = (uint16_t)(display.viewSwitches | extraViews);
  ChartTrack track;
  InitChartTrack(&track, 0, 0.0, 2, 0, 0, 0);
  // Every seed panel shares the same track, projection, centring and orientation bytes. Only the
  // kind, frame, limiting magnitude, field, instrument field and added views differ from panel to
  // panel.
  InitChartPanel(panel, kind, 3, 1, frame, 1, 1, limit, field, instrumentField, 0.0, 0.0, &display, &track);
}

// The naked-eye view of the sky towards the south, 100 degrees across, shared by the fixed
// naked-eye chart type and the first panel of both templates.
void NakedEyePanel(ChartPanel* panel) {
  // The panel has limiting magnitude 6, a 100-degree field, no instrument field, and the horizon
  // line added to the default views.
  Panel(panel, kPanelNakedEye, kFrameHorizon, 6.0, 100 * kDegree, 0.0, kViewHorizonLine);
}

// A chart type with the default class limits; its panels are the caller's.
void StartChartType(ChartType* type, const char* name, uint8_t panelCount, uint8_t centreMode, double centreA,
                    double centreB) {
  ChartType::ClassLimit limits[kChartClassLimits];
  DefaultClassLimits(limits);
  InitChartType(type, name, panelCount, centreMode, centreA, centreB, limits);
}

// Writes an optional header and then count records as raw bytes. It returns 1 only when the file
// opened, every fwrite wrote everything and fclose succeeded; otherwise it prints a message and
// returns 0.
int WriteFile(const std::string& path, const void* head, size_t headSize, const ChartType* types, int count) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "charttypes: cannot write %s\n", path.c_str());
    return 0;
  }
  // A headSize of 0 skips the header, which the one-record templates use. charts.bin puts its u16
  // count in front of the records. The && stops the record write once the header write fails.
  int ok = (headSize == 0 || std::fwrite(head, headSize, 1, f) == 1) &&
           std::fwrite(types, sizeof *types, (size_t)count, f) == (size_t)count;
  // The close is checked as well, because buffered data can still fail to reach the file at close.
  if (std::fclose(f) != 0) ok = 0;
  if (!ok) std::fprintf(stderr, "charttypes: short write of %s\n", path.c_str());
  return ok;
}
}  // namespace

void InitChartTrack(ChartTrack* track, uint8_t mode, double span, uint8_t spanUnit, uint8_t excludeMoon,
                    uint8_t fullOrbit, uint8_t labelTicks) {
  track->mode = mode;
  track->span = span;
  track->spanUnit = spanUnit;
  track->excludeMoon = excludeMoon;
  track->fullOrbit = fullOrbit;
  track->labelTicks = labelTicks;
}

void InitChartPanel(ChartPanel* panel, uint8_t kind, uint8_t projection, uint8_t centred, uint8_t frame,
                    uint8_t eastWest, uint8_t northSouth, double limitingMagnitude, double field,
                    double instrumentField, double parameter1, double parameter2, const ChartPanel* display,
                    const ChartTrack* track) {
  // Ten field-of-view steps, from 180 degrees down to one arcsecond, the same for every panel.
  static const double kSteps[kFieldSteps] = {180 * kDegree,   90 * kDegree,  60 * kDegree, 30 * kDegree,
                                             10 * kDegree,    5 * kDegree,   1 * kDegree,  30 * kArcSecond,
                                             10 * kArcSecond, 1 * kArcSecond};
  // The zero fill makes every byte not set below zero, padding included, so the raw record is the
  // same on each run.
  memset(panel, 0, sizeof *panel);
  // With a null display the whole display block stays zero. Otherwise the bytes from objectClasses
  // up to track are copied from it. The fields assigned after the copy replace whatever it
  // brought.
  if (display) {
    memcpy(panel->objectClasses, display->objectClasses,
           offsetof(ChartPanel, track) - offsetof(ChartPanel, objectClasses));
  }
  panel->kind = kind;
  panel->projection = projection;
  panel->centred = centred;
  panel->frame = frame;
  panel->eastWest = eastWest;
  panel->northSouth = northSouth;
  panel->limitingMagnitude = limitingMagnitude;
  panel->field = field;
  panel->instrumentField = instrumentField;
  panel->projectionParameter1 = parameter1;
  panel->projectionParameter2 = parameter2;
  memcpy(panel->fieldSteps, kSteps, sizeof kSteps);
  panel->viewScale = 1.0;
  // A null track leaves the zeroed track block.
  if (track) panel->track = *track;
}

void InitChartType(ChartType* type, const char* name, uint8_t panelCount, uint8_t centreMode, double centreA,
                   double centreB, const ChartType::ClassLimit limits[kChartClassLimits]) {
  // Everything starts at zero, and snprintf cuts an over-long name to the field and ends it with a
  // zero byte.
  memset(type, 0, sizeof *type);
  snprintf(type->name, sizeof type->name, "%s", name);
  type->centreMode = centreMode;
  type->centreA = centreA;
  type->centreB = centreB;
  type->panelCount = panelCount;
  // The eyepiece is set to 255 rather than left at the zero of the fill.
  type->eyepiece = 255;
  // Slots below panelCount are shown and the rest hidden; a count of 2 shows slots 0 and 1.
  // paneIndex maps each pane to its own slot, so panes come in slot order.
  for (int p = 0; p < kChartPanelSlots; ++p) {
    type->panelShown[p] = p < panelCount ? 1 : 0;
    type->paneIndex[p] = p;
  }
  // The six doubles of the default pane layout are copied as they stand into paneLayout.
  const double layout[6] = {0.5, 0.0, 0.5, 0.5, 0.5, 0.5};
  memcpy(type->paneLayout, layout, sizeof layout);
  memcpy(type->classLimits, limits, sizeof type->classLimits);
  // Screen and print start from identical preferences. Only the print info and note heights are
  // set apart below.
  DefaultChartPreferences(&type->screen);
  DefaultChartPreferences(&type->print);
  type->printInfoHeight = 1.5;
  type->printNoteHeight = 1.0;
}

void DefaultChartPreferences(ChartPreferences* prefs) {
  // The zero fill already covers the fields set to 0 just below.
  memset(prefs, 0, sizeof *prefs);
  prefs->starStyle = 0;
  prefs->background = 0;  // white, as on a printed atlas
  prefs->starColour = 0;
  prefs->customBackground = Rgb(0, 0, 32);
  prefs->customStar = Rgb(255, 255, 255);
  // galaxies, galaxy groups, quasars, rendered and symbolic nebulae, dark nebulae, dark
  // globules, planetary nebulae, open and globular clusters, comets, minor planets, direction
  // indicator, targets
  static const uint32_t kLines[kChartComponents] = {
      Rgb(200, 0, 0),  Rgb(160, 0, 80), Rgb(128, 0, 128), Rgb(0, 128, 0),   Rgb(0, 128, 0),
      Rgb(96, 96, 96), Rgb(64, 64, 64), Rgb(0, 128, 128), Rgb(160, 128, 0), Rgb(160, 128, 0),
      Rgb(0, 0, 200),  Rgb(0, 96, 160), Rgb(0, 0, 0),     Rgb(255, 0, 0)};
  // Each component gets its own line colour. All share one pale fill, width 1 and style 0, and
  // only index 9, the globular clusters, is filled.
  for (int j = 0; j < kChartComponents; ++j) {
    prefs->lineColour[j] = kLines[j];
    prefs->fillColour[j] = Rgb(255, 255, 224);
    prefs->lineWidth[j] = 1;
    prefs->lineStyle[j] = 0;
    prefs->filled[j] = j == 9 ? 1 : 0;  // globular clusters
  }
  // constellations, bounds, grids, trails, horizon, Milky Way, planet grid, image outlines,
  // field-of-view circles, view inset
  static const uint32_t kKinds[kChartLineKinds] = {
      Rgb(0, 96, 192),    Rgb(192, 160, 0),   Rgb(160, 160, 160), Rgb(0, 128, 0), Rgb(128, 64, 0),
      Rgb(200, 220, 255), Rgb(128, 128, 128), Rgb(128, 0, 128),   Rgb(255, 0, 0), Rgb(0, 0, 0)};
  // Line style per kind: 1 for the bounds, 2 for the grids and the planet grid, 0 for the rest.
  static const uint16_t kStyles[kChartLineKinds] = {0, 1, 2, 0, 0, 0, 2, 0, 0, 0};
  for (int k = 0; k < kChartLineKinds; ++k) {
    prefs->lineKindColour[k] = kKinds[k];
    prefs->lineKindWidth[k] = 1;
    prefs->lineKindStyle[k] = kStyles[k];
  }
  // Label kind 0 gets weight 700 at height -13 in a blue; every other kind gets weight 400 at
  // height -11 in black. Kinds 10 through 18 are italic.
  for (int i = 0; i < kChartLabelKinds; ++i) {
    // Constellation names larger, star and deep-sky labels italic where atlases set them so.
    Font(&prefs->labelFont[i], i == 0 ? -13 : -11, i == 0 ? 700 : 400, i >= 10 && i <= 18 ? 1 : 0);
    prefs->labelColour[i] = i == 0 ? Rgb(0, 64, 160) : Rgb(0, 0, 0);
  }
}

void DefaultPanelDisplay(ChartPanel* display) {
  memset(display, 0, sizeof *display);
  // The first 12 object-class switches start at 3 and the rest at 1.
  for (int c = 0; c < kObjectClassSwitches; ++c) display->objectClasses[c] = c < 12 ? 3 : 1;
  display->viewSwitches = kViewConstellationLines | kViewConstellationBounds | kViewMilkyWay | kViewTargetCrossHairs;
  display->directionFlags = 0;
  display->insetShows = 0;
  display->deepSkyDrawing = 2;
  display->fixedSymbolSize = 100.0f;
  display->plottedImages = 3;
  display->darkNebulaOpacity = 3;
  display->grid = 1;
  display->gridSpacing = 1;
  display->starSizing = 1;
  display->starSizePercent = 100;
  display->minimumStarSize = 2;
  display->discMinimumSize = 1.0f;
  display->discGrowth = 1.0f;
  display->colourSaturation = 1.0f;
  display->labelSwitches = kLabelCardinalPoints | kLabelConstellations | kLabelGrid | kLabelTargets | kLabelSun |
                           kLabelMoon | kLabelPlanets | kLabelComets | kLabelMinorPlanets | kLabelsActive;
  // For every labelled type the designation kinds keep their natural order and only the first four
  // are in use.
  for (int t = 0; t < kLabelledTypes; ++t) {
    for (int k = 0; k < kDesignationKinds; ++k) {
      display->designationOrder[t][k] = (uint8_t)k;
      display->designationUsed[t][k] = k < 4 ? 1 : 0;
    }
    display->labelDesignation[t] = 1;
    display->labelsOn[t] = t == 0 ? 0 : 1;  // star labels crowd a chart: off until asked for
    // The faint and bright ends are set wide apart, at 29 and -29, so the label range cuts nothing
    // off by magnitude.
    display->labelFaintEnd[t] = 29.0;
    display->labelBrightEnd[t] = -29.0;
  }
  display->comparisonMagnitude1 = 6.0;
  display->comparisonMagnitude2 = 12.0;
  display->comparisonColour1 = -0.2;
  display->comparisonColour2 = 1.5;
}

// The array order is the id order written to charts.bin: 0 interactive atlas, 1 overhead sky, 2
// naked eye. Each type has exactly one panel.
void MakeFixedChartTypes(ChartType types[3]) {
  // 0: the interactive atlas, centred on its target (Polaris' neighbourhood until one is chosen).
  StartChartType(&types[0], "Interactive Atlas", 1, kCentreOnTarget, 37.95 * kDegree, 89.26 * kDegree);
  // The atlas panel uses the J2000 frame, limiting magnitude 9 and a 30-degree field, with no
  // views added to the defaults.
  Panel(&types[0].panels[0], kPanelAtlas, kFrameJ2000, 9.0, 30 * kDegree, 0.0, 0);
  // 1: the whole sky overhead.
  StartChartType(&types[1], "View Overhead Sky", 1, kCentreOnHorizon, 0.0, 90 * kDegree);
  Panel(&types[1].panels[0], kPanelOverheadSky, kFrameHorizon, 5.5, 180 * kDegree, 0.0, kViewHorizonLine);
  types[1].panels[0].labelsOn[0] = 0;
  // 2: what the eye sees looking south.
  StartChartType(&types[2], "View Naked Eye", 1, kCentreOnHorizon, 0.0, 30 * kDegree);
  NakedEyePanel(&types[2].panels[0]);
}

// The template has two panels. The binocular panel's field is 1.5 × 6.5 = 9.75 degrees, drawn
// around a 6.5-degree instrument field circle.
void MakeBinocularTemplate(ChartType* type) {
  StartChartType(type, "Binocular View", 2, kCentreOnTarget, 0.0, 0.0);
  NakedEyePanel(&type->panels[0]);
  // The binocular field, a typical 10x50's, with room around it.
  Panel(&type->panels[1], kPanelFinder, kFrameJ2000, 10.0, 1.5 * 6.5 * kDegree, 6.5 * kDegree,
        kViewFinderCircle | kViewDirectionIndicator);
  type->panels[1].directionFlags = 2;
}

// The template has three panels. The finder panel spans 3 × 5 = 15 degrees around a 5-degree
// circle, and the eyepiece panel spans 1.5 × 0.8 = 1.2 degrees around 0.8 degrees.
void MakeTelescopeTemplate(ChartType* type) {
  StartChartType(type, "Telescope View", 3, kCentreOnTarget, 0.0, 0.0);
  NakedEyePanel(&type->panels[0]);
  // A 9x50 finder, then a low-power eyepiece field.
  Panel(&type->panels[1], kPanelFinder, kFrameJ2000, 9.5, 3 * 5 * kDegree, 5 * kDegree,
        kViewFinderCircle | kViewReflexSight);
  Panel(&type->panels[2], kPanelEyepiece, kFrameJ2000, 13.0, 1.5 * 0.8 * kDegree, 0.8 * kDegree,
        kViewEyepieceCircle | kViewDirectionIndicator | kViewInset);
  type->panels[2].directionFlags = 2;
  type->panels[2].insetShows = 0;
}

int WriteChartTypeSeeds(const std::string& folder) {
  // All five records are built before any file is opened.
  ChartType fixed[3], binocular, telescope;
  MakeFixedChartTypes(fixed);
  MakeBinocularTemplate(&binocular);
  MakeTelescopeTemplate(&telescope);
  // The u16 header of charts.bin must equal the 3 records written after it.
  uint16_t count = 3;
  // The && chain stops at the first failed file, so the files after it are not written.
  return WriteFile(folder + "/charts.bin", &count, sizeof count, fixed, 3) &&
         WriteFile(folder + "/binocc.bin", nullptr, 0, &binocular, 1) &&
         WriteFile(folder + "/scopec.bin", nullptr, 0, &telescope, 1);
}

KV_REFDATA_STEP(charttypes, "charts.bin, binocc.bin, scopec.bin (the program folder's chart types)") {
  std::error_code ec;
  // An error from create_directories is not checked here; a folder that cannot be made shows up as
  // WriteFile's "cannot write" message.
  std::filesystem::create_directories(ctx.outDir, ec);
  return WriteChartTypeSeeds(ctx.outDir);
}
