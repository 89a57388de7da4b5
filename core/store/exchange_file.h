// exchange_file.h: a new exchange file with its header and description written, ready for the
// body of its kind.
#pragma once
#include <cstdint>
#include <cstdio>

// Creates `path` "w+b" and writes a header of `kind` (title cut to 64 characters, stamped now,
// counts 0) and the description. The open file, or null (a half-written file is deleted).
FILE* CreateExchangeFile(const char* path, uint8_t kind, const char* title, const char* description);
