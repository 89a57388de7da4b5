// places.cpp: the places gazetteer tree and the single-star file.
#include "catalog/places.h"

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "platform/platform.h"
#include "store/user_stars.h"

#include <cstdlib>
#include <cstring>

namespace {
// Reads record i of `size` bytes at i x size. 1/0.
int ReadPlaceFileRecord(FILE* f, int i, void* out, size_t size) {
  // The offset is computed in long as i x size, so place 1000 of 40 bytes is read at byte 40000. A
  // negative index or a failed seek returns 0 before anything is read.
  if (!f || i < 0 || fseek(f, (long)i * (long)size, SEEK_SET) != 0) return 0;
  return fread(out, size, 1, f) == 1 ? 1 : 0;
}
}  // namespace

int PlaceFilePath(char* path, size_t size, int index) {
  const char* folder = GetCatalogFolder(2);
  if (!folder || !path || size == 0) return 0;
  snprintf(path, size, "%splaces%02d.bin", folder, index);
  return 1;
}

PlaceFiles* OpenPlaceFiles() {
  // calloc leaves every slot null, so ClosePlaceFiles after a partial open closes only the files
  // that did open.
  PlaceFiles* files = (PlaceFiles*)calloc(1, sizeof(PlaceFiles));
  if (!files) return nullptr;
  for (int i = 0; i < kPlaceFileCount; ++i) {
    char path[kCatalogPathSize];
    if (PlaceFilePath(path, sizeof path, i)) files->files[i] = PlatformFileOpen(path, "rb");
    // Also reached when the path could not be built; the slot then stays null.
    if (!files->files[i]) {
      ClosePlaceFiles(files);
      return nullptr;
    }
  }
  return files;
}

void ClosePlaceFiles(PlaceFiles* files) {
  if (!files) return;
  for (FILE* f : files->files)
    if (f) fclose(f);
  free(files);
}

int ReadPlaceGroup(PlaceFiles* files, int level, int i, PlaceGroupRecord* out) {
  if (!files || !out || level < 0 || level >= kPlaceGroupLevels) return 0;
  if (!ReadPlaceFileRecord(files->files[level], i, out, sizeof *out)) return 0;
  // Forcing the last byte to 0 keeps a name that fills all 33 bytes terminated inside the field,
  // at 32 characters.
  out->name[kPlaceNameSize - 1] = 0;
  return 1;
}

int ReadPlace(PlaceFiles* files, int i, PlaceRecord* out) {
  // Slot kPlaceGroupLevels (3) holds places03.bin, the place file.
  if (!files || !out || !ReadPlaceFileRecord(files->files[kPlaceGroupLevels], i, out, sizeof *out)) return 0;
  out->name[kPlaceNameSize - 1] = 0;
  return 1;
}

int DecodePlace(PlaceRecord* place, const char* region, double* longitude, double* latitude, int32_t* zoneCode,
                double* zone, char* name, size_t nameSize) {
  // A null place leaves every output untouched but still returns 1.
  if (!place) return 1;
  // For example, a stored longitude of -7400 gives -74.00 degrees, and a zoneOffset of -50 gives
  // -5.0 hours.
  if (longitude) *longitude = place->longitude * 0.01;
  if (latitude) *latitude = place->latitude * 0.01;
  if (zoneCode) *zoneCode = place->zoneCode;
  if (zone) *zone = place->zoneOffset * 0.1;
  // The stored name may fill its field without a terminator.
  char stored[kPlaceNameSize + 1];
  CopyFixedField(stored, place->name, kPlaceNameSize);
  char* cut = strchr(stored, '%');
  if (cut) {
    *cut = 0;
    // The caller's record is cut at the same offset, so a later read of place->name also ends
    // before the '%'.
    place->name[cut - stored] = 0;
  }
  if (name && nameSize > 0) {
    if (cut)
      snprintf(name, nameSize, "%s", stored);
    else
      snprintf(name, nameSize, "%s %s", stored, region ? region : "");
  }
  return 1;
}

int WriteSingleStar(const char* name, double ra, double dec, double magnitude) {
  UserStarRecord record;
  // Any bytes that PackUserStar does not set are written to the file as zeros.
  memset(&record, 0, sizeof record);
  PackUserStar(&record, name, ra, dec, magnitude);
  FILE* f = PlatformFileOpen(kSingleStarPath, "wb");
  if (!f) return 0;
  int written = (int)PlatformFileWrite(&record, sizeof record, 1, f);
  // A buffered write can fail only when the file is closed, so a failed fclose also counts as
  // nothing written.
  if (fclose(f) != 0) written = 0;
  return written;
}

int ReadSingleStar(char* name, double* ra, double* dec, double* magnitude) {
  FILE* f = PlatformFileOpen(kSingleStarPath, "rb");
  if (!f) return 0;
  UserStarRecord record;
  // The file is closed before unpacking, and the outputs are written only after a whole record was
  // read.
  int read = (int)fread(&record, sizeof record, 1, f);
  fclose(f);
  if (read != 1) return 0;
  UnpackUserStar(&record, name, ra, dec, magnitude);
  return 1;
}
