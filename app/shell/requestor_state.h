// requestor_state.h: the one block of the object requestor, shared by its panel and its two
// hosts (PickObject and the Designation Search Tool). Null while no requestor exists.
#pragma once
#include <windows.h>

#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"

struct RequestorState {
  HWND panel;
  ObjectRecord* target;  // PickObject: the caller's record; the tool: its own record
  ObjectRecord current;  // the object shown
  ObserverSite site;     // the place and instant of the positions
  AstroTime time;
  int32_t* rows;      // record number of each row of the identifier list
  char (*texts)[64];  // and its text
  int32_t modal;      // 1: the panel belongs to "RequestDlgBox"
  HINSTANCE instance;
  // The browse: category (ObjectSource), designation kind (1-based, 0 none), the constellation
  // filter of Bayer, Flamsteed and variable-star designations, the record of the chosen row.
  uint8_t source;
  uint8_t kind;
  int32_t filter;
  int32_t number;
};

extern RequestorState* requestorState;
