/*
 * Installs the process's exception handling and shows the program's error box. A vectored handler,
 * called before the others, continues a continuable kResumableException. An unhandled exception
 * shows the fatal box, and a guarded painter's fault shows the non-fatal one. After a fatal box,
 * night vision is turned off, the telescope is disconnected and the process exits with code 1.
 */
#include "shell/fatal_errors.h"

#include <windows.h>

#include <cstdio>

#include "platform/fault_guard.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/night_vision.h"
#include "shell/shell_seams.h"

namespace {

LONG CALLBACK ResumeWarning(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode == kResumableException &&
      !(info->ExceptionRecord->ExceptionFlags & EXCEPTION_NONCONTINUABLE))
    return EXCEPTION_CONTINUE_EXECUTION;
  return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI FatalException(EXCEPTION_POINTERS*) {
  ShowProgramError(0, nullptr, 1);
  return EXCEPTION_EXECUTE_HANDLER;  // not reached: the box ends the process
}

// A guarded painter's fault: the error box with the painter's text, and the program goes on.
void ReportGuardedFault(const char* text) { ShowProgramError(0, text, 0); }

}  // namespace

void InstallExceptionHandlers() {
  AddVectoredExceptionHandler(1, ResumeWarning);
  SetUnhandledExceptionFilter(FatalException);
  SetFaultReportHook(ReportGuardedFault);
}

void ShowProgramError(int textId, const char* detailText, int fatal) {
  char text[1024];
  char frame[1024];
  char inner[1024];
  if (textId) {
    PlatformLoadString(textId, inner, sizeof inner);
    // The fatal or non-fatal frame string is used as the snprintf format, with the loaded text in
    // its placeholder.
    PlatformLoadString(fatal ? 12002 : 12003, frame, sizeof frame);
    std::snprintf(text, sizeof text, frame, inner);
  } else if (detailText && *detailText) {
    PlatformLoadString(fatal ? 12002 : 12003, frame, sizeof frame);
    std::snprintf(text, sizeof text, frame, detailText);
  } else {
    // Without text of either kind, a complete fixed message is loaded instead.
    PlatformLoadString(fatal ? 12000 : 12001, text, sizeof text);
  }
  shellSeams.messageBox(mainWindow, text, "Kelvaron Error", MB_ICONERROR);
  if (!fatal) return;
  if (appState && appState->nightVision) SetNightVision(-1);
  if (IsTelescopeConnected()) DisconnectTelescope();
  ExitProcess(1);
}
