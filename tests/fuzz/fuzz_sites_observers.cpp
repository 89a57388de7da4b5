// The sites and observers stores read from any bytes: listing, looking up, adding, deleting.
#include "fuzz_folder.h"
#include "store/observers_store.h"
#include "store/sites_store.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzfolder::Enter();
  fuzzfolder::Put(kLocationStorePath, data, size);
  fuzzfolder::Put(kObserverStorePath, data, size);
  int32_t count = 0;
  if (FILE* f = OpenLocationStore(&count)) {
    char name[40];
    for (int32_t i = 0; i < count && ReadNextLocationName(f, name, sizeof name); ++i) {}
    ObserverSite site;
    memset(&site, 0, sizeof site);
    InitObserverSite(&site, 0.1, 0.7, 10, 6, 0, "Home");
    SiteExtras extras = {0, 0, 0};
    int32_t index = 0;
    FindLocationByName(f, &site, &extras, &index);
    AppendLocation(f, &site, &extras);
    DeleteLocation(f, 0);
    ReadLocation(f, 0, &site, &extras);
    fclose(f);
  }
  BackupLocations();
  if (FILE* f = OpenObserverStore(&count)) {
    ObserverProfile profile;
    memset(&profile, 0, sizeof profile);
    strcpy(profile.name, "Jo");
    int32_t index = 0;
    FindObserverByName(f, &profile, &index);
    AppendObserver(f, &profile);
    DeleteObserver(f, count > 1 ? 1 : 0);
    ReadObserver(f, 0, &profile);
    fclose(f);
  }
  return 0;
}
