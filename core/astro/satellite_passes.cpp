// satellite_passes.cpp: the scans of a satellite list over a span of time: all visible passes,
// the same split by whether the satellite is in view at the start, the next pass of each
// satellite, passes across a target disc, and the satellites visible at one instant.
#include "astro/satellite_passes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "astro/satellite_position.h"

namespace {
const double kPi = 3.141592653589793;
const double kNextPassAltitude = -0.08726646259971647;  // -5 deg
// A pass in progress at an edge of the span is followed this far past it (longer than any pass
// of a low orbit), so that it is listed whole; one still going on there is cut at the edge.
const double kEdgeReach = 30.0 / 1440.0;
const double kMinimumScanStep = 1.0 / 1440.0;
const int64_t kMaxScanSamples = 10000000;

bool NoLimit(double limit) { return limit >= 90.0; }
bool WithinLimit(double magnitude, double limit) { return NoLimit(limit) || magnitude <= limit; }

// A growing array of passes.
struct PassList {
  SatellitePass* items = nullptr;
  int32_t count = 0, capacity = 0;
  bool Add(const SatellitePass& pass) {
    if (count == capacity) {
      int32_t grown = capacity ? capacity * 2 : 16;
      auto* more = static_cast<SatellitePass*>(realloc(items, (size_t)grown * sizeof(SatellitePass)));
      if (!more) return false;
      items = more;
      capacity = grown;
    }
    items[count++] = pass;
    return true;
  }
  void Free() {
    free(items);
    *this = PassList{};
  }
  // Hands the array to the caller (null when empty).
  SatellitePass* Release(int32_t* outCount) {
    SatellitePass* out = items;
    if (count == 0) {
      free(out);
      out = nullptr;
    }
    *outCount = count;
    items = nullptr;
    count = capacity = 0;
    return out;
  }
};

// Calls the progress function each time another 5 % of the satellites were taken up.
struct Progress {
  PassProgressFunction fn;
  int32_t total, last = 0;
  void Before(int32_t index) {
    if (fn && total > 0 && (int64_t)(index - last) * 20 >= total) {
      fn(0);
      last = index;
    }
  }
};

double PeriodDays(const TleElements& el) { return 2.0 * kPi / (el.meanMotion * 1440.0); }
// A set without a positive mean motion has no orbit to scan (and no finite scan step).
bool CanScan(const TleElements& el) { return el.meanMotion > 0.0 && std::isfinite(el.meanMotion); }

bool Aborted(const int32_t* abort) { return abort && *abort; }

enum class Scan { All, Split, Next };

// One satellite's passes over [t0, end] from its altitude, sampled at the context's step: a
// sample at or above the threshold, or a sampled maximum whose refined height reaches it, lies
// in a stretch above the threshold, which FindVisibleRuns cuts into passes. False when the sink
// refused a pass, the search was aborted or a loop reached its cap.
bool ScanStretches(PassSearchContext* ctx, double t0, double end, double threshold, PassSink sink, void* user,
                   const int32_t* abort) {
  const double step = ctx->step;
  // One sample before the span, so that a maximum in its first step is seen.
  double previous = t0 - step, previousAltitude = ComputePassAltitude(ctx, previous);
  double t = t0, altitude = ComputePassAltitude(ctx, t0);
  for (int64_t k = 0; k < kMaxScanSamples; ++k) {
    if (Aborted(abort)) return false;
    const bool atEnd = t >= end;
    const double next = atEnd ? t + step : std::fmin(t + step, end);
    const double nextAltitude = ComputePassAltitude(ctx, next);
    double from = -1.0;
    if (altitude >= threshold) {
      from = t;
    } else if (altitude >= previousAltitude && altitude > nextAltitude) {
      double peak, peakAltitude;
      if (FindHighestPoint(ctx, std::fmax(previous, t0), std::fmin(next, end), t, &peak, &peakAltitude) &&
          peakAltitude >= threshold)
        from = peak;
    }
    if (from >= 0.0) {
      double begin, finish;
      int32_t cutBegin, cutEnd;
      if (!FindPassStretch(ctx, from, threshold, step, t0, end, kEdgeReach, &begin, &finish, &cutBegin, &cutEnd) ||
          !FindVisibleRuns(ctx, begin, finish, cutBegin, cutEnd, sink, user))
        return false;
      if (finish >= end) return true;
      // On from the stretch's end, where the altitude falls through the threshold.
      previous = finish;
      previousAltitude = ComputePassAltitude(ctx, finish);
      t = std::fmin(finish + step, end);
      altitude = ComputePassAltitude(ctx, t);
      continue;
    }
    if (atEnd) return true;
    previous = t;
    previousAltitude = altitude;
    t = next;
    altitude = nextAltitude;
  }
  return false;
}

// The scans of FindSatellitePasses, FindSatellitePassesSplit and FindNextSatellitePasses.
// `now` takes every kept pass (Scan::All) or those visible and sunlit at the start.
int32_t ScanPasses(Scan scan, const ObserverSite* site, const AstroTime* start, double spanMinutes,
                   const SatelliteRecord* sats, int32_t count, double magnitudeLimit, PassList* now, PassList* later,
                   const int32_t* abort, PassProgressFunction progressFn) {
  const double t0 = start->julianDay, span = spanMinutes / 1440.0, end = t0 + span;
  PassSearchContext* ctx = static_cast<PassSearchContext*>(malloc(sizeof(PassSearchContext)));
  if (!ctx) return 0;
  InitPassSearch(ctx, site, magnitudeLimit);
  Progress progress{progressFn, count};
  bool failed = false;

  // Files a pass; false when memory ran out.
  auto file = [&](SatellitePass& pass) -> bool {
    if (scan == Scan::All) return now->Add(pass);
    if (pass.time[2] < t0) return true;
    PassInstant at;
    EvaluatePassInstant(ctx, t0, &at);
    return (at.verdict && !at.illumination ? now : later)->Add(pass);
  };
  // Takes a pass found from the altitude: those overlapping the span.
  struct Filer {
    double start, end;
    decltype(file)* fileFn;
    static bool Take(void* user, const SatellitePass* pass) {
      auto* filer = static_cast<Filer*>(user);
      if (pass->time[0] > filer->end || pass->time[2] < filer->start) return true;
      SatellitePass copy = *pass;
      return (*filer->fileFn)(copy);
    }
  } filer{t0, end, &file};
  // Any verdict of 1 needs the satellite above 10 deg, or with the darkness judged above the
  // horizon's dip.
  const double stretchAltitude = NoLimit(magnitudeLimit) ? kSatelliteMinAltitude : site->horizonDip;

  for (int32_t i = 0; i < count && !failed; ++i) {
    progress.Before(i);
    SetPassSatellite(ctx, &sats[i]);
    if (!CanScan(ctx->elements)) continue;
    const double period = PeriodDays(ctx->elements);
    if (scan == Scan::Next) {
      ctx->step = std::min(0.1 * period, span);
      for (double t = t0; t <= end; t += ctx->step) {
        if (ComputePassAltitude(ctx, t) > kNextPassAltitude) {
          // The first stretch above -5 deg; its first visible part, if any, is the next pass.
          struct First {
            Filer* filer;
            bool failed;
            static bool Take(void* user, const SatellitePass* pass) {
              auto* first = static_cast<First*>(user);
              first->failed = !Filer::Take(first->filer, pass);
              return false;
            }
          } first{&filer, false};
          double begin, finish;
          int32_t cutBegin, cutEnd;
          if (FindPassStretch(ctx, t, kNextPassAltitude, std::max(ctx->step, kMinimumScanStep), t0, end, kEdgeReach,
                              &begin, &finish, &cutBegin, &cutEnd))
            FindVisibleRuns(ctx, begin, finish, cutBegin, cutEnd, First::Take, &first);
          failed = first.failed;
          break;
        }
        if (Aborted(abort)) failed = true;
        // An empty span looks at its one instant only.
        if (failed || !(ctx->step > 0.0)) break;
      }
      continue;
    }
    ctx->step = 0.1 * period;
    if (scan == Scan::Split && ctx->step > span) ctx->step = 0.1 * span;
    if (!(ctx->step > 0.0)) ctx->step = kMinimumScanStep;
    if (!ScanStretches(ctx, t0, end, stretchAltitude, Filer::Take, &filer, abort)) failed = true;
  }
  free(ctx);
  if (failed) {
    now->Free();
    if (later) later->Free();
    return 0;
  }
  SortPassList(now->items, now->count);
  if (later) SortPassList(later->items, later->count);
  return 1;
}

int32_t SplitScan(Scan scan, const ObserverSite* site, const AstroTime* start, double spanMinutes,
                  const SatelliteRecord* sats, int32_t count, double magnitudeLimit, SatellitePass** nowPasses,
                  int32_t* nowCount, SatellitePass** laterPasses, int32_t* laterCount, const int32_t* abort,
                  PassProgressFunction progress) {
  PassList now, later;
  ScanPasses(scan, site, start, spanMinutes, sats, count, magnitudeLimit, &now, &later, abort, progress);
  *nowPasses = now.Release(nowCount);
  *laterPasses = later.Release(laterCount);
  return *nowCount > 0 || *laterCount > 0 ? 1 : 0;
}
}  // namespace

int32_t FindSatellitePasses(const ObserverSite* site, const AstroTime* start, double spanMinutes,
                            const SatelliteRecord* sats, int32_t count, double magnitudeLimit, SatellitePass** passes,
                            const int32_t* abort, PassProgressFunction progress) {
  PassList all;
  ScanPasses(Scan::All, site, start, spanMinutes, sats, count, magnitudeLimit, &all, nullptr, abort, progress);
  int32_t n;
  *passes = all.Release(&n);
  return n;
}

int32_t FindSatellitePassesSplit(const ObserverSite* site, const AstroTime* start, double spanMinutes,
                                 const SatelliteRecord* sats, int32_t count, double magnitudeLimit,
                                 SatellitePass** nowPasses, int32_t* nowCount, SatellitePass** laterPasses,
                                 int32_t* laterCount, const int32_t* abort, PassProgressFunction progress) {
  return SplitScan(Scan::Split, site, start, spanMinutes, sats, count, magnitudeLimit, nowPasses, nowCount, laterPasses,
                   laterCount, abort, progress);
}

int32_t FindNextSatellitePasses(const ObserverSite* site, const AstroTime* start, double spanMinutes,
                                const SatelliteRecord* sats, int32_t count, double magnitudeLimit,
                                SatellitePass** nowPasses, int32_t* nowCount, SatellitePass** laterPasses,
                                int32_t* laterCount, const int32_t* abort, PassProgressFunction progress) {
  return SplitScan(Scan::Next, site, start, spanMinutes, sats, count, magnitudeLimit, nowPasses, nowCount, laterPasses,
                   laterCount, abort, progress);
}

int32_t FindSatelliteTransits(const ObserverSite* site, const AstroTime* start, double spanMinutes,
                              const SatelliteRecord* sats, int32_t count, double magnitudeLimit, double targetRa,
                              double targetDec, double targetRadius, SatellitePass** passes) {
  const double t0 = start->julianDay, end = t0 + spanMinutes / 1440.0;
  PassSearchContext* ctx = static_cast<PassSearchContext*>(malloc(sizeof(PassSearchContext)));
  *passes = nullptr;
  if (!ctx) return 0;
  InitPassSearch(ctx, site, magnitudeLimit);
  ctx->targetRa = targetRa;
  ctx->targetDec = targetDec;
  ctx->targetRadius = targetRadius;
  PassList found;
  bool failed = false;
  for (int32_t i = 0; i < count && !failed; ++i) {
    SetPassSatellite(ctx, &sats[i]);
    if (!CanScan(ctx->elements)) continue;
    const double period = PeriodDays(ctx->elements), step = 0.04 * period;
    ctx->step = step;
    double previous = 0.0;
    bool wasRising = true;
    for (double t = t0 - step; t < end + step && !failed;) {
      double ra, dec, range;
      ComputePassDirection(ctx, t, &ra, &dec, &range);
      double separation = AngularSeparation(ra, dec, targetRa, targetDec);
      bool rising = separation > previous;
      if (!(rising && !wasRising)) {
        previous = separation;
        wasRising = rising;
        t += step;
        continue;
      }
      SetPassTime(ctx, t - step);
      SatellitePass pass = {};
      double resume = t + step;
      if (FindClosestToTarget(ctx, &pass)) {
        resume = pass.time[1] + 0.75 * period;
        if (pass.separation[1] <= targetRadius && WithinLimit(pass.magnitude[1], magnitudeLimit)) {
          ComputeTargetCrossing(ctx, &pass);
          if (pass.time[0] <= end && pass.time[2] >= t0 && !found.Add(pass)) failed = true;
        }
      }
      t = resume;
      previous = 0.0;
      wasRising = true;
    }
  }
  free(ctx);
  if (failed) {
    found.Free();
    return 0;
  }
  int32_t n;
  *passes = found.Release(&n);
  return n;
}

int32_t FindVisibleSatellites(const ObserverSite* site, const AstroTime* t, const SatelliteRecord* sats, int32_t count,
                              double magnitudeLimit, VisibleSatelliteEntry** entries) {
  *entries = nullptr;
  if (count <= 0) return 0;
  PassSearchContext* ctx = static_cast<PassSearchContext*>(malloc(sizeof(PassSearchContext)));
  auto* out = static_cast<VisibleSatelliteEntry*>(malloc((size_t)count * sizeof(VisibleSatelliteEntry)));
  if (!ctx || !out) {
    free(ctx);
    free(out);
    return 0;
  }
  InitPassSearch(ctx, site, magnitudeLimit);
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    SetPassSatellite(ctx, &sats[i]);
    PassInstant at;
    EvaluatePassInstant(ctx, t->julianDay, &at);
    if (!WithinLimit(at.magnitude, magnitudeLimit) || at.verdict != 1) continue;
    VisibleSatelliteEntry& e = out[n++];
    e.satellite = sats[i];
    e.ra = at.ra;
    e.dec = at.dec;
    e.altitude = at.altitude;
    e.azimuth = at.azimuth;
    e.magnitude = at.magnitude;
    e.range = at.range;
    e.illumination = (uint8_t)at.illumination;
    e.shadowEdge = at.shadowEdge;
    e.darknessCode = at.darknessCode;
  }
  free(ctx);
  if (n == 0) {
    free(out);
    return 0;
  }
  auto* trimmed = static_cast<VisibleSatelliteEntry*>(realloc(out, (size_t)n * sizeof(VisibleSatelliteEntry)));
  *entries = trimmed ? trimmed : out;
  return n;
}

void SortPassList(SatellitePass* passes, int32_t count) {
  if (!passes || count < 2) return;
  std::sort(passes, passes + count,
            [](const SatellitePass& a, const SatellitePass& b) { return a.time[0] < b.time[0]; });
}
