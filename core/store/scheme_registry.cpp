// scheme_registry.cpp: user/schemeregistry.bin, the scheme files exported or imported before.
#include "store/chart_schemes.h"

#include "astro/string_helpers.h"
#include "platform/platform.h"
#include "platform/file_helpers.h"

#include <cstring>

namespace {
constexpr long kRegistryHeaderSize = 4;  // i32 count

long EntryOffset(int32_t i) { return kRegistryHeaderSize + (long)i * (long)sizeof(SchemeRegistryEntry); }

// The registry's count, checked against the file's length. 1/0.
int ReadRegistryCount(FILE* registry, int32_t* count) {
  if (fseek(registry, 0, SEEK_SET) != 0 || fread(count, sizeof *count, 1, registry) != 1 || *count < 0) return 0;
  long left = StreamBytesLeft(registry);
  return left >= 0 && (int64_t)*count * (int64_t)sizeof(SchemeRegistryEntry) <= (int64_t)left ? 1 : 0;
}

void SetTitle(char* field, const char* title) {
  memset(field, 0, kSchemeNameSize);
  CopyStringBounded(field, title, kSchemeNameMax + 1);
}

// 1 when the store of the flag holds a scheme named `title` (read only: a missing store holds
// none and is not created).
int StoreHoldsScheme(int storeFlag, const char* title) {
  FILE* store = PlatformFileOpen(storeFlag ? kPrintSchemeStorePath : kScreenSchemeStorePath, "rb");
  if (!store) return 0;
  char wanted[kSchemeNameSize];
  SetTitle(wanted, title);
  int32_t count = CountSchemes(store);
  int found = 0;
  char name[kSchemeNameSize + 1];
  for (int32_t i = 0; !found && i < count && ReadChartSchemeName(store, i, name, sizeof name); ++i) {
    found = strcmp(name, wanted) == 0;
  }
  PlatformFileClose(store);
  return found;
}
}  // namespace

int32_t FindRegisteredScheme(const char* title, uint64_t* stamp) {
  if (!title) return -1;
  FILE* registry = PlatformFileOpen(kSchemeRegistryPath, "rb");
  if (!registry) return -1;
  char wanted[kSchemeNameSize];
  SetTitle(wanted, title);
  int32_t count;
  int32_t found = -1;
  int ok = ReadRegistryCount(registry, &count);
  SchemeRegistryEntry entry;
  for (int32_t i = 0; ok && i < count && fread(&entry, sizeof entry, 1, registry) == 1; ++i) {
    if (strncmp(entry.title, wanted, kSchemeNameSize) != 0) continue;
    // The first entry of the title decides, whether or not its scheme is still there.
    if (stamp) *stamp = entry.stamp;
    found = i;
    break;
  }
  PlatformFileClose(registry);
  return found >= 0 && StoreHoldsScheme(entry.store, wanted) ? found : -1;
}

int RegisterChartScheme(const char* title, uint64_t stamp, int storeFlag) {
  if (!title) return 0;
  int32_t found = FindRegisteredScheme(title, nullptr);
  FILE* registry = PlatformFileOpen(kSchemeRegistryPath, "r+b");
  if (!registry && !PlatformFileExists(kSchemeRegistryPath)) {
    registry = PlatformFileOpen(kSchemeRegistryPath, "w+b");
    int32_t zero = 0;
    if (registry && PlatformFileWrite(&zero, sizeof zero, 1, registry) != 1) {
      PlatformFileClose(registry);
      return 0;
    }
  }
  if (!registry) return 0;
  SchemeRegistryEntry entry;
  memset(&entry, 0, sizeof entry);
  SetTitle(entry.title, title);
  entry.store = storeFlag ? 1 : 0;
  entry.stamp = stamp;
  int32_t count;
  int ok = ReadRegistryCount(registry, &count);
  if (ok && found >= 0 && found < count) {
    ok =
        fseek(registry, EntryOffset(found), SEEK_SET) == 0 && PlatformFileWrite(&entry, sizeof entry, 1, registry) == 1;
  } else if (ok) {
    // The entry goes in before the count that covers it.
    int32_t raised = count + 1;
    ok = count < INT32_MAX && fseek(registry, EntryOffset(count), SEEK_SET) == 0 &&
         PlatformFileWrite(&entry, sizeof entry, 1, registry) == 1 && fseek(registry, 0, SEEK_SET) == 0 &&
         PlatformFileWrite(&raised, sizeof raised, 1, registry) == 1;
  }
  if (fflush(registry) != 0) ok = 0;
  if (PlatformFileClose(registry) != 0) ok = 0;
  return ok;
}
