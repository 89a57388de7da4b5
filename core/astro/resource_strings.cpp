// resource_strings.cpp: string-table lookups and vocabulary accessors.
#include "astro/resource_strings.h"

#include "platform/platform.h"

namespace {
// Must match the 128-byte size the header promises for GetResString: PlatformLoadString is given
// this size, so longer entries are cut to 127 characters.
constexpr int kResBufferSize = 128;
constexpr int kCallerBufferSize = 64;
}  // namespace

void InitResourceAccess(void* module) { PlatformSetResourceModule(module); }

char* GetResString(int32_t id) {
  // One buffer per thread: list, search and drawing workers look strings up concurrently.
  static thread_local char buffer[kResBufferSize];
  // Each call overwrites this thread's single buffer, so two texts looked up on one thread cannot
  // both be held without copying the first.
  PlatformLoadString(id, buffer, kResBufferSize);
  return buffer;
}

char* LoadResStringTo(char* buffer, int32_t id) {
  // Always passes 64, whatever the caller's buffer really holds.
  PlatformLoadString(id, buffer, kCallerBufferSize);
  return buffer;
}

char* GetCatalogFileStem(int32_t n) { return GetResString(8000 + n); }
// Each group spans 14 ids, so group 2, n 3 reads 8110 + 28 + 3 = 8141, and n 14 of group 2 reads
// entry 0 of group 3.
char* GetVariableTypeCode(int32_t group, int32_t n) { return GetResString(8110 + 14 * group + n); }
char* GetVariableSubtypeCode(int32_t group, int32_t n) { return GetResString(8210 + 10 * group + n); }
char* GetGalaxyTypeName(int32_t n) { return GetResString(8280 + n); }
char* GetQuasarMethodName(int32_t n) { return GetResString(8295 + n); }
char* GetSolarSystemBodyName(int32_t bodyId) { return GetResString(8448 + bodyId); }
char* GetPlanetMoonName(int32_t planet, int32_t n) { return GetResString(9110 + 8 * planet + n); }
