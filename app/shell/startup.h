// startup.h: the main program's start-up, message loop and shut-down.
#pragma once
#include <windows.h>

constexpr const char* kInstanceMutexName = "Kelvaron2";

// The whole program: ends at once with 0 when another instance runs (the named mutex is created
// owned and kept until the process ends), else RunKelvaron.
int KelvaronMain(HINSTANCE instance, int showCommand);
// Start-up, message loop and shut-down; returns the quit message's wParam (0 also when the
// reference data cannot be found).
int RunKelvaron(HINSTANCE instance, int showCommand);
