// horizon_files.cpp: the horizon profile files under user/horizons, their blocks and the
// declination column.
#include "store/horizons.h"

#include "astro/file_names.h"
#include "astro/numeric.h"
#include "astro/observer_site.h"
#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double kPi = 3.14159265358979323846;
// 10 degrees: the default horizon all round.
constexpr double kDefaultHorizonAltitude = 0.17453292519943295;

long BlockOffset(int32_t block) { return (long)block * (long)sizeof(HorizonProfile); }

int EnsureHorizonFolder() { return EnsureFolder("user") && EnsureFolder(kHorizonFolder); }

// Sets each point's declination from its azimuth and its altitude raised by the horizon dip,
// at the site's latitude (its stored sine and cosine).
void SetHorizonDeclinations(const ObserverSite* site, HorizonProfile* profile) {
  for (HorizonPoint& p : profile->points) {
    double h = p.altitude + site->horizonDip;
    p.declination =
        SafeAsin(site->sinLatitude * std::sin(h) - site->cosLatitude * std::cos(h) * std::cos(p.azimuth + kPi));
  }
}
}  // namespace

int HorizonFilePath(const char* siteName, char* out, size_t size) {
  if (!siteName || !out || size == 0) return 0;
  // The name goes through the escaping before it can become part of a path: no separator,
  // dot, drive colon or device name of a site name reaches the file system.
  char name[kSiteNameMax + 1];
  snprintf(name, sizeof name, "%.*s", kSiteNameMax, siteName);
  if (!name[0]) return 0;
  EscapeFileName(name);
  int n = snprintf(out, size, "%s/%s.bin", kHorizonFolder, name);
  return n > 0 && (size_t)n < size ? 1 : 0;
}

FILE* OpenHorizonProfile(const char* siteName) {
  // Only an existing profile is opened, so looking for one creates no folder: the hot paths
  // (every best time, every loaded object) ask for the site's profile over and over.
  char path[96];
  if (!HorizonFilePath(siteName, path, sizeof path)) return nullptr;
  return PlatformFileExists(path) ? PlatformFileOpen(path, "r+b") : nullptr;
}

int HorizonFileExists(const char* siteName) {
  char path[96];
  return HorizonFilePath(siteName, path, sizeof path) && PlatformFileExists(path) ? 1 : 0;
}

int RenameHorizonFile(const char* oldName, const char* newName) {
  char from[96], to[96];
  if (!HorizonFilePath(oldName, from, sizeof from) || !HorizonFilePath(newName, to, sizeof to)) return 0;
  return PlatformFileExists(from) && PlatformRenameFile(from, to) ? 1 : 0;
}

int DeleteHorizonFile(const char* siteName) {
  char path[96];
  return HorizonFilePath(siteName, path, sizeof path) && PlatformFileExists(path) && PlatformDeleteFile(path) ? 1 : 0;
}

int CreateDefaultHorizon(const ObserverSite* site) {
  char path[96];
  if (!site || !HorizonFilePath(site->name, path, sizeof path) || !EnsureHorizonFolder()) return 0;
  HorizonProfile profile;
  for (int i = 0; i < kHorizonPoints - 1; ++i) {
    profile.points[i] = {i * kHorizonStep, kDefaultHorizonAltitude, 0.0};
  }
  profile.points[kHorizonPoints - 1] = profile.points[0];
  // The declinations are computed before the file is written, and the file replaces any old
  // profile in one step, so a failure never leaves a half-made or placeholder profile behind.
  SetHorizonDeclinations(site, &profile);
  AtomicFile out;
  if (!BeginAtomicFile(&out, path)) return 0;
  AtomicFileWrite(&out, &profile, sizeof profile);
  return CommitAtomicFile(&out);
}

int ReadHorizonBlock(FILE* file, HorizonProfile* profile, int32_t block) {
  if (!file || !profile || block < 0 || block > 1 || fseek(file, BlockOffset(block), SEEK_SET) != 0) return 0;
  return fread(profile->points, sizeof(HorizonPoint), kHorizonPoints, file) == (size_t)kHorizonPoints ? 1 : 0;
}

int WriteHorizonBlock(FILE* file, const HorizonProfile* profile, int32_t block) {
  if (!file || !profile || block < 0 || block > 1 || fseek(file, BlockOffset(block), SEEK_SET) != 0) return 0;
  if (PlatformFileWrite(profile->points, sizeof(HorizonPoint), kHorizonPoints, file) != (size_t)kHorizonPoints) {
    return 0;
  }
  return fflush(file) == 0 ? 1 : 0;
}

int ComputeHorizonDeclinations(FILE* file, const ObserverSite* site) {
  HorizonProfile profile;
  if (!site || !ReadHorizonBlock(file, &profile, 0)) return 0;
  SetHorizonDeclinations(site, &profile);
  return WriteHorizonBlock(file, &profile, 0);
}

namespace {
thread_local SiteHorizonReuse* t_reuse = nullptr;

int ReadSiteHorizonFile(const ObserverSite* site, HorizonProfile* profile) {
  FILE* file = OpenHorizonProfile(site->name);
  if (!file) return 0;
  int ok = ReadHorizonBlock(file, profile, 0);
  PlatformFileClose(file);
  return ok;
}
}  // namespace

SiteHorizonReuse* SetSiteHorizonReuse(SiteHorizonReuse* reuse) {
  SiteHorizonReuse* previous = t_reuse;
  t_reuse = reuse;
  return previous;
}

int ReadSiteHorizon(const ObserverSite* site, HorizonProfile* profile) {
  if (!site || !profile) return 0;
  SiteHorizonReuse* reuse = t_reuse;
  if (!reuse) return ReadSiteHorizonFile(site, profile);
  if (!reuse->filled || std::strncmp(reuse->name, site->name, sizeof reuse->name) != 0) {
    reuse->found = ReadSiteHorizonFile(site, &reuse->profile);
    std::memcpy(reuse->name, site->name, sizeof reuse->name);
    reuse->filled = 1;
  }
  if (!reuse->found) return 0;
  *profile = reuse->profile;
  return 1;
}
