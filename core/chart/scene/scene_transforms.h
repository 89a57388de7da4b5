// scene_transforms.h: pixels of a built chart scene and sky positions both ways, in catalogue
// terms (J2000 with proper motion), in the chart's equatorial terms (J2000 on a J2000 chart, the
// apparent place of date otherwise) and through the scene's mirror flags; and whether an object's
// symbol reaches into the panel.
//
// Every operation refuses a missing scene and one that is not valid (its view was never set up).
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"
#include "chart/scene/deep_sky_symbol.h"

// Catalogue position to pixel: 0 when the frame conversion refuses it (on a horizon chart: below
// the horizon dip), else the projection's result. The reflections are applied to what was written.
int ProjectCatalogPosition(const ChartScene* scene, double ra, double dec, double pmRa, double pmDec, int32_t* x,
                           int32_t* y);
// Pixel to J2000 position: 1, or 0 for a pixel with no position (outputs then untouched).
int ScenePixelToCatalog(const ChartScene* scene, int32_t x, int32_t y, double* ra, double* dec);
// Equatorial position of the chart to pixel; places below the horizon are projected too. The
// projection's result.
int ProjectEquatorialPosition(const ChartScene* scene, double ra, double dec, int32_t* x, int32_t* y);
// Pixel to equatorial position of the chart, right ascension in [0, 2 pi]: 1, or 0 for a pixel
// with no position.
int ScenePixelToEquatorial(const ChartScene* scene, int32_t x, int32_t y, double* ra, double* dec);
// 1 when the symbol's centre, or one of the four points its larger radius away along the axes,
// lies inside the clip rectangle (edges included).
int IsSymbolInView(const ChartScene* scene, const DeepSkySymbol* symbol);
// Pixel of panel `panel` of a window's scenes to J2000: ScenePixelToCatalog of a valid scene, 0
// (outputs untouched) for a scene that was never built or whose build failed.
int ChartPixelToSky(const ChartScene* scenes, int32_t panel, int32_t x, int32_t y, double* ra, double* dec);
