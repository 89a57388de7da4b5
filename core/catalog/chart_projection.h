// chart_projection.h: the projection of one chart panel: a pole rotation of the sphere, the
// kind's forward and inverse transform between (longitude, latitude) and whole pixels, the
// pixel offsets that bring the chart centre into the viewport, and the field rotation about
// the viewport centre. Kinds: 1 cylindrical, 2 orthographic, 3 stereographic, 4 Lambert
// conic, 5 Mercator, 6 sinusoidal, 7 transverse Mercator (set up as 5), 8 gnomonic, 9 Aitoff.
#pragma once
#include <cstdint>

struct ObjectRecord;
struct ProjectionContext;
typedef int (*ProjectionForward)(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y);
typedef int (*ProjectionInverse)(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat);

struct ProjectionContext {
  uint32_t kind;
  double rotation;  // field rotation, radians
  int32_t rotationX, rotationY;
  int32_t viewWidth, viewHeight;
  double rotSin, rotCos, rotSinBack, rotCosBack;
  int32_t imageWidth, imageHeight;
  int32_t halfWidth, halfHeight;
  int32_t hemisphere;  // 1: latitudes as given
  double limit;
  double parameters[4];  // Lambert: phi1, phi2, n, F; Mercator: Y80
  double poleLongitude, poleLatitude;
  int32_t offsetX, offsetY;
  double scale;
  ProjectionForward forward;
  ProjectionInverse inverse;
  double sphere[4];         // cos, sin of (pole latitude - pi/2); cos, sin of pole longitude
  double imageRotation[5];  // kept for image-plate outlines; not touched here
  // What InitProjection left for ProjectSkyVectorToPixel: the kind it serves (3 or 8 with
  // hemisphere 1; 0 none), the pole and limit it was made for, the pole rotation (as sphere
  // above, also for a pole at latitude pi/2) and the sine of the limit.
  uint32_t vectorKind;
  double vectorPoleLongitude, vectorPoleLatitude, vectorLimit;
  double vectorSphere[4];
  double vectorSinLimit;
};

// Sets up a context; 1, or 0 for no context, a kind outside 1..9, a Lambert conic whose two
// parallels are equal (or give no finite cone), a Mercator (5, 7) limit not above 0, or a band
// that gives no finite image size.
int InitProjection(ProjectionContext* p, int32_t width, int32_t height, double bandLow, double bandHigh,
                   double poleLongitude, double poleLatitude, double limit, double secondParallel, int32_t hemisphere,
                   int32_t offsetX, int32_t offsetY, int32_t shiftX, int32_t shiftY, double rotation, uint32_t kind);
// Longitude and latitude (radians) to whole pixels: 1, or 0 when the kind cannot project the
// point, the input is not finite or the pixel does not fit 32 bits (x and y may have been
// written anyway).
int ProjectSkyToPixel(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y);
// The place's unit vector in the axes of the pole rotation: (cos lat cos lon, -cos lat sin lon,
// sin lat).
void SkyUnitVector(double sinLon, double cosLon, double sinLat, double cosLat, double v[3]);
// 1 when ProjectSkyVectorToPixel projects from the vector itself (the stereographic and gnomonic
// kinds with latitudes as given), so a caller need not make one otherwise.
int ProjectionTakesVectors(const ProjectionContext* p);
// ProjectSkyToPixel for a place also given as its unit vector v (SkyUnitVector of lon and lat).
// Where ProjectionTakesVectors, the rotated vector is projected in closed form, without the
// angles and their trigonometry; the pixel is ProjectSkyToPixel's but for rounding (a point on a
// pixel's edge, to the rounding of either way, may fall on its other side), and no projection
// trace is left. Other kinds go through ProjectSkyToPixel.
int ProjectSkyVectorToPixel(const ProjectionContext* p, double lon, double lat, const double v[3], int32_t* x,
                            int32_t* y);
// Pixel to longitude [0, 2 pi] and latitude: 1, or 0 when the pixel has no sky position.
int ProjectPixelToSky(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat);
// ProjectPixelToSky where ProjectionTakesVectors through the image point's unit vector, turned
// back by the pole rotation, and two arc tangents; the place agrees but for rounding.
// Other kinds go through ProjectPixelToSky.
int ProjectPixelToSkyByVector(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat);

int SetFieldRotation(ProjectionContext* p, int32_t centreX, int32_t centreY, int32_t width, int32_t height,
                     double angle);
// Rotates a pixel about the rotation centre by the angle (direction 1) or back (0); 0 when the
// result lies outside 0..width x 0..height.
int ApplyFieldRotation(const ProjectionContext* p, int32_t x, int32_t y, int32_t* outX, int32_t* outY,
                       int32_t direction);
int SetSphereRotation(double sphere[4], double poleLongitude, double poleLatitude);
// Direction 1 into the projection frame, 0 back.
int RotateSphere(const double sphere[4], double lon, double lat, double* outLon, double* outLat, int32_t direction);
// Scale, image width W and height Hi and their halves for the kind; 0 when a size comes out
// not finite or beyond 32 bits.
int ComputeProjectionScale(ProjectionContext* p, int32_t height, double bandLow, double bandHigh);
// Cone constant n and constant F of kind 4 from its parallels; 0 when they are equal or give no
// finite, non-zero cone.
int SetupLambertConic(ProjectionContext* p);
// Kind 7: a Mercator (kind 5 from here on) whose strip runs along the meridian of the given pole
// longitude, through the chart centre, with the image seam on the far celestial pole.
int SetupTransverseMercator(ProjectionContext* p);

// String-table id of the kind's name ("Cylindrical" .. "Aitoff"), 0 outside 1..9.
int ProjectionKindNameId(uint32_t kind);

// Sphere rotation of a context: set from a pole, and into (1) or out of (0) the projection frame.
int SetProjectionSphereRotation(ProjectionContext* p, double poleLongitude, double poleLatitude);
int RotateIntoProjection(const ProjectionContext* p, double lon, double lat, double* outLon, double* outLat);
int RotateOutOfProjection(const ProjectionContext* p, double lon, double lat, double* outLon, double* outLat);

// The sky a width x height viewport shows: longitudes lowest..highest (highest above 2 pi when
// the range crosses 0; 0..2 pi when a celestial pole is inside) and the latitude range, from
// pixels along the four edges. 0 when no edge pixel has a position.
int FindChartExtent(const ProjectionContext* p, int32_t width, int32_t height, double* lowestLon, double* highestLon,
                    double* highestLat, double* lowestLat);
// W and its half from the scale when W is still 0 (kinds 2, 3: 2s; 4: from the first parallel
// and the cone; others 2 pi s); 0 for a zero scale or a width beyond 32 bits.
int ProjectionWidthFromScale(ProjectionContext* p);
// The scale a width implies (the inverse of the above); 0.0 when W is 0.
double ProjectionScaleFromWidth(const ProjectionContext* p);
// Hi from W (W div 2 for kinds 1 and 6) and its half, when Hi is still 0.
int SetProjectionHeight(ProjectionContext* p);

// The last unrounded point of a forward transform of kinds 1, 2, 3 and 8 on this thread, and
// the projection flag; kept per thread so drawing threads never see each other's values.
struct ProjectionTrace {
  double x, y;
  int32_t flag;
};
ProjectionTrace* CurrentProjectionTrace();

// A bare sky position (a clicked or typed target) as an object record of source 15: the
// position (radians) as the apparent and the J2000-at-epoch place and packed as fractions of a
// turn, the two further values as the proper-motion pair, no magnitude, size 0. 1, or 0 for
// no record.
int MakeSkyPositionObject(ObjectRecord* record, double ra, double dec, double pmRa, double pmDec);
