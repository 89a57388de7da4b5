// designation_kinds.cpp: the open-cluster catalogue behind each open-cluster kind from 6 on.
#include "catalog/designation_kinds.h"

// Kinds 6-29 codes 2-25, 30-33 codes 28-31, 34-43 codes 33-42, 44-52 codes 44-52, 53 code 55.
const int8_t OpenClusterKindCatalog[kOpenClusterKindLastCatalog + 1] = {
    -1, -1, -1, -1, -1, -1,                                          // kinds 0-5: no catalogue of their own
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,  // kinds 6-21
    18, 19, 20, 21, 22, 23, 24, 25,                                  // kinds 22-29
    28, 29, 30, 31,                                                  // kinds 30-33
    33, 34, 35, 36, 37, 38, 39, 40, 41, 42,                          // kinds 34-43
    44, 45, 46, 47, 48, 49, 50, 51, 52,                              // kinds 44-52
    55,                                                              // kind 53
};
