// The exchange-file header and description read from any bytes.
#include "fuzz_folder.h"
#include "store/exchange_header.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzfolder::Enter();
  fuzzfolder::Put("user/fuzz.kvx", data, size);
  FILE* f = PlatformFileOpen("user/fuzz.kvx", "rb");
  if (!f) return 0;
  ExchangeHeader header;
  char* description = nullptr;
  if (ReadExchangeHeader(f, &header, &description)) ExchangeHeaderAccepted(&header, kExchangeNotes);
  free(description);
  fclose(f);
  return 0;
}
