// dark_nebula_designations.cpp: the sorted DC and globule indexes of the dark nebulae, searched
// with the half-step search, and the walk over DC numbers from a starting designation.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/nebulae.h"
#include "platform/binary_search.h"

namespace {

constexpr int kDCCode = 73;
constexpr int kGlobuleCode = 74;
// 3599 tenths is 359.9 degrees, the largest longitude a scan may start from, so a place that
// rounds to 360.0 (3600) is refused by CreateDCScan.
constexpr int kLastDCLongitude = 3599;  // tenths of a degree
// Longest designation FindGlobuleByDesignation accepts; its key buffer is this plus the
// terminator.
constexpr size_t kMaxGlobuleText = 31;

// Search key in the same integer units as the index records, so every comparison is exact.
struct DCQuery {
  int32_t longitude;  // tenths
  int32_t latitude;   // tenths
  int32_t letter;     // 0 none, 1 'A' ...
};

DCQuery MakeDCQuery(double longitude, double latitude, char letter) {
  DCQuery q;
  // Typed text may hold anything: a place off the sky becomes longitude -1, which no cloud has.
  const bool onSky = longitude >= 0.0 && longitude <= 360.0 && std::fabs(latitude) <= 90.0;
  // Example: longitude 12.34 gives lround(123.4) = 123, latitude -5.25 gives lround(-52.5) = -53.
  q.longitude = onSky ? (int32_t)std::lround(longitude * 10.0) : -1;
  q.latitude = onSky ? (int32_t)std::lround(latitude * 10.0) : 0;  // halves away from zero either side
  int upper = std::toupper((unsigned char)letter);
  // Example: 'b' becomes 'B' (66) and then 2; a blank or NUL means no letter.
  q.letter = (upper == ' ' || upper == 0) ? 0 : upper - 64;
  return q;
}

// The record's longitude field holds the longitude in tenths in its low 13 bits and the letter
// number from bit 13 up.
int32_t RecordLongitude(const DCIndexRecord& r) { return r.longitude & 0x1FFF; }

// Orders by longitude, then latitude, then letter, the order the half-step search over the DC
// index relies on.
int CompareDCRecord(const void* record, const void* key) {
  const DCIndexRecord* r = static_cast<const DCIndexRecord*>(record);
  const DCQuery* q = static_cast<const DCQuery*>(key);
  int32_t lon = RecordLongitude(*r);
  if (lon != q->longitude) return lon < q->longitude ? -1 : 1;
  if (r->latitude != q->latitude) return r->latitude < q->latitude ? -1 : 1;
  int32_t letter = r->longitude >> 13;
  // A designation typed without its letter is the 'A' cloud's.
  if (letter == 1 && q->letter == 0) return 0;
  return letter < q->letter ? -1 : (letter > q->letter ? 1 : 0);
}

bool ReadDCRecord(FILE* f, int32_t position, DCIndexRecord* r) {
  return ReadCatalogBytesAt(f, (long)position * (long)sizeof *r, r, sizeof *r);
}

// The first record at `position` or after whose longitude is at least `longitude`, walking
// from the position of the last record the search compared; -1 on a failed read.
int32_t FirstOfLongitude(FILE* f, int32_t position, const DCIndexRecord& last, int32_t longitude) {
  // If the last compared record already reaches the longitude, step back while the record before
  // it still does; the result is the first record of that longitude or above.
  DCIndexRecord r = last;
  if (RecordLongitude(r) >= longitude) {
    while (position > 0) {
      if (!ReadDCRecord(f, position - 1, &r)) return -1;
      if (RecordLongitude(r) < longitude) break;
      --position;
    }
    return position;
  }
  // Otherwise step forward, stopping at the last record even if its longitude is still lower, so
  // the result is always a valid position.
  while (position < kDCRecords - 1 && RecordLongitude(r) < longitude) {
    if (!ReadDCRecord(f, ++position, &r)) return -1;
  }
  return position;
}

// A globule designation's numbers after its blank: "n-m", or a Roman numeral I..V for n.
void GlobuleNumbers(const char* text, int* first, int* second) {
  *first = *second = 0;
  // Example: "12-3" gives 12 and 3, "7" gives 7 and 0.
  if (std::sscanf(text, "%d-%d", first, second) >= 1) return;
  const char* dash = std::strchr(text, '-');
  // Otherwise the text before the dash is read as a numeral: "III-2" gives 3 and 2; an unknown
  // numeral leaves the first number 0.
  std::string numeral(text, dash ? (size_t)(dash - text) : std::strlen(text));
  static const char* const kNumerals[] = {"I", "II", "III", "IV", "V"};
  bool known = false;
  for (int i = 0; i < 5; ++i)
    if (numeral == kNumerals[i]) {
      *first = i + 1;
      known = true;
    }
  if (!known) std::printf("error: %s = :%s:\n", text, numeral.c_str());
  if (dash) *second = std::atoi(dash + 1);
}

int Order(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The stored designation field need not be terminated, so it is copied into a buffer one byte
// longer before comparing with the key text.
int CompareGlobuleRecord(const void* record, const void* key) {
  const GlobuleIndexRecord* r = static_cast<const GlobuleIndexRecord*>(record);
  char designation[sizeof r->designation + 1];
  CopyFixedField(designation, r->designation, (int32_t)sizeof r->designation);
  return CompareGlobuleDesignations(designation, static_cast<const char*>(key));
}

}  // namespace

// Returns the dn.bin id of the matching DC record, -1 when the index cannot be opened or nothing
// matches.
int FindDarkCloudByDC(double longitude, double latitude, char letter) {
  FILE* f = OpenCatalogFile(kDCCode);
  if (!f) return -1;
  DCQuery q = MakeDCQuery(longitude, latitude, letter);
  DCIndexRecord r;
  int32_t at = HalfStepSearchFile(f, kDCRecords, sizeof r, &q, CompareDCRecord, &r, nullptr);
  std::fclose(f);
  return at < 0 ? -1 : r.id;
}

// Places a scan on the first index record at or after the query, so that NextDCMatch walks DC
// designations in index order from there.
DCScan* CreateDCScan(double longitude, double latitude, char letter) {
  DCQuery q = MakeDCQuery(longitude, latitude, letter);
  if (q.longitude < 0 || q.longitude > kLastDCLongitude) return nullptr;
  FILE* f = OpenCatalogFile(kDCCode);
  if (!f) return nullptr;
  DCScan* scan = static_cast<DCScan*>(std::calloc(1, sizeof(DCScan)));
  int32_t position = 0;
  // A longitude of 0 starts at the first record without a search.
  if (scan && q.longitude != 0) {
    DCIndexRecord last;
    int32_t lastPosition = -1;
    position = HalfStepSearchFile(f, kDCRecords, sizeof last, &q, CompareDCRecord, &last, &lastPosition);
    // With no exact match the scan starts from the last position the search compared, moved to the
    // first record of the query longitude or above.
    if (position < 0) {
      position = lastPosition;
      if (position >= 0 && latitude < 900) position = FirstOfLongitude(f, position, last, q.longitude);
    }
  }
  // On any failure both the file and the scan are released, so a returned scan always owns a file
  // positioned at its record.
  if (!scan || position < 0 || std::fseek(f, (long)position * (long)sizeof(DCIndexRecord), SEEK_SET) != 0) {
    std::fclose(f);
    std::free(scan);
    return nullptr;
  }
  scan->file = f;
  scan->longitude = longitude;
  scan->position = position;
  return scan;
}

int NextDCMatch(DCScan* scan, double* longitude, double* latitude, char* letter, char* text) {
  // Ends after the last index record, on a failed read, or when there is no text buffer.
  if (!scan || !scan->file || !text || scan->position >= kDCRecords) return 0;
  DCIndexRecord r;
  if (std::fread(&r, sizeof r, 1, scan->file) != 1) return 0;
  // Example: a field of 2 << 13 | 1234 shows letter 'B' and longitude 123.4.
  double lon = RecordLongitude(r) * 0.1, lat = r.latitude * 0.1;
  int index = r.longitude >> 13;
  char shown = index ? (char)(index + 64) : ' ';
  FormatDCDesignation(text, kNebulaNameSize, lon, lat, shown);
  if (longitude) *longitude = lon;
  if (latitude) *latitude = lat;
  if (letter) *letter = shown;
  ++scan->position;
  // The id is returned plus 1, so that record id 0 is not taken for the end.
  return r.id + 1;
}

void FreeDCScan(DCScan* scan) {
  if (!scan) return;
  if (scan->file) std::fclose(scan->file);
  std::free(scan);
}

FILE* OpenGlobuleDesignations() { return OpenCatalogFile(kGlobuleCode); }

// Empty texts and those longer than kMaxGlobuleText are refused; the upper-cased copy is the
// search key.
int FindGlobuleByDesignation(const char* text) {
  if (!text || !*text || std::strlen(text) > kMaxGlobuleText) return -1;
  char key[kMaxGlobuleText + 1];
  size_t i = 0;
  for (; text[i]; ++i) key[i] = (char)std::toupper((unsigned char)text[i]);
  key[i] = 0;
  FILE* f = OpenGlobuleDesignations();
  if (!f) return -1;
  GlobuleIndexRecord r;
  int32_t at = HalfStepSearchFile(f, kGlobuleRecords, sizeof r, key, CompareGlobuleRecord, &r, nullptr);
  std::fclose(f);
  return at < 0 ? -1 : r.id;
}

int ReadGlobuleDesignation(FILE* f, int i, char* out) {
  GlobuleIndexRecord r;
  // Returns 0 for a null buffer, a negative index or a failed read, else the record's id plus 1.
  if (!out || i < 0 || !ReadCatalogRecordAtIndex(f, i, &r, sizeof r)) return 0;
  CopyFixedField(out, r.designation, (int32_t)sizeof r.designation);
  return r.id + 1;
}

// 'W' designations compare by their number, and designations with the same text before the first
// blank compare by their two numbers, so "AB 3" comes before "AB 12", where byte order would put
// it after.
int CompareGlobuleDesignations(const char* a, const char* b) {
  if (a[0] == 'W' && b[0] == 'W') {
    // The number starts at the third character ("W 12"); a shorter text counts as 0.
    int na = std::strlen(a) > 2 ? std::atoi(a + 2) : 0;
    int nb = std::strlen(b) > 2 ? std::atoi(b + 2) : 0;
    return Order(na, nb);
  }
  const char* blankA = std::strchr(a, ' ');
  const char* blankB = std::strchr(b, ' ');
  // The blanks must be at the same offset and the text before them must be equal.
  if (blankA && blankB && blankA - a == blankB - b && std::strncmp(a, b, (size_t)(blankA - a)) == 0) {
    int firstA, secondA, firstB, secondB;
    GlobuleNumbers(blankA + 1, &firstA, &secondA);
    GlobuleNumbers(blankB + 1, &firstB, &secondB);
    if (int order = Order(firstA, firstB)) return order;
    return Order(secondA, secondB);
  }
  return std::strcmp(a, b);
}
