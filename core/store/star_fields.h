// star_fields.h: faint-star fields downloaded from an internet star catalogue (a circle of the
// sky, stars of magnitude 13.5 to 23), one file per field under user/starfield with an index of
// all finished fields. The store sorts a finished field brightest first, removes the stars that
// duplicate stars of the program's own catalogue, finds the fields that overlap a circle and
// deletes fields. All files little-endian and packed; neither file is ever read past its counts.
//
// Index "user/starfield/index.bin": i32 next field id, i32 field count, then one StarFieldHeader
// per finished field in the order finished. Field "user/starfield/%05d.bin": its StarFieldHeader,
// then the stars, 9 bytes each. Files that move records are written whole in one replacement.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr const char* kStarFieldFolder = "user/starfield";
constexpr int kStarFieldNameSize = 46;  // at most 45 characters
constexpr double kStarFieldFaintest = 23.0;
constexpr double kStarFieldBrightest = 13.5;
constexpr uint8_t kStarFieldRemoved = 255;                         // magnitude code of a culled star (and of m ~ 23)
constexpr double kStarFieldDuplicateRadius = 4.84813681109536e-5;  // 10 arcseconds, radians

#pragma pack(push, 1)
struct StarFieldHeader {
  int32_t id;
  int32_t starCount;
  double brightest;  // magnitude of the brightest star; 0 until finished
  double ra;         // centre, radians
  double dec;
  double radius;  // radians
  char name[kStarFieldNameSize];
};
struct StarFieldStar {
  uint32_t ra;        // RA / (2 pi) x 2147483647, rounded half away from zero
  int32_t dec;        // Dec / (2 pi) x 2147483647, rounded the same way
  uint8_t magnitude;  // (m - 13.5) / 9.5 x 255, rounded
};
#pragma pack(pop)
static_assert(sizeof(StarFieldHeader) == 86, "star field header is 86 bytes");
static_assert(offsetof(StarFieldHeader, brightest) == 8 && offsetof(StarFieldHeader, name) == 40,
              "star field header layout");
static_assert(sizeof(StarFieldStar) == 9, "star field star is 9 bytes");

struct StarFieldScan {
  FILE* index;
  int32_t count;
  int32_t nextId;
  double ra, dec, radius;  // search circle, radians
  int32_t read;
};

// Encoding of a star and back. The magnitude must lie in 13.5..23.
StarFieldStar EncodeStarFieldStar(double ra, double dec, double magnitude);
void DecodeStarFieldStar(const StarFieldStar* star, double* ra, double* dec, double* magnitude);

// The index "r+b" at its first header with its two numbers (folder and file made when missing).
FILE* OpenStarFieldIndex(int32_t* count, int32_t* nextId);
// The field file "r+b", created empty when missing; null on failure.
FILE* OpenStarField(int32_t id);
// Writes a header (the index's next id, 0 stars, magnitude 0, the circle, the name cut to 45
// characters) at the start of that field's file, which is returned open after it. Null on failure.
FILE* BeginStarField(double ra, double dec, double radius, const char* name);
// For 13.5 <= magnitude <= 23 appends the star and counts it: 1 written, 0 failed; 2 (nothing
// written or counted) for any other magnitude.
int AppendStarFieldStar(FILE* field, double ra, double dec, double magnitude, int32_t* count);
// Sorts the stars brightest first, completes the header, enters the field in the index, culls
// duplicates of catalogue stars and closes the file; an abort during the culling deletes the
// field. 1 done, 0 on failure (a field of no stars included; the index is then untouched).
int FinishStarField(FILE* field, int32_t count, int32_t* abort);

// A catalogue star for the culling: position (radians), magnitude and second magnitude.
struct CatalogStarSample {
  double ra, dec, magnitude, magnitude2;
};
// Hands out the catalogue stars around a field one at a time: 1 with a star, 0 at the end.
typedef int (*CatalogStarSource)(void* context, CatalogStarSample* out);
// Removes the field's stars that lie within 10 arcseconds of a catalogue star from `next` (the
// nearest by separation and magnitude difference), rewriting the field and its index entry.
// 1 done (nothing rewritten when none is removed), 0 on failure or abort.
int CullStarFieldAgainst(int32_t id, const int32_t* abort, CatalogStarSource next, void* context);
// CullStarFieldAgainst with the program's reference star catalogue over the field.
int CullStarFieldDuplicates(int32_t id, const int32_t* abort);
// Deletes the field's file and index entry. 1, 0 when the id is not indexed or on failure.
int DeleteStarField(int32_t id);

int BeginStarFieldScan(StarFieldScan* scan, double ra, double dec, double radius);
// The next indexed field whose circle overlaps the search circle (any output may be null; name
// gets kStarFieldNameSize bytes). 1 found; 0 at the end, the index then closed.
int NextStarFieldInRange(StarFieldScan* scan, char* name, double* ra, double* dec, double* radius, int32_t* starCount,
                         int32_t* id);
