// observers_store.cpp: the observers in user/observer.bin and their undo copy.
#include "store/observers_store.h"

#include "astro/string_helpers.h"
#include "store/counted_records.h"

#include <cmath>

// Names are taken from their fields with CopyFixedField: a name field from a damaged file may
// lack its zero.

FILE* OpenObserverStore(int32_t* count) {
  // Records are sized by ObserverProfile, so the count and the record positions opened here are
  // the same ones the index-based calls below use.
  return OpenCountedRecords(kObserverStorePath, sizeof(ObserverProfile), count);
}

int ReadNextObserverName(FILE* store, char* name, size_t size) {
  ObserverProfile profile;
  // Reads from wherever the stream stands, so repeated calls after OpenObserverStore walk the
  // observers in order; on failure name is left as it was.
  if (!store || !name || size == 0 || fread(&profile, sizeof profile, 1, store) != 1) return 0;
  char stored[kObserverNameSize + 1];
  CopyFixedField(stored, profile.name, kObserverNameSize);
  CopyStringBounded(name, stored, (int32_t)size);
  return 1;
}

int ReadObserver(FILE* store, int32_t index, ObserverProfile* profile) {
  return ReadCountedRecord(store, index, sizeof *profile, profile);
}

int AppendObserver(FILE* store, const ObserverProfile* profile) {
  return AppendCountedRecord(store, profile, sizeof *profile);
}

int ReplaceObserver(FILE* store, int32_t index, const ObserverProfile* profile) {
  return WriteCountedRecord(store, index, sizeof *profile, profile);
}

int DeleteObserver(FILE* store, int32_t index) {
  return DeleteCountedRecord(store, kObserverStorePath, index, sizeof(ObserverProfile));
}

int FindObserverByName(FILE* store, ObserverProfile* profile, int32_t* index) {
  if (!profile || !index) return 0;
  char wanted[kObserverNameSize + 1];
  CopyFixedField(wanted, profile->name, kObserverNameSize);
  int32_t count = 0;
  *index = 0;
  if (!wanted[0] || !ReadRecordCount(store, &count)) return 0;
  ObserverProfile stored;
  // The scan reads sequentially from the position ReadRecordCount leaves. A short read ends it
  // early, and then *index is set to the count as if no name matched.
  for (int32_t i = 0; i < count && fread(&stored, sizeof stored, 1, store) == 1; ++i) {
    char name[kObserverNameSize + 1];
    CopyFixedField(name, stored.name, kObserverNameSize);
    if (!MatchPrefixNoCase(name, wanted)) continue;
    *index = i;
    // Stored experience 2.0 against a given 2.005 differs by 0.005, so it is the same eye; against
    // 2.02 it differs by 0.02, so 2 is returned with *index set and *profile untouched.
    if (std::fabs(stored.experience - profile->experience) >= kSameEyeTolerance ||
        std::fabs(stored.pupilDiameter - profile->pupilDiameter) >= kSameEyeTolerance) {
      return 2;
    }
    *profile = stored;
    return 1;
  }
  *index = count;
  return 0;
}

// Restore uses the same copy with the two paths swapped.
int BackupObservers() { return CopyCountedRecords(kObserverStorePath, kObserverBackupPath, sizeof(ObserverProfile)); }

int RestoreObservers() { return CopyCountedRecords(kObserverBackupPath, kObserverStorePath, sizeof(ObserverProfile)); }
