// settings_store.cpp: the keyed settings store user/dds.bin.
#include "store/settings_store.h"

#include "platform/platform.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"

#include <cstring>

namespace {
// Key 0 ends the chain and can never name a blob; keys compare as 16-bit values.
uint16_t BlobKey(int key) { return (uint16_t)key; }

// Copies `length` bytes from `in` to the twin in chunks, so that a damaged length field never
// leads to one huge allocation. 1/0.
int CopyBlob(FILE* in, int32_t length, AtomicFile* out) {
  char chunk[4096];
  while (length > 0) {
    size_t n = length < (int32_t)sizeof chunk ? (size_t)length : sizeof chunk;
    if (fread(chunk, 1, n, in) != n || !AtomicFileWrite(out, chunk, n)) return 0;
    length -= (int32_t)n;
  }
  return 1;
}

// Writes the whole store anew without the entry of `key` and, when `length` > 0, with
// `blob` appended as that key's entry. Both happen in one replacement of the file, so a
// blob whose length changed is never lost between its removal and its new entry.
// 1 when the key was found and the new file is in place; 0 otherwise (store unchanged).
int RewriteSettingsStore(uint16_t key, const void* blob, int32_t length) {
  FILE* in = OpenSettingsStore();
  if (!in) return 0;
  AtomicFile out;
  if (!BeginAtomicFile(&out, kSettingsStorePath)) {
    PlatformFileClose(in);
    return 0;
  }
  int found = 0, ok = 0;
  for (;;) {
    SettingsBlobHeader h;
    if (fread(&h, sizeof h, 1, in) != 1) break;  // no end marker: refuse
    if (h.key == 0) {
      ok = 1;
      break;
    }
    if (h.length < 0) break;
    if ((uint16_t)h.key == key) {
      found = 1;
      if (fseek(in, h.length, SEEK_CUR) != 0) break;
      continue;
    }
    if (!AtomicFileWrite(&out, &h, sizeof h) || !CopyBlob(in, h.length, &out)) break;
  }
  PlatformFileClose(in);
  if (!ok || !found) {
    AbandonAtomicFile(&out);
    return 0;
  }
  if (length > 0) {
    SettingsBlobHeader h = {length, (int16_t)key};
    AtomicFileWrite(&out, &h, sizeof h);
    AtomicFileWrite(&out, blob, (size_t)length);
  }
  const SettingsBlobHeader end = {0, 0};
  AtomicFileWrite(&out, &end, sizeof end);
  return CommitAtomicFile(&out);
}
}  // namespace

FILE* OpenSettingsStore() { return PlatformFileOpen(kSettingsStorePath, "r+b"); }

int FindSettingsBlob(FILE* store, int key, SettingsBlobHeader* header) {
  if (!store || !header) return 0;
  uint16_t wanted = BlobKey(key);
  for (;;) {
    if (fread(header, sizeof *header, 1, store) != 1) return 0;
    // The end marker ends the walk whatever its length holds, and is never taken for a blob
    // even when key 0 is asked for.
    if (header->key == 0) {
      fseek(store, 0, SEEK_CUR);  // lets the stream be written next
      return -1;
    }
    if ((uint16_t)header->key == wanted) {
      fseek(store, 0, SEEK_CUR);
      return 1;
    }
    // A negative length would walk backwards, possibly forever: the chain is damaged.
    if (header->length < 0 || fseek(store, header->length, SEEK_CUR) != 0) return 0;
  }
}

int ReadSettingsBlob(void* buffer, int32_t length, int key) {
  if (!buffer || length <= 0 || BlobKey(key) == 0) return 0;
  FILE* f = OpenSettingsStore();
  if (!f) return 0;
  SettingsBlobHeader h;
  int ok = FindSettingsBlob(f, key, &h) == 1 && h.length == length;
  // A blob cut short by a damaged file must not leave half of it in the caller's structure.
  if (ok) ok = StreamBytesLeft(f) >= (long)length && fread(buffer, 1, (size_t)length, f) == (size_t)length;
  PlatformFileClose(f);
  return ok ? 1 : 0;
}

int WriteSettingsBlob(const void* buffer, int32_t length, int key) {
  uint16_t k = BlobKey(key);
  if (k == 0 || length < 0 || (length > 0 && !buffer)) return 0;
  FILE* f = OpenSettingsStore();
  if (!f) return 0;
  SettingsBlobHeader h;
  int found = FindSettingsBlob(f, k, &h);
  if (found == 0) {
    PlatformFileClose(f);
    return 0;
  }
  if (found == 1 && h.length != length) {
    // Another length: the old entry goes and the new one is appended, in one rewrite.
    PlatformFileClose(f);
    int moved = RewriteSettingsStore(k, buffer, length);
    return length > 0 ? moved : 0;
  }
  if (length == 0) {
    PlatformFileClose(f);
    return 0;
  }
  int ok = PlatformFileWrite(buffer, 1, (size_t)length, f) == (size_t)length;
  if (ok && found == -1) {
    // A new key: the blob went just after the old end marker (position P). Write the new
    // end marker, get both onto the disk, and only then turn the old marker at P - 6 into
    // the entry's header; until that last write the chain still ends at the old marker.
    const SettingsBlobHeader end = {0, 0};
    const SettingsBlobHeader entry = {length, (int16_t)k};
    ok = PlatformFileWrite(&end, sizeof end, 1, f) == 1 && PlatformFileCommit(f) &&
         fseek(f, -(long)length - 2 * (long)sizeof end, SEEK_CUR) == 0 &&
         PlatformFileWrite(&entry, sizeof entry, 1, f) == 1;
  }
  if (PlatformFileClose(f) != 0) ok = 0;
  return ok ? 1 : 0;
}

int DeleteSettingsBlob(int key) {
  uint16_t k = BlobKey(key);
  if (k == 0) return 0;
  return RewriteSettingsStore(k, nullptr, 0);
}

int HasSettingsStore() {
  FILE* f = OpenSettingsStore();
  if (!f) return 0;
  SettingsBlobHeader h;
  int ok = fread(&h, sizeof h, 1, f) == 1;
  PlatformFileClose(f);
  return ok ? 1 : 0;
}

int CreateSettingsStore() {
  AtomicFile out;
  if (!BeginAtomicFile(&out, kSettingsStorePath)) return 0;
  const SettingsBlobHeader end = {0, 0};
  AtomicFileWrite(&out, &end, sizeof end);
  return CommitAtomicFile(&out);
}
