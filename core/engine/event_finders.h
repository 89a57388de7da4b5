// event_finders.h: the finders of the general event search and of the satellite searches:
// lunar phases, planetary phenomena (conjunctions, oppositions, greatest elongations) and
// meteor-shower peaks (kind 0), greatest elongations of the moons of Mars to Pluto (kind 6),
// and the transits, shadow transits, occultations and eclipses of Jupiter's four large moons
// (kind 7). Each inserts its records into an open event set (event_sets.h) with the span check
// and returns how many it added; the caller saves the header afterwards. Radians; Julian days
// on UT.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "astro/planet_moons.h"
#include "astro/series_files.h"
#include "astro/time_scales.h"
#include "engine/event_sets.h"
#include "store/horizons.h"

// Progress of a finder: 0 one more step of the search's progress.
typedef void (*EventProgressFn)(int code);

// Class flags of the general search (EventSetHeader.classFlags).
constexpr uint32_t kClassConjunctions = 1u << 0;
constexpr uint32_t kClassOppositions = 1u << 1;
constexpr uint32_t kClassElongations = 1u << 2;
constexpr uint32_t kClassLunarPhases = 1u << 3;
constexpr uint32_t kClassMeteorShowers = 1u << 4;
constexpr int kClassFirstPlanet = 5;  // bits 5..12: Mercury, Venus, Mars .. Pluto
constexpr uint32_t kClassMinorPlanets = 1u << 13;

// Slot codes of the kind-0 events.
constexpr int32_t kCodeSuperiorConjunction = 0;
constexpr int32_t kCodeInferiorConjunction = 1;
constexpr int32_t kCodeConjunction = 2;
constexpr int32_t kCodeOpposition = 3;
constexpr int32_t kCodeWesternElongation = 4;
constexpr int32_t kCodeEasternElongation = 5;
constexpr int32_t kCodeNewMoon = 7;  // + 2 x phase: 9 first quarter, 11 full, 13 third quarter
constexpr int32_t kCodeShowerPeak = 100;

// Galilean moons: selection bits 21..24 of moonSelection; event types bits 0..3 of galileanTypes.
constexpr int kGalileanSelectionBit = 21;
constexpr int32_t kGalileanTransit = 0;
constexpr int32_t kGalileanShadowTransit = 1;
constexpr int32_t kGalileanOccultation = 2;
constexpr int32_t kGalileanEclipse = 3;

// ---- Lunar phases and planetary phenomena ----------------------------------------------------
// New Moon, first quarter, full Moon and third quarter within start .. start + spanDays, with
// the darkness and the Moon's altitude for the header's site; always visible.
int FindLunarPhases(EventSetHeader* header, FILE* file, const AstroTime* start, double spanDays);
// Conjunctions, oppositions and greatest elongations of the planets and minor planets (brighter
// than the header's limit) chosen in the class flags. criteria is not used. 0 also when a
// tracker cannot start.
int FindPlanetaryPhenomena(EventSetHeader* header, FILE* file, const AstroTime* start, double spanDays,
                           const VisibilityCriteria* criteria, const int32_t* abort, EventProgressFn progress);

// ---- Meteor showers --------------------------------------------------------------------------
constexpr const char* kShowerTablePath = "ref/showers.bin";
constexpr int32_t kShowerNameSize = 25;

#pragma pack(push, 1)
struct ShowerRecord {
  char name[kShowerNameSize];  // zero-terminated
  int32_t startMonth, startDay;
  int32_t endMonth, endDay;
  double peakLongitude;          // the Sun's longitude at the peak, equinox J2000
  double radiantRa, radiantDec;  // J2000
  int32_t zhr;
};
#pragma pack(pop)
static_assert(sizeof(ShowerRecord) == 69, "shower records are 69 bytes");
static_assert(offsetof(ShowerRecord, startMonth) == 25 && offsetof(ShowerRecord, peakLongitude) == 41 &&
                  offsetof(ShowerRecord, zhr) == 65,
              "shower record layout");

// Peaks of every shower of ref/showers.bin within the span (kind 0, source 15, id the shower's
// index, code 100), flagged visible when the radiant can be watched on a night of the
// activity. profileInUse: the header's horizon profile was read into profile. 0 when the table
// cannot be opened.
int FindMeteorShowerPeaks(EventSetHeader* header, FILE* file, int profileInUse, const HorizonProfile* profile,
                          const AstroTime* start, double spanDays, const VisibilityCriteria* criteria);
// The shower at index (0-based) and its peak in the year (*peak without a site, with its
// dynamical time). The number of iterations used (>= 1); 0 when the index is beyond the count
// or the table cannot be read.
int ReadShowerPeak(int32_t index, int32_t year, ShowerRecord* shower, AstroTime* peak);
// 1 when the radiant passes the viewing conditions at its best time on some night of the
// shower's activity in the year; 0 otherwise, also when no tracker can be started.
int IsShowerVisible(const EventSetHeader* header, int profileInUse, const HorizonProfile* profile, int32_t year,
                    const ShowerRecord* shower, const VisibilityCriteria* criteria);
// The instant (dynamical time in *t) the Sun's J2000 longitude reaches the peak longitude,
// starting from 0 h of the activity's first day in the year. Iterations used.
int ComputeShowerPeak(const ShowerRecord* shower, int32_t year, AstroTime* t);

// ---- Planetary moons -------------------------------------------------------------------------
// Greatest elongations (codes 1 north, 2 east, 3 south, 4 west) of the moons selected in the
// header's moon selection that pass the viewing conditions; one progress callback per quarter
// of the selected moons.
int FindSatelliteElongations(EventSetHeader* header, FILE* file, const HorizonProfile* profile, const AstroTime* start,
                             double spanDays, const VisibilityCriteria* criteria, const int32_t* abort,
                             EventProgressFn progress);
// Transits (codes 1 mid, 2 ingress, 3 egress), shadow transits (4..6), occultations (7..9) and
// eclipses (10..12) of the selected Galilean moons and event types.
int FindGalileanEvents(EventSetHeader* header, FILE* file, const HorizonProfile* profile, const AstroTime* start,
                       double spanDays, const VisibilityCriteria* criteria, const int32_t* abort,
                       EventProgressFn progress);
// Code of a moon's position angle: 1 north, 2 east, 3 south, 4 west (quadrants centred on
// them).
int32_t ElongationCode(double positionAngle);

// ---- Eclipses, occultations, transits and close approaches -----------------------------------
// Slot codes of kinds 2-5 and 8 (string 8919 + code names them).
constexpr int32_t kCodeClosestApproach = 0;
constexpr int32_t kCodeMidEclipse = 1;
constexpr int32_t kCodeMidOccultation = 2;
constexpr int32_t kCodeMidTransit = 3;
constexpr int32_t kCodeFirstContact = 4;   // .. 7 last contact
constexpr int32_t kCodeEnterPenumbra = 8;  // .. 11 exit penumbra
constexpr int32_t kCodeEntry = 12;
constexpr int32_t kCodeExit = 13;

// The mid-event or one contact of an eclipse, occultation or transit.
struct EclipseContact {
  double instant;     // Julian day, UT
  double separation;  // of the bodies, radians
  uint8_t code;
  double ra[2], dec[2];  // apparent topocentric places of date
  double magnitude[2];
};
// Solar eclipses (the header's sub-kind 2) or lunar eclipses (otherwise) seen from the header's
// site: one kind-2 or kind-3 record per eclipse whose slots are the mid-eclipse and the contacts
// that pass the viewing conditions at body 1 (the Sun, the Moon); inserted with the span check.
// profileInUse: the site's horizon profile was read into profile. The number inserted; 0 when
// the scan cannot start.
int FindEclipses(EventSetHeader* header, FILE* file, int profileInUse, const HorizonProfile* profile,
                 const AstroTime* start, double spanDays, const VisibilityCriteria* criteria, const int32_t* abort);
// Occultations (kind 4) and transits (kind 8) of the header's two bodies, with the mid-event,
// the contacts (two solar-system bodies) or Entry and Exit (others); evaluated at the front
// body; inserted without the span check. progress (may be null) gets a 0 per 5 % of the span.
int FindOccultationsAndTransits(EventSetHeader* header, FILE* file, int profileInUse, const HorizonProfile* profile,
                                const AstroTime* start, double spanDays, const VisibilityCriteria* criteria,
                                const int32_t* abort, EventProgressFn progress);
// Close approaches (kind 5) of the header's two bodies within limit (radians) that pass the
// viewing conditions at body 1. The number inserted; -1 when the tracker cannot start.
int FindCloseApproaches(EventSetHeader* header, FILE* file, int profileInUse, const HorizonProfile* profile,
                        const AstroTime* start, double spanDays, double limit, const VisibilityCriteria* criteria,
                        const int32_t* abort, EventProgressFn progress);
// Close approaches within limit among the header's listed objects (kind 5, the nearer object
// first, no viewing-condition test); a pair whose discs may overlap is searched for occultations
// and transits over 3 days from one day before the approach, with the pair as the header's two
// bodies. progress gets a 0 per 20 % of the span.
int FindListApproaches(EventSetHeader* header, FILE* file, const AstroTime* start, double spanDays, double limit,
                       const VisibilityCriteria* criteria, const int32_t* abort, EventProgressFn progress);
// Half-length (days) of the windows in which the contacts are sought: 1.5 days when one body
// is the Sun and neither is the Moon (transits of Mercury and Venus), else 0.15 day.
double GetContactWindow(int32_t source1, int32_t id1, int32_t source2, int32_t id2);

// ---- Shared by the finders -------------------------------------------------------------------
// An empty record of the kind: every slot's code -1.
void ClearEventRecord(EventRecord* record, uint8_t kind);
// The sky darkness at the apparent place (RA, Dec of date) at the Julian day for the site, the
// place's altitude, its altitude fraction and culmination fraction (either may be null); the
// packed value.
uint16_t ComputeEventDarkness(const ObserverSite* site, double jdUt, double ra, double dec, double* darkness,
                              double* altitude, double* altitudeFraction, double* culmination);
// Inserts the finder's records in order of their instants (each then lands after the ones
// before it instead of moving every later record of the set) with the span check; the number
// inserted.
int InsertFoundEvents(FILE* file, EventSetHeader* header, double spanDays, std::vector<EventRecord>* records);
// 1 when an object of the magnitude and source scores above 0 at that darkness and altitude.
int IsEventSlotVisible(uint32_t source, double magnitude, double darkness, double altitudeFraction);

// The last full computation of a planet for its moons: its instant (0 before the first), the
// planet's distance and the distance's rate of change (AU per day) from the one before.
struct PlanetReuse {
  double jd, distance, rate;
};
// The Earth's heliocentric place, the planet (s->type) seen from the site with its physical
// ephemeris, and its moon `which` (0 all) at the Julian day; *t is set to that instant. An
// instant within `reuse` days of the last full computation keeps the Earth and the planet from
// then and only moves the time's Julian day and centuries on for the moons (the sidereal times
// stay behind), their separations scaled to the planet's distance carried on at its rate, so
// that the separation runs on smoothly where the planet is next computed in full. reuse 0
// always computes everything.
constexpr double kPlanetReuse = 0.125;      // refinements
constexpr double kPlanetReuseCoarse = 0.5;  // coarse steps, which only bracket an event
void ComputeSatelliteScanBodies(const ObserverSite* site, double jdUt, AstroTime* t, EclipticPosition* earth,
                                SatelliteSystem* s, int32_t which, PlanetReuse* last, double reuse);
// What the elongation and Galilean scans share: the site and viewing conditions, the abort
// flag, and the planet with its moons at the last instant computed.
struct SatelliteScan {
  const ObserverSite* site;
  const VisibilityCriteria* criteria;
  const HorizonProfile* profile;
  const int32_t* abort;
  PlanetReuse last;
  SatelliteSystem system;
  AstroTime time;
  EclipticPosition earth;
};
// ComputeSatelliteScanBodies for the scan's moon (slot 0..7).
inline void ComputeScanBodies(SatelliteScan* scan, double jdUt, int32_t moon, double reuse) {
  ComputeSatelliteScanBodies(scan->site, jdUt, &scan->time, &scan->earth, &scan->system, moon + 1, &scan->last, reuse);
}
// The body (body->type) seen from the site at the Julian day, its place and apparent place;
// the instant goes into *t and the Earth's heliocentric place into *earth.
void ComputeBodyAt(const ObserverSite* site, double jdUt, AstroTime* t, EclipticPosition* earth, BodyEphemeris* body);
