// user_object_search.cpp: the shared record walk and filters of the user-object searches.
#include "store/user_object_search.h"

#include "astro/numeric.h"
#include "astro/time_scales.h"

#include <cstring>

// A return of 0 can come after the memset and before the file is opened. The stream is then null,
// so NextUserObjectScanRecord returns 0 and EndUserObjectScan does nothing. When the constellation
// flag is set, the outlines are loaded before the open, so a failed open still leaves them filled.
int BeginUserObjectScan(UserObjectScan* scan, const UserObjectLayout* layout, const AstroTime* time, double centerRa,
                        double centerDec, double radius, double brightLimit, double faintLimit,
                        ConstellationOutline* outlines, const int32_t* outlineIds, int32_t outlineCount, uint16_t flags,
                        const volatile int32_t* abort) {
  if (scan == nullptr) return 0;
  memset(scan, 0, sizeof *scan);
  scan->layout = layout;
  scan->centerRa = centerRa;
  scan->centerDec = centerDec;
  scan->radius = radius;
  scan->brightLimit = brightLimit;
  scan->faintLimit = faintLimit;
  scan->flags = flags;
  scan->abort = abort;
  // With a null time, the outline test runs at centuriesTT 0.
  scan->centuriesTT = time != nullptr ? time->centuriesTT : 0.0;
  if (flags & kUserSearchConstellations) {
    if (outlines == nullptr || outlineIds == nullptr || outlineCount < 0) return 0;
    for (int32_t i = 0; i < outlineCount; ++i) {
      outlines[i].count = LoadConstellationOutline(outlineIds[i], outlines[i].rects);
    }
    scan->outlines = outlines;
    scan->outlineCount = outlineCount;
  }
  scan->stream = OpenUserObjectFile(layout, &scan->count);
  if (scan->stream == nullptr) return 0;
  // A count of 100 gives a step of 5. A count of 19 gives 19 / 20 = 0, so the step is 1.
  scan->progressStep = scan->count / 20 > 0 ? scan->count / 20 : 1;
  scan->nextMark = scan->progressStep;
  return 1;
}

int32_t NextUserObjectScanRecord(UserObjectScan* scan, void* record) {
  if (scan == nullptr || scan->stream == nullptr || scan->read >= scan->count) return 0;
  if (scan->abort != nullptr && *scan->abort != 0) return 0;
  // A progress call reads nothing; the next call reads the record that is due. With step 5, record
  // 5 is read while nextMark is 5. The call after that (read 6 > 5) reports progress and moves
  // nextMark to 10.
  if (scan->read > scan->nextMark) {
    scan->nextMark += scan->progressStep;
    return kUserSearchProgress;
  }
  // A failed read does not advance `read` and looks the same as the end.
  if (!ReadUserObjectAt(scan->layout, scan->stream, record, scan->read)) return 0;
  ++scan->read;
  return 1;
}

// A limit below 90 is set. Brightness is the lower bound: with limits 2 and 6, magnitude 1.5 and
// magnitude 7 fail and 4 passes.
int UserScanMagnitudePasses(const UserObjectScan* scan, double magnitude) {
  if (scan->brightLimit < kUserSearchNoMagnitude &&
      (magnitude > kUserSearchNoMagnitude || magnitude < scan->brightLimit)) {
    return 0;
  }
  if (scan->faintLimit < kUserSearchNoMagnitude &&
      (magnitude > kUserSearchNoMagnitude || magnitude > scan->faintLimit)) {
    return 0;
  }
  return 1;
}

int UserScanPositionPasses(const UserObjectScan* scan, double ra, double dec) {
  if (scan->flags & kUserSearchConstellations) {
    int inside = 0;
    // The first outline that contains the position stops the loop. With the flag set and
    // outlineCount 0, no position passes.
    for (int32_t i = 0; i < scan->outlineCount && !inside; ++i) {
      inside = IsInConstellationOutline(ra, dec, scan->centuriesTT, scan->outlines[i].rects, scan->outlines[i].count);
    }
    if (!inside) return 0;
  }
  // A separation equal to the radius passes.
  if ((scan->flags & kUserSearchRadius) && AngularSeparation(scan->centerRa, scan->centerDec, ra, dec) > scan->radius) {
    return 0;
  }
  return 1;
}

void EndUserObjectScan(UserObjectScan* scan) {
  if (scan != nullptr && scan->stream != nullptr) {
    // Nulling the stream makes a second End harmless, and any later Next returns 0.
    fclose(scan->stream);
    scan->stream = nullptr;
  }
}
