// event_set_user_objects.cpp: the user's objects that the saved event sets refer to, so that
// the supplementary-database editor keeps them; and the free-form event descriptions file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalog/object_record.h"
#include "engine/event_sets.h"
#include "platform/platform.h"

namespace {

int CollectFromFile(const char* name, int isDir, void* ctx) {
  if (isDir) return 0;
  auto* pairs = static_cast<std::vector<EventObjectRef>*>(ctx);
  char path[300];
  if (std::snprintf(path, sizeof path, "%s/%s", kEventFolder, name) >= (int)sizeof path) return 0;
  // Only read here: the collection must not touch the sets.
  FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  EventSetHeader h;
  const bool read = std::fread(&h, sizeof h, 1, file) == 1;
  std::fclose(file);
  if (!read || !(h.start >= 0.0 && h.start <= 5000000.0) || h.listCount > kEventListSize) return 0;
  if (h.setType == kEventSetCurrent) {
    for (int32_t k = 0; k < h.listCount; ++k) {
      if (IsUserSource(h.list[k].source)) pairs->push_back(h.list[k]);
    }
  } else {
    if (IsUserSource(h.body1Source)) pairs->push_back({h.body1Source, h.body1Id});
    if (IsUserSource(h.body2Source)) pairs->push_back({h.body2Source, h.body2Id});
  }
  return 0;
}

bool PairLess(const EventObjectRef& a, const EventObjectRef& b) {
  return a.source != b.source ? a.source < b.source : a.id < b.id;
}

}  // namespace

int32_t CollectEventSetUserObjects(EventObjectRef** out) {
  *out = nullptr;
  std::vector<EventObjectRef> pairs;
  PlatformListDirectory(kEventFolder, "*.bin", CollectFromFile, &pairs);
  if (pairs.empty()) return 0;
  std::sort(pairs.begin(), pairs.end(), PairLess);
  *out = static_cast<EventObjectRef*>(std::malloc(pairs.size() * sizeof(EventObjectRef)));
  if (!*out) return 0;
  std::memcpy(*out, pairs.data(), pairs.size() * sizeof(EventObjectRef));
  return (int32_t)pairs.size();
}

int IsObjectInEventSets(const EventObjectRef* pairs, const ObjectRecord* object, int32_t count) {
  if (!pairs || count <= 0) return 0;
  const EventObjectRef key = {object->source, object->id};
  return std::binary_search(pairs, pairs + count, key, PairLess) ? 1 : 0;
}

int AppendEventDescription(const char* line) {
  FILE* file = PlatformFileOpen(kEventDescriptionPath, "a");
  if (!file) return 0;
  int ok = std::fprintf(file, "%s\n", line) > 0;
  if (PlatformFileClose(file) != 0) ok = 0;
  return ok;
}

FILE* OpenEventDescriptions() { return PlatformFileOpen(kEventDescriptionPath, "r"); }

int ReadEventDescription(FILE* file, char* buffer) {
  if (!file) return 0;
  if (!std::fgets(buffer, kEventDescriptionLine + 1, file)) return 0;
  const size_t n = std::strlen(buffer);
  if (n > 0 && buffer[n - 1] == '\n') {
    buffer[n - 1] = '\0';
  } else {
    // A longer line: the rest of it is passed over, so the next read starts on the next line.
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {}
  }
  return 1;
}
