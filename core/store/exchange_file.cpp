// exchange_file.cpp: creating an exchange file.
#include "store/exchange_file.h"

#include "platform/platform.h"
#include "store/exchange_header.h"

FILE* CreateExchangeFile(const char* path, uint8_t kind, const char* title, const char* description) {
  if (!path) return nullptr;
  FILE* f = PlatformFileOpen(path, "w+b");
  if (!f) return nullptr;
  ExchangeHeader header;
  InitExchangeHeader(&header, kind, title ? title : "", description ? description : "");
  if (!WriteExchangeHeader(f, &header, description ? description : "")) {
    PlatformFileClose(f);
    PlatformDeleteFile(path);
    return nullptr;
  }
  return f;
}
