// moving_path.h: the motion trails of a chart panel, produced one screen point at a time: the
// path of the target, the paths of every found solar-system body, the orbits of a planet's moons,
// the orbit of a double star's companion, and star trails (the field stars as they move against
// a moving target held at the chart centre). Time advances in adaptive steps so that successive
// points lie about one point spacing apart; tick marks fall every tick spacing along the path.
//
// Every walk steps the scene's current time and ends with the base time restored byte for byte.
#pragma once
#include <cstdint>

#include "astro/binary_orbits.h"
#include "astro/orbits.h"
#include "astro/planet_moons.h"
#include "catalog/chart_scene.h"
#include "catalog/minor_planets.h"
#include "chart/scene/found_bodies.h"

// Drawing steps of the point streams.
enum PathStep : int32_t {
  kPathMove = 1,        // start of a segment, or a jump
  kPathLine = 2,        // line to the point
  kPathTick = 4,        // line to the point, then a tick mark to the tick end, with a label
  kPathGap = 8,         // the point does not project; the next point starts a segment
  kPathHiddenMove = 16  // move while a moon stays hidden
};

// Path kinds and element kinds.
constexpr uint32_t kPathTarget = 0;
constexpr uint32_t kPathFoundBodies = 1;
constexpr uint32_t kPathPlanetMoons = 2;
constexpr uint32_t kPathCompanion = 3;
constexpr int32_t kElementObject = 1;
constexpr int32_t kElementMoon = 2;
constexpr int32_t kElementCompanion = 3;

// Size of the label buffers the point streams write.
constexpr int kPathLabelSize = 64;

// The last six screen points of a path, for the direction of a tick mark.
struct RecentPoints {
  int32_t count;       // 0..6
  int32_t tickLength;  // pixels
  int32_t x[6], y[6];  // oldest first
};

// What a path keeps of its object between points.
union PathObjectState {
  SatelliteSystem system;  // a solar-system body with its moons
  struct {
    OrbitalElements elements;  // a comet's or user object's orbit, computed once
    int16_t value;
  } orbit;
};

struct MovingPath {
  uint32_t source;   // ObjectSource of the path object
  uint32_t subKind;  // 5: a binary companion
  uint32_t id;       // comets: record index + 1; others as their source counts them
  uint32_t kind;     // kPathTarget .. kPathCompanion
  uint32_t follow;   // the chart follows the target (star trails)
  int32_t textHeight;
  double spans[8];  // days; [0] the working span, [1] the requested one; per moon for kind 2
  AstroTime start;
  PathObjectState state;
  MinorPlanetEphemeris* ephemeris;  // source 4
  BinaryOrbit orbit;
  int32_t system;
  double equinoxCorrection;  // degrees, added to the orbit's position angles
  double step;               // days
  double tickStep;           // days between tick marks
  double end;                // T(TT), Julian centuries
  double nextTick;
  int32_t lastLabelDay;  // -1 none
  int32_t noCentring;
  int32_t firstPoint;
  int32_t fullOrbit;
  int32_t restart;
  int32_t starIndex;
  int32_t minorPlanet;
  int32_t moonHidden;
  int32_t firstLabel;
  int32_t starSize;
  int32_t storedCount;
  float* storedRa;  // storedCount + 1 entries; the last holds the chart centre
  float* storedDec;
  double storedStep;  // days between the stored places
  double primary[4];  // J2000 RA, Dec and proper motions of the primary star (kind 3)
  RecentPoints recent;
  int32_t lastX, lastY;
  int32_t travelled;
  int32_t tickSpacing;
  int32_t pointSpacing;
  int32_t hint;      // the user store's record hint
  double centre[4];  // the chart's own centre and its motions, to return to
};

// Sets a path up. span in days (negative: one full orbit). With follow, for a moving target,
// the target's topocentric J2000 places at successive steps are stored for the star trails.
// 1; 0 for a null argument, when the step cannot be chosen for a followed target or when
// memory fails.
int InitMovingPath(ChartScene* scene, MovingPath* path, uint32_t source, uint32_t subKind, uint32_t id, uint32_t kind,
                   uint32_t follow, double span, int32_t textHeight, int32_t pointSpacing, int32_t noCentring);
void FreeMovingPath(MovingPath* path);
// Chooses the time step of one path element starting around the instant (Julian day, UT).
// 1 ready (the current time is the path start); 0 failure (the current time is restored).
int ChooseMovingPathStep(ChartScene* scene, MovingPath* path, double julianDay, uint32_t source, uint32_t id,
                         int32_t elementKind, int32_t moon, char* name, int32_t pointSpacing);
// The next point of kinds 0..3: a PathStep; 0 when every path is done; -1 on a computation
// failure. found: the found-body list (scene->bodyCount entries, may be null).
int32_t NextMovingPathPoint(ChartScene* scene, const FoundBodyEntry* found, MovingPath* path, int32_t* x, int32_t* y,
                            int32_t* tickX, int32_t* tickY, char* label, int32_t skipMoon);
// The next point of the star trails: a PathStep; 0 when every star is done; -1 when the chart
// cannot be re-centred; -2 without stored positions. label receives the star's label at its
// first point and the tick labels.
int32_t NextStarTrailPoint(ChartScene* scene, const PanelDisplayOptions* labels, MovingPath* path, int32_t* x,
                           int32_t* y, int32_t* starSize, int32_t* tickX, int32_t* tickY, char* label, double rotation);

// Path objects: a comet's or user object's orbit kept, a minor planet's ephemeris opened.
int LoadPathObject(ChartScene* scene, uint32_t source, uint32_t id, MovingPath* path, char* name);
// J2000 place and distance (AU) of a loaded comet or minor planet at the current time. 1/0.
int ComputePathObjectPosition(ChartScene* scene, MovingPath* path, uint32_t source, double* ra, double* dec,
                              double* distance);
void FreePathObject(uint32_t source, MovingPath* path);
// The current moon (scene->bodyCursor) of the target planet placed about the chart centre:
// 1 projected, 0 not, -1 when the planet cannot be computed. visible: not behind the planet nor
// in its shadow.
int MoonPathPoint(ChartScene* scene, MovingPath* path, int32_t* x, int32_t* y, char* name, int32_t* visible);

// Time steps.
double RoundTimeStep(double days);
double StepForPixels(double step, double pixels, double spacing);
double RoundedStepForPixels(double step, double pixels, double spacing);
// Tick labels by the path's tick step, from the current local time.
char* FormatTickLabel(const ChartScene* scene, const MovingPath* path, char* buffer, int32_t firstLabel);
void ClearRecentPoints(RecentPoints* recent);
void PushRecentPoint(RecentPoints* recent, int32_t x, int32_t y);
// End of a tick mark at (x, y) across the path's direction: 1, or 0 without recent points.
int TickEndPoint(const RecentPoints* recent, int32_t x, int32_t y, int32_t* endX, int32_t* endY);
void ResetMoonCursor(ChartScene* scene);
