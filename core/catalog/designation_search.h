// designation_search.h: the designation search of the object picker. For an object source, a
// designation kind, a constellation (star designations that depend on one) and a typed
// identifier it lists, one entry per call, the designations of that catalogue with a number
// that lets the loader find the object again; it also reports a total figure, the entry to
// preselect and, for the big numbered catalogues, which page (1000 numbers, a zone, a field
// or a region) is shown.
//
// Calling order: ResetDesignationSearch, then FindNextByDesignation with unchanged arguments
// until it returns 0 or -1; the files a search opens stay open between the calls and are
// closed by its last call. A caller that stops early closes them with CloseDesignationSearch.
#pragma once
#include <cstdint>
#include <cstdio>

#include "catalog/catalog_files.h"
#include "catalog/designations.h"
#include "store/user_comets.h"

struct VariableNameIndex;
struct NGCScan;
struct ICScan;
struct GscReader;
struct TychoRegionIterator;
struct PKScan;
struct PNGScan;
struct HBScan;
struct DCScan;

// Size of the caller's list-text buffer: up to 63 characters and the terminator.
constexpr int kDesignationListTextSize = 64;
// The typed identifier is kept in the search (cut to this size with its terminator).
constexpr int kDesignationTypedSize = 80;
// Entries per page of the paged catalogues, and the most any search lists.
constexpr int32_t kDesignationPageSize = 1000;
constexpr int32_t kDesignationMaxEntries = 14000;

// {region, number, component} of a Guide Star Catalog or Tycho-2 designation.
struct CatalogTriple {
  int32_t region;
  int32_t number;
  int32_t component;
};

// The context of one search, owned by the caller. ResetDesignationSearch clears all of it.
struct DesignationSearch {
  // Readers kept open between calls.
  FILE* primary;
  FILE* secondary;
  VariableNameIndex* variableNames;
  NGCScan* ngcScan;
  ICScan* icScan;
  CatalogFilePair* doubleStars;
  GscReader* gsc;
  PKScan* pkScan;
  PNGScan* pngScan;
  HBScan* hbScan;
  DCScan* dcScan;
  TychoRegionIterator* tycho;

  int32_t started;      // 0 until a matcher's first call has run
  int32_t listed;       // entries returned so far
  int32_t limit;        // most entries one search (or page) returns
  int32_t lastPage;     // highest page index, 0 when not paged
  int32_t position;     // record to read next, -1 the one after the last read
  int32_t typedNumber;  // the number read from the text, for preselection
  int32_t current;      // number (or slot) the walk is at
  int32_t last;         // last number of the walk

  // Work fields of particular matchers.
  int32_t letter;        // Bayer Greek letter 1..24
  int32_t superscript;   // Bayer superscript 0..8
  int32_t step;          // OCL decimal, DM suffix index, MCG/ESO suffix
  int32_t second;        // second number of group-numbered designations, or a latitude
  char sign;             // sign character of DM and position designations
  int32_t zone;          // DM zone (or MCG zone)
  int32_t wanted[4];     // the typed designation as numbers
  int32_t wantedSuffix;  // and its suffix (-1: none typed)
  McgDesignation mcg;
  EsoDesignation eso;
  double oclValue;
  double oclTyped;
  CatalogTriple triple;  // typed Tycho-2 or GSC designation
  int32_t region;        // Tycho-2 or GSC region being walked
  int32_t lastPeriodic;  // last periodic comet number listed
  int32_t storeCount;    // records in a user store
  int32_t storeRead;     // user comet element sets read
  int32_t highest;       // highest number of a user minor-planet number index
  UserCometRecord userComet;
  char typed[kDesignationTypedSize];  // the identifier as the first call read it
};

// Clears the whole context (files must have been closed by the last search). Call it before
// every new search, including a new page of the same search.
void ResetDesignationSearch(DesignationSearch* ctx);
// Closes every file and reader the search holds and clears the started flag.
void CloseDesignationSearch(DesignationSearch* ctx);

// One more entry: 1 with listText (kDesignationListTextSize bytes) and *id set; 0 when there
// are no more entries (the files are closed); -1 when a catalogue cannot be opened or the
// typed text cannot be read as the kind requires (files closed too).
// text: the typed identifier ("*" lists everything; null is taken as "*"). *page: the page
// of a paged catalogue, set by a typed number. *total, *select: set by the first call;
// *select moves to the 0-based list position of the entry with the typed designation.
// constellation: 0 none, else the picker's list position (both Serpens records pass 77).
int32_t FindNextByDesignation(DesignationSearch* ctx, uint8_t source, uint8_t kind, int32_t constellation,
                              const char* text, int32_t* page, int32_t* total, int32_t* select, int32_t* id,
                              char* listText);

// A catalogue number with an optional suffix letter ('A' = 1): 1 when a number was read, 0
// for no text, a text beginning with '*', or no number. A text that does not begin with a
// digit is read after its first blank; "den Bergh-Hagen" and "den Bergh" are skipped.
int32_t ParseNumberAndSuffix(const char* text, int32_t* number, int32_t* suffix);
// "GSC 1234-567", "TYC 1234-567 1" or "1234-567": 1 when at least the region was read; a
// missing component is 1, a missing number and component are 1.
int32_t ParseCatalogTriple(const char* text, CatalogTriple* out);

// The 88-constellation index 0..87 of the picker's constellation argument; -1 for 0 (none)
// or an argument outside 1..89.
constexpr int32_t kDesignationConstellationArgumentLast = 89;
int32_t DesignationConstellationIndex(int32_t constellation);

// ---- The matchers ---------------------------------------------------------------------------
// Each takes the arguments of FindNextByDesignation (text being the search's own copy) and
// returns as it does.
#define KV_DESIGNATION_MATCHER(name)                                                                                   \
  int32_t name(DesignationSearch* ctx, uint8_t source, uint8_t kind, int32_t constellation, char* text, int32_t* page, \
               int32_t* total, int32_t* select, int32_t* id, char* listText)

// Stars.
KV_DESIGNATION_MATCHER(FindNextStarName);
KV_DESIGNATION_MATCHER(FindNextBayer);
KV_DESIGNATION_MATCHER(FindNextFlamsteed);
KV_DESIGNATION_MATCHER(FindNextVariable);
KV_DESIGNATION_MATCHER(FindNextStarNumber);

// Constellations, solar-system bodies, comets, minor planets and the user's objects.
KV_DESIGNATION_MATCHER(FindNextConstellation);
KV_DESIGNATION_MATCHER(FindNextBody);
KV_DESIGNATION_MATCHER(FindNextComet);
KV_DESIGNATION_MATCHER(FindNextMinorPlanet);
KV_DESIGNATION_MATCHER(FindNextUserStar);
KV_DESIGNATION_MATCHER(FindNextUserDeepSky);
KV_DESIGNATION_MATCHER(FindNextUserComet);
KV_DESIGNATION_MATCHER(FindNextUserMinorPlanet);

// The deep-sky sources: the matcher of (source, kind), null when the pair lists nothing; and
// the closing of the deep-sky scans a search holds.
typedef KV_DESIGNATION_MATCHER((*DesignationMatcher));
DesignationMatcher FindDeepSkyMatcher(uint8_t source, uint8_t kind);
void CloseDeepSkyScans(DesignationSearch* ctx);

// ---- Shared by the matchers -------------------------------------------------------------------

// Copies the entry, counts it and returns 1.
int32_t ListDesignationEntry(DesignationSearch* ctx, char* listText, const char* entry, int32_t* id, int32_t idValue);
// Closes everything and returns result (0 or -1).
int32_t EndDesignationSearch(DesignationSearch* ctx, int32_t result);
// The number a number kind reads: "%ld", after the first blank when the text does not begin
// with a digit. 1 when read.
int32_t ReadDesignationNumber(const char* text, int32_t* number);
// A designation file read record by record from the first: record i (0-based) into out
// (kDesignationListTextSize bytes) with the id its entry gets; false at the end or on a failed
// read.
typedef bool (*DesignationRecordReader)(FILE* f, int32_t i, char* out, int32_t* id);
// Lists the records whose designation the typed text prefixes, selection 0. fixedTotal is the
// total figure, or -1 to count every record read; a missing file gives -1.
int32_t NextDesignationRecord(DesignationSearch* ctx, FILE* (*open)(), DesignationRecordReader read, int32_t fixedTotal,
                              int32_t limit, const char* text, int32_t* total, int32_t* select, int32_t* id,
                              char* listText);
// 1 when the text is "*" (the caller passes "*" for an empty field).
int32_t IsWildcardText(const char* text);
