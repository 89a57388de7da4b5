// fault_guard.cpp: the guard's Windows form jumps back with __builtin_longjmp, which restores only
// the frame, stack pointer and resume address (no unwinding through frames that have none). The
// jump is taken from a landing function that the vectored handler makes the faulting thread
// resume in, so it runs on the thread's own stack and not inside the exception dispatcher.
#include "platform/fault_guard.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>

#include <mutex>
#endif

namespace {

std::atomic<FaultReportHook> reportHook{nullptr};

[[maybe_unused]] void ReportFault(const char* text) {
  FaultReportHook hook = reportHook.load();
  if (hook) {
    hook(text);
    return;
  }
#ifdef _WIN32
  OutputDebugStringA(text);
#endif
}

#ifdef _WIN32
struct GuardFrame {
  void* jump[5];  // __builtin_setjmp's buffer
  GuardFrame* outer;
};

thread_local GuardFrame* activeGuard = nullptr;

bool IsHardwareFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION: return true;
    default:  // C++ exceptions, warnings, breakpoints and stack overflow go their usual way
      return false;
  }
}

[[noreturn]] void LandFault() {
  GuardFrame* guard = activeGuard;
  __builtin_longjmp(guard->jump, 1);
}

LONG CALLBACK RedirectFault(EXCEPTION_POINTERS* info) {
  if (!activeGuard || !IsHardwareFault(info->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  CONTEXT* context = info->ContextRecord;
  // Resume in LandFault as if it had been called: below the faulting frame's red zone, with the
  // stack aligned as after a call instruction.
  context->Rsp = ((context->Rsp - 512) & ~static_cast<DWORD64>(15)) - 8;
  context->Rip = reinterpret_cast<DWORD64>(&LandFault);
  return EXCEPTION_CONTINUE_EXECUTION;
}

std::once_flag handlerInstalled;
#endif

}  // namespace

FaultReportHook SetFaultReportHook(FaultReportHook hook) { return reportHook.exchange(hook); }

#ifdef _WIN32
int32_t RunFaultGuarded(const char* failText, void (*body)(void*), void* context) {
  std::call_once(handlerInstalled, [] { AddVectoredExceptionHandler(1, RedirectFault); });
  GuardFrame frame;
  frame.outer = activeGuard;
  // Puts the outer guard back however this call ends: normally, after a fault, or when a C++
  // exception from the body passes through.
  struct Restore {
    GuardFrame* outer;
    ~Restore() { activeGuard = outer; }
  } restore{frame.outer};
  if (__builtin_setjmp(frame.jump) == 0) {
    activeGuard = &frame;
    body(context);
    return 1;
  }
  activeGuard = frame.outer;
  ReportFault(failText);
  return 0;
}
#else
int32_t RunFaultGuarded(const char*, void (*body)(void*), void* context) {
  body(context);
  return 1;
}
#endif
