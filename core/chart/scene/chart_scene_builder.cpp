// chart_scene_builder.cpp: the steps of a scene build, in order; any failing step leaves the
// scene not valid.
#include "chart/scene/chart_scene_builder.h"

#include <cstring>

#include "astro/coordinates.h"
#include "astro/precession.h"
#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"
#include "chart/scene/scene_time.h"

namespace {

// Turns one panel of a chart type into a ChartScene. It copies the panel's display options, sets
// the site, the time and the star sizing, and resolves the centre into a J2000 position with
// proper motion. It then starts the star scan that sets up the view, and fills the caller's line
// context. Site and time must be set before ResolveCentre, because its horizon conversions read
// them from the scene. PrepareChartScene builds from the type's stored centre into a line context
// that it then drops.
constexpr double kZenithLessOneArcsecond = 1.5707914786580854;
constexpr int32_t kLineSampleStep = 40;  // pixels

// The centre in J2000 with its proper motion; false for an invalid mode.
bool ResolveCentre(ChartScene* s, const ChartPanel* p, const ChartCentre* centre, double* ra, double* dec, double* pmRa,
                   double* pmDec) {
  *ra = centre->a;
  *dec = centre->b;
  *pmRa = *pmDec = 0.0;
  switch (centre->mode) {
    case kCentreOnTarget:
      // An overhead-sky panel ignores the stored centre. It uses azimuth 0 at
      // kZenithLessOneArcsecond altitude, converted to catalog coordinates, with no proper motion.
      if (p->kind == kPanelOverheadSky) {
        *ra = 0.0;
        *dec = kZenithLessOneArcsecond;
        HorizonToCatalog(s, ra, dec);
        return true;
      }
      *pmRa = centre->c;
      *pmDec = centre->d;
      if (p->kind == kPanelNakedEye) {
        // A low target is shown with the horizon near the bottom of the panel.
        double azimuth = *ra, altitude = *dec;
        CatalogToHorizon(s, &azimuth, &altitude, 1);
        // For example, with a field of 1.0 and a target at altitude 0.4, the altitude becomes 0.5
        // plus the horizon dip. The azimuth is kept and the proper motion dropped.
        if (0.9 * p->field > altitude) {
          altitude = 0.5 * p->field + s->site.horizonDip;
          HorizonToCatalog(s, &azimuth, &altitude);
          *ra = azimuth;
          *dec = altitude;
          *pmRa = *pmDec = 0.0;
        }
      }
      return true;
    case kCentreOnHorizon: HorizonToCatalog(s, ra, dec); return true;
    // a and b are ecliptic coordinates of date. After conversion to equatorial, a precession frame
    // built from the scene's centuries UT and 0.0 is applied.
    case kCentreOnEcliptic: {
      EclipticToEquatorial(&s->time, ra, dec, centre->a, centre->b, kTrueObliquity);
      PrecessionFrame back;
      InitPrecessionFrame(&back, s->time.centuriesUT, 0.0, kFrameFK5, kFrameFK5);
      PrecessPosition(&back, ra, dec, 0.0, 0.0, 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace

ChartCentre ChartTypeCentre(const ChartType* type) {
  return ChartCentre{type->centreMode, type->centreA, type->centreB, type->centreC, type->centreD};
}

int BuildChartScene(ChartScene* scene, ChartLineContext* lines, const ChartRect* rect, const ObserverSite* site,
                    const AstroTime* time, const ChartType* type, int32_t panel, const ChartCentre* centre,
                    int32_t starSizeMultiplier, const ObjectRecord* /*target*/, int32_t prepareStarScan,
                    double rotation, double sizeFactor) {
  // Nothing else is set up when the star scan cannot be initialised.
  if (!InitChartStarScan(scene)) return 0;
  if (!type || !rect || !site || !time || !centre || panel < 0 || panel >= kChartPanelSlots) return 0;
  const ChartPanel* p = &type->panels[panel];
  PanelDisplayOptions options;
  // Ties the size of the options struct to the span of panel bytes, so the memcpy covers exactly
  // that span.
  static_assert(sizeof options == offsetof(ChartPanel, reserved1500) - offsetof(ChartPanel, labelSwitches),
                "display options are the panel's bytes +193..+1499");
  std::memcpy(&options, &p->labelSwitches, sizeof options);
  CopyPanelDisplayOptions(scene, &options);
  scene->site = *site;
  SetSceneTimeFromJulianDay(scene, time->julianDay);
  SetStarSizing(scene, p->limitingMagnitude, starSizeMultiplier, p->starSizing, p->starSizePercent, p->minimumStarSize,
                p->northSouth == 0, p->eastWest, sizeFactor);
  double ra, dec, pmRa, pmDec;
  if (!ResolveCentre(scene, p, centre, &ra, &dec, &pmRa, &pmDec)) return 0;
  scene->topocentric = 1;
  // right and bottom are one past the last pixel, so width - 1 and height - 1 are the offsets of
  // the last column and row.
  const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (!BeginChartStarScan(scene, ra, dec, pmRa, pmDec, p->field, width - 1, height - 1, rect->left, -rect->top,
                          p->projectionParameter1, p->projectionParameter2, rotation, p->projection, p->centred,
                          p->frame, prepareStarScan)) {
    scene->valid = 0;
    return 0;
  }
  // The line context is optional, and SetupLineContext's result is not checked.
  if (lines) SetupLineContext(scene, lines, scene->keepY, p->eastWest, kLineSampleStep);
  return 1;
}

int PrepareChartScene(const ObserverSite* site, const AstroTime* time, const ChartType* type,
                      const ObjectRecord* target, const ChartRect* rect, int32_t panel, double rotation,
                      double sizeFactor, ChartScene* scene) {
  if (!type) return 0;
  const ChartCentre centre = ChartTypeCentre(type);
  ChartLineContext lines;
  // Star size multiplier 1 and no star scan listing.
  return BuildChartScene(scene, &lines, rect, site, time, type, panel, &centre, 1, target, 0, rotation, sizeFactor);
}

void CloseChartScene(ChartScene* scene) { EndChartStarScan(scene); }

// A null array or a negative index does nothing.
void FreeChartScene(ChartScene* scenes, int32_t i) {
  if (scenes && i >= 0) EndChartStarScan(&scenes[i]);
}
