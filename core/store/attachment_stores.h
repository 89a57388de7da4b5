// attachment_stores.h: hands the notes, web-links and image-list stores to the user-object code
// (object_references.h, attachment_deletion.h), so that deleting a user object also deletes its
// attachments and editing one refreshes the copy of its records in its note.
#pragma once
#include <cstdint>

// Installs the three stores' delete operations and the note refresh, with the observing log's
// refresh (may be null), and makes DeleteAttachmentsOfObject the routine of
// DeleteObjectAttachments. The program calls it once at start-up.
void InstallAttachmentStores(int (*rewriteLogUserRecords)(int source, uint32_t typeMask, int32_t pid));
