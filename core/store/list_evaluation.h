// list_evaluation.h: one pass over an observing list for a site and a night (or, in real-time
// mode, an instant): each entry's logged mark, reload, visibility against the user's criteria,
// best time and observing window, written back only when what the list view shows changed.
//
// Calling order: BeginListEvaluation, then EvaluateNextListEntry while it returns a positive
// number (the entry's 1-based number to list), then EndListEvaluation and the caller closes the
// list file. The header's instant and site say for which night and place the stored values
// hold; a pass for another night or site, an aborted pass or a header marked stale recomputes
// every entry, otherwise an entry's best time is computed once.
//
// Other windows edit lists while a refresh runs. Editors hold LockListFiles() around each edit;
// the pass holds it around each entry's read and write-back and writes an entry back only when
// the record at its place is still the same object, so an edit made while an entry was being
// computed is never overwritten. The pass walks the count it began with.
#pragma once
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/catalog_files.h"
#include "catalog/object_record.h"
#include "catalog/sun_moon_times.h"
#include "engine/visibility_criteria.h"
#include "store/horizons.h"
#include "store/observing_log.h"

// How an entry is reloaded from its catalogue (LoadObjectById unless a caller substitutes one).
typedef int (*ListEntryLoader)(ObjectRecord* rec, double h0, const ObserverSite* site, const AstroTime* time);

struct ListEvaluation {
  ObserverSite site;
  AstroTime night;  // the night's local midnight, or the instant in real-time mode
  VisibilityCriteria criteria;
  double magnitudeLimit;  // an entry not below it is not visible
  int16_t count;
  uint8_t hideSelected;
  uint8_t reevaluateAll;
  const volatile int32_t* abort;
  uint8_t realTime;
  uint8_t distanceOption;
  double referenceRa, referenceDec;
  uint8_t darknessCheck;
  HorizonProfile profile;  // first azimuth kNoHorizonProfile while none is loaded
  LoggedObjectLists logged;
  int loggedLoaded;
  int32_t next;        // index of the next entry to read
  SunMoonTimes times;  // the night's, computed once when the caller gives none
  int haveTimes;
  ListEntryLoader load;
  CatalogFileReuse catalogFiles;  // the catalogue files the pass's loads keep open
  SiteHorizonReuse siteHorizon;   // the site's profile as the pass first read it
};

// Fills the context and stands the file at entry 0. The header is rewritten with the current
// night and site when they differ from the stored ones (or it is marked stale), and the pass
// then recomputes every entry. 1 ready; 0 on a missing argument or an I/O failure.
int BeginListEvaluation(FILE* list, const ObserverSite* site, const AstroTime* night,
                        const VisibilityCriteria* criteria, double magnitudeLimit, int16_t count, int hideSelected,
                        const volatile int32_t* abort, double referenceRa, double referenceDec, int distanceOption,
                        int realTime, int darknessCheck, ListEvaluation* context);
// The 1-based number of the next entry to list; 0 when the list is exhausted; -1 when aborted or
// on an I/O failure (the header is then marked stale).
int EvaluateNextListEntry(FILE* list, ListEvaluation* context, const uint8_t* strip, int32_t length,
                          const SunMoonTimes* times);
// Frees what the pass still holds (also after an early stop).
void EndListEvaluation(ListEvaluation* context);

// The process-wide lock of the list files.
void LockListFiles();
void UnlockListFiles();
