// file_names.cpp: escaping user-chosen names into file names and back.
#include "astro/file_names.h"

#include <cctype>
#include <cstring>

namespace {

// The characters a file name cannot hold, and their substitutes, one to one.
constexpr char kFileChars[] = "\"*;:,+?\\/|<>.";
constexpr char kSubstitutes[] = "~`!@#$%^&{}[]";
static_assert(sizeof kFileChars == sizeof kSubstitutes, "one substitute per character");

// Marks that escaped text never otherwise holds (their own characters were substituted).
constexpr char kBlankMark = ',';
constexpr char kDeviceMarkUpper = ';';
constexpr char kDeviceMarkLower = '+';

// Names Windows opens as devices whatever the extension. The bytes 0xB9, 0xB2 and 0xB3 are
// the superscript digits one to three, which Windows takes for 1 to 3 in COM and LPT names.
constexpr const char* kDeviceNames[] = {
    "CON",  "PRN",  "AUX",     "NUL",     "COM1",    "COM2",    "COM3",    "COM4",    "COM5",   "COM6",
    "COM7", "COM8", "COM9",    "LPT1",    "LPT2",    "LPT3",    "LPT4",    "LPT5",    "LPT6",   "LPT7",
    "LPT8", "LPT9", "COM\xB9", "COM\xB2", "COM\xB3", "LPT\xB9", "LPT\xB2", "LPT\xB3", "CONIN$", "CONOUT$"};

// Case-insensitive equality of the n bytes at s with the whole of word.
bool EqualsNoCase(const char* s, size_t n, const char* word) {
  if (std::strlen(word) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::toupper((unsigned char)s[i]) != (unsigned char)word[i]) return false;
  }
  return true;
}

bool IsDeviceName(const char* s, size_t n) {
  for (const char* device : kDeviceNames) {
    if (EqualsNoCase(s, n, device)) return true;
  }
  return false;
}

// The device whose name, less its first letter, is the n bytes at rest; null when none.
const char* DeviceOfRest(const char* rest, size_t n) {
  for (const char* device : kDeviceNames) {
    if (EqualsNoCase(rest, n, device + 1)) return device;
  }
  return nullptr;
}

bool IsSubstitute(char c) { return c != '\0' && std::strchr(kSubstitutes, c) != nullptr; }

// Length of the part before the first '.' (the whole name when there is none).
size_t StemLength(const char* name) { return std::strcspn(name, "."); }

}  // namespace

int32_t IsValidFileName(const char* name) {
  size_t n = std::strlen(name);
  if (n == 0 || std::strpbrk(name, kFileChars) != nullptr) return 0;
  // A trailing blank would be dropped by Windows, and a device name is no file at all.
  if (name[n - 1] == ' ' || IsDeviceName(name, n)) return 0;
  return 1;
}

char* EscapeFileName(char* name) {
  size_t n = std::strlen(name);
  for (size_t i = 0; i < n; ++i) {
    const char* p = std::strchr(kFileChars, name[i]);
    if (p != nullptr) name[i] = kSubstitutes[p - kFileChars];
  }
  // Added to the thirteen substitutions: these shapes would not reach the intended file.
  for (size_t i = n; i > 0 && name[i - 1] == ' '; --i) name[i - 1] = kBlankMark;
  if (IsDeviceName(name, n)) {
    name[0] = std::isupper((unsigned char)name[0]) ? kDeviceMarkUpper : kDeviceMarkLower;
  }
  return name;
}

char* UnescapeFileName(char* name) {
  size_t n = StemLength(name);
  // The exact reverse of EscapeFileName: device letter, trailing blanks, then substitutes.
  if (n > 0 && (name[0] == kDeviceMarkUpper || name[0] == kDeviceMarkLower)) {
    const char* device = DeviceOfRest(name + 1, n - 1);
    if (device != nullptr) {
      name[0] = (name[0] == kDeviceMarkUpper) ? device[0] : (char)std::tolower(device[0]);
    }
  }
  for (size_t i = n; i > 0 && name[i - 1] == kBlankMark; --i) name[i - 1] = ' ';
  for (size_t i = 0; i < n; ++i) {
    if (IsSubstitute(name[i])) name[i] = kFileChars[std::strchr(kSubstitutes, name[i]) - kSubstitutes];
  }
  return name;
}

int32_t FindEscapedFileChar(const char* name, char* out) {
  size_t n = StemLength(name);
  for (size_t i = 0; i < n; ++i) {
    if (IsSubstitute(name[i])) {
      out[0] = name[i];
      out[1] = '\0';
      return 0;
    }
  }
  return 1;
}
