// chart_star_scan.h: the chart star-field scan: chooses the star tier for a chart's field and
// limit, lists the tier cells the visible screen covers, and hands out the visible stars and
// double-star components one at a time with their pixel position, symbol sizes, brightness
// level and flags. All state lives in the ChartScene, but for the bytes of the cells read, which
// a StarCellCache keeps (the scan's own, or one its owner attaches to keep them between scans).
#pragma once
#include <cstdint>

#include "catalog/chart_scene.h"
#include "catalog/star_cell_cache.h"

// NextChartStar results.
enum ChartStarResult : int32_t {
  kChartStarError = -1,  // a tier file cannot be opened or read
  kChartStarDone = 0,
  kChartStarFound = 1,
  kChartStarMerged = 2,  // a component too close to its reference to draw apart
};

// Clears the whole scene (no file, empty lists, not valid), projection kind 1, limit 6.5.
// Call it on a scene that holds no open scan; 0 for no scene.
int InitChartStarScan(ChartScene* scene);
// The chart's site and instant (completed); the current and the base time.
void SetChartSceneTime(ChartScene* scene, const ObserverSite* site, const AstroTime* time);
// Limiting magnitude, sizing mode and scale, base size and the mirror flags (1 keeps y / x).
void SetStarSizing(ChartScene* scene, double limit, int32_t zoom, int32_t logarithmic, int32_t percent, int32_t base,
                   int32_t keepY, int32_t keepX, double factor);
// Copies a panel's display options into the scene, which the painters read from there.
void CopyPanelDisplayOptions(ChartScene* scene, const PanelDisplayOptions* options);
// Prepares the view (site and time must be set) and, with buildLists, the cell lists.
// 1, or 0 when the view cannot be set up.
int BeginChartStarScan(ChartScene* scene, double ra, double dec, double pmRa, double pmDec, double field,
                       int32_t widthMinus1, int32_t heightMinus1, int32_t xOffset, int32_t yOffset,
                       double projectionParameter, double parameter2, double rotation, uint8_t projectionKind,
                       uint8_t poleMode, uint8_t frame, int32_t buildLists);
// The tier for a field (radians) and limiting magnitude: 1, 2 or 3.
int ChooseStarTier(double field, double limit);
// ChartStarResult.
int32_t NextChartStar(ChartScene* scene, ChartStar* out);
// Closes the tier file and frees the lists and the cell store the scan made for itself (an
// attached store is let go, not freed); harmless on a scene with nothing open.
void EndChartStarScan(ChartScene* scene);
// Makes `cache` the store the scan keeps its cells' bytes in, from scan to scan, in place of one
// of its own that lasts until EndChartStarScan; it begins a new use of the store. Attach it after
// the scene is set up (InitChartStarScan forgets it) and free it (FreeStarCellCache) only once no
// scene scans with it. Null changes nothing.
void AttachStarCellCache(ChartScene* scene, StarCellCache* cache);
// Closes the file and resets the cursor only.
void CloseStarScanFile(ChartScene* scene);
// Starts the scan over: the next NextChartStar hands out the field's first star again. The
// listed cells stay. Harmless on a scene with nothing open.
void RewindChartStarScan(ChartScene* scene);

// Like BeginChartStarScan, but lists only the cells of the centre.
int BeginStarScanAtPosition(ChartScene* scene, double ra, double dec, double pmRa, double pmDec, double field,
                            int32_t widthMinus1, int32_t heightMinus1, int32_t xOffset, int32_t yOffset,
                            double projectionParameter, double parameter2, double rotation, uint8_t projectionKind,
                            uint8_t poleMode, uint8_t frame);
// Ends the scan of a set-up scene, makes the rectangle its clip rectangle and lists the cells
// under it, sampled every 10 pixels (fewer for a smaller rectangle). 1, or 0 for a scene that
// is not set up.
int BeginStarScanForPixelRect(ChartScene* scene, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The current star's J2000 position and proper motions, and its two magnitudes.
void GetScanStarPosition(const ChartScene* scene, double* ra, double* dec, double* pmRa, double* pmDec);
void GetScanStarMagnitudes(const ChartScene* scene, double* magnitude, double* magnitude2);

int32_t MagnitudeToSymbolSize(const ChartScene* scene, double m);
int32_t MagnitudeToLevel(const ChartScene* scene, double m);
