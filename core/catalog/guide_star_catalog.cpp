// guide_star_catalog.cpp: the Guide Star Catalog zones, the reader's header and region-file
// caches, and the decoding of a 6-byte star record into position, magnitude and class.
#include "catalog/guide_star_catalog.h"

#include <cmath>
#include <new>

#include "catalog/catalog_files.h"
#include "platform/platform.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Reference folder that holds the gsc/ tree; OpenGscReader refuses to open while this folder is
// unset.
constexpr int kGscFolder = 2;
// Leaves room for the folder plus "gsc/", a five-letter zone name, "/", four digits and ".bin".
constexpr int kGscPathSize = kCatalogFolderSize + 32;

// A zone's header-file name and its first and last global region numbers, both inclusive.
struct GscZone {
  const char* name;
  int32_t first;
  int32_t last;
};
// Each zone starts one after the previous zone's last region, covering 1..kGscRegionCount without
// gaps, and GscZoneOfRegion depends on that. Northern zones take indices 0-11 and southern zones
// 12-23, which is the split AddGscRegionAt computes.
constexpr GscZone kZones[kGscZoneCount] = {
    {"N0000", 1, 593},     {"N0730", 594, 1177},  {"N1500", 1178, 1728}, {"N2230", 1729, 2258}, {"N3000", 2259, 2780},
    {"N3730", 2781, 3245}, {"N4500", 3246, 3651}, {"N5230", 3652, 4013}, {"N6000", 4014, 4293}, {"N6730", 4294, 4491},
    {"N7500", 4492, 4614}, {"N8230", 4615, 4662}, {"S0000", 4663, 5259}, {"S0730", 5260, 5837}, {"S1500", 5838, 6411},
    {"S2230", 6412, 6988}, {"S3000", 6989, 7522}, {"S3730", 7523, 8021}, {"S4500", 8022, 8463}, {"S5230", 8464, 8839},
    {"S6000", 8840, 9133}, {"S6730", 9134, 9345}, {"S7500", 9346, 9489}, {"S8230", 9490, 9537},
};

// Reads the headers of `zone` into the reader; on failure no zone is buffered.
bool LoadZoneHeaders(GscReader* reader, int32_t zone) {
  // The zone is marked empty first, so a failed open or a short read never leaves a half-filled
  // header buffer looking valid.
  reader->zone = -1;
  char path[kGscPathSize];
  std::snprintf(path, sizeof path, "%sgsc/%s.bin", GetCatalogFolder(kGscFolder), kZones[zone].name);
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return false;
  // One header per region: zone 1 (N0730) holds 1177 - 594 + 1 = 584 of them.
  const size_t count = (size_t)(kZones[zone].last - kZones[zone].first + 1);
  const bool ok = std::fread(reader->headers, sizeof(GscRegionHeader), count, f) == count;
  std::fclose(f);
  if (ok) reader->zone = zone;
  return ok;
}

// Switches the reader's open star file to region regionIndex of the buffered zone. The old file is
// closed first; on failure starFile is null and region is -1. The zone's headers must already be
// loaded, since the path uses reader->zone.
bool OpenRegionFile(GscReader* reader, int32_t regionIndex) {
  if (reader->starFile) std::fclose(reader->starFile);
  reader->starFile = nullptr;
  reader->region = -1;
  char path[kGscPathSize];
  std::snprintf(path, sizeof path, "%sgsc/%s/%04d.bin", GetCatalogFolder(kGscFolder), kZones[reader->zone].name,
                (int)regionIndex);
  reader->starFile = PlatformFileOpen(path, "rb");
  if (!reader->starFile) return false;
  reader->region = regionIndex;
  return true;
}

// One 6-byte star record of the region with `header`: kGscStar, kGscReference or kGscEmptySlot.
int32_t DecodeGscRecord(GscRegionHeader* header, const uint8_t* raw, int32_t* reference, double* ra, double* dec,
                        double* magnitude, int32_t* objectClass) {
  // Assembled little-endian. Bit 31 flags a reference. Bits 12-30 hold the 19-bit RA offset and
  // bits 9-11 the object class. Bits 0-8 hold the upper part of the 17-bit Dec offset, whose low
  // byte is h's high byte. h's low byte is the magnitude code.
  const uint32_t w = (uint32_t)raw[0] | (uint32_t)raw[1] << 8 | (uint32_t)raw[2] << 16 | (uint32_t)raw[3] << 24;
  const uint32_t h = (uint32_t)raw[4] | (uint32_t)raw[5] << 8;
  // All six bytes zero mark an unused slot.
  if (w == 0 && h == 0) return kGscEmptySlot;
  if (w & 0x80000000u) {
    // Without somewhere to put the record the caller still learns that it is a reference.
    if (reference) *reference = (int32_t)(w & 0x7FFFFFFF);
    return kGscReference;
  }
  // Rewrites the shared header so that decFirst holds the larger limit. The swap lasts for later
  // reads of the same region, and equal limits are swapped to no effect.
  if (header->decSecond >= header->decFirst) {
    const float t = header->decFirst;
    header->decFirst = header->decSecond;
    header->decSecond = t;
  }
  if (reference) *reference = 0;
  // The Dec offset is the nine low bits of w shifted up by eight and joined with h's high byte, 17
  // bits in all.
  if (ra && dec) DecodeGscPosition(header, (w >> 12) & 0x7FFFF, (w & 0x1FF) << 8 | h >> 8, ra, dec);
  if (magnitude) *magnitude = GscMagnitude(h & 0xFF);
  if (objectClass) *objectClass = (int32_t)((w >> 9) & 7);
  return kGscStar;
}

}  // namespace

bool GetGscZone(int32_t zone, const char** name, int32_t* firstRegion, int32_t* lastRegion) {
  if (zone < 0 || zone >= kGscZoneCount) return false;
  if (name) *name = kZones[zone].name;
  if (firstRegion) *firstRegion = kZones[zone].first;
  if (lastRegion) *lastRegion = kZones[zone].last;
  return true;
}

// Walks the contiguous zone ranges in order: region 594 passes zone 0 (last 593) and stops at zone
// 1.
int32_t GscZoneOfRegion(int32_t region) {
  if (region < 1 || region > kGscRegionCount) return -1;
  int32_t zone = 0;
  while (kZones[zone].last < region) ++zone;
  return zone;
}

GscReader* OpenGscReader() {
  if (!GetCatalogFolder(kGscFolder)) return nullptr;
  // Fields in declaration order: no star file, headers allocated below, no zone buffered and no
  // region open.
  GscReader* reader = new (std::nothrow) GscReader{nullptr, nullptr, -1, -1};
  if (!reader) return nullptr;
  reader->headers = new (std::nothrow) GscRegionHeader[kGscHeaderCapacity];
  if (!reader->headers) {
    delete reader;
    return nullptr;
  }
  return reader;
}

void CloseGscReader(GscReader* reader) {
  if (!reader) return;
  if (reader->starFile) std::fclose(reader->starFile);
  delete[] reader->headers;
  delete reader;
}

// Linear in the code: code 0 gives -1.6, and each step up adds the same amount.
double GscMagnitude(uint32_t code) { return code * 0.08941176470588236 - 1.6; }

void DecodeGscPosition(const GscRegionHeader* header, uint32_t raOffset, uint32_t decOffset, double* ra, double* dec) {
  // Maps each offset linearly around the region's centre. The midpoint offset (262143 for RA,
  // 65535 for Dec) lands on the centre, 0 lands one scale below it and the maximum lands one scale
  // above. The scale is chosen from the region's span.
  const double a0 = header->raMin;
  // A region across 0h stores a maximum below its minimum; count it past 24h so the centre
  // and span stay those of the region.
  const double a1 = header->raMax < header->raMin ? header->raMax + 24.0 : header->raMax;
  const double raSpan = a1 - a0;
  // Regions spanning less than 0.67 hours use the smaller RA scale; wider regions use the larger
  // one.
  const double raScale = raSpan < 0.67 ? 0.08744099552491591 : 0.26197392072434883;
  const double raCentre = (raSpan / 2.0 + a0) * kPi / 12.0;
  // Taking the min and the max works in either stored order, so this does not depend on the swap
  // in DecodeGscRecord.
  const double d0 = std::fmin(header->decFirst, header->decSecond);
  const double d1 = std::fmax(header->decFirst, header->decSecond);
  const double decSpan = d1 - d0;
  const double decScale = decSpan < 1.9   ? 0.01658062789394613
                          : decSpan < 2.6 ? 0.022689280275926284
                                          : 0.032812189937493394;
  const double decCentre = (decSpan / 2.0 + d0) * kPi / 180.0;
  double r = ((double)raOffset - 262143.0) / 262143.0 * raScale + raCentre;
  // Brings RA into [0, 2 pi). fmod keeps the sign, so a negative result gets 2 pi added, and a
  // tiny negative that rounds up to exactly 2 pi is taken as 0.
  r = std::fmod(r, kTwoPi);
  if (r < 0) r += kTwoPi;
  if (r >= kTwoPi) r = 0.0;
  *ra = r;
  *dec = ((double)decOffset - 65535.0) / 65535.0 * decScale + decCentre;
}

int32_t ReadGscStar(GscReader* reader, int32_t region, int32_t number, int32_t* reference, double* ra, double* dec,
                    double* magnitude, int32_t* objectClass) {
  const int32_t zone = GscZoneOfRegion(region);
  if (!reader || zone < 0 || number < 1) return kGscFailed;
  // Region indices are relative to the zone, so loading another zone has to forget the open
  // region. Otherwise index 3 of the new zone would match the old zone's open file and reuse it.
  if (zone != reader->zone) {
    if (!LoadZoneHeaders(reader, zone)) return kGscFailed;
    reader->region = -1;
  }
  // Region 600 lies in zone 1 (first region 594), so it is index 6: file N0730/0006.bin and header
  // 6.
  const int32_t regionIndex = region - kZones[zone].first;
  if (regionIndex != reader->region && !OpenRegionFile(reader, regionIndex)) return kGscFailed;
  uint8_t raw[kGscStarRecordSize];
  // Star numbers count from 1, so star 3 starts at byte 12.
  if (std::fseek(reader->starFile, (long)(number - 1) * kGscStarRecordSize, SEEK_SET) != 0 ||
      std::fread(raw, sizeof raw, 1, reader->starFile) != 1)
    return kGscFailed;
  return DecodeGscRecord(&reader->headers[regionIndex], raw, reference, ra, dec, magnitude, objectClass);
}

GscRegionList* OpenGscRegionList() {
  GscReader* reader = OpenGscReader();
  if (!reader) return nullptr;
  GscRegionList* list = new (std::nothrow) GscRegionList{};
  if (!list) {
    CloseGscReader(reader);
    return nullptr;
  }
  list->reader = reader;
  // No region is being read yet, so the first NextGscRegionListStar call takes the first listed
  // code; count and next start at zero from the {} initialisation.
  list->zone = list->regionIndex = -1;
  return list;
}

void CloseGscRegionList(GscRegionList* list) {
  if (!list) return;
  CloseGscReader(list->reader);
  delete list;
}

int32_t AddGscRegionAt(double ra, double dec, GscRegionList* list) {
  if (!list || list->count >= kGscRegionListCapacity) return 0;
  // The zone comes from |Dec| in 7.5-degree bands, with southern zones starting at 12: Dec -10
  // degrees gives 1 + 12 = 13, which is S0730.
  const double decDegrees = dec / kPi * 180.0;
  const double absDec = std::fabs(decDegrees);
  int32_t zone = (int32_t)(absDec / 7.5) + (decDegrees < 0 ? 12 : 0);
  // A value past the last band is clamped into the last zone.
  if (zone > kGscZoneCount - 1) zone = kGscZoneCount - 1;
  GscReader* reader = list->reader;
  if (reader->zone != zone) {
    if (!LoadZoneHeaders(reader, zone)) return 0;
    reader->region = -1;
  }
  // Converts RA from radians to hours in [0, 24): pi gives 12.
  double hours = std::fmod(ra * 12.0 / kPi, 24.0);
  if (hours < 0) hours += 24.0;
  const int32_t regions = kZones[zone].last - kZones[zone].first + 1;
  // Only the first region whose RA range and |Dec| band hold the position is added. The band
  // includes its lower limit and excludes its upper limit.
  for (int32_t i = 0; i < regions; ++i) {
    const GscRegionHeader& hd = reader->headers[i];
    const double a0 = hd.raMin;
    const double a1 = hd.raMax < hd.raMin ? hd.raMax + 24.0 : hd.raMax;
    // A region across 0h also holds the hours just after 0h.
    const bool inRa = (hours >= a0 && hours <= a1) || (hours + 24.0 >= a0 && hours + 24.0 <= a1);
    // Whichever order the limits are stored in: the band between them.
    const double low = std::fmin(std::fabs(hd.decFirst), std::fabs(hd.decSecond));
    const double high = std::fmax(std::fabs(hd.decFirst), std::fabs(hd.decSecond));
    if (!inRa || absDec < low || absDec >= high) continue;
    // Zone 13 with index 0 gives 1 | 13 << 11 = 26625.
    const uint16_t code = (uint16_t)((i + 1) | zone << 11);
    for (int32_t k = 0; k < list->count; ++k)
      if (list->codes[k] == code) return 1;
    list->codes[list->count++] = code;
    return 1;
  }
  return 1;
}

int32_t NextGscRegionListStar(GscRegionList* list, int32_t* reference, double* ra, double* dec, double* magnitude,
                              int32_t* objectClass, int32_t* region, int32_t* number) {
  if (!list) return kGscListFailed;
  GscReader* reader = list->reader;
  for (;;) {
    // Keeps reading sequentially only while the shared reader still holds the list's zone and
    // region file. In any other state, the next listed region is opened instead.
    if (list->zone >= 0 && reader->zone == list->zone && reader->region == list->regionIndex && reader->starFile) {
      uint8_t raw[kGscStarRecordSize];
      // Records follow one another, so no seek between them.
      if (std::fread(raw, sizeof raw, 1, reader->starFile) == 1) {
        // The count is raised before decoding, so the first record is number 1, the same numbering
        // ReadGscStar uses.
        ++list->number;
        const int32_t kind =
            DecodeGscRecord(&reader->headers[list->regionIndex], raw, reference, ra, dec, magnitude, objectClass);
        // Empty slots and references come back without a region or a number.
        if (kind == kGscEmptySlot) return kGscListEmptySlot;
        if (kind == kGscReference) return kGscListReference;
        if (region) *region = kZones[list->zone].first + list->regionIndex;
        if (number) *number = list->number;
        return kGscListStar;
      }
    }
    // A failed read, including reaching the end of the region file, leads here and moves on to the
    // next listed region.
    if (list->next >= list->count) return kGscListEnd;
    const uint16_t code = list->codes[list->next++];
    list->zone = code >> 11;
    // Reverses the code: 26625 gives zone 13 and index 0.
    list->regionIndex = (code & 0x7FF) - 1;
    list->number = 0;
    if (reader->zone != list->zone) {
      if (!LoadZoneHeaders(reader, list->zone)) return kGscListFailed;
      reader->region = -1;
    }
    // Opening the file again starts the region from its first star, with number reset to 0 above.
    if (!OpenRegionFile(reader, list->regionIndex)) return kGscListFailed;
  }
}
