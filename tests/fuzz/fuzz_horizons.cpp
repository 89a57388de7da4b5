// A site's horizon profile read from any bytes, and the crossings computed from it.
#include "astro/observer_site.h"
#include "fuzz_folder.h"
#include "store/horizons.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzfolder::Enter();
  fuzzfolder::Put("user/horizons/Home.bin", data, size);
  ObserverSite site;
  memset(&site, 0, sizeof site);
  InitObserverSite(&site, 0.1, 0.7, 10, 6, 0, "Home");
  HorizonProfile profile;
  if (!ReadSiteHorizon(&site, &profile)) return 0;
  double rise = 0, set = 0;
  HorizonCrossings(&site, 0.3, &profile, 1.0, 20.0, &rise, &set);
  IsAboveHorizonAtHourAngle(&site, 0.3, &profile, 2.0);
  IsAboveHorizonProfile(&site, 1.0, 0.3, 0.2, &profile);
  if (FILE* f = OpenHorizonProfile("Home")) {
    ComputeHorizonDeclinations(f, &site);
    fclose(f);
  }
  return 0;
}
