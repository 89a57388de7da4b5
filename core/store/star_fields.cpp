// star_fields.cpp: the store of downloaded faint-star fields.
#include "store/star_fields.h"

#include "astro/numeric.h"
#include "astro/observer_site.h"
#include "astro/string_helpers.h"
#include "astro/time_scales.h"
#include "catalog/chart_star_scan.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kPi = 3.14159265358979323846264338327950;
constexpr double kTurnScale = 2147483647.0;
constexpr double kMagnitudeSpan = 9.5;
constexpr long kIndexHeader = 8;
constexpr long kFieldHeader = (long)sizeof(StarFieldHeader);

double RoundHalfAway(double x) { return x < 0 ? -floor(-x + 0.5) : floor(x + 0.5); }

void IndexPath(char* out, size_t size) { snprintf(out, size, "%s/index.bin", kStarFieldFolder); }
void FieldPath(int32_t id, char* out, size_t size) { snprintf(out, size, "%s/%05d.bin", kStarFieldFolder, (int)id); }

// Reads the header and the counted stars of a field file. 1/0; a count the file cannot hold fails.
int ReadField(int32_t id, StarFieldHeader* header, std::vector<StarFieldStar>* stars) {
  char path[64];
  FieldPath(id, path, sizeof path);
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  int ok = fread(header, sizeof *header, 1, f) == 1 && header->starCount >= 0;
  long left = ok ? StreamBytesLeft(f) : -1;
  ok = ok && left >= 0 && header->starCount <= left / (long)sizeof(StarFieldStar);
  if (ok) {
    stars->resize((size_t)header->starCount);
    ok = stars->empty() || fread(stars->data(), sizeof(StarFieldStar), stars->size(), f) == stars->size();
  }
  fclose(f);
  return ok;
}

int WriteField(const StarFieldHeader& header, const std::vector<StarFieldStar>& stars) {
  char path[64];
  FieldPath(header.id, path, sizeof path);
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  AtomicFileWrite(&out, &header, sizeof header);
  if (!stars.empty()) AtomicFileWrite(&out, stars.data(), stars.size() * sizeof(StarFieldStar));
  return CommitAtomicFile(&out);
}

// The whole index: next id and the counted headers. 1/0.
int ReadIndex(int32_t* nextId, std::vector<StarFieldHeader>* headers) {
  int32_t count = 0;
  FILE* f = OpenStarFieldIndex(&count, nextId);
  if (!f) return 0;
  long left = StreamBytesLeft(f);
  int ok = count >= 0 && left >= 0 && count <= left / kFieldHeader;
  if (ok) {
    headers->resize((size_t)count);
    ok = headers->empty() || fread(headers->data(), sizeof(StarFieldHeader), headers->size(), f) == headers->size();
  }
  fclose(f);
  return ok;
}

int WriteIndex(int32_t nextId, const std::vector<StarFieldHeader>& headers) {
  char path[64];
  IndexPath(path, sizeof path);
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  int32_t count = (int32_t)headers.size();
  AtomicFileWrite(&out, &nextId, 4);
  AtomicFileWrite(&out, &count, 4);
  if (!headers.empty()) AtomicFileWrite(&out, headers.data(), headers.size() * sizeof(StarFieldHeader));
  return CommitAtomicFile(&out);
}
}  // namespace

StarFieldStar EncodeStarFieldStar(double ra, double dec, double magnitude) {
  StarFieldStar star;
  star.ra = (uint32_t)RoundHalfAway(ra / kTwoPi * kTurnScale);
  star.dec = (int32_t)RoundHalfAway(dec / kTwoPi * kTurnScale);
  double code = RoundHalfAway((magnitude - kStarFieldBrightest) / kMagnitudeSpan * 255.0);
  star.magnitude = (uint8_t)std::min(255.0, std::max(0.0, code));
  return star;
}

void DecodeStarFieldStar(const StarFieldStar* star, double* ra, double* dec, double* magnitude) {
  if (ra) *ra = star->ra / kTurnScale * kTwoPi;
  if (dec) *dec = star->dec / kTurnScale * kTwoPi;
  if (magnitude) *magnitude = kStarFieldBrightest + star->magnitude * kMagnitudeSpan / 255.0;
}

FILE* OpenStarFieldIndex(int32_t* count, int32_t* nextId) {
  char path[64];
  IndexPath(path, sizeof path);
  FILE* f = PlatformFileOpen(path, "r+b");
  if (!f) {
    if (!EnsureFolder("user") || !EnsureFolder(kStarFieldFolder) || !WriteIndex(0, {})) return nullptr;
    f = PlatformFileOpen(path, "r+b");
    if (!f) return nullptr;
  }
  int32_t numbers[2];
  if (fread(numbers, 4, 2, f) != 2) {
    fclose(f);
    return nullptr;
  }
  if (nextId) *nextId = numbers[0];
  if (count) *count = numbers[1];
  return f;
}

FILE* OpenStarField(int32_t id) {
  char path[64];
  FieldPath(id, path, sizeof path);
  FILE* f = PlatformFileOpen(path, "r+b");
  if (f) return f;
  if (!EnsureFolder("user") || !EnsureFolder(kStarFieldFolder)) return nullptr;
  f = PlatformFileOpen(path, "wb");
  if (!f || PlatformFileClose(f) != 0) return nullptr;
  return PlatformFileOpen(path, "r+b");
}

FILE* BeginStarField(double ra, double dec, double radius, const char* name) {
  int32_t count = 0, nextId = 0;
  FILE* index = OpenStarFieldIndex(&count, &nextId);
  if (!index) return nullptr;
  fclose(index);
  FILE* f = OpenStarField(nextId);
  if (!f) return nullptr;
  StarFieldHeader header;
  memset(&header, 0, sizeof header);
  header.id = nextId;
  header.ra = ra;
  header.dec = dec;
  header.radius = radius;
  CopyStringBounded(header.name, name ? name : "", kStarFieldNameSize);
  if (fseek(f, 0, SEEK_SET) != 0 || PlatformFileWrite(&header, sizeof header, 1, f) != 1) {
    PlatformFileClose(f);
    return nullptr;
  }
  return f;
}

int AppendStarFieldStar(FILE* field, double ra, double dec, double magnitude, int32_t* count) {
  if (!(magnitude >= kStarFieldBrightest && magnitude <= kStarFieldFaintest)) return 2;
  if (!field || !count || *count < 0) return 0;
  StarFieldStar star = EncodeStarFieldStar(ra, dec, magnitude);
  ++*count;
  long at = kFieldHeader + (long)sizeof star * (*count - 1);
  return fseek(field, at, SEEK_SET) == 0 && PlatformFileWrite(&star, sizeof star, 1, field) == 1 ? 1 : 0;
}

int FinishStarField(FILE* field, int32_t count, int32_t* abort) {
  if (!field) return 0;
  StarFieldHeader header;
  std::vector<StarFieldStar> stars;
  long left = -1;
  int ok = count > 0 && fseek(field, 0, SEEK_SET) == 0 && fread(&header, sizeof header, 1, field) == 1 &&
           (left = StreamBytesLeft(field)) >= 0 && count <= left / (long)sizeof(StarFieldStar);
  if (ok) {
    stars.resize((size_t)count);
    ok = fread(stars.data(), sizeof(StarFieldStar), stars.size(), field) == stars.size();
  }
  PlatformFileClose(field);
  if (!ok) return 0;
  std::stable_sort(stars.begin(), stars.end(),
                   [](const StarFieldStar& a, const StarFieldStar& b) { return a.magnitude < b.magnitude; });
  header.starCount = count;
  DecodeStarFieldStar(&stars[0], nullptr, nullptr, &header.brightest);
  if (!WriteField(header, stars)) return 0;

  int32_t nextId = 0;
  std::vector<StarFieldHeader> headers;
  if (!ReadIndex(&nextId, &headers)) return 0;
  headers.push_back(header);
  if (!WriteIndex(nextId + 1, headers)) return 0;

  CullStarFieldDuplicates(header.id, abort);
  if (abort && *abort) DeleteStarField(header.id);
  return 1;
}

int CullStarFieldAgainst(int32_t id, const int32_t* abort, CatalogStarSource next, void* context) {
  StarFieldHeader header;
  std::vector<StarFieldStar> stars;
  if (!next || !ReadField(id, &header, &stars)) return 0;
  std::vector<double> ra(stars.size()), dec(stars.size()), magnitude(stars.size());
  for (size_t i = 0; i < stars.size(); ++i) DecodeStarFieldStar(&stars[i], &ra[i], &dec[i], &magnitude[i]);
  std::vector<uint8_t> removed(stars.size(), 0);
  int any = 0;
  CatalogStarSample star;
  while (next(context, &star)) {
    // Catalogue stars more than a magnitude brighter than the field cannot be among its stars.
    if (header.brightest - 1.0 > star.magnitude2) continue;
    double best = 1e100;
    size_t chosen = stars.size();
    for (size_t i = 0; i < stars.size(); ++i) {
      if (abort && *abort) return 0;
      double s = AngularSeparation(star.ra, star.dec, ra[i], dec[i]);
      if (s >= kStarFieldDuplicateRadius) continue;
      double dm = 2.5e-5 * fabs(star.magnitude - magnitude[i]);
      double d = sqrt(dm * dm + s * s);
      if (d < best) {
        best = d;
        chosen = i;
      }
    }
    if (chosen < stars.size() && best * 648000.0 / kPi < 10.0) {
      removed[chosen] = 1;
      any = 1;
    }
  }
  if (!any) return 1;
  std::vector<StarFieldStar> kept;
  for (size_t i = 0; i < stars.size(); ++i)
    if (!removed[i] && stars[i].magnitude != kStarFieldRemoved) kept.push_back(stars[i]);
  header.starCount = (int32_t)kept.size();
  if (!WriteField(header, kept)) return 0;
  int32_t nextId = 0;
  std::vector<StarFieldHeader> headers;
  if (!ReadIndex(&nextId, &headers)) return 0;
  for (StarFieldHeader& h : headers)
    if (h.id == id) h = header;
  return WriteIndex(nextId, headers);
}

namespace {
struct ChartCatalogSource {
  ChartScene* scene;
};

int NextChartCatalogStar(void* context, CatalogStarSample* out) {
  ChartScene* scene = ((ChartCatalogSource*)context)->scene;
  ChartStar star;
  if (NextChartStar(scene, &star) <= 0) return 0;
  double pmRa, pmDec;
  GetScanStarPosition(scene, &out->ra, &out->dec, &pmRa, &pmDec);
  GetScanStarMagnitudes(scene, &out->magnitude, &out->magnitude2);
  return 1;
}
}  // namespace

int CullStarFieldDuplicates(int32_t id, const int32_t* abort) {
  StarFieldHeader header;
  std::vector<StarFieldStar> stars;
  if (!ReadField(id, &header, &stars)) return 0;
  std::unique_ptr<ChartScene> scene(new ChartScene());
  if (!InitChartStarScan(scene.get())) return 0;
  ObserverSite site;
  AstroTime time;
  memset(&time, 0, sizeof time);
  InitObserverSite(&site, 0.0, 0.0, 0.0, 6.5, 0.0, "Null");
  time.julianDay = 2451545.0;
  JulianDayToTime(&site, &time);
  ComputeDynamicalTime(&time, 0.0);
  ComputeSiderealTime(&site, &time);
  SetChartSceneTime(scene.get(), &site, &time);
  SetStarSizing(scene.get(), 25.0, 0, 0, 100, 0, 1, 1, 1.0);
  if (!BeginChartStarScan(scene.get(), header.ra, header.dec, 0.0, 0.0, header.radius, 999, 999, 0, 0, 0.0, 0.0, 0.0, 1,
                          0, 0, 1)) {
    EndChartStarScan(scene.get());
    return 0;
  }
  ChartCatalogSource source{scene.get()};
  int result = CullStarFieldAgainst(id, abort, NextChartCatalogStar, &source);
  EndChartStarScan(scene.get());
  return result;
}

int DeleteStarField(int32_t id) {
  int32_t nextId = 0;
  std::vector<StarFieldHeader> headers;
  if (!ReadIndex(&nextId, &headers)) return 0;
  auto at = std::find_if(headers.begin(), headers.end(), [id](const StarFieldHeader& h) { return h.id == id; });
  if (at == headers.end()) return 0;
  headers.erase(at);
  if (!WriteIndex(nextId, headers)) return 0;
  char path[64];
  FieldPath(id, path, sizeof path);
  PlatformDeleteFile(path);
  return 1;
}

int BeginStarFieldScan(StarFieldScan* scan, double ra, double dec, double radius) {
  if (!scan) return 0;
  memset(scan, 0, sizeof *scan);
  scan->index = OpenStarFieldIndex(&scan->count, &scan->nextId);
  if (!scan->index) return 0;
  scan->ra = ra;
  scan->dec = dec;
  scan->radius = radius;
  return 1;
}

int NextStarFieldInRange(StarFieldScan* scan, char* name, double* ra, double* dec, double* radius, int32_t* starCount,
                         int32_t* id) {
  if (!scan || !scan->index) return 0;
  StarFieldHeader h;
  while (scan->read < scan->count && fread(&h, sizeof h, 1, scan->index) == 1) {
    ++scan->read;
    if (AngularSeparation(scan->ra, scan->dec, h.ra, h.dec) > scan->radius + h.radius) continue;
    h.name[kStarFieldNameSize - 1] = 0;
    if (name) memcpy(name, h.name, kStarFieldNameSize);
    if (ra) *ra = h.ra;
    if (dec) *dec = h.dec;
    if (radius) *radius = h.radius;
    if (starCount) *starCount = h.starCount;
    if (id) *id = h.id;
    return 1;
  }
  fclose(scan->index);
  scan->index = nullptr;
  return 0;
}
