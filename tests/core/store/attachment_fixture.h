// attachment_fixture.h: the object records the attachment-store tests attach things to.
#pragma once
#include "catalog/object_record.h"

#include <cstring>

namespace storetest {
// An empty record of the given source, class mask and id.
inline ObjectRecord TestObject(uint8_t source, uint32_t mask, int32_t id) {
  ObjectRecord r;
  memset(&r, 0, sizeof r);
  InitObjectRecord(&r);
  r.source = source;
  r.typeMask = mask;
  r.id = id;
  return r;
}
}  // namespace storetest
