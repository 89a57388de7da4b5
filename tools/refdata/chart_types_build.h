// chart_types_build.h: the chart types a new user starts with, written into the program folder:
// "charts.bin" (a u16 count and the fixed chart types 0 interactive atlas, 1 overhead sky and
// 2 naked eye) and the two one-record templates from which the instrument dialogs make a chart
// type per instrument, "binocc.bin" (binoculars: naked-eye and binocular panels) and
// "scopec.bin" (telescopes: naked-eye, finder and eyepiece panels).
#pragma once
#include <string>

#include "chart/chart_model.h"

// The record initialisers the chart types are built with.
// The track block.
void InitChartTrack(ChartTrack* track, uint8_t mode, double span, uint8_t spanUnit, uint8_t excludeMoon,
                    uint8_t fullOrbit, uint8_t labelTicks);
// A panel from its kind bytes, five doubles (limiting magnitude, field, instrument field, the two
// projection parameters), its display block (ChartPanel +146 .. +1533) and its track; the ten
// field-of-view steps are set, the view scale is 1 and the rest is zero.
void InitChartPanel(ChartPanel* panel, uint8_t kind, uint8_t projection, uint8_t centred, uint8_t frame,
                    uint8_t eastWest, uint8_t northSouth, double limitingMagnitude, double field,
                    double instrumentField, double parameter1, double parameter2, const ChartPanel* display,
                    const ChartTrack* track);
// A chart type from a name, a panel count, a centre mode with two coordinates and the per-class
// magnitude block; the panes shown in order, the default pane layout, and the same default
// preferences for screen and print. Panels are left to the caller.
void InitChartType(ChartType* type, const char* name, uint8_t panelCount, uint8_t centreMode, double centreA,
                   double centreB, const ChartType::ClassLimit limits[kChartClassLimits]);

// The program's default chart style and panel display options.
void DefaultChartPreferences(ChartPreferences* prefs);
void DefaultPanelDisplay(ChartPanel* display);

// The records of the three seed files.
void MakeFixedChartTypes(ChartType types[3]);
void MakeBinocularTemplate(ChartType* type);
void MakeTelescopeTemplate(ChartType* type);
// Writes charts.bin, binocc.bin and scopec.bin into `folder`. 1, or 0 with a message.
int WriteChartTypeSeeds(const std::string& folder);
