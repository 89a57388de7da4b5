// user_minor_planet_file.h: what the parts of the user minor-planet store share inside the
// store: the file's layout for the shared user-object helpers, whole-file reads, moving sets
// down, and keeping the number and name indexes current when a set is appended.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "store/user_minor_planets.h"
#include "store/user_object_file.h"

const UserObjectLayout* UserMinorPlanetLayout();
long MinorPlanetRecordOffset(int32_t index);
// Every counted record (names and references terminated); *highest (may be null) the header's
// highest pid. 1/0 (0 also for a count larger than the file).
int ReadAllUserMinorPlanets(FILE* f, std::vector<UserMinorPlanetRecord>* records, int32_t* highest);
// Removes `run` records from `first` on: the later ones move down, count - run is written, all in
// one replacement of the file (the stream is open on it again afterwards, at its start). 1/0.
int MoveUserMinorPlanetsDown(FILE* f, int32_t first, int32_t run, int32_t count, int32_t highest);
// After an append at record `index`: a number index that exists learns the set's number when it
// had none, and a name index is dropped for an unnumbered set, so that the next store of the
// same set finds it.
void NoteAppendedUserMinorPlanet(const UserMinorPlanetRecord* record, int32_t index);
