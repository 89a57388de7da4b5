// chart_projection.h: the projection of one chart panel: a pole rotation of the sphere, the
// kind's forward and inverse transform between (longitude, latitude) and whole pixels, the
// pixel offsets that bring the chart centre into the viewport, and the field rotation about
// the viewport centre. Kinds: 1 cylindrical, 2 orthographic, 3 stereographic, 4 Lambert
// conic, 5 Mercator, 6 sinusoidal, 7 transverse Mercator (set up as 5), 8 gnomonic, 9 Aitoff.
#pragma once
#include <cstdint>

struct ProjectionContext;
typedef int (*ProjectionForward)(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y);
typedef int (*ProjectionInverse)(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat);

struct ProjectionContext {
  uint32_t kind;
  double rotation;            // field rotation, radians
  int32_t rotationX, rotationY;
  int32_t viewWidth, viewHeight;
  double rotSin, rotCos, rotSinBack, rotCosBack;
  int32_t imageWidth, imageHeight;
  int32_t halfWidth, halfHeight;
  int32_t hemisphere;         // 1: latitudes as given
  double limit;
  double parameters[4];       // Lambert: phi1, phi2, n, F; Mercator: Y80
  double poleLongitude, poleLatitude;
  int32_t offsetX, offsetY;
  double scale;
  ProjectionForward forward;
  ProjectionInverse inverse;
  double sphere[4];           // cos, sin of (pole latitude - pi/2); cos, sin of pole longitude
  double imageRotation[5];    // kept for image-plate outlines; not touched here
};

// Sets up a context; 1, or 0 for no context or a kind outside 1..9.
int InitProjection(ProjectionContext* p, int32_t width, int32_t height, double bandLow, double bandHigh,
                   double poleLongitude, double poleLatitude, double limit, double secondParallel,
                   int32_t hemisphere, int32_t offsetX, int32_t offsetY, int32_t shiftX, int32_t shiftY,
                   double rotation, uint32_t kind);
// Longitude and latitude (radians) to whole pixels: 1, or 0 when the kind cannot project the
// point (x and y may have been written anyway).
int ProjectSkyToPixel(const ProjectionContext* p, double lon, double lat, int32_t* x, int32_t* y);
// Pixel to longitude [0, 2 pi] and latitude: 1, or 0 when the pixel has no sky position.
int ProjectPixelToSky(const ProjectionContext* p, int32_t x, int32_t y, double* lon, double* lat);

int SetFieldRotation(ProjectionContext* p, int32_t centreX, int32_t centreY, int32_t width, int32_t height,
                     double angle);
// Rotates a pixel about the rotation centre by the angle (direction 1) or back (0); 0 when the
// result lies outside 0..width x 0..height.
int ApplyFieldRotation(const ProjectionContext* p, int32_t x, int32_t y, int32_t* outX, int32_t* outY,
                       int32_t direction);
int SetSphereRotation(double sphere[4], double poleLongitude, double poleLatitude);
// Direction 1 into the projection frame, 0 back.
int RotateSphere(const double sphere[4], double lon, double lat, double* outLon, double* outLat, int32_t direction);
void ComputeProjectionScale(ProjectionContext* p, int32_t height, double bandLow, double bandHigh);

// The last unrounded point of a forward transform of kinds 1, 2, 3 and 8 on this thread, and
// the projection flag; kept per thread so drawing threads never see each other's values.
struct ProjectionTrace {
  double x, y;
  int32_t flag;
};
ProjectionTrace* CurrentProjectionTrace();
