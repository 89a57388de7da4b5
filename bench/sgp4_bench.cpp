// Propagations per second: one near-Earth and one resonant deep-space element set.
#include "bench.h"
#include "astro/sgp4.h"

namespace {
TleElements Parse(const char* l1, const char* l2) {
  TleElements el{};
  ParseTwoLineElements(l1, l2, &el);
  return el;
}
}  // namespace

KV_BENCH(PropagateSgp4_low_orbit) {
  static const TleElements el = Parse("1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
                                      "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
  Sgp4State st{};
  InitSgp4(&st, &el);
  double p[3], v[3];
  for (int64_t i = 0; i < iterations; ++i) {
    PropagateSgp4((double)(i % 1440), &el, &st, p, v);
    KvDoNotOptimize(p[0]);
  }
}

KV_BENCH(PropagateSdp4_molniya_minute_steps) {
  static const TleElements el = Parse("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
                                      "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656");
  Sgp4State st{};
  InitSdp4(&st, &el);
  double p[3], v[3];
  for (int64_t i = 0; i < iterations; ++i) {
    PropagateSdp4((double)(i % 1440), &el, &st, p, v);
    KvDoNotOptimize(p[0]);
  }
}

KV_BENCH(InitAndPropagateSdp4_once) {
  static const TleElements el = Parse("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
                                      "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656");
  double p[3];
  for (int64_t i = 0; i < iterations; ++i) {
    Sgp4State st{};
    InitSdp4(&st, &el);
    PropagateSdp4(720.0, &el, &st, p, nullptr);
    KvDoNotOptimize(p[0]);
  }
}
