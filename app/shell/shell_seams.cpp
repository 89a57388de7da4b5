/*
 * Supplies the real Windows calls behind the ShellSeams table. Each Real function passes its
 * arguments straight to one API call, except RealRunAndWait, which builds a command line, starts a
 * process and waits for it to end. DefaultShellSeams packs the functions in the struct's member
 * order. The global shellSeams starts out holding that set, so callers reach Windows through it
 * until a test assigns other pointers.
 */
#include "shell/shell_seams.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

namespace {

int RealMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}

BOOL RealWinHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data) {
  return WinHelpA(owner, helpFile, command, data);
}

void RealShellOpen(HWND owner, const char* target) {
  ShellExecuteA(owner, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

void RealUniversalTime(SYSTEMTIME* out) { GetSystemTime(out); }

long RealRunAndWait(const char* path, const char* arguments) {
  // snprintf cuts a longer command line to this size.
  char commandLine[2 * MAX_PATH + 8];
  // Path C:\a.exe with arguments -x gives "C:\a.exe" -x; null or empty arguments give the quoted
  // path alone, with no trailing space.
  std::snprintf(commandLine, sizeof commandLine, "\"%s\"%s%s", path, arguments && *arguments ? " " : "",
                arguments ? arguments : "");
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // The path is given in full, so no search of the current folder or PATH takes place.
  if (!CreateProcessA(path, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  // -1 is returned both when the process could not start and when its exit code cannot be read.
  long result = GetExitCodeProcess(pi.hProcess, &code) ? static_cast<long>(code) : -1;
  // Both handles that CreateProcessA opened are closed once the exit code has been taken.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}

BOOL RealPrintDialog(PRINTDLGA* request) { return PrintDlgA(request); }

BOOL RealChooseFont(CHOOSEFONTA* request) { return ChooseFontA(request); }

int RealStartDoc(HDC dc, const DOCINFOA* document) { return StartDocA(dc, document); }

BOOL RealSaveFileName(OPENFILENAMEA* request) { return GetSaveFileNameA(request); }

}  // namespace

ShellSeams DefaultShellSeams() {
  return {RealMessageBox,  RealWinHelp,    RealShellOpen, RealUniversalTime, RealRunAndWait,
          RealPrintDialog, RealChooseFont, RealStartDoc,  RealSaveFileName};
}

ShellSeams shellSeams = DefaultShellSeams();
