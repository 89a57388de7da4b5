// object_symbols.h: the eleven fixed deep-sky and solar-system symbols, the legend sample of each
// preference component (the printed chart's symbol key) and the bar through an unresolved double
// star. Each draws into the DC it is given and restores or deletes the pens and brushes it makes.
#pragma once
#include <windows.h>

#include <cstdint>

#include "chart/chart_model.h"
#include "chart/star_sprites.h"

// Shapes of DrawObjectSymbol.
enum ObjectSymbolShape : int32_t {
  kSymbolGlobularCluster = 0,
  kSymbolOpenCluster = 1,
  kSymbolPlanetaryNebula = 2,
  kSymbolDiffuseNebula = 3,
  kSymbolDarkNebula = 4,
  kSymbolGalaxy = 5,
  kSymbolQuasar = 6,
  kSymbolGalaxyGroup = 7,
  kSymbolMinorPlanet = 8,
  kSymbolDarkGlobule = 9,
  kSymbolComet = 10,
};

// Components j of the preferences' fill, line and style arrays.
enum ChartComponent : int32_t {
  kComponentGalaxies = 0,
  kComponentGalaxyGroups = 1,
  kComponentQuasars = 2,
  kComponentRenderedNebulae = 3,
  kComponentSymbolicNebulae = 4,
  kComponentDarkNebulae = 5,
  kComponentDarkGlobules = 6,
  kComponentPlanetaryNebulae = 7,
  kComponentOpenClusters = 8,
  kComponentGlobularClusters = 9,
  kComponentComets = 10,
  kComponentMinorPlanets = 11,
  kComponentDirectionIndicator = 12,
  kComponentTargets = 13,
};

// One symbol centred on (x, y), 1-pixel solid pen of the colour and no fill, of size
// d = round(base x 3.75 x percent / 100) made odd. Writes the label offset round(1.1 d) (also
// for a shape outside 0..10, which draws nothing).
void DrawObjectSymbol(HDC dc, int32_t x, int32_t y, int32_t* labelOffset, double sizePercent, double baseSize,
                      COLORREF colour, int32_t shape);
// The legend sample of kind 0..10 (the shapes above) of half-size p, with the component's pen
// and, when the component is filled, its fill; quasars and minor planets as star sprites.
void DrawLegendSymbol(HDC dc, const StarSpriteCache* cache, COLORREF background, const ChartPreferences* preferences,
                      int32_t x, int32_t y, int32_t p, int32_t kind);
// A horizontal line with the request's pen through a star of symbol radius r >= 2, from
// x - round(1.33 r) to x + round(1.33 r); nothing for smaller stars.
void DrawDoubleStarBar(HDC dc, const StarDrawRequest* request);
