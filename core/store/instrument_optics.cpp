// instrument_optics.cpp: an instrument's optics between their stored and working forms, and the
// built-in naked-eye instrument.
#include "store/instruments.h"

#include "astro/string_helpers.h"

#include <cstring>

void UnpackTelescopeOptics(const StoredTelescopeOptics* stored, TelescopeOptics* optics) {
    if (!stored || !optics) return;
    memset(optics, 0, sizeof *optics);
    optics->type = stored->type;
    optics->aperture = stored->aperture;
    optics->focalLength = stored->focalLength;
    optics->focalRatio = stored->focalRatio;
    optics->mirrored = stored->mirrored;
    optics->inverted = stored->inverted;
    optics->cleanliness = stored->cleanliness;
    memcpy(optics->name, stored->name, sizeof optics->name);
    for (int i = 0; i < kEyepieceSlots; ++i) {
        const StoredEyepiece& from = stored->eyepieces[i];
        EyepieceSlot& to = optics->eyepieces[i];
        to.focalLength = from.focalLength;
        to.apparentField = from.apparentField;
        to.multiplier = from.multiplier;
        to.id = from.id;
        to.kind = from.kind;
        memcpy(to.name, from.name, sizeof to.name);
    }
    optics->limitingMagnitude = stored->limitingMagnitude;
    optics->maxMagnification = stored->maxMagnification;
    optics->resolution = stored->resolution;
    optics->currentEyepiece = stored->currentEyepiece;
    optics->magnification = stored->magnification;
    optics->trueField = stored->trueField;
}

void PackTelescopeOptics(const TelescopeOptics* optics, StoredTelescopeOptics* stored) {
    if (!stored || !optics) return;
    memset(stored, 0, sizeof *stored);
    stored->type = optics->type;
    stored->aperture = optics->aperture;
    stored->focalLength = optics->focalLength;
    stored->focalRatio = optics->focalRatio;
    stored->mirrored = optics->mirrored;
    stored->inverted = optics->inverted;
    stored->cleanliness = optics->cleanliness;
    memcpy(stored->name, optics->name, sizeof stored->name);
    for (int i = 0; i < kEyepieceSlots; ++i) {
        const EyepieceSlot& from = optics->eyepieces[i];
        StoredEyepiece& to = stored->eyepieces[i];
        to.focalLength = from.focalLength;
        to.apparentField = from.apparentField;
        to.multiplier = from.multiplier;
        to.id = from.id;
        to.kind = from.kind;
        memcpy(to.name, from.name, sizeof to.name);
    }
    stored->limitingMagnitude = optics->limitingMagnitude;
    stored->maxMagnification = optics->maxMagnification;
    stored->resolution = optics->resolution;
    stored->currentEyepiece = optics->currentEyepiece;
    stored->magnification = optics->magnification;
    stored->trueField = optics->trueField;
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
