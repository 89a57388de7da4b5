// The user minor-planet store read from any data file and number index: look-ups, walking the
// sets and deleting.
#include "fuzz_folder.h"
#include "store/user_minor_planets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzfolder::Enter();
  fuzzfolder::Halves in = fuzzfolder::Split(data, size);
  fuzzfolder::Put(kUserMinorPlanetPath, in.first, in.firstSize);
  fuzzfolder::Put(kUserMinorPlanetNumberIndexPath, in.second, in.secondSize);
  fuzzfolder::Put(kUserMinorPlanetPidIndexPath, nullptr, 0);
  fuzzfolder::Put(kUserMinorPlanetNameIndexPath, nullptr, 0);
  int32_t count = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  if (!f) return 0;
  UserMinorPlanetRecord record;
  const int32_t number = 1;
  FindUserMinorPlanetPid(f, "Ceres", &number, &record);
  ReadUserMinorPlanetByPid(f, 1, &record, nullptr);
  if (BeginUserMinorPlanetScan(f, &record)) {
    int32_t index = 0;
    for (int n = 0; n < 64 && NextUserMinorPlanetRecord(f, &record, &index, 0, count); ++n) {}
  }
  DeleteUserMinorPlanetObject(f, 1);
  fclose(f);
  return 0;
}
