// The settings store read from any bytes: reading, replacing and deleting blobs.
#include "fuzz_folder.h"
#include "store/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzfolder::Enter();
  fuzzfolder::Put(kSettingsStorePath, data, size);
  char buffer[64] = {0};
  for (int key = 1; key < 4; ++key) ReadSettingsBlob(buffer, sizeof buffer, key);
  WriteSettingsBlob("abc", 3, 2);
  WriteSettingsBlob(buffer, 16, 3);
  DeleteSettingsBlob(1);
  ReadSettingsBlob(buffer, 3, 2);
  return 0;
}
