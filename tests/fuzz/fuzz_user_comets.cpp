// The user comet store read from any bytes: storing, deleting, sorting and compaction.
#include "fuzz_folder.h"
#include "store/user_comets.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzfolder::Enter();
  fuzzfolder::Put(kUserCometPath, data, size);
  int32_t count = 0;
  if (FILE* f = OpenUserComets(&count)) {
    UserCometRecord comet;
    memset(&comet, 0, sizeof comet);
    PackUserComet(&comet, 2, 'P', "", "", 0.2, 0.2, 0, 0, 0, 0.9, 0.8, 10, 20, 30, 9, 4, 0.002, "");
    StoreUserComet(f, &comet, 1);
    DeleteUserCometObject(f, 1);
    DeleteUserCometAt(f, 0);
    fclose(f);
  }
  SortUserComets();
  const uint8_t flags[] = {0, 1};
  RemoveFlaggedUserComets(flags, 2);
  return 0;
}
