// quasar_build.h: the pieces of the quasar step of the reference-data builder, open to its tests.
#pragma once
#include <string>
#include <vector>

#include "catalog/quasars.h"
#include "quasar_source.h"
#include "refdata.h"

// The quasar list from the program in the source cache; 1, or 0 with a message naming `step`.
int LoadQuasarList(const RefdataContext& ctx, const char* step, std::vector<QuasarSource>* list);
// The qso.bin record of a quasar.
QuasarFileRecord QuasarRecordOf(const QuasarSource& q);
// Sorts designation records into the order of CompareQuasarDesignations (stable, so equal
// designations keep their order).
void SortQuasarDesignations(std::vector<QuasarDesignationRecord>* records);
// Writes qso.bin, qso_des.bin (the brightest quasars' designations up to the fixed count, padded
// with records that sort last) and q.bin into `dir`; 1, or 0 on a failed write.
int WriteQuasarFiles(const std::vector<QuasarSource>& list, const std::string& dir, std::string* log);
