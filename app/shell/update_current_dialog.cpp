// update_current_dialog.cpp: "UpdateCurrentDlg", the news of the maker's web site and the three
// "current" observing lists, fetched and imported by a worker the dialog's button can abort.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "shell/app_state.h"
#include "shell/exchange_import.h"
#include "shell/job_protocol.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "shell/web_client.h"

namespace {

// Control ids of the dialog. kWorkerEnded is not a control but the WM_COMMAND id the worker posts
// when it finishes.
enum : int {
  kCloseButton = 1,
  kHelpButton = 9,
  kMinorPlanetsStatus = 4580,
  kProgressBar = 4581,
  kNovaeStatus = 4583,
  kCometsStatus = 4584,
  kWorkerEnded = 4585,
  kNewsEdit = 4586,
  kNewsButton = 4587,
};
// The receiver deletes the string after setting the text.
constexpr UINT MsgSetItemText = WM_APP + 40;  // wParam control, lParam std::string* (taken over)
constexpr int kNewsShownMax = 2047;

// Lives on OpenUpdateCurrentLists' stack while the dialog is modal. The dialog thread sets abort,
// which is passed to DownloadFile. The worker clears running, and listImported is read when
// kWorkerEnded arrives.
struct UpdateState {
  HWND dialog;
  volatile int32_t abort;
  std::atomic<int32_t> running;
  int32_t listImported;
};

// Also serves as the start lock: a non-null bar means a worker is running.
std::atomic<HWND> g_bar{nullptr};  // the bar of the running worker (one at a time)

void BarStep(int step) {
  if (HWND bar = g_bar.load()) PostMessageA(bar, PBM_DELTAPOS, step, 0);
}
void BarTo(int position) {
  if (HWND bar = g_bar.load()) PostMessageA(bar, PBM_SETPOS, position, 0);
}
// The posted copy belongs to the receiver; if the post fails it is deleted here so it is not lost.
void PostText(HWND dialog, int id, const std::string& text) {
  auto* copy = new std::string(text);
  if (!PostMessageA(dialog, MsgSetItemText, id, reinterpret_cast<LPARAM>(copy))) delete copy;
}

// The news file's lines, each without its line end and followed by CR LF, while they fit.
std::string ReadNews(const char* path) {
  std::string news;
  FILE* f = std::fopen(path, "rb");
  if (!f) return news;
  char line[2048];
  while (std::fgets(line, sizeof line, f)) {
    size_t n = std::strlen(line);
    while (n && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
    // Stops at the first line that would pass 2047 characters with its CR LF. For example, 2040
    // used plus a 6-character line gives 2048 and ends the reading, even if later lines are
    // shorter.
    if (news.size() + n + 2 > kNewsShownMax) break;
    news.append(line, n).append("\r\n");
  }
  std::fclose(f);
  return news;
}

struct CurrentList {
  const char* file;
  int status;
};
constexpr CurrentList kCurrentLists[3] = {{"current_comets.kvx", kCometsStatus},
                                          {"current_novae.kvx", kNovaeStatus},
                                          {"current_mp.kvx", kMinorPlanetsStatus}};

// One list: its outcome text, or null after an abort.
const char* UpdateOneList(UpdateState* s, HINTERNET internet, const char* folder, const CurrentList& list) {
  char url[1024], listTitle[kWebNameSize];
  std::snprintf(url, sizeof url, "%s", folder);
  ExchangeHeader header;
  if (!AppendUrlSegment(url, sizeof url, list.file) ||
      FetchExchangeHeader(internet, url, &header, listTitle, nullptr) != kWebDone)
    return "Unable to download";
  const int status = ExchangeFileStatus(&header, listTitle);
  // ExchangeFileStatus results 1 and 3 end the list as "Ok" without downloading it.
  if (status == 1 || status == 3) return "Ok";
  const int got = DownloadFile(internet, folder, kDownloadFolder, list.file, &s->abort, BarStep);
  if (got == kWebAborted) return nullptr;
  if (got != kWebDone) return "Unable to download";
  PostText(s->dialog, list.status, "Importing...");
  BarTo(0);
  char path[300];
  std::snprintf(path, sizeof path, "%s/%s", kDownloadFolder, list.file);
  const int imported = ImportExchangeFile(path, kExchangeObservingList, BarStep);
  // The downloaded file is deleted after the import, whatever its result.
  DeleteFileA(path);
  if (imported > 0) s->listImported = 1;
  // A positive count is "Updated", 0 is "Nothing imported" and a negative result is "Import
  // error".
  return imported > 0 ? "Updated" : imported == 0 ? "Nothing imported" : "Import error";
}

void RunUpdate(UpdateState* s) {
  RunningJob running;
  // The handle is copied so the final PostMessage does not read s after running is cleared. Once
  // running is 0, the dialog can end and its stack state is gone.
  const HWND dialog = s->dialog;
  HINTERNET internet = OpenInternet();
  int finalBar = 100;
  if (internet) {
    CreateDirectoryA(kDownloadFolder, nullptr);
    char folder[512] = "";
    MakerDownloadUrl(nullptr, folder, sizeof folder);
    if (DownloadFile(internet, folder, kDownloadFolder, "news.txt", &s->abort, BarStep) == kWebDone) {
      char path[300];
      std::snprintf(path, sizeof path, "%s/%s", kDownloadFolder, "news.txt");
      PostText(dialog, kNewsEdit, ReadNews(path));
    }
    for (int i = 0; i < 3; i++) {
      BarTo(0);
      const char* outcome = nullptr;
      // An abort requested before a list starts leaves outcome null, so that list and all later
      // ones are marked "Aborted".
      if (!s->abort) {
        PostText(dialog, kCurrentLists[i].status, "Downloading...");
        outcome = UpdateOneList(s, internet, folder, kCurrentLists[i]);
      }
      if (!outcome) {
        for (int j = i; j < 3; j++) PostText(dialog, kCurrentLists[j].status, "Aborted");
        finalBar = 0;
        break;
      }
      PostText(dialog, kCurrentLists[i].status, outcome);
      BarTo(0);
    }
    InternetCloseHandle(internet);
  }
  // The bar ends at 100 unless the run was aborted, which sets it to 0.
  BarTo(finalBar);
  // Order matters: the bar lock is released and running cleared before the end is posted, so the
  // dialog sees a finished worker and a new start can take the lock.
  g_bar = nullptr;
  s->running = 0;
  PostMessageA(dialog, WM_COMMAND, kWorkerEnded, 0);
}

void StartUpdate(UpdateState* s) {
  HWND bar = GetDlgItem(s->dialog, kProgressBar);
  HWND none = nullptr;
  // Only one worker at a time: the exchange fails when another worker's bar is still held.
  if (!g_bar.compare_exchange_strong(none, bar)) return;  // a second start ends at once
  s->abort = 0;
  s->running = 1;
  SetDlgItemTextA(s->dialog, kCloseButton, "Abort");
  try {
    std::thread(RunUpdate, s).detach();
  } catch (...) {
    g_bar = nullptr;
    s->running = 0;
    SetDlgItemTextA(s->dialog, kCloseButton, "Close");
  }
}

INT_PTR CALLBACK UpdateCurrentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<UpdateState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      s = reinterpret_cast<UpdateState*>(lParam);
      s->dialog = dialog;
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SendDlgItemMessageA(dialog, kProgressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
      // Starts the worker only when InternetAutodial reports a connection; otherwise the message
      // is shown and Close simply ends the dialog.
      if (InternetAutodial(INTERNET_AUTODIAL_FORCE_ONLINE, nullptr))
        StartUpdate(s);
      else
        shellSeams.messageBox(dialog, "Unable to Connect to the Internet", "Kelvaron Message", MB_OK);
      return TRUE;
    case MsgSetItemText: {
      auto* text = reinterpret_cast<std::string*>(lParam);
      SetDlgItemTextA(dialog, static_cast<int>(wParam), text->c_str());
      delete text;
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCloseButton:
        case IDCANCEL:
          // While the worker runs, Close or Cancel only requests an abort; the dialog stays open
          // until the worker has ended.
          if (s->running)
            s->abort = 1;
          else
            EndDialog(dialog, 1);
          return TRUE;
        case kHelpButton: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, 18240); return TRUE;
        case kNewsButton: {
          char url[400];
          MakerWebRoot(url, 256);
          std::strcat(url, "/Brindlework/news.html");
          shellSeams.shellOpen(dialog, url);
          return TRUE;
        }
        case kWorkerEnded:
          SetDlgItemTextA(dialog, kCloseButton, "Close");
          // The shown list is refreshed only when at least one list was imported, and the flag is
          // reset for a later run.
          if (s->listImported) RefreshListIfShown();
          s->listImported = 0;
          return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

void OpenUpdateCurrentLists(HINSTANCE instance, HWND owner) {
  UpdateState state = {};
  DialogBoxParamA(instance, "UpdateCurrentDlg", owner, UpdateCurrentProc, reinterpret_cast<LPARAM>(&state));
}
