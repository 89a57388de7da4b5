// double_star_layout.cpp: ccdm_i.bin, ccdm.bin and struve.bin from the WDS pairs measured on
// HIP stars. The WDS designation (hhmmm+ddmm) has the CCDM form, so each designation becomes
// one system in designation order, with one component pair per HIP star that carries it.
// The system file is padded to its fixed 37,368 records with systems that sort after every
// real one and have no components, because its search starts half-way through that count.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "catalog/double_stars.h"
#include "star_set.h"

void LayOutDoubleStars(StarSet* set) {
  const StarSources& src = set->sources;
  set->doubleRecord.assign(src.stars.size(), 0);
  std::map<int32_t, int32_t> starOfHip;
  for (int32_t r = 1; r <= set->fullCount; ++r) starOfHip.emplace(src.stars[set->order[r - 1]].hip, set->order[r - 1]);

  // Systems keyed in CCDM order: right-ascension part up, signed declination part down.
  std::map<std::pair<int32_t, int32_t>, std::vector<const SourceDouble*>> systems;
  for (const SourceDouble& d : src.doubles)
    systems[{d.raPart, -(d.sign == '-' ? -d.decPart : d.decPart)}].push_back(&d);
  if (systems.size() > (size_t)kDoubleStarSystemCount) {
    auto cut = systems.begin();
    std::advance(cut, kDoubleStarSystemCount);
    systems.erase(cut, systems.end());
  }

  set->ccdmSystems.assign((size_t)kDoubleStarSystemCount * sizeof(DoubleStarSystemRecord), 0);
  set->ccdmComponents.clear();
  set->struve.assign((size_t)kStruveLast * 2, 0xFF);
  int32_t n = 0;
  for (const auto& kv : systems) {
    std::vector<const SourceDouble*> pairs = kv.second;
    if (pairs.size() > (size_t)kMaxDoubleStarComponents) pairs.resize(kMaxDoubleStarComponents);
    // The brightest HIP star of the system stands for it.
    int32_t primary = -1;
    for (const SourceDouble* d : pairs) {
      int32_t i = starOfHip.at(d->hip);
      if (primary < 0 || src.stars[i].magnitude < src.stars[primary].magnitude) primary = i;
    }
    const SourceStar& p = src.stars[primary];
    DoubleStarSystemRecord sys;
    std::memset(&sys, 0, sizeof sys);
    sys.componentOffset = (uint32_t)set->ccdmComponents.size() | (uint32_t)(pairs.size() + 1) << 24;
    PutU24(sys.star, (uint32_t)set->recordOf[primary]);
    sys.ra = AngleField(p.ra);
    sys.dec = AngleField(p.dec);
    PutU24(sys.pmRa, ProperMotionField(p.pmRa));
    PutU24(sys.pmDec, ProperMotionField(p.pmDec));
    const SourceDouble& first = *pairs.front();
    sys.ccdmRa = (uint16_t)first.raPart;
    sys.ccdmDec = (uint16_t)((first.decPart & 0x7FFF) | (first.sign == '+' ? 0x8000 : 0));
    sys.magnitude = p.magnitude < kNoSourceValue - 0.01 ? (int16_t)std::lround(p.magnitude * 100.0) : 0x7FFF;
    std::memcpy(set->ccdmSystems.data() + (size_t)n * sizeof sys, &sys, sizeof sys);
    ++n;
    for (const SourceDouble* d : pairs) {
      int32_t i = starOfHip.at(d->hip);
      DoubleStarComponentRecord c;
      std::memset(&c, 0, sizeof c);
      std::memcpy(c.discoverer, d->discoverer.c_str(), std::min<size_t>(d->discoverer.size(), sizeof c.discoverer));
      c.star = (uint32_t)set->recordOf[i];
      c.positionAngle = d->positionAngle < 360.5 ? (uint16_t)std::lround(d->positionAngle / 361.0 * 65535.0) : 65535;
      c.firstLetter = 'A';
      c.secondLetter = 'B';
      PutU24(c.separation, (uint32_t)std::min(16777215L, std::lround(d->separation * 1000.0)));
      c.magnitude = 0x7FFF;
      c.year = (int16_t)d->year;
      const uint8_t* bytes = (const uint8_t*)&c;
      set->ccdmComponents.insert(set->ccdmComponents.end(), bytes, bytes + sizeof c);
      if (!set->doubleRecord[i]) set->doubleRecord[i] = n;
      if (d->discoverer.rfind("STF", 0) == 0) {
        int32_t stf = std::atoi(d->discoverer.c_str() + 3);
        uint8_t* slot = set->struve.data() + (size_t)(stf - 1) * 2;
        if (stf >= 1 && stf <= kStruveLast && slot[0] == 0xFF && slot[1] == 0xFF) PutU16(slot, (uint32_t)(n - 1));
      }
    }
  }
  set->doubleSystems = n;
  // Padding systems: past every real designation, no components.
  for (int32_t k = n; k < kDoubleStarSystemCount; ++k) {
    DoubleStarSystemRecord sys;
    std::memset(&sys, 0, sizeof sys);
    sys.componentOffset = 1u << 24;
    sys.ccdmRa = 0xFFFF;
    sys.magnitude = 0x7FFF;
    std::memcpy(set->ccdmSystems.data() + (size_t)k * sizeof sys, &sys, sizeof sys);
  }
}
