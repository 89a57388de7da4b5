// chart_overlays.h: the marks of a chart panel that are not sky objects: field-of-view circles,
// the reflex sight's rings and tick reticle, the frame of an inset view, the cross-hair marks of
// the target or of a list's objects, the direction indicator, and the compass point the
// naked-eye view faces. The circles and marks are recorded into layer metafiles; the indicator
// is drawn live with the titles and labels (chart_annotations.h).
#pragma once
#include <windows.h>

#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/chart_scene.h"
#include "catalog/object_record.h"
#include "chart/chart_model.h"
#include "chart/chart_object_lists.h"
#include "chart/label_placement.h"

// Line kinds of the overlays.
constexpr int32_t kLineKindFieldCircles = 8;
constexpr int32_t kLineKindInset = 9;
// A field circle in red when the ring flag is set and this bit of the thickness byte is set.
constexpr uint8_t kRedReflexRings = 0x80;

// Where an overlay is centred: a J2000 place; none (null) is the middle of the viewport.
struct OverlayCentre {
  double ra, dec;
};
// The view an inset shows.
struct InsetView {
  double aspect;  // width over height
  double height;  // radians
};

// A circle of `diameter` (radians) about the centre in the field-circle pen (red rings with
// `ring` and the red bit). Its radius in pixels; 1 for a diameter of exactly 0 (nothing drawn);
// 0 when the centre does not project.
int32_t DrawFieldCircle(HDC dc, const ChartScene* scene, const ChartPreferences* preferences, double diameter,
                        const OverlayCentre* centre, int32_t ring);
// The reflex sight's tick reticle: four ticks on each axis at 120', 82', 54' and 37' from the
// centre, 24', 14', 7' and 7' long, running toward the centre. The last tick length in pixels.
int32_t DrawTickReticle(HDC dc, const ChartScene* scene, const ChartPreferences* preferences,
                        const OverlayCentre* centre);
// The frame of an inset view about the centre. 1.
int32_t DrawInsetFrame(HDC dc, const ChartScene* scene, const InsetView* inset, const OverlayCentre* centre,
                       const ChartPreferences* preferences);

// The cross-hair mark of one object, with its label (kind 2, value the reach + 2, flag 2).
// kind: the object's source (user deep-sky objects by class); limits: the chart type's ten class
// limits (the stellar limit first); size: the apparent size (radians, 0 none). 1.
int32_t DrawTargetMark(HDC dc, const ChartScene* scene, const ChartPanel* panel, ChartObjectList* objects, double ra,
                       double dec, double pmRa, double pmDec, int32_t kind, const double* limits, double size,
                       double magnitude, const char* name, int32_t panelIndex, const ChartPreferences* preferences,
                       double sizeFactor);
// The marks of the target (none for a constellation), or with a list of the list's objects
// (each recomputed for the scene's site and time); label kind 2 is emptied first. The number
// of objects marked.
int32_t DrawTargetMarks(HDC dc, const ChartScene* scene, const ChartPanel* panel, ChartObjectList* objects,
                        const ObjectRecord* target, const ObjectRecord* list, int32_t listCount, const double* limits,
                        int32_t panelIndex, const ChartPreferences* preferences, double sizeFactor);
// The mark kind of an object: its source, a user deep-sky object's from its class bits.
int32_t TargetMarkKind(const ObjectRecord* object);

// The N and E (Z and L on horizon charts) arrows in the corner of the drawing rectangle, in the
// DC's current font; its corner is taken in the label space. 1.
int32_t DrawDirectionIndicator(HDC dc, const ChartType* type, int32_t panelIndex, LabelSpace* space, const RECT* rect,
                               double northAngle, double sizeFactor, const ChartPreferences* preferences);
// The compass point ("S", "SE" .. "SW") of the centre's azimuth when panel 0 of the chart type
// is a naked-eye panel, else "" (out: at least 3 bytes).
void GetChartCentreCompassPoint(const ObserverSite* site, const AstroTime* time, const ChartType* type, char* out);

struct InstrumentRecord;
// A circle the user placed on the chart.
struct ExtraCircle {
  double ra, dec;   // J2000
  double diameter;  // radians
};
// The overlays of panel `panelIndex` in their order: the eyepiece's true field (the panel's
// eyepiece-circle switch and an instrument; the field is stored as panel 2's instrument field),
// the finder's field (panel 1's instrument field and the finder-circle switch), the inset frame
// (when given), the extra circles, and the instrument's reflex sight (fitted, and the panel's
// reflex-sight switch): the bullseye's rings or the tick reticle. The number of marks drawn.
int32_t DrawPanelOverlays(HDC dc, const ChartScene* scene, ChartType* type, int32_t panelIndex,
                          const InstrumentRecord* instrument, const InsetView* inset, const ExtraCircle* extras,
                          int32_t extraCount, const ChartPreferences* preferences);
