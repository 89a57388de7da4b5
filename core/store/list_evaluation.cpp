// list_evaluation.cpp: the observing-list refresh pass, entry by entry.
#include "store/list_evaluation.h"

#include <cstring>
#include <mutex>

#include "astro/numeric.h"
#include "catalog/object_loader.h"
#include "catalog/object_place.h"
#include "engine/sky_darkness.h"
#include "platform/platform.h"
#include "store/observing_lists.h"

namespace {

std::mutex& ListFilesMutex() {
  static std::mutex mutex;
  return mutex;
}

struct ListFilesGuard {
  ListFilesGuard() { LockListFiles(); }
  ~ListFilesGuard() { UnlockListFiles(); }
};

// The pass's open catalogue files and its read of the site's horizon serve the loads and best
// times of one call, on whichever thread makes it: each entry would otherwise open a catalogue
// and look for the horizon file twice.
struct PassStoresInstalled {
  explicit PassStoresInstalled(ListEvaluation* c)
      : files(SetCatalogFileReuse(&c->catalogFiles)), horizon(SetSiteHorizonReuse(&c->siteHorizon)) {}
  ~PassStoresInstalled() {
    SetCatalogFileReuse(files);
    SetSiteHorizonReuse(horizon);
  }
  CatalogFileReuse* files;
  SiteHorizonReuse* horizon;
};

bool SameObject(const ObjectRecord& a, const ObjectRecord& b) {
  return a.source == b.source && a.id == b.id && a.subKind == b.subKind &&
         (a.component & 0x7F) == (b.component & 0x7F) && a.packedRa == b.packedRa && a.packedDec == b.packedDec;
}

// The entry reloaded for the instant, keeping what the list stores beyond the catalogue: its
// selection, visibility, best time, window and marks.
int Reload(ListEvaluation* c, ObjectRecord* entry, const AstroTime* time) {
  ObjectRecord fresh = *entry;
  InitObjectRecord(&fresh);
  fresh.source = entry->source;
  fresh.id = entry->id;
  fresh.subKind = entry->subKind;
  fresh.component = entry->component;
  fresh.designationConstellation = entry->designationConstellation;
  fresh.packedRa = entry->packedRa;
  fresh.packedDec = entry->packedDec;
  if (!c->load(&fresh, 0.0, &c->site, time)) return 0;
  fresh.flags = entry->flags;
  fresh.visible = entry->visible;
  fresh.bestTime = entry->bestTime;
  fresh.windowStart = entry->windowStart;
  fresh.windowEnd = entry->windowEnd;
  fresh.rise30Time = entry->rise30Time;
  fresh.set30Time = entry->set30Time;
  fresh.plannerValue = entry->plannerValue;
  fresh.listValue = entry->listValue;
  fresh.component = entry->component;
  std::memcpy(fresh.reserved112, entry->reserved112, sizeof fresh.reserved112);
  *entry = fresh;
  return 1;
}

// Sources whose catalogue place does not move within a night: their place at another instant
// of the night needs no new catalogue read.
bool IsFixedSource(uint8_t source) {
  return source == kSourceConstellation || (source >= kSourceStar && source <= kSourceGlobularCluster) ||
         source == kSourceSkyPosition || source == kSourceGalaxyGroup || source == kSourceDarkNebula;
}

int Fail(FILE* list, ListEvaluation* c) {
  EndListEvaluation(c);
  ResetListVisibilityCache(list);
  return -1;
}

}  // namespace

void LockListFiles() { ListFilesMutex().lock(); }
void UnlockListFiles() { ListFilesMutex().unlock(); }

int BeginListEvaluation(FILE* list, const ObserverSite* site, const AstroTime* night,
                        const VisibilityCriteria* criteria, double magnitudeLimit, int16_t count, int hideSelected,
                        const volatile int32_t* abort, double referenceRa, double referenceDec, int distanceOption,
                        int realTime, int darknessCheck, ListEvaluation* c) {
  if (!list || !site || !night || !criteria || !c) return 0;
  std::memset(c, 0, sizeof *c);  // nothing held: EndListEvaluation is safe whatever follows
  ListFileHeader header;
  {
    ListFilesGuard guard;
    if (fseek(list, 0, SEEK_SET) != 0 || fread(&header, sizeof header, 1, list) != 1) return 0;
  }
  std::memset(c, 0, sizeof *c);
  c->site = *site;
  c->night = *night;
  c->criteria = *criteria;
  c->magnitudeLimit = magnitudeLimit;
  c->count = count < 0 ? 0 : count;
  c->hideSelected = hideSelected ? 1 : 0;
  c->abort = abort;
  c->realTime = realTime ? 1 : 0;
  c->distanceOption = distanceOption ? 1 : 0;
  c->referenceRa = referenceRa;
  c->referenceDec = referenceDec;
  c->darknessCheck = darknessCheck ? 1 : 0;
  c->profile.points[0].azimuth = kNoHorizonProfile;
  if (criteria->horizonMode == kHorizonProfile && !ReadSiteHorizon(site, &c->profile))
    c->profile.points[0].azimuth = kNoHorizonProfile;
  c->loggedLoaded = LoadLoggedObjectLists(&c->logged);
  c->load = LoadObjectById;

  if (header.reevaluate || header.evaluatedAt != night->centuriesTT || header.longitude != site->longitude ||
      header.latitude != site->latitude || header.elevation != site->elevation ||
      header.zoneOffset != site->zoneOffset || header.dstMode != site->dst.mode) {
    c->reevaluateAll = 1;
    header.evaluatedAt = night->centuriesTT;
    header.longitude = site->longitude;
    header.latitude = site->latitude;
    header.elevation = site->elevation;
    header.zoneOffset = site->zoneOffset;
    header.dstMode = site->dst.mode;
    header.reevaluate = 0;
    ListFilesGuard guard;
    if (fseek(list, 0, SEEK_SET) != 0 || PlatformFileWrite(&header, sizeof header, 1, list) != 1 || fflush(list) != 0) {
      EndListEvaluation(c);
      return 0;
    }
  }
  c->next = 0;
  return RewindList(list) ? 1 : (EndListEvaluation(c), 0);
}

void EndListEvaluation(ListEvaluation* c) {
  if (c) CloseReusedCatalogFiles(&c->catalogFiles);
  if (c && c->loggedLoaded) {
    FreeLoggedObjectLists(&c->logged);
    c->loggedLoaded = 0;
  }
}

int EvaluateNextListEntry(FILE* list, ListEvaluation* c, const uint8_t* strip, int32_t length,
                          const SunMoonTimes* times) {
  if (!list || !c) return -1;
  PassStoresInstalled installed(c);
  if (!times && !c->realTime) {
    if (!c->haveTimes) {
      ComputeSunMoonTimes(&c->site, &c->night, &c->times);
      c->haveTimes = 1;
    }
    times = &c->times;
  }
  for (;;) {
    if (c->abort && *c->abort) return Fail(list, c);
    if (c->next >= c->count) {
      EndListEvaluation(c);
      return 0;
    }
    const int32_t index = c->next++;
    ObjectRecord entry, read;
    {
      ListFilesGuard guard;
      if (!ReadListEntryOnDisk(list, index, c->count, &read)) return Fail(list, c);
    }
    entry = read;
    bool changed = false;
    if (c->loggedLoaded) {
      const int logged = IsObjectLogged(&c->logged, &c->site, &c->night, &entry) == 1;
      if (((entry.component & kListEntryLogged) != 0) != logged) {
        entry.component = (uint8_t)(logged ? entry.component | kListEntryLogged : entry.component & ~kListEntryLogged);
        changed = true;
      }
    }
    const bool reload = c->reevaluateAll || (entry.flags & 0x02) || c->realTime;
    if (entry.visible != 255 || c->realTime) {
      if (reload && !Reload(c, &entry, &c->night)) goto write_back;
      {
        const uint8_t oldVisible = entry.visible;
        const float oldBest = entry.bestTime, oldStart = entry.windowStart, oldEnd = entry.windowEnd;
        int visible = c->realTime ? TestObjectVisibilityNow(&c->site, &c->night, &entry, &c->criteria, c->darknessCheck,
                                                            &c->profile, strip, length, times)
                                  : TestObjectVisibility(&c->site, &c->night, &entry, &c->criteria, &c->profile, strip,
                                                         length, times);
        if (visible == 1 && !(entry.magnitude < c->magnitudeLimit)) visible = 0;
        if (visible == 1 && c->hideSelected && (entry.flags & kListEntrySelected)) visible = 0;
        if (visible != 1) entry.visible = 0;
        if (visible == 1) {
          if (c->realTime) {
            double sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt = 0.0, darkness, fraction;
            ComputeSunMoonGeometry(&c->site, c->night.julianDay, entry.apparentRa, entry.apparentDec, &sunAlt, &sunSep,
                                   &moonAlt, &moonFraction, &moonSep, &objectAlt, nullptr);
            entry.satelliteVisibility = (uint16_t)ComputeSkyDarkness(&c->site, sunAlt, sunSep, moonAlt, moonFraction,
                                                                     moonSep, objectAlt, &darkness, &fraction);
          }
          if (entry.bestTime == -2.0f || c->reevaluateAll || (entry.flags & 0x02)) {
            if (reload)
              ComputeLoadedEntryBestTime(&entry, &c->site, &c->night, strip, length);
            else
              ComputeListEntryBestTime(&entry, &c->site, &c->night, strip, length);
            ComputeObservingWindow(&entry, &c->site, &c->night, &c->criteria, strip, length, times);
            if (!c->realTime) {
              const double at = WrapHoursTo12(entry.bestTime != -1.0f ? entry.bestTime : entry.transitTime);
              AstroTime t = {};
              SetTimeFromDate(&t, &c->site, c->night.month, c->night.day, c->night.year, at, kHoursAreLocal);
              ComputeDynamicalTime(&t, 0);
              ComputeSiderealTime(&c->site, &t);
              if (IsFixedSource(entry.source))
                ComputeFixedObjectPlace(&c->site, &t, &entry);
              else if (!Reload(c, &entry, &t))
                goto write_back;
            }
          }
        }
        if (c->reevaluateAll || c->realTime || entry.bestTime != oldBest || entry.windowStart != oldStart ||
            entry.windowEnd != oldEnd || entry.visible != oldVisible)
          changed = true;
        if (c->realTime && c->distanceOption) {
          const double distance =
              AngularSeparation(entry.apparentRa, entry.apparentDec, c->referenceRa, c->referenceDec);
          std::memcpy(entry.reserved112, &distance, sizeof distance);
          changed = true;
        }
      }
    }
  write_back:
    if (changed) {
      entry.flags = (uint8_t)(entry.flags & ~0x02);
      ListFilesGuard guard;
      ObjectRecord now;
      // Another window may have moved entries since the read: write only over the same object.
      if (!ReadListEntryOnDisk(list, index, c->count, &now)) return Fail(list, c);
      if (SameObject(now, read)) {
        entry.flags = (uint8_t)((entry.flags & ~kListEntrySelected) | (now.flags & kListEntrySelected));
        if (!WriteListEntryOnDisk(list, index, c->count, &entry)) return Fail(list, c);
      }
    }
    if (entry.visible == 1 || entry.visible == 255) return index + 1;
  }
}
