// data_version.h: the data version of the user's files (settings key 33) and the start-up check
// that has the updater program bring older user data to the current version.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct DataVersionMarker {
  uint8_t major;
  uint8_t minor;
  uint8_t letter;
};
#pragma pack(pop)
static_assert(sizeof(DataVersionMarker) == 3, "key 33 holds 3 bytes");

constexpr int kDataVersionKey = 33;
constexpr DataVersionMarker kCurrentDataVersion = {2, 2, 'h'};

// Orders two markers as one (major, minor, letter) triple: <0, 0, >0.
int CompareDataVersion(const DataVersionMarker& a, const DataVersionMarker& b);

// Runs `programFolder`\updater.exe (through shellSeams.runAndWait) when the settings store is
// missing, its key 33 cannot be read or holds an older version. Key 33 becomes the current
// version only when the store existed and the updater ended with exit code 0; a store of a newer
// version is left alone. Returns the updater's exit code, or 0 when it was not needed (-1: it could
// not be started).
long CheckDataVersion(const char* programFolder);
