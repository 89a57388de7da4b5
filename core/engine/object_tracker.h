// object_tracker.h: one object of any kind (Sun, Moon, planet, comet, minor planet, the user's
// objects, a catalogue object or a bare sky position) followed through time in equal steps, its
// best observing time within a span, and the companion of a visual binary followed along its
// orbit. Radians; Julian days on UT; T in Julian centuries of TT from J2000.
#pragma once
#include <cstdint>
#include <cstdio>

#include "astro/binary_orbits.h"
#include "astro/observer_site.h"
#include "astro/orbits.h"
#include "astro/planet_positions.h"
#include "astro/precession.h"
#include "astro/time_scales.h"
#include "catalog/minor_planets.h"
#include "catalog/object_record.h"

// Reference frames of the tracker's frame output.
constexpr int32_t kTrackMeanJ2000 = 1;         // mean place referred to J2000 (geocentric)
constexpr int32_t kTrackApparentOfDate = 2;    // apparent place of date
constexpr int32_t kTrackTopocentricJ2000 = 3;  // topocentric place referred to J2000

// The time-stepping state of one object; owned by the caller.
struct ObjectTracker {
  const ObserverSite* site;           // not owned
  AstroTime time;                     // the current instant
  OrbitalElements elements;           // of a tracked comet, user comet or user minor planet
  double step;                        // days (years for the companion tracker)
  double end;                         // T(TT) of the span's end (companion: decimal year)
  double companionYear;               // the companion tracker's current decimal year
  int32_t source;                     // ObjectSource
  int32_t recordHint;                 // the user store's record hint, 0 at start
  int32_t index;                      // body number, record number or double-star system
  int32_t frame;                      // kTrackMeanJ2000 .. kTrackTopocentricJ2000
  int32_t topocentric;                // 0 for frame 1, 1 for frame 3
  PrecessionFrame toDate;             // J2000 -> the start's T(UT)
  PrecessionFrame toJ2000;            // the start's T(UT) -> J2000
  FILE* userFile;                     // the user comet or minor-planet store (sources 13, 14)
  MinorPlanetEphemeris* minorPlanet;  // source 4
  BinaryOrbit companionOrbit;
  double positionAngleCorrection;  // degrees
  double fixedRa, fixedDec;        // J2000 place of a fixed object
  double fixedPmRa, fixedPmDec;    // its proper motion, radians per year
  double fixedMagnitude;
  // The fixed place precessed to the start's epoch with its proper motion, the same at every
  // step; kept with the place and motion it was made from.
  double meanOfDate[2];
  double meanOfDateFrom[4];
};

// Filled at every position.
struct TrackedBodyValues {
  double earthDistance;  // AU; the Moon: its topocentric distance in km, as the theory gives it
  double sunDistance;    // AU; 1.0 for the Moon
  double elongation;     // from the Sun
  double phaseAngle;     // Sun, Moon and planets: the body's; comets and minor planets too
  double magnitude;      // visual; fixed objects: the catalogue magnitude (first three values 0)
};

// Longest display name InitObjectTracker writes, with its terminator.
constexpr int kTrackerNameSize = 64;

// Sets the tracker to the start, with the step and span in days. ra/dec (J2000) are read only
// for a sky position (source 15). name (kTrackerNameSize bytes, may be null) receives the
// body's, comet's or minor planet's name. 1 ready; 0 when the object cannot be loaded or its
// file or catalogue is missing (only CloseObjectTracker then has anything to release).
int InitObjectTracker(const ObserverSite* site, ObjectTracker* tracker, const AstroTime* start, double step,
                      double span, int32_t source, int32_t index, double ra, double dec, int32_t frame,
                      int32_t topocentric, char* name);
// As InitObjectTracker for a catalogue object (not a solar-system body, comet, minor planet,
// satellite or sky position) whose record was just loaded: the tracker takes the record's J2000
// place, motion and magnitude instead of reading the catalogue again. 0 for any other source.
int InitLoadedObjectTracker(const ObserverSite* site, ObjectTracker* tracker, const AstroTime* start, double step,
                            double span, const ObjectRecord* loaded, int32_t frame, int32_t topocentric);
// 0 once the current T(TT) is past the end; otherwise the position at the current instant, that
// instant into *out, one step on, and 1. The frame and apparent (topocentric where the source
// allows) places go to the four outputs.
int StepObjectTracker(ObjectTracker* tracker, BodyEphemeris* body, TrackedBodyValues* values, AstroTime* out,
                      double* ra, double* dec, double* apparentRa, double* apparentDec);
// The position at the current instant without stepping.
void ComputeTrackerPosition(ObjectTracker* tracker, BodyEphemeris* body, TrackedBodyValues* values, double* ra,
                            double* dec, double* apparentRa, double* apparentDec);
// Moves the tracker to the Julian day (UT) with a full recomputation of its time.
void SetTrackerJulianDay(ObjectTracker* tracker, double jdUt);
// Releases what InitObjectTracker opened; also after a failed initialisation.
void CloseObjectTracker(ObjectTracker* tracker);

// Walks the tracker over its span scoring every step by the visibility model (sky darkness from
// the strip of n slots when one is given, else from the Sun and Moon), refines every local
// maximum and leaves the tracker at the best one. Outputs the best instant, its frame place,
// the model's darkness, altitude fraction, culmination fraction (may be null) and packed value
// there. 1 when a best time was found; 0 (outputs unset) when the score never peaks: never
// visible, or still rising at the span's end.
int FindBestObservingTime(ObjectTracker* tracker, BodyEphemeris* body, TrackedBodyValues* values, double* bestJd,
                          double* ra, double* dec, const uint8_t* strip, int32_t n, double* darkness,
                          double* altitudeFraction, double* culmination, uint16_t* packed);

// The companion of double-star system `index` from the start's year in steps of `step` years
// over `span` years. 1 when the system has an orbit, else 0.
int InitBinaryCompanionTracker(const ObserverSite* site, ObjectTracker* tracker, const AstroTime* start, double step,
                               double span, int32_t index);
// The decimal year, position angle (degrees) and separation (arcseconds) at the current year,
// then one step on: 1 while the new year is within the span, 0 once past it (that last position
// is still written) or when the orbit cannot be solved.
int StepBinaryCompanionTracker(ObjectTracker* tracker, double* year, double* positionAngle, double* separation);
