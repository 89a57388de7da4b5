// The user-star and user deep-sky stores read from any data file and pid index: look-ups by
// pid and name, storing, deleting and compaction.
#include "fuzz_folder.h"
#include "store/user_deepsky.h"
#include "store/user_stars.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzfolder::Enter();
  fuzzfolder::Halves in = fuzzfolder::Split(data, size);
  fuzzfolder::Put(kUserStarPath, in.first, in.firstSize);
  fuzzfolder::Put(kUserStarPidIndexPath, in.second, in.secondSize);
  fuzzfolder::Put(kUserStarNameIndexPath, in.second, in.secondSize);
  fuzzfolder::Put(kUserDeepSkyPath, in.first, in.firstSize);
  fuzzfolder::Put(kUserDeepSkyPidIndexPath, in.second, in.secondSize);
  int32_t count = 0;
  if (FILE* f = OpenUserStars(&count)) {
    UserStarRecord star;
    for (int32_t pid = 0; pid < 4; ++pid) ReadUserStarByPid(f, pid, &star, nullptr);
    if (count > 0 && ReadUserStar(f, &star, count - 1)) ReadUserStarByPid(f, star.pid, &star, nullptr);
    FindUserStarByName(f, "a", &star);
    SetUserStarPidIndexEntry(f, 3, 0);
    PackUserStar(&star, "Fuzz", 1, 0.5, 9);
    StoreUserStar(f, &star, 1);
    DeleteUserStarAt(f, 0);
    fclose(f);
  }
  const uint8_t flags[] = {1, 0, 1};
  RemoveFlaggedUserStars(flags, 3);
  if (FILE* f = OpenUserDeepSky(&count)) {
    UserDeepSkyRecord object;
    ReadUserDeepSkyByPid(f, 1, &object, nullptr);
    FindUserDeepSkyByName(f, "M", &object);
    PackUserDeepSky(&object, 7, "Fuzz", 1, 0.5, 9, 2, 1, 10);
    StoreUserDeepSky(f, &object);
    DeleteUserDeepSkyByPid(f, 1);
    fclose(f);
  }
  return 0;
}
