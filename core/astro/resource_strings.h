// resource_strings.h: the program's string table, looked up by numeric id, and the accessors
// that turn an index of one of its vocabularies into its entry.
#pragma once
#include <cstdint>

// Stores the module whose string table every lookup reads; called once at start-up.
// Null means the running program.
void InitResourceAccess(void* module);

// The entry `id` in a 128-byte buffer (at most 127 characters; longer entries are cut).
// The text stays valid until this thread's next call: each thread has its own buffer, so a
// worker's lookup cannot change a text that another thread is reading. A missing id gives "".
char* GetResString(int32_t id);

// The entry `id` in the caller's buffer, which must hold 64 bytes: at most 63 characters and
// the terminator. Returns buffer.
char* LoadResStringTo(char* buffer, int32_t id);

// Vocabulary accessors. None checks its indexes: an index outside its range reaches a
// neighbouring or missing entry.
char* GetCatalogFileStem(int32_t n);                     // 8000 + n
char* GetVariableTypeCode(int32_t group, int32_t n);     // 8110 + 14 group + n
char* GetVariableSubtypeCode(int32_t group, int32_t n);  // 8210 + 10 group + n
char* GetGalaxyTypeName(int32_t n);                      // 8280 + n
char* GetQuasarMethodName(int32_t n);                    // 8295 + n
char* GetSolarSystemBodyName(int32_t bodyId);            // 8448 + id
char* GetPlanetMoonName(int32_t planet, int32_t n);      // 9110 + 8 planet + n
