// shell_harness.h: runs the main program's start-up and message loop on a thread of the test,
// in a fresh data folder, so that a test drives the real windows by messages.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "shell/startup.h"
#include "store/settings_store.h"
#include "support/test_support.h"
#include "support/window_pictures.h"
#include "ui/data_paths.h"

namespace shelltest {

inline std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

inline int NoteBox(HWND, const char* text, const char*, UINT) {
  Boxes().emplace_back(text);
  return IDOK;
}

// The answers the next Yes/No questions get, in order ("yes", else No); other boxes get IDOK.
inline std::vector<std::string> Answers;
inline int AnswerBox(HWND, const char* text, const char*, UINT type) {
  Boxes().emplace_back(text);
  if ((type & 0xF) != MB_YESNO) return IDOK;
  if (Answers.empty()) return IDNO;
  const std::string a = Answers.front();
  Answers.erase(Answers.begin());
  return a == "yes" ? IDYES : IDNO;
}

inline BOOL NoHelp(HWND, const char*, UINT, ULONG_PTR) { return TRUE; }

// The folder of the test executable, where the stand-in updater.exe lies.
inline std::string ExeFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s = path;
  return s.substr(0, s.find_last_of('\\'));
}

inline int CountLines(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  int n = 0;
  for (int c; (c = std::fgetc(f)) != EOF;) n += c == '\n';
  std::fclose(f);
  return n;
}

using kvtest::SaveScreenshot;

// A Unix path as Wine's Z: drive sees it.
inline std::string WindowsPath(const char* unixPath) {
  std::string p = unixPath;
  if (!p.empty() && p[0] == '/') p = "Z:" + p;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// Points the current data folder's kelvaron.ini at the reference data that KV_REFDATA_OUT names
// (the portable build's ss, ref and map) and loads the paths; false when it is not built.
inline bool UseBuiltReferenceData() {
  const char* root = std::getenv("KV_REFDATA_OUT");
  if (!root || !*root) return false;
  std::string base = WindowsPath(root);
  for (char& c : base)
    if (c == '\\') c = '/';
  if (GetFileAttributesA((base + "/ref/ngc.bin").c_str()) == INVALID_FILE_ATTRIBUTES ||
      GetFileAttributesA((base + "/ss").c_str()) == INVALID_FILE_ATTRIBUTES)
    return false;
  if (FILE* ini = std::fopen(kIniFileName, "w")) {
    const char* const folders[] = {"ref", "ref", "ref", "map", "map", "map", "ss", "ss"};
    for (const char* folder : folders) std::fprintf(ini, "%s/%s/\n", base.c_str(), folder);
    std::fclose(ini);
  }
  return LoadDataPaths("kelvaron") == 1;
}

// A child process of the test, ended when it outlives its owner.
struct Child {
  PROCESS_INFORMATION pi = {};
  bool Start(const std::string& exe, const std::string& args) {
    std::string cmd = "\"" + exe + "\" " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    return CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  }
  DWORD Wait(DWORD ms) {
    if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
  ~Child() {
    if (pi.hProcess) {
      if (Wait(0) == STILL_ACTIVE) TerminateProcess(pi.hProcess, 9);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
  }
};

// A data folder with the reference folders the start-up looks for and "kelvaron.ini" naming
// them all (install level 2), made current.
class DataFolderTest : public ::testing::Test {
 protected:
  DataFolderTest() : cwd_((dir_.Mkdir("user"), dir_.Mkdir("ref"), dir_.Mkdir("map"), dir_.Mkdir("ss"), dir_.path())) {
    WriteIniFile(2);
    Boxes().clear();
    shellSeams = DefaultShellSeams();
    shellSeams.messageBox = NoteBox;
    shellSeams.winHelp = NoHelp;
  }
  ~DataFolderTest() override { shellSeams = DefaultShellSeams(); }

  kvtest::TempDir dir_;
  kvtest::ScopedCwd cwd_;
};

constexpr UINT kRunOnUiMessage = WM_APP + 77;

// RunKelvaron on its own thread; the constructor returns once the main window is shown.
class RunningShell {
 public:
  RunningShell() {
    started_ = std::chrono::steady_clock::now();
    thread_ = std::thread([this] {
      uiThread_ = GetCurrentThreadId();
      hook_ = SetWindowsHookExA(WH_GETMESSAGE, RunQueued, nullptr, uiThread_);
      result_ = RunKelvaron(GetModuleHandleA(nullptr), SW_SHOW);
      UnhookWindowsHookEx(hook_);
    });
    for (int i = 0; i < 300 && !window; i++) {
      HWND w = FindWindowA("Kelvaron", nullptr);
      if (w && IsWindowVisible(w))
        window = w;
      else
        Sleep(50);
    }
    if (window) SendMessageA(window, WM_NULL, 0, 0);  // the timer's handler (welcome dialog) has run
    shownAfter = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
  }
  ~RunningShell() {
    if (!thread_.joinable()) return;
    if (window && IsWindow(window)) RunOnUi([w = window] { DestroyWindow(w); });
    thread_.join();
  }

  // Runs fn on the program's UI thread and waits for it.
  void RunOnUi(const std::function<void()>& fn) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Queued q{&fn, done};
    PostThreadMessageA(uiThread_, kRunOnUiMessage, 0, reinterpret_cast<LPARAM>(&q));
    WaitForSingleObject(done, 10000);
    CloseHandle(done);
  }

  // WM_CLOSE; returns whether the program ended (the loop's result in `result`).
  bool Close() {
    SendMessageA(window, WM_CLOSE, 0, 0);
    if (IsWindow(window)) return false;
    thread_.join();
    return true;
  }

  HWND Item(int id) const { return GetDlgItem(window, id); }

  HWND window = nullptr;
  std::chrono::milliseconds shownAfter{0};
  int result_ = -1;

 private:
  struct Queued {
    const std::function<void()>* fn;
    HANDLE done;
  };
  static LRESULT CALLBACK RunQueued(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code >= 0 && wParam == PM_REMOVE && !msg->hwnd && msg->message == kRunOnUiMessage) {
      auto* q = reinterpret_cast<Queued*>(msg->lParam);
      (*q->fn)();
      SetEvent(q->done);
      msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  std::chrono::steady_clock::time_point started_;
  std::thread thread_;
  std::atomic<DWORD> uiThread_{0};
  HHOOK hook_ = nullptr;
};

}  // namespace shelltest
