// observers_store.h: the observers the user has described (name, age, pupil, experience: the eye
// of the limiting-magnitude model) in user/observer.bin, with the undo copy user/observer.bak
// that the observers dialog restores on Cancel, and the look-up of the current observer by name.
//
// user/observer.bin: u16 observer count, then observer i at 2 + i x 84, each an ObserverProfile
// stored whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/optics.h"

constexpr const char* kObserverStorePath = "user/observer.bin";
constexpr const char* kObserverBackupPath = "user/observer.bak";

// A stored observer of the matching name has the same eye when its experience and its pupil
// diameter each differ from the given ones by less than this.
constexpr double kSameEyeTolerance = 0.01;

// Opens user/observer.bin "r+b" with its count, positioned at observer 0; a missing file is
// created with count 0. Null when it cannot be opened or its count cannot be read (the file is
// then kept).
FILE* OpenObserverStore(int32_t* count);
// Reads the next observer from the current position and copies its name into name (size bytes,
// always terminated). 1/0.
int ReadNextObserverName(FILE* store, char* name, size_t size);
// Reads observer `index` when it is below the count. 1/0.
int ReadObserver(FILE* store, int32_t index, ObserverProfile* profile);
// Writes the observer at 2 + count x 84 and raises the count. 1/0.
int AppendObserver(FILE* store, const ObserverProfile* profile);
// Overwrites observer `index` when it is below the count. 1/0.
int ReplaceObserver(FILE* store, int32_t index, const ObserverProfile* profile);
// Moves every later observer one place down and lowers the count, in one replacement of the
// file; the file keeps its length and the stream is open on it again (at its start). 1/0.
int DeleteObserver(FILE* store, int32_t index);
// The first stored observer whose name is a case-insensitive prefix of the given name, or whose
// name begins with '*', decides: 1 when it has the same eye (the stored profile is copied over
// *profile), 2 when its experience or pupil differs by kSameEyeTolerance or more; 0 when none
// matches (also for an empty name), with *index = the count. *index is the match's otherwise.
int FindObserverByName(FILE* store, ObserverProfile* profile, int32_t* index);
// Copies user/observer.bin to user/observer.bak, and back. Each copy replaces its destination
// only when it is complete, so a failure leaves the destination as it was. 1/0.
int BackupObservers();
int RestoreObservers();
