// fault_guard.h: runs one piece of work under a guard against structured exceptions (access
// violation, division by zero, illegal instruction ...), so that a painter that faults costs the
// chart one element instead of the program. The fault is reported through one hook, which the
// main program binds to its error box; until then a fault is only written to the debug output.
//
// MinGW has no __try: on Windows a vectored handler sends a fault raised on a guarded thread back
// to its guard. Destructors of the abandoned frames do not run, so guarded code should own no
// more than its caller can release afterwards. The portable build runs the work unguarded.
#pragma once
#include <cstdint>

using FaultReportHook = void (*)(const char* text);

// Binds the hook (null unbinds it); returns the one bound before.
FaultReportHook SetFaultReportHook(FaultReportHook hook);

// Runs body(context). Returns 1 when it ran to its end; 0 when it faulted, after the hook has been
// handed `failText`. Guards nest: a fault goes to the innermost guard of its thread.
int32_t RunFaultGuarded(const char* failText, void (*body)(void*), void* context);
