// trace_request.h: what the chart windows ask of a solar-system trace: which body (or every body
// found) at which instants.
#pragma once
#include <cstdint>

struct TraceRequest {
  uint32_t source;         // ObjectSource of the traced body; 0 every found body
  uint32_t id;             // its id (for the solar system the body number)
  int32_t count;           // trace instants; 0 tracing off
  const double* instants;  // Julian days (UT)
  uint8_t reserved;
  uint8_t relative;  // non-zero: plotted relative to the target (follow mode)
};
