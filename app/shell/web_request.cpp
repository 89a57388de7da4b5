// web_request.cpp: URL cracking, connections, requests and bounded body reads on WinINet.
#include "shell/web_request.h"

#include <cstdio>
#include <cstring>

#include "shell/web_client.h"

// The request handle is closed before the connection it was opened on.
WebRequest::~WebRequest() {
  if (request) InternetCloseHandle(request);
  if (connection) InternetCloseHandle(connection);
}

void SetWebTimeouts(HINTERNET internet, DWORD ms) {
  // The same value serves the connect, receive and data-receive time-outs.
  InternetSetOptionA(internet, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
  InternetSetOptionA(internet, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
  InternetSetOptionA(internet, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &ms, sizeof ms);
}

int OpenWebRequest(HINTERNET internet, const char* url, const char* verb, DWORD flags, const char* headers,
                   const char* body, DWORD bodyLength, WebRequest* out) {
  if (!internet || !url) return kWebFailed;
  // Paths get a roomier buffer than the other parts: encoded folder and file names lengthen them.
  char scheme[64] = "", host[64] = "", path[kWebPathSize] = "";
  // Cracking fails when a component overflows its buffer, so an overlong host or path is refused
  // rather than cut.
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof parts;
  parts.lpszScheme = scheme;
  parts.dwSchemeLength = sizeof scheme;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  // A URL without a host is refused.
  if (!InternetCrackUrlA(url, 0, 0, &parts) || !host[0]) return kWebFailed;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return kWebFailed;
  // nPort is the URL's own port, or the scheme's default when none is given.
  out->connection = InternetConnectA(internet, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (!out->connection) return kWebNoConnection;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  // An empty path becomes "/"; NO_CACHE_WRITE keeps the answer out of the local cache.
  out->request = HttpOpenRequestA(out->connection, verb, path[0] ? path : "/", nullptr, nullptr, nullptr,
                                  flags | INTERNET_FLAG_NO_CACHE_WRITE, 0);
  if (!out->request) return kWebFailed;
  // A header length of -1 tells WinINet to read the headers up to their NUL.
  if (!HttpSendRequestA(out->request, headers, headers ? static_cast<DWORD>(-1L) : 0, const_cast<char*>(body),
                        bodyLength)) {
    const DWORD error = GetLastError();
    // Only these two errors mean the host is unreachable; any other send failure is kWebFailed.
    return error == ERROR_INTERNET_CANNOT_CONNECT || error == ERROR_INTERNET_NAME_NOT_RESOLVED ? kWebNoConnection
                                                                                               : kWebFailed;
  }
  DWORD status = 0, size = sizeof status;
  // Any handles already stored in out stay there for its destructor, whatever is returned.
  if (!HttpQueryInfoA(out->request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    return kWebFailed;
  return status >= 200 && status < 300 ? kWebDone : kWebFailed;
}

int WebContentLength(HINTERNET request, int64_t* length) {
  char text[32] = "";
  DWORD size = sizeof text;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return 0;
  char* end = nullptr;
  // The whole header must be a number: "1234" gives 1234, while "12a", "-5" or a value above
  // INT32_MAX give 0.
  const long long n = std::strtoll(text, &end, 10);
  if (end == text || *end || n < 0 || n > INT32_MAX) return 0;
  *length = n;
  return 1;
}

DWORD ReadWebBytes(HINTERNET request, void* out, DWORD size) {
  DWORD total = 0;
  while (total < size) {
    DWORD got = 0;
    // Ends early on a failed read or at the end of the body, so a short count can mean either.
    if (!InternetReadFile(request, static_cast<char*>(out) + total, size - total, &got) || got == 0) break;
    total += got;
  }
  return total;
}

int ReadWebBody(HINTERNET request, int32_t limit, std::vector<char>* body) {
  int64_t expected = -1;
  // An announced length above limit is refused before anything is read.
  if (WebContentLength(request, &expected) && expected > limit) return 0;
  body->clear();
  char block[4096];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request, block, sizeof block, &got)) return 0;
    if (got == 0) break;
    // Without an announced length, limit still caps the bytes kept.
    if (body->size() + got > static_cast<size_t>(limit)) return 0;
    body->insert(body->end(), block, block + got);
  }
  if (expected >= 0 && static_cast<int64_t>(body->size()) != expected) return 0;
  // The trailing NUL is not counted against limit.
  body->push_back('\0');
  return 1;
}
