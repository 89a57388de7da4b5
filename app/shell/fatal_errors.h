// fatal_errors.h: the program's error box and its catch of structured exceptions.
//
// MinGW has no __try, so the catch is process-wide: a vectored handler resumes the exception
// 0x80040400 that a system component raises as a warning, and the unhandled-exception filter turns
// every other structured exception (access violation, division by zero ...) into the fatal error
// box, after which the process ends with exit code 1. Faults inside the core's guarded painters
// (platform/fault_guard.h) are caught by their guard and reported through the plain error box.
#pragma once

constexpr unsigned long kResumableException = 0x80040400UL;

void InstallExceptionHandlers();

// The program's error box, captioned "Kelvaron Error". textId non-zero: its string-table text
// inside the fatal (12002) or plain (12003) frame; textId 0: the plain fatal (12000) or error
// (12001) text, or the detail text inside the frame when there is one. Fatal: the system colours
// come back, the telescope is disconnected and the process exits with code 1.
void ShowProgramError(int textId, const char* detailText, int fatal);
