// designation_lookup.cpp: the records behind the designations every deep-sky source shares
// (common names; Messier, NGC and IC numbers) and the galaxies of a galaxy designation.
#include <cstdio>

#include "catalog/deepsky_index.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_text.h"
#include "catalog/galaxies.h"
#include "catalog/object_designation.h"
#include "catalog/object_loader.h"

// Turns a designation, given either as a catalogue number or as typed text, into deep-sky record
// numbers of one wanted class. DesignationNumber takes a nonzero caller number as is, with suffix
// 0, and otherwise parses the text. FindCommonNameRecord and LookupMessierNgcIc resolve the
// designations all deep-sky sources share, and accept a hit only when its class is the one asked
// for. FindGalaxiesByDesignation dispatches on the galaxy kind to those helpers or to the galaxy
// catalogue indexes. Each index file is opened and closed inside the call that reads it, so
// nothing is kept between calls.
int DesignationNumber(int32_t number, const char* text, int32_t* n, int32_t* suffix) {
  *suffix = 0;
  if (number != 0) {
    *n = number;
    return 1;
  }
  return ParseNumberAndSuffix(text, n, suffix);
}

// A positive number is the 1-based common-name index, read straight from cn_cross.bin: number 3
// reads entry 2. A negative number is refused without a read, because -1 would read the entry at
// the current position. Zero means the text is searched as a prefix.
int FindCommonNameRecord(int32_t number, const char* text, int wantedClass, int32_t* record) {
  int32_t deepSkyClass = -1, found = 0;
  if (number != 0) {
    FILE* f = OpenCommonNameIndex();
    if (!f) return 0;
    // ReadCommonNameIndex returns the index of the following entry, so even entry 0 gives 1 and
    // counts as read.
    const int read = number > 0 ? ReadCommonNameIndex(f, number - 1, &deepSkyClass, &found) : 0;
    std::fclose(f);
    if (!read) return 0;
  } else if (FindCommonName(text, &deepSkyClass, &found) != 1) {
    return 0;
  }
  // A name of another class gives 0 and leaves *record unchanged.
  if (deepSkyClass != wantedClass) return 0;
  *record = found;
  return 1;
}

// Returns the record number, or 0 when nothing of the wanted class is there. An NGC number can
// yield two objects, and the first whose class matches wins.
int32_t LookupMessierNgcIc(int kind, int32_t number, int32_t suffix, int deepSkyClass) {
  if (number < 1) return 0;  // -1 would read the entry after the last one read
  int32_t classes[2] = {-1, -1}, records[2] = {0, 0};
  int found = 0;
  FILE* f = nullptr;
  switch (kind) {
    case kDeepSkyKindMessier:
      if (!(f = OpenMessierIndex())) return 0;
      found = ReadMessierEntry(f, number, &classes[0], &records[0]);
      break;
    case kDeepSkyKindNGC:
      if (!(f = OpenNGCIndex())) return 0;
      found = LookupNGC(f, number, suffix, classes, records);
      break;
    case kDeepSkyKindIC:
      if (!(f = OpenICIndex())) return 0;
      found = LookupIC(f, number, suffix, &classes[0], &records[0]);
      break;
    default: return 0;
  }
  std::fclose(f);
  // Slots are preset to class -1, so an unfilled slot never matches.
  for (int i = 0; i < found && i < 2; ++i)
    if (classes[i] == deepSkyClass) return records[i];
  return 0;
}

namespace {

// One galaxy cross-index lookup with its file opened and closed around it.
template <class Lookup>
int WithIndex(FILE* (*open)(), Lookup lookup) {
  FILE* f = open();
  if (!f) return 0;
  const int result = lookup(f);
  std::fclose(f);
  return result;
}

}  // namespace

// Fills ids with up to kMaxLoadCandidates positive records and returns how many. Text must be
// non-null even when a number is given.
int FindGalaxiesByDesignation(int kind, int32_t number, const char* text, int32_t ids[kMaxLoadCandidates]) {
  if (!text || !ids) return 0;
  // Room for the most any index gives (10 UGC galaxies); the first three are kept.
  int32_t found[10] = {};
  int count = 0;
  int32_t n = 0, suffix = 0;
  switch (kind) {
    case kDeepSkyKindName: count = FindCommonNameRecord(number, text, kDeepSkyGalaxy, &found[0]); break;
    case kDeepSkyKindMessier:
    case kDeepSkyKindNGC:
    case kDeepSkyKindIC:
      // Messier, NGC and IC take the caller's number when it is nonzero, with suffix 0.
      if (!DesignationNumber(number, text, &n, &suffix)) return 0;
      found[0] = LookupMessierNgcIc(kind, n, suffix, kDeepSkyGalaxy);
      // The count is 1 even when the lookup gave record 0. The final loop drops it.
      count = 1;
      break;
    case kGalaxyKindMCG: {
      int16_t parts[4];
      if (!ParseMCGDesignation(text, parts)) return 0;
      found[0] = WithIndex(OpenMCGIndex, [&](FILE* f) { return LookupMCG(f, parts); });
      count = 1;
      break;
    }
    case kGalaxyKindESO: {
      EsoDesignation eso;
      if (!ParseESODesignation(text, &eso)) return 0;
      const uint16_t parts[3] = {eso.field, eso.number, eso.suffix};
      // ESO, Markarian and UGC lookups return their own count and fill found directly.
      count = WithIndex(OpenESOIndex, [&](FILE* f) { return LookupESO(f, parts, found); });
      break;
    }
    default: {
      // These numbers come from the text alone, never from the caller's number.
      if (!ParseNumberAndSuffix(text, &n, &suffix)) return 0;
      const int32_t parts[2] = {n, suffix};
      count = 1;
      switch (kind) {
        // Arp and PGC are looked up by number alone, and the suffix is ignored.
        case kGalaxyKindArp: found[0] = WithIndex(OpenArpIndex, [&](FILE* f) { return LookupArp(f, n); }); break;
        case kGalaxyKindPGC: found[0] = WithIndex(OpenPGCIndex, [&](FILE* f) { return LookupPGC(f, n); }); break;
        case kGalaxyKindMarkarian:
          count = WithIndex(OpenMarkarianIndex, [&](FILE* f) { return LookupMarkarian(f, parts, found); });
          break;
        case kGalaxyKindUGC:
          count = WithIndex(OpenUGCIndex, [&](FILE* f) { return LookupUGC(f, parts, found); });
          break;
        default: return 0;
      }
    }
  }
  int kept = 0;
  // The i < 10 bound keeps a lookup's count from reaching past the found array.
  for (int i = 0; i < count && i < 10 && kept < kMaxLoadCandidates; ++i)
    if (found[i] > 0) ids[kept++] = found[i];
  return kept;
}
