// satellite_pass_list.cpp: the saved pass list user/esat/pass_list.bin (an i32 count, then the
// passes).
#include <cstdlib>

#include "astro/satellite_passes.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"

const char kPassListPath[] = "user/esat/pass_list.bin";

int32_t SavePassList(const SatellitePass* passes, int32_t count) {
  if (count < 0 || (count > 0 && !passes)) return 0;
  if (!EnsureFolder("user") || !EnsureFolder("user/esat")) return 0;
  // Written through a twin so that a failed save leaves the previous list whole.
  AtomicFile out;
  if (!BeginAtomicFile(&out, kPassListPath)) return 0;
  if (!AtomicFileWrite(&out, &count, sizeof count) ||
      (count > 0 && !AtomicFileWrite(&out, passes, (size_t)count * sizeof(SatellitePass)))) {
    AbandonAtomicFile(&out);
    return 0;
  }
  return CommitAtomicFile(&out);
}

int32_t LoadPassList(SatellitePass** passes, int32_t* count) {
  free(*passes);
  *passes = nullptr;
  *count = 0;
  FILE* in = PlatformFileOpen(kPassListPath, "rb");
  if (!in) return 0;
  int32_t stored = 0;
  int ok = fread(&stored, sizeof stored, 1, in) == 1;
  // The count must be one the file can hold before anything is allocated for it.
  int64_t size = PlatformFileSize(kPassListPath);
  if (ok && (stored < 0 || size < 0 || (uint64_t)stored > ((uint64_t)size - sizeof stored) / sizeof(SatellitePass)))
    ok = 0;
  SatellitePass* list = nullptr;
  if (ok && stored > 0) {
    list = static_cast<SatellitePass*>(malloc((size_t)stored * sizeof(SatellitePass)));
    ok = list && fread(list, sizeof(SatellitePass), (size_t)stored, in) == (size_t)stored;
  }
  fclose(in);
  if (!ok) {
    free(list);
    return 0;
  }
  *passes = list;
  *count = stored;
  return 1;
}

int32_t DeletePassList(SatellitePass** passes, int32_t* count) {
  free(*passes);
  *passes = nullptr;
  *count = 0;
  return PlatformDeleteFile(kPassListPath) ? 1 : 0;
}
