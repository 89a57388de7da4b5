// install_level.cpp: the install level in the registry and the free space of the current drive.
#include <windows.h>

#include "shell/data_installation.h"

namespace {

constexpr const char* kLevelKey = "SOFTWARE\\Brindlework\\Kelvaron\\2.0";
constexpr const char* kLevelValue = "Install Level";

int SetLevelValue(HKEY key, int level) {
  const DWORD value = static_cast<DWORD>(level);
  return RegSetValueExA(key, kLevelValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

}  // namespace

// Returns -1 when the key cannot be opened or the value is not a 4-byte DWORD. A missing value is
// written as 0, and 0 is returned even if that write fails. The key is closed first because
// WriteInstallLevel opens its own with write access.
int ReadInstallLevel() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kLevelKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return -1;
  DWORD value = 0, type = 0, size = sizeof value;
  const LONG read = RegQueryValueExA(key, kLevelValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (read == ERROR_FILE_NOT_FOUND) {
    WriteInstallLevel(0);
    return 0;
  }
  if (read != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return -1;
  return static_cast<int>(value);
}

int WriteInstallLevel(int level) {
  HKEY key;
  // The key is not created here, so when it is missing 0 comes back.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kLevelKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return 0;
  const int written = SetLevelValue(key, level);
  RegCloseKey(key);
  return written;
}

double GetFreeDiskMegabytes() {
  using FreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  // GetDiskFreeSpaceExA is looked up at run time, and its null root means the current drive. The
  // bytes available to the caller are divided by 1048576 to give megabytes.
  HMODULE kernel = GetModuleHandleA("KERNEL32.dll");
  auto freeSpaceEx =
      kernel ? reinterpret_cast<FreeSpaceEx>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")))
             : nullptr;
  if (freeSpaceEx) {
    ULARGE_INTEGER available, total, free;
    if (freeSpaceEx(nullptr, &available, &total, &free)) return static_cast<double>(available.QuadPart) / 1048576.0;
  }
  DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
  if (!GetDiskFreeSpaceA(nullptr, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return 0.0;
  // Fallback on the older call, multiplied in double so the product cannot wrap. For example, 8
  // sectors × 512 bytes × 262144 free clusters = 1073741824 bytes, which is 1024 MB.
  return static_cast<double>(sectorsPerCluster) * bytesPerSector * freeClusters / 1048576.0;
}
