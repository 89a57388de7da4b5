// A program killed in the middle of its stores' work: a child process adds, inserts and deletes
// in the sites, observers, user-star, comet and plate stores in an endless fixed sequence while
// this process kills it with SIGKILL at random moments. After each kill every store must read
// back exactly as before or after the step the child was in: never a lost or doubled record,
// and the user stars' indexes still find every star. Portable build only (fork and kill).
#ifndef _WIN32
#include "astro/observer_site.h"
#include "platform/platform.h"
#include "store/image_plates.h"
#include "store/observers_store.h"
#include "store/sites_store.h"
#include "store/user_comets.h"
#include "store/user_stars.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int kStores = 5;
constexpr int kKills = 100;

// A name that does not follow the order of the rounds, so that sorted stores insert in the middle.
std::string Scrambled(const char* prefix, int round) {
  char name[32];
  snprintf(name, sizeof name, "%s%05d", prefix, (round * 7919) % 100000);
  return name;
}

// Step k of the sequence: store k % kStores; every third round deletes that store's first record
// instead of adding one.
void Step(int k) {
  const int round = k / kStores;
  const bool remove = round % 3 == 2;
  int32_t count = 0;
  switch (k % kStores) {
    case 0: {
      FILE* f = OpenLocationStore(&count);
      if (!f) return;
      if (remove) {
        DeleteLocation(f, 0);
      } else {
        ObserverSite site;
        memset(&site, 0, sizeof site);
        InitObserverSite(&site, 0.1 * round, 0.5, 100, 6.0, 1.0, Scrambled("Site", round).c_str());
        SiteExtras extras = {0, 0, 0};
        AppendLocation(f, &site, &extras);
      }
      fclose(f);
      break;
    }
    case 1: {
      FILE* f = OpenObserverStore(&count);
      if (!f) return;
      if (remove) {
        DeleteObserver(f, 0);
      } else {
        ObserverProfile profile;
        memset(&profile, 0, sizeof profile);
        snprintf(profile.name, sizeof profile.name, "%s", Scrambled("Eye", round).c_str());
        profile.age = 40;
        AppendObserver(f, &profile);
      }
      fclose(f);
      break;
    }
    case 2: {
      FILE* f = OpenUserStars(&count);
      if (!f) return;
      if (remove) {
        DeleteUserStarAt(f, 0);
      } else {
        UserStarRecord star;
        memset(&star, 0, sizeof star);
        PackUserStar(&star, Scrambled("Star", round).c_str(), 0.01 * round, 0.2, 9.0);
        StoreUserStar(f, &star, 1);
      }
      fclose(f);
      break;
    }
    case 3: {
      FILE* f = OpenUserComets(&count);
      if (!f) return;
      if (remove) {
        DeleteUserCometAt(f, 0);
      } else {
        UserCometRecord comet;
        memset(&comet, 0, sizeof comet);
        PackUserComet(&comet, 0, 'C', "", Scrambled("C/", round).c_str(), 0.2, 0.2, 0, 0, 0, 0.9, 0.8, 10, 20, 30, 9.0,
                      4.0, 0.002, "");
        StoreUserComet(f, &comet, 1);
      }
      fclose(f);
      break;
    }
    default: {
      FILE* f = OpenImagePlates(&count);
      if (!f) return;
      if (remove) {
        DeleteImagePlate(f, 0);
      } else {
        ImagePlate plate;
        memset(&plate, 0, sizeof plate);
        BuildImagePlate(&plate, Scrambled("p", round).c_str(), kPlateJpeg, 1, 2, 3, 64, 48, 0, 1, "");
        AddImagePlate(f, &plate);
      }
      fclose(f);
      break;
    }
  }
}

// What every store reads back, as text: its records' names in stored order, and for the user
// stars whether the pid and name lookups find each star where it is.
std::string Snapshot() {
  std::string text;
  int32_t count = 0;
  if (FILE* f = OpenLocationStore(&count)) {
    text += "sites";
    ObserverSite site;
    for (int32_t i = 0; i < count && ReadLocation(f, i, &site, nullptr); ++i)
      text += " " + std::string(site.name, strnlen(site.name, sizeof site.name));
    fclose(f);
  }
  if (FILE* f = OpenObserverStore(&count)) {
    text += "\nobservers";
    ObserverProfile profile;
    for (int32_t i = 0; i < count && ReadObserver(f, i, &profile); ++i)
      text += " " + std::string(profile.name, strnlen(profile.name, sizeof profile.name));
    fclose(f);
  }
  if (FILE* f = OpenUserStars(&count)) {
    text += "\nstars";
    UserStarRecord star, found;
    for (int32_t i = 0; i < count && ReadUserStar(f, &star, i); ++i) {
      int32_t at = 0;
      text += " " + std::to_string(star.pid) + ":" + star.name;
      if (!ReadUserStarByPid(f, star.pid, &found, &at) || at != i + 1) text += "(pid lost)";
      if (FindUserStarByName(f, star.name, &found) != i + 1) text += "(name lost)";
    }
    fclose(f);
  }
  if (FILE* f = OpenUserComets(&count)) {
    text += "\ncomets";
    UserCometRecord comet;
    for (int32_t i = 0; i < count && ReadUserComet(f, &comet, i); ++i) text += std::string(" ") + comet.designation;
    fclose(f);
  }
  if (FILE* f = OpenImagePlates(&count)) {
    text += "\nplates";
    ImagePlate plate;
    for (int32_t i = 0; i < count && ReadImagePlate(f, &plate, i); ++i) text += std::string(" ") + plate.fileName;
    fclose(f);
  }
  return text;
}

TEST(StoreKills, EveryStoreReadsBackAsBeforeOrAfterTheInterruptedStep) {
  kvtest::TempDir work, reference;
  work.Mkdir("user/images");
  reference.Mkdir("user/images");
  // The states of the sequence, made in the reference folder as far as they are needed.
  std::vector<std::string> states;
  auto stateAfter = [&](int steps) {
    kvtest::ScopedCwd cwd(reference.path());
    if (states.empty()) states.push_back(Snapshot());
    while ((int)states.size() <= steps) {
      Step((int)states.size() - 1);
      states.push_back(Snapshot());
    }
    return states[(size_t)steps];
  };

  // The child announces each step before it begins it.
  auto* progress = (std::atomic<int>*)mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                                           MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(progress, MAP_FAILED);
  std::mt19937 random(20261212);
  int done = 0;
  for (int n = 0; n < kKills; ++n) {
    progress->store(-1);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(work.path().c_str()) != 0) _exit(2);
      for (int k = done;; ++k) {
        progress->store(k);
        Step(k);
      }
    }
    while (progress->load() < 0) usleep(50);
    usleep(200 + random() % 40000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const int step = progress->load();
    std::string now;
    {
      kvtest::ScopedCwd cwd(work.path());
      now = Snapshot();
    }
    if (now == stateAfter(step)) {
      done = step;
    } else {
      ASSERT_EQ(now, stateAfter(step + 1)) << "killed in step " << step << ", state before:\n" << stateAfter(step);
      done = step + 1;
    }
  }
  munmap(progress, sizeof(std::atomic<int>));
  // The child got well into the sequence, with deletions in every store.
  EXPECT_GT(done, 3 * kStores);
}
}  // namespace
#endif
