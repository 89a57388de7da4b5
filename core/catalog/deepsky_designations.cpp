// deepsky_designations.cpp: the record of a typed designation of the deep-sky catalogues other
// than the galaxies.
#include "catalog/designation_text.h"

int FindDeepSkyIdByDesignation(uint8_t, uint8_t, int32_t, const char*, int32_t*) { return 0; }
