// The designation search's matchers over the deep-sky catalogues.
#include "catalog/designation_search.h"

DesignationMatcher FindDeepSkyMatcher(uint8_t, uint8_t) { return nullptr; }

void CloseDeepSkyScans(DesignationSearch*) {}
