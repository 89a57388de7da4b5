// web_text.cpp: the web configuration, URL and form encoding, links and their file names, and
// the growable list of web files.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/web_client.h"

namespace {

// Set by SetWebConfigOverride; while g_override holds, neither value is read from the registry.
std::string g_rootOverride, g_recipientOverride;
bool g_override = false;

void RegistryText(const char* value, const char* fallback, char* out, size_t size) {
  // The fallback is written first, so any registry failure leaves it in out.
  std::snprintf(out, size, "%s", fallback);
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Brindlework\\Kelvaron\\2.0", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return;
  char text[256];
  // One byte short of the buffer leaves room for the NUL added below.
  DWORD type = 0, length = sizeof text - 1;
  // Only a REG_SZ longer than its terminator counts, so an empty value keeps the fallback.
  if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &length) == ERROR_SUCCESS &&
      type == REG_SZ && length > 1) {
    text[length] = '\0';
    std::snprintf(out, size, "%s", text);
  }
  RegCloseKey(key);
}

bool Unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void SetWebConfigOverride(const char* webRoot, const char* recipient) {
  // Only a non-null webRoot turns the override on; the recipient override may then be empty.
  g_override = webRoot != nullptr;
  g_rootOverride = webRoot ? webRoot : "";
  g_recipientOverride = recipient ? recipient : "";
}

void MakerWebRoot(char* out, size_t size) {
  if (g_override)
    std::snprintf(out, size, "%s", g_rootOverride.c_str());
  else
    RegistryText("Web Host", "http://www.brindlework.com", out, size);
  const size_t n = std::strlen(out);
  if (n && out[n - 1] == '/') out[n - 1] = '\0';
}

void FeedbackRecipient(char* out, size_t size) {
  if (g_override)
    std::snprintf(out, size, "%s", g_recipientOverride.c_str());
  else
    RegistryText("Feedback Recipient", "feedback@brindlework.com", out, size);
}

int MakerDownloadUrl(const char* category, char* out, size_t size) {
  char root[256];
  MakerWebRoot(root, sizeof root);
  if (std::snprintf(out, size, "%s%s", root, kMakerDownloadPath) >= static_cast<int>(size)) return 0;
  // Without a category the URL is already complete and the result is 1.
  return !category || AppendUrlSegment(out, size, category);
}

int AppendUrlSegment(char* url, size_t size, const char* segment) {
  // The whole encoded segment is built first, so url stays untouched when it does not fit.
  std::string text = "/";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(segment); *p; p++) {
    char hex[4];
    if (Unreserved(*p)) {
      text += static_cast<char>(*p);
    } else {
      // Every other byte becomes %XX: "a b.kvx" appends "/a%20b.kvx".
      std::snprintf(hex, sizeof hex, "%%%02X", *p);
      text += hex;
    }
  }
  const size_t used = std::strlen(url);
  if (used + text.size() + 1 > size) return 0;
  std::memcpy(url + used, text.c_str(), text.size() + 1);
  return 1;
}

int AppendFormValue(char* out, size_t size, const char* value) {
  size_t used = std::strlen(out);
  // A null value appends nothing; "a b&c" appends "a+b%26c".
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value ? value : ""); *p; p++) {
    char piece[4];
    if (Unreserved(*p))
      std::snprintf(piece, sizeof piece, "%c", *p);
    else if (*p == ' ')
      std::snprintf(piece, sizeof piece, "+");
    else
      std::snprintf(piece, sizeof piece, "%%%02X", *p);
    const size_t n = std::strlen(piece);
    // On 0, out keeps the pieces appended so far, still NUL-terminated.
    if (used + n + 1 > size) return 0;
    std::memcpy(out + used, piece, n + 1);
    used += n;
  }
  return 1;
}

const char* NextHrefLink(const char* text, char* out) {
  out[0] = '\0';
  const char* a = std::strstr(text, "href=");
  const char* b = std::strstr(text, "HREF=");
  // The earlier of the two spellings wins; other case mixes such as "Href=" are not found.
  const char* at = !a ? b : !b ? a : (a < b ? a : b);
  if (!at) return nullptr;
  // Only a value in double quotes is read as written, since the link runs between the first two
  // '"' after the attribute name.
  const char* open = std::strchr(at, '"');
  if (!open) return nullptr;
  const char* close = std::strchr(open + 1, '"');
  if (!close) return nullptr;
  size_t n = static_cast<size_t>(close - open - 1);
  // Longer links are cut to 511 characters; the returned position still follows the closing quote.
  if (n > kWebLinkSize - 1) n = kWebLinkSize - 1;
  std::memcpy(out, open + 1, n);
  out[n] = '\0';
  return close + 1;
}

int LinkFileName(const char* link, char* out) {
  out[0] = '\0';
  // Query and fragment go first, then everything up to the last '/' or '\':
  // "files/My%20Sky.kvx?x=1" leaves "My%20Sky.kvx".
  std::string path(link, std::strcspn(link, "?#"));
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) path.erase(0, slash + 1);
  std::string name;
  for (size_t i = 0; i < path.size(); i++) {
    if (path[i] == '%') {
      // A '%' without two hex digits after it refuses the link.
      if (i + 2 >= path.size()) return 0;
      const int hi = HexValue(path[i + 1]), lo = HexValue(path[i + 2]);
      if (hi < 0 || lo < 0) return 0;
      name += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      name += path[i];
    }
  }
  // These checks run after decoding, so "%2E%2E" is caught as ".." and a decoded '/' fails the
  // character test; at least one character must precede ".kvx".
  if (name.size() <= 4 || name.size() > kWebNameSize - 1 || name.find("..") != std::string::npos) return 0;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '.' && c != '_' && c != '-') return 0;
  if (_stricmp(name.c_str() + name.size() - 4, ".kvx") != 0) return 0;
  std::memcpy(out, name.c_str(), name.size() + 1);
  return 1;
}

int AddWebFile(WebFileEntry** list, const WebFileEntry* entry, int32_t* count) {
  if (*count < 0 || *count >= 100000) return 0;
  // Grows by one entry per call; on failure *list is left as it was.
  auto* grown = static_cast<WebFileEntry*>(std::realloc(*list, (static_cast<size_t>(*count) + 1) * sizeof **list));
  if (!grown) return 0;
  // A bitwise copy, so the list now owns the entry's description pointer.
  grown[*count] = *entry;
  *list = grown;
  ++*count;
  return 1;
}

void FreeWebFileList(WebFileEntry* list, int32_t count) {
  // A null list frees nothing.
  for (int32_t i = 0; list && i < count; i++) std::free(list[i].description);
  std::free(list);
}
