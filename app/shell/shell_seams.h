// shell_seams.h: the main program's calls to the outside world that a test replaces: message
// boxes (also Yes/No questions), WinHelp, the browser, the clock, starting a program, and the
// common print and font dialogs and the start of a print document.
#pragma once
#include <windows.h>
#include <commdlg.h>

struct ShellSeams {
  // MessageBoxA: returns the button pressed (IDOK, IDYES, IDNO ...).
  int (*messageBox)(HWND owner, const char* text, const char* caption, UINT type);
  // WinHelpA.
  BOOL (*winHelp)(HWND owner, const char* helpFile, UINT command, ULONG_PTR data);
  // Opens a web address or document with the shell's "open" verb.
  void (*shellOpen)(HWND owner, const char* target);
  // The PC clock, in UT.
  void (*universalTime)(SYSTEMTIME* out);
  // Starts the program at `path` with `arguments` as its command line, waits for it to end and
  // returns its exit code; -1 when it could not be started.
  long (*runAndWait)(const char* path, const char* arguments);
  // PrintDlgA (the print-setup dialog, and the default printer asked for without a window).
  BOOL (*printDialog)(PRINTDLGA* request);
  // ChooseFontA.
  BOOL (*chooseFont)(CHOOSEFONTA* request);
  // StartDocA: the spooler's start of a document on a printer DC.
  int (*startDoc)(HDC dc, const DOCINFOA* document);
  // GetSaveFileNameA.
  BOOL (*saveFileName)(OPENFILENAMEA* request);
};

extern ShellSeams shellSeams;
// The real calls.
ShellSeams DefaultShellSeams();
