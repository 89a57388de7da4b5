// event_sets.h: the saved event sets of an observing site (Special Events and Current Events)
// in user/events: the 1,094-byte header with the search settings, the site and the count,
// followed by 388-byte event records kept in order of their instant; insertion with the
// same-event replacement, deletion, the slot sort, the user objects the sets refer to, and the
// free-form event descriptions of user/events/event_desc.txt. Julian days on UT; radians.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"
#include "engine/visibility_criteria.h"

struct ObjectRecord;

constexpr const char* kEventFolder = "user/events";
constexpr const char* kEventDescriptionPath = "user/events/event_desc.txt";
// Two records of the same event closer than this (45 s, in days) are one event.
constexpr double kSameEventWindow = 0.0005208333333300001;

// Set types (EventSetHeader.setType).
constexpr uint8_t kEventSetGeneral = 0;
constexpr uint8_t kEventSetTwoBodies = 1;
constexpr uint8_t kEventSetElongations = 6;
constexpr uint8_t kEventSetGalilean = 7;
constexpr uint8_t kEventSetCurrent = 9;
constexpr uint8_t kEventSetUninitialised = 99;  // in memory only

// Event kinds (EventRecord.kind).
constexpr uint8_t kEventPhenomenon = 0;  // planetary phenomenon, lunar phase, meteor-shower peak
constexpr uint8_t kEventSolarEclipse = 2;
constexpr uint8_t kEventLunarEclipse = 3;
constexpr uint8_t kEventOccultation = 4;
constexpr uint8_t kEventCloseApproach = 5;
constexpr uint8_t kEventElongation = 6;
constexpr uint8_t kEventGalilean = 7;
constexpr uint8_t kEventTransit = 8;
constexpr uint8_t kEventDescribed = 10;

constexpr int32_t kEventSlotCount = 9;
constexpr int32_t kEventListSize = 100;
constexpr int32_t kEventDescriptionLine = 254;

#pragma pack(push, 1)
struct EventObjectRef {
  int32_t source;  // ObjectSource
  int32_t id;
};
struct EventSetHeader {
  uint16_t reserved0;
  uint8_t versionMajor;   // 2
  uint8_t versionMinor;   // 2
  uint8_t versionLetter;  // 'h'
  int32_t count;          // event records that follow
  uint8_t setType;
  uint8_t twoBodyKind;  // 2 solar eclipse, 3 lunar eclipse, 4 occultations and transits, 5 close approaches
  int32_t body1Id, body2Id;
  int32_t body1Source, body2Source;
  EventObjectRef list[kEventListSize];  // Current Events objects
  int32_t listCount;                    // 0..100
  ObserverSite site;                    // its name names the file
  double start;                         // Julian day
  double span;                          // span count (Current Events: months ahead)
  uint8_t spanUnit;                     // 0 years, 1 months, 2 weeks, 3 days
  VisibilityCriteria criteria[4];       // general, two bodies, satellite elongations, Galilean events
  double separationLimit;
  int32_t separationUnit;   // 0 degrees, 1 arcminutes, 2 arcseconds
  double minorPlanetLimit;  // faintest magnitude
  uint8_t autoUpdate;
  int32_t monthsAhead;  // 1..120
  uint8_t purgeOption;  // 0 before now .. 4 never
  int32_t restart;
  int32_t lastPurgeMonth;  // 1..12, -1 none; its four bytes run up to the class flags
  uint32_t classFlags;
  uint32_t moonSelection;
  uint32_t galileanTypes;
};
struct EventSlot {
  int32_t code;     // phenomenon code, -1 in empty slots
  double instant;   // Julian day, UT
  double valueA;    // separation, or apparent diameter
  double valueB;    // sky darkness 0..1
  double valueC;    // altitude, or magnitude
  uint16_t packed;  // darkness level << 8 | altitude level
  uint8_t visible;  // meets the viewing conditions
};
struct EventRecord {
  uint8_t kind;
  int32_t id1, id2;
  int32_t source1, source2;
  int32_t front;      // kinds 4 and 8: index of the body in front; eclipses 1; else 0
  double instant;     // the sort key
  int32_t slotCount;  // 1..9
  int32_t sortColumn;
  EventSlot slots[kEventSlotCount];
};
#pragma pack(pop)
static_assert(sizeof(EventSlot) == 39 && offsetof(EventSlot, packed) == 36, "event slot layout");
static_assert(sizeof(EventRecord) == 388 && offsetof(EventRecord, instant) == 21, "event record layout");
static_assert(offsetof(EventRecord, slots) == 37, "event record layout");
static_assert(sizeof(EventSetHeader) == 1094, "event-set header is 1,094 bytes");
static_assert(offsetof(EventSetHeader, count) == 5 && offsetof(EventSetHeader, list) == 27, "event-set header layout");
static_assert(offsetof(EventSetHeader, site) == 831 && offsetof(EventSetHeader, start) == 963,
              "event-set header layout");
static_assert(offsetof(EventSetHeader, criteria) == 980 && offsetof(EventSetHeader, separationLimit) == 1048,
              "event-set header layout");
static_assert(offsetof(EventSetHeader, purgeOption) == 1073 && offsetof(EventSetHeader, lastPurgeMonth) == 1078 &&
                  offsetof(EventSetHeader, classFlags) == 1082,
              "event-set header layout");

// The set's file: user/events/<escaped site name>.bin, with "CE" after the escaped name for the
// Current Events set. 1, or 0 when it does not fit in size bytes.
int EventSetFileName(const ObserverSite* site, int current, char* path, size_t size);
// 1 when either file of the site exists.
int HasSiteEventSets(const ObserverSite* site);
// Deletes both files of the site; 1.
int DeleteSiteEventSets(const ObserverSite* site);
// Moves both files of a renamed site to its new name and gives their headers the new site, so
// that its events stay with it. A file is left alone when the new name already has one. 1 when
// every file that existed was moved, else 0.
int RenameSiteEventSets(const ObserverSite* oldSite, const ObserverSite* newSite);

// Opens the set "r+b", creating it with the header alone (count 0, version 2.2h) when missing,
// reads the stored header into *header, and when user/loc.bin holds the header's site name at
// another place gives the header that stored site. Positioned after the header; null on failure
// (*header unchanged).
FILE* OpenEventSet(EventSetHeader* header);
// Opens the set through a copy of the header and writes the caller's header at offset 0.
FILE* WriteEventSetHeader(const EventSetHeader* header);
// WriteEventSetHeader and close. 1/0.
int SaveEventSetHeader(const EventSetHeader* header);
// Gives the header the site; the count becomes 0 when no file of that name and type exists. 1.
int SetEventSetSite(EventSetHeader* header, const ObserverSite* site);
// Deletes the set's file; the count becomes 0. 1.
int ClearEventSet(EventSetHeader* header);
// OpenEventSet on a copy of the header, positioned at the first record.
FILE* OpenEventSetRecords(const EventSetHeader* header);
// Reads record i. 1/0 (0 for a null file).
int ReadEventRecord(FILE* file, int32_t i, EventRecord* record);
// Reads on from the current position while below the header's count; returns the record number
// + 1 of the first record with a visible slot, 0 at the end or for a null file.
int32_t ReadNextVisibleEvent(FILE* file, const EventSetHeader* header, EventRecord* record);
// The record's slot count held to 0..9 (a damaged record may say anything).
inline int32_t UsedSlotCount(const EventRecord* record) {
  const int32_t n = record->slotCount;
  return n < 0 ? 0 : n > kEventSlotCount ? kEventSlotCount : n;
}
// 1 when any used slot is visible.
int HasVisibleEventSlot(const EventRecord* record);

// 1 when the two records are one event apart from their instants: the same kind, code (or, for
// the Galilean events, code group; the eclipses, occultations and transits any code) and
// bodies (the first body alone for kinds 0, 6, 7; either order for the others).
int IsSameEvent(const EventRecord* a, const EventRecord* b);
// Inserts the record in order of its instant, or overwrites a stored record of the same event
// within 45 s (moving it to the new instant's place). With checkSpan a record later than
// header start + spanDays is dropped. 1 inserted (header->count raised in memory: the caller
// saves the header after the records); 0 replaced, dropped or failed.
int InsertEventRecord(FILE* file, EventSetHeader* header, double spanDays, const EventRecord* record, int checkSpan);
// Moves the records after i one place down, lowers the count and rewrites the header; the file
// keeps its length. 1/0.
int DeleteEventRecord(FILE* file, EventSetHeader* header, int32_t i);
// Similarity class for deleting alike events, -1 for kinds without one.
int32_t ClassifyEventForDeletion(const EventRecord* record);
// Removes every record of the given record's class; header->count becomes the number kept (the
// caller saves the header). 1/0.
int DeleteSimilarEvents(EventSetHeader* header, const EventRecord* record);
// Sorts the record's used slots by its sort column (in memory only).
void SortEventSlots(EventRecord* record);
// Sorts the record's used slots by its sort column and rewrites it as record i. 1/0.
int WriteEventRecord(const EventSetHeader* header, EventRecord* record, int32_t i);

// The (source, id) pairs of the user's objects that any set refers to, sorted; *out is a new
// heap array (free()) or null. Returns the count.
int32_t CollectEventSetUserObjects(EventObjectRef** out);
// 1 when the object's source and id are among the sorted pairs.
int IsObjectInEventSets(const EventObjectRef* pairs, const ObjectRecord* object, int32_t count);

// The free-form event descriptions: one line each of at most 254 characters.
int AppendEventDescription(const char* line);
FILE* OpenEventDescriptions();
// Reads one line (without its "\n") into buffer (kEventDescriptionLine + 1 bytes). 1/0.
int ReadEventDescription(FILE* file, char* buffer);
