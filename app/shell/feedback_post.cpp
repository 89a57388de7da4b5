// feedback_post.cpp: posting the feedback form to the maker's form handler and reading its answer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/shell_seams.h"
#include "shell/web_client.h"
#include "shell/web_request.h"

namespace {

// Caps the site's text shown to the user: a longer answer is cut once 512 characters have been
// kept.
constexpr int kAnswerShownMax = 512;

// The site's own words, at most kAnswerShownMax characters, control characters left out.
std::string ShownAnswer(const char* from, const char* end) {
  std::string text;
  // Bytes below 0x20 and the byte 0x7F are dropped, so tabs and line breaks in the answer vanish
  // instead of being shown. Dropped bytes don't count toward the cap.
  for (const char* p = from; p < end && text.size() < kAnswerShownMax; p++)
    if (static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F) text += *p;
  return text;
}

// Error 0 is how Post reports a reply that arrived but held no usable answer. The listed WinINet
// codes get their own wording, and any other code is shown as its number.
void ShowWebError(HWND owner, DWORD error) {
  char text[256];
  switch (error) {
    case 0: std::snprintf(text, sizeof text, "Error: invalid response received.\nTry again later."); break;
    case ERROR_INTERNET_TIMEOUT:
      std::snprintf(text, sizeof text,
                    "Message Timed out.\n\nSuch messages are often ultimately received.\nTry again later if you need "
                    "to be certain your message got through.");
      break;
    case ERROR_INTERNET_INTERNAL_ERROR: std::snprintf(text, sizeof text, "Internal Internet error"); break;
    case ERROR_INTERNET_NO_DIRECT_ACCESS:
      std::snprintf(text, sizeof text, "Error: No direct access to Internet");
      break;
    case ERROR_INTERNET_CANNOT_CONNECT: std::snprintf(text, sizeof text, "Error: Unable to connect to Internet"); break;
    default: std::snprintf(text, sizeof text, "Internet Error %lu", static_cast<unsigned long>(error)); break;
  }
  shellSeams.messageBox(owner, text, "Kelvaron Message", MB_OK);
}

// 1 accepted, 2 answered otherwise (shown), 0 failed with the error in *error (0: a bad answer).
int Post(HINTERNET internet, const char* body, HWND owner, DWORD* error) {
  char root[256], url[400];
  MakerWebRoot(root, sizeof root);
  // The form handler's address is the maker's web root plus a fixed script path. A root too long
  // for url is cut short by snprintf.
  std::snprintf(url, sizeof url, "%s/cgi-bin/KVForm.pl", root);
  WebRequest web;
  // Cleared so that an open which fails without setting an error code leaves 0 in *error, and
  // ShowWebError then reports a bad answer.
  SetLastError(0);
  const int opened =
      OpenWebRequest(internet, url, "POST", INTERNET_FLAG_RELOAD, "Content-Type: application/x-www-form-urlencoded",
                     body, static_cast<DWORD>(std::strlen(body)), &web);
  if (opened != kWebDone) {
    *error = GetLastError();
    return 0;
  }
  std::vector<char> answer(4097);
  // At most 4096 bytes are read. The extra byte of the buffer holds the terminator so that strstr
  // can scan the reply.
  const DWORD got = ReadWebBytes(web.request, answer.data(), 4096);
  answer[got] = '\0';
  *error = 0;
  const char* response = std::strstr(answer.data(), "RESPONSE:");
  if (!response) return 0;
  // The reply counts as accepted when "Ok" appears anywhere after the marker, even beyond the
  // closing </p>.
  if (std::strstr(response, "Ok")) return 1;
  const char* end = std::strstr(response, "</p>");
  // Starting ten characters after the marker skips its nine letters and one more. The length check
  // keeps that start at or before </p>, so ShownAnswer never reads past end.
  if (!end || end - response < 10) return 0;
  const std::string shown = ShownAnswer(response + 10, end);
  shellSeams.messageBox(owner, shown.c_str(), "Kelvaron Message", MB_OK);
  return 2;
}

}  // namespace

// Returns Post's result (1 accepted, 2 site answer shown), 0 after an error box, or 0 with no box
// when a field can't be appended or autodial fails.
int SendFeedback(HINSTANCE, HWND owner, const FeedbackRecord* record) {
  const char* fields[4] = {record->name, record->email, record->version, record->comment};
  const char* keys[4] = {"&name=", "&email=", "&version=", "&comment="};
  size_t size = 1024;
  // Each field may take three times its length in the body, plus 1024 for the keys, subject and
  // recipient; a 200-character comment alone reserves 600. Null fields count as empty.
  for (const char* f : fields) size += 3 * std::strlen(f ? f : "");
  std::vector<char> body(size, '\0');
  char recipient[256];
  FeedbackRecipient(recipient, sizeof recipient);
  std::snprintf(body.data(), size, "recipient=");
  AppendFormValue(body.data(), size, recipient);
  std::strncat(body.data(), "&subject=Kelvaron+Feedback", size - std::strlen(body.data()) - 1);
  for (int i = 0; i < 4; i++) {
    std::strncat(body.data(), keys[i], size - std::strlen(body.data()) - 1);
    if (!AppendFormValue(body.data(), size, fields[i])) return 0;
  }
  if (!InternetAutodial(INTERNET_AUTODIAL_FORCE_ONLINE, nullptr)) return 0;
  HINTERNET internet = OpenInternet();
  // Read straight after OpenInternet so that a failed open reports its own code.
  DWORD error = GetLastError();
  int result = 0;
  if (internet) {
    SetWebTimeouts(internet, 40000);
    result = Post(internet, body.data(), owner, &error);
    InternetCloseHandle(internet);
  }
  // Only failures get a box here, because a result of 2 has already shown the site's own words.
  if (result == 0) ShowWebError(owner, error);
  return result;
}
