// web_request.h: the pieces every web operation shares: cracking a URL into a connection and a
// GET request, the checks of the answer, and reading a bounded body whole.
#pragma once
#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <vector>

// An open connection and request; both handles are closed with it.
struct WebRequest {
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  WebRequest() = default;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();
};

// Connect and receive time-outs (ms) on the internet handle.
void SetWebTimeouts(HINTERNET internet, DWORD ms);
constexpr int kWebPathSize = 512;

// Cracks url (scheme and host of at most 63 characters, the path of at most kWebPathSize - 1),
// connects and sends a
// request of `verb` with `flags`, `headers` and `body`. kWebDone when the answer's status is 2xx,
// kWebNoConnection when the host cannot be reached, else kWebFailed.
int OpenWebRequest(HINTERNET internet, const char* url, const char* verb, DWORD flags, const char* headers,
                   const char* body, DWORD bodyLength, WebRequest* out);
// The answer's Content-Length: 1 with it in *length (0 .. INT32_MAX), 0 when absent or unreadable.
int WebContentLength(HINTERNET request, int64_t* length);
// Reads the whole body (at most `limit` bytes) and a NUL after it. 1 when it ended where its
// Content-Length said (or at the end of the stream when there was none); 0 for a short or longer
// body or a failed read.
int ReadWebBody(HINTERNET request, int32_t limit, std::vector<char>* body);
// Reads up to `size` bytes, as many reads as it takes: the number read.
DWORD ReadWebBytes(HINTERNET request, void* out, DWORD size);
