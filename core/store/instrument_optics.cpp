// instrument_optics.cpp: an instrument's optics between their stored and working forms, and the
// built-in naked-eye instrument.
#include "store/instruments.h"

#include "astro/string_helpers.h"

#include <cstring>

namespace {
// The stored and working optics name their fields alike: one copy serves both directions.
template <class From, class To>
void CopyOpticsFields(const From& from, To& to) {
  to.type = from.type;
  to.aperture = from.aperture;
  to.focalLength = from.focalLength;
  to.focalRatio = from.focalRatio;
  to.mirrored = from.mirrored;
  to.inverted = from.inverted;
  to.cleanliness = from.cleanliness;
  memcpy(to.name, from.name, sizeof to.name);
  for (int i = 0; i < kEyepieceSlots; ++i) {
    to.eyepieces[i].focalLength = from.eyepieces[i].focalLength;
    to.eyepieces[i].apparentField = from.eyepieces[i].apparentField;
    to.eyepieces[i].multiplier = from.eyepieces[i].multiplier;
    to.eyepieces[i].id = from.eyepieces[i].id;
    to.eyepieces[i].kind = from.eyepieces[i].kind;
    memcpy(to.eyepieces[i].name, from.eyepieces[i].name, sizeof to.eyepieces[i].name);
  }
  to.limitingMagnitude = from.limitingMagnitude;
  to.maxMagnification = from.maxMagnification;
  to.resolution = from.resolution;
  to.currentEyepiece = from.currentEyepiece;
  to.magnification = from.magnification;
  to.trueField = from.trueField;
}
}  // namespace

void UnpackTelescopeOptics(const StoredTelescopeOptics* stored, TelescopeOptics* optics) {
  if (!stored || !optics) return;
  memset(optics, 0, sizeof *optics);
  CopyOpticsFields(*stored, *optics);
}

void PackTelescopeOptics(const TelescopeOptics* optics, StoredTelescopeOptics* stored) {
  if (!stored || !optics) return;
  memset(stored, 0, sizeof *stored);
  CopyOpticsFields(*optics, *stored);
}

InstrumentRecord* InitNakedEyeInstrument(InstrumentRecord* record) {
  if (!record) return record;
  CopyStringBounded(record->name, "Naked Eye", kInstrumentNameSize);
  record->finder = 1;
  record->dialogByte3 = 0;
  record->kind = kInstrumentNakedEye;
  TelescopeOptics optics;
  UnpackTelescopeOptics(&record->main, &optics);
  InitTelescope(&optics, "Naked Eye", kNakedEye, 0.25, 1.0, 0.0, 1, 1, 0.0);
  optics.magnification = 1.0;
  optics.trueField = 3.14159265358979323846;  // the whole sky above the horizon
  optics.name[kTelescopeNameSize - 1] = 0;
  // Only the fields set above change: the unused byte of each stored eyepiece slot stays.
  StoredTelescopeOptics packed;
  PackTelescopeOptics(&optics, &packed);
  for (int i = 0; i < kEyepieceSlots; ++i) packed.eyepieces[i].unused = record->main.eyepieces[i].unused;
  record->main = packed;
  return record;
}
