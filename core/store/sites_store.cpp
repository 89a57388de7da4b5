// sites_store.cpp: the observing sites in user/loc.bin and their undo copy.
#include "store/sites_store.h"

#include "astro/string_helpers.h"
#include "store/counted_records.h"
#include "store/horizons.h"

#include <cmath>
#include <cstring>

// Names are taken from their fields with CopyFixedField: a name field from a damaged file may
// lack its zero, and only the 32 characters a site keeps count.

FILE* OpenLocationStore(int32_t* count) {
  return OpenCountedRecords(kLocationStorePath, sizeof(LocationRecord), count);
}

int ReadNextLocationName(FILE* store, char* name, size_t size) {
  LocationRecord record;
  if (!store || !name || size == 0 || fread(&record, sizeof record, 1, store) != 1) return 0;
  char stored[kSiteNameMax + 1];
  CopyFixedField(stored, record.site.name, kSiteNameMax);
  CopyStringBounded(name, stored, (int32_t)size);
  return 1;
}

int ReadLocation(FILE* store, int32_t index, ObserverSite* site, SiteExtras* extras) {
  LocationRecord record;
  if (!site || !ReadCountedRecord(store, index, sizeof record, &record)) return 0;
  *site = record.site;
  if (extras) *extras = record.extras;
  return 1;
}

int AppendLocation(FILE* store, const ObserverSite* site, const SiteExtras* extras) {
  if (!site || !extras) return 0;
  LocationRecord record = {*site, *extras};
  return AppendCountedRecord(store, &record, sizeof record);
}

int ReplaceLocation(FILE* store, int32_t index, const ObserverSite* site, const SiteExtras* extras,
                    const DstRule* rule) {
  LocationRecord old;
  if (!site || !extras || !rule || !ReadCountedRecord(store, index, sizeof old, &old)) return 0;
  char oldName[kSiteNameMax + 1], newName[kSiteNameMax + 1];
  CopyFixedField(oldName, old.site.name, kSiteNameMax);
  CopyFixedField(newName, site->name, kSiteNameMax);

  // The derived terms are recomputed so that they always agree with the site's own values. A
  // rule that SetDstRule refuses fails the call before anything is changed.
  LocationRecord record;
  memset(&record, 0, sizeof record);
  InitObserverSite(&record.site, site->longitude, site->latitude, site->elevation, site->limitingMagnitude,
                   site->zoneOffset, newName);
  if (!SetDstRule(&record.site, rule->startWeek, rule->startWeekday, rule->startMonth, rule->startHour, rule->endWeek,
                  rule->endWeekday, rule->endMonth, rule->endHour, rule->shift, rule->mode)) {
    return 0;
  }
  record.extras = *extras;

  int renamed = strcmp(oldName, newName) != 0 && RenameHorizonFile(oldName, newName);
  if (WriteCountedRecord(store, index, sizeof record, &record)) return 1;
  // The site kept its old name, so its horizon file goes back to it.
  if (renamed) RenameHorizonFile(newName, oldName);
  return 0;
}

int DeleteLocation(FILE* store, int32_t index) {
  return DeleteCountedRecord(store, kLocationStorePath, index, sizeof(LocationRecord));
}

int FindLocationByName(FILE* store, ObserverSite* site, SiteExtras* extras, int32_t* index) {
  if (!site || !index) return 0;
  char wanted[kSiteNameMax + 1];
  CopyFixedField(wanted, site->name, kSiteNameMax);
  int32_t count = 0;
  *index = 0;
  if (!wanted[0] || !ReadRecordCount(store, &count)) return 0;
  LocationRecord record;
  for (int32_t i = 0; i < count && fread(&record, sizeof record, 1, store) == 1; ++i) {
    char stored[kSiteNameMax + 1];
    CopyFixedField(stored, record.site.name, kSiteNameMax);
    if (strcmp(stored, wanted) != 0) continue;
    *index = i;
    if (std::fabs(record.site.longitude - site->longitude) > kSameSiteLongitude ||
        std::fabs(record.site.latitude - site->latitude) > kSameSiteLatitude) {
      return 2;
    }
    *site = record.site;
    if (extras) *extras = record.extras;
    return 1;
  }
  *index = count;
  return 0;
}

int BackupLocations() { return CopyCountedRecords(kLocationStorePath, kLocationBackupPath, sizeof(LocationRecord)); }

int RestoreLocations() { return CopyCountedRecords(kLocationBackupPath, kLocationStorePath, sizeof(LocationRecord)); }
