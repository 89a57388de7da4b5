// optics.h: the observer's instrument and eye: a telescope or binocular with its eyepieces, the
// magnification, true field, maximum useful magnification, resolution and telescopic limiting
// magnitude derived from them, and the observer's eye (pupil by age, experience).
//
// The limiting magnitude follows Schaefer's model of telescopic limiting magnitudes, with this
// program's own constants (extinction 0.25 magnitudes, obstructions and transmissions by type).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kObserverNameSize = 64;

#pragma pack(push, 1)
// An observer's eye; 84 bytes, stored whole in user/observer.bin and in observing-log records.
struct ObserverProfile {
  char name[kObserverNameSize];  // zero-terminated
  int32_t age;                   // years
  double pupilDiameter;          // dark-adapted, millimetres; 0: derived from the age
  double experience;             // 0 (novice) to 1 (expert)
};
#pragma pack(pop)
static_assert(sizeof(ObserverProfile) == 84, "observer profile is 84 bytes on disk");
static_assert(offsetof(ObserverProfile, age) == 64 && offsetof(ObserverProfile, pupilDiameter) == 68 &&
                  offsetof(ObserverProfile, experience) == 76,
              "observer profile layout");

enum TelescopeType : uint8_t {
  kNakedEye = 0,
  kRefractor = 1,
  kReflector = 2,
  kSchmidtCassegrain = 3,
  kBinoculars = 10,
};

constexpr int kEyepieceSlots = 70;
constexpr int kTelescopeNameSize = 66;  // at most 65 characters
constexpr int kEyepieceNameSize = 32;
// The apparent field of an eyepiece given without one: 40 degrees.
constexpr double kDefaultApparentField = 0.6981317007977318;

struct EyepieceSlot {
  double focalLength;    // mm; 0: empty slot
  double apparentField;  // radians
  double multiplier;     // Barlow or reducer factor
  uint8_t id;
  int16_t kind;
  char name[kEyepieceNameSize];
};

// An instrument with its eyepieces (in memory only).
struct TelescopeOptics {
  uint8_t type;        // TelescopeType
  double aperture;     // mm
  double focalLength;  // mm; 0: none given
  double focalRatio;   // 0: none given
  uint8_t mirrored;    // the view is mirrored
  uint8_t inverted;    // the view is inverted
  double cleanliness;  // 0.08 x this is taken off the transmission
  char name[kTelescopeNameSize];
  EyepieceSlot eyepieces[kEyepieceSlots];
  double limitingMagnitude;  // standard conditions
  double maxMagnification;   // maximum useful magnification
  double resolution;         // Dawes limit, arc seconds
  uint8_t currentEyepiece;   // the selected slot
  double magnification;      // with the current eyepiece; binoculars: their own
  double trueField;          // radians
};

// Aperture (mm) from inches; a focal length in inches gives the length in mm and the ratio
// length / aperture; else a focal ratio gives the length ratio x aperture; else both are 0.
// Type, flags, cleanliness factor and the name (cut to 65 characters) are stored. 0 for a
// null record, else 1.
int InitTelescope(TelescopeOptics* t, const char* name, int32_t type, double apertureInches, double focalLengthInches,
                  double focalRatio, uint8_t mirrored, uint8_t inverted, double cleanliness);
// Binoculars: aperture in mm, their magnification, focal ratio and cleanliness 1, mirrored and
// inverted set; the true field from the degrees given, or (0) from the magnification. 0 for a
// null record or a zero aperture or magnification, else 1.
int InitBinocular(TelescopeOptics* t, const char* name, double magnification, double aperture, double trueFieldDegrees);
// True field = the apparent field typical of binoculars of that magnification / magnification.
// 0 when the magnification is 0, else 1.
int BinocularFieldFromMagnification(TelescopeOptics* t);
// Fills a slot (0..69): apparent field in degrees (0: 40), multiplier (0: 1), the name cut to
// fit when given. 0 for a null record or a slot outside 0..69, else 1.
int SetEyepiece(TelescopeOptics* t, int32_t kind, int32_t slot, const char* name, double focalLength,
                double apparentFieldDegrees, double multiplier, uint8_t id);
// Makes a filled slot current: magnification = focal length / eyepiece x multiplier, true field
// = apparent field (40 degrees when none) / magnification; a missing focal length becomes ratio
// x aperture. 0, with nothing changed, for a null record, a slot outside 0..69, an empty slot
// or no way to the focal length; else 1.
int SelectEyepiece(TelescopeOptics* t, int32_t slot);
// Maximum useful magnification 55 a, Dawes limit 4.56 / a (a = aperture in inches) and the
// limiting magnitude under standard conditions at the magnification 25 a (the record's
// magnification is kept). Completes focal length or ratio from the other. 0, with nothing
// changed, without an aperture or without both focal length and ratio; else 1.
int DeriveTelescopeLimits(TelescopeOptics* t);
// The apparent field of a slot from the true field and magnification (deriving them first when
// 0). 0 for a null record, a slot outside 0..69 or when they stay 0; else 1.
int DeriveEyepieceApparentField(TelescopeOptics* t, int32_t slot);
// The faintest star visible through the instrument at its current magnification, for an
// observer (null: pupil 6 mm, experience 0.85), a naked-eye limit, a colour index B-V, a zenith
// distance (radians; outside [0, 90 deg) counts as 0) and a seeing (arc seconds). The naked-eye
// limit comes back unchanged for the naked eye and unknown types, and for an instrument without
// aperture or magnification or whose optics pass no light.
double TelescopeLimitingMagnitude(const TelescopeOptics* t, const ObserverProfile* observer, double nakedEyeLimit,
                                  double colorIndex, double zenithDistance, double seeing);
// Dark-adapted pupil at an age: 7 exp(-0.5 (age / 100)^2) mm.
double PupilDiameterForAge(int32_t age);
// Name (cut to 63 characters), age, experience and pupil (0: from the age). 0 for a null
// record, else 1.
int InitObserverProfile(ObserverProfile* p, const char* name, int32_t age, double pupil, double experience);
// "Novice" .. "Expert" for levels 0..4 (level = experience x 4, rounded); "" outside.
const char* ExperienceLevelName(int32_t level);
