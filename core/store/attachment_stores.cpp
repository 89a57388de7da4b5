// attachment_stores.cpp: wiring of the attachment stores into the user-object code.
#include "store/attachment_stores.h"

#include "catalog/object_references.h"
#include "store/attachment_deletion.h"
#include "store/image_lists.h"
#include "store/object_notes.h"
#include "store/web_links.h"

namespace {
// The table lives for the whole program, because its address is handed to
// SetObjectAttachmentStores.
ObjectAttachmentStores g_stores;

int RewriteNote(int source, uint32_t typeMask, int32_t pid) {
  // A source outside 0..255 gives 0 without being narrowed to uint8_t.
  return source >= 0 && source < 256 ? RefreshNoteUserRecords((uint8_t)source, typeMask, pid) : 0;
}

// Only a DeleteObjectNote result of exactly 1 counts as success.
int DeleteNote(ObjectRecord* object, int sameNameCheck) { return DeleteObjectNote(object, sameNameCheck) == 1; }
}  // namespace

void InstallAttachmentStores(int (*rewriteLogUserRecords)(int source, uint32_t typeMask, int32_t pid)) {
  // Every entry is filled before the table is handed over.
  g_stores.deleteNote = DeleteNote;
  g_stores.deleteLinks = DeleteObjectLinks;
  g_stores.deleteImages = DeleteObjectImages;
  g_stores.rewriteNoteUserRecords = RewriteNote;
  g_stores.rewriteLogUserRecords = rewriteLogUserRecords;
  SetObjectAttachmentStores(&g_stores);
  SetObjectAttachmentDeleter(DeleteAttachmentsOfObject);
}
