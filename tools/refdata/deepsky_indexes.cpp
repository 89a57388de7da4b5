// deepsky_indexes.cpp: the common names (cnames.bin, cn_cross.bin) and the Messier, NGC and
// IC cross-indexes that tie those numbers to every class's records.
#include <algorithm>
#include <cstring>

#include "catalog/deepsky_index.h"
#include "deepsky_build.h"

namespace {

// The placed objects carrying each number of a catalogue, in source order.
std::map<uint32_t, std::vector<const DsoSource*>> ByNumber(const DeepSkyBuild& b, uint32_t DsoSource::*number) {
  std::map<uint32_t, std::vector<const DsoSource*>> out;
  for (const auto& [s, cls] : b.classOf) {
    (void)cls;
    if (s->*number) out[s->*number].push_back(s);
  }
  for (auto& [n, list] : out)
    std::sort(list.begin(), list.end(), [&b](const DsoSource* x, const DsoSource* y) { return b.Before(x, y); });
  return out;
}

// The class and record of the first object carrying number n; false when none.
bool FirstCarrying(const DeepSkyBuild& b, const std::map<uint32_t, std::vector<const DsoSource*>>& byNumber, uint32_t n,
                   int32_t* deepSkyClass, int32_t* record) {
  auto it = byNumber.find(n);
  if (it == byNumber.end()) return false;
  *deepSkyClass = b.classOf.at(it->second[0]);
  *record = b.recordOf.at(it->second[0]);
  return true;
}

}  // namespace

int WriteDeepSkyIndexFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log) {
  std::vector<uint8_t> names(kCommonNameSize * (size_t)kCommonNameCount, 0), cross;
  for (int i = 0; i < kCommonNameCount; ++i) {
    CommonNameIndexEntry e{255, 0};
    if (i < (int)b.commonNames.size()) {
      const DeepSkyCommonName& n = b.commonNames[i];
      std::memcpy(&names[kCommonNameSize * (size_t)i], n.name.c_str(), n.name.size());
      e.deepSkyClass = (uint8_t)b.classOf.at(n.object);
      e.record = b.recordOf.at(n.object);
    }
    AppendRecord(cross, e);
  }
  int ok = WriteCountedFile(dir, "cnames.bin", names, b.commonNames.size(), log);
  ok &= WriteCountedFile(dir, "cn_cross.bin", cross, b.commonNames.size(), log);

  std::vector<uint8_t> messier;
  auto byMessier = ByNumber(b, &DsoSource::messier);
  size_t messierCount = 0;
  for (uint32_t n = 1; n <= (uint32_t)kMessierCount; ++n) {
    MessierIndexEntry e{255, 0};
    int32_t cls, record;
    if (FirstCarrying(b, byMessier, n, &cls, &record) && record < 65536) {
      e.deepSkyClass = (uint8_t)cls;
      e.record = (uint16_t)record;
      ++messierCount;
    }
    AppendRecord(messier, e);
  }
  ok &= WriteCountedFile(dir, "m.bin", messier, messierCount, log);

  // NGC: the source has no lettered components, so slot 0 is the object and slot 1 a second
  // object of another class with the same number (a cluster and its nebula).
  std::vector<uint8_t> ngc;
  auto byNGC = ByNumber(b, &DsoSource::ngc);
  size_t ngcCount = 0;
  for (uint32_t n = 1; n <= (uint32_t)kNGCCount; ++n) {
    NGCIndexRecord r;
    std::memset(&r, 0, sizeof r);
    auto it = byNGC.find(n);
    if (it != byNGC.end()) {
      const DsoSource* first = it->second[0];
      r.classes = (uint32_t)b.classOf.at(first);
      r.records[0] = b.recordOf.at(first);
      ++ngcCount;
      for (const DsoSource* s : it->second)
        if (b.classOf.at(s) != b.classOf.at(first)) {
          r.classes |= (uint32_t)b.classOf.at(s) << 3;
          r.records[1] = b.recordOf.at(s);
          ++ngcCount;
          break;
        }
    }
    AppendRecord(ngc, r);
  }
  ok &= WriteCountedFile(dir, "ngc.bin", ngc, ngcCount, log);

  std::vector<uint8_t> ic;
  auto byIC = ByNumber(b, &DsoSource::ic);
  size_t icCount = 0;
  for (uint32_t n = 1; n <= (uint32_t)kICCount; ++n) {
    ICIndexRecord r;
    std::memset(&r, 0, sizeof r);
    int32_t cls, record;
    if (FirstCarrying(b, byIC, n, &cls, &record)) {
      r.classes = (uint16_t)cls;
      r.records[0] = record;
      ++icCount;
    }
    AppendRecord(ic, r);
  }
  ok &= WriteCountedFile(dir, "ic.bin", ic, icCount, log);
  return ok;
}
