// binary_orbits.h: the apparent orbit of a visual binary: its elements, the derived mean motion
// and anomaly factor, and the companion's position angle and separation at a decimal year.
#pragma once
#include <cstdint>

// Elements of a relative visual orbit. A mean motion of 0 means the derived constants are not
// yet computed; whoever fills the record from a file leaves it 0.
struct BinaryOrbit {
  double period;              // P, years
  double periastronEpoch;     // T, decimal year
  double eccentricity;        // e
  double semiMajorAxis;       // a, arcseconds
  double inclination;         // i, radians
  double node;                // position angle of the ascending node, radians
  int32_t nodeEquinox;        // year of the node's equinox; 0 or 2000 mean J2000
  double periastronArgument;  // omega, radians
  double meanMotion;          // 2 pi / P, radians per year; 0 until derived
  double anomalyFactor;       // sqrt((1 + e) / (1 - e))
};

// Stores the elements (angles given in degrees) and clears the mean motion; 0 for a null
// record, else 1.
int InitBinaryOrbit(BinaryOrbit* out, double period, double periastronEpoch, double eccentricity, double semiMajorAxis,
                    double inclinationDeg, double nodeDeg, double argumentDeg, int32_t nodeEquinox);
// Mean motion and anomaly factor from the period and eccentricity.
void DeriveBinaryConstants(BinaryOrbit* orbit);
// Position angle (degrees, [0, 360]) and separation (arcseconds) of the companion at the
// decimal year. 1, or 0 (outputs untouched) for a null orbit, a period of 0, or an undefined
// position angle. Derives the constants on first use.
int ComputeBinaryPosition(BinaryOrbit* orbit, double epoch, double* positionAngle, double* separation);
