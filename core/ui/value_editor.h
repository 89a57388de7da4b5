// value_editor.h: click-to-change values. A dialog shows a numeric setting as a clickable label;
// clicking it opens either a pop-up menu of preset values ending in "Enter Value", or a borderless
// edit box laid exactly over the label that takes a plain number, a clock time or an angle within
// a range. An accepted value is written to the caller's variable and to the label, and the dialog
// hears MsgValueEdited (wParam = the label's id). One editor exists at a time; UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>

enum ValueKind : int32_t {
  ValueInteger = 0,      // int32_t destination (truncated), label: the format applied to it
  ValueReal = 1,         // double, label: the format applied to it
  ValueClockHours = 2,   // double hours, label: FormatClockTime
  ValueDegrees = 3,      // double degrees, label: FormatDegMinSec
  ValueClockHoursF = 4,  // float hours, label: FormatClockTime
};

constexpr int kValueEditorId = 3399;     // the edit box
constexpr int kValueMenuFirstId = 5000;  // preset i is 5000 + i; "Enter Value" follows the last

// Opens the preset menu (presetCount > 0; presets of 32 characters each) at the cursor, or the
// edit box over control `id`. `destination` points to an int32_t, a float or a double by kind.
// Does nothing while an edit box is open.
void EditValueInPlace(HWND dialog, int id, const char (*presets)[32], int presetCount, double minimum, double maximum,
                      const char* format, int32_t kind, void* destination);
// The dialog's WM_COMMAND hook for the preset menu. A preset becomes the label's text and
// *handledId the label's id; preset 0 is left to the dialog (returns 1), a later one is parsed,
// stored and announced with MsgValueEdited; "Enter Value" opens the edit box (*handledId 0).
// Returns 0 in every other case.
int HandleValueMenu(HWND dialog, int commandId, LPARAM ignored, int* handledId);
// Destroys an open edit box without storing anything (dialogs call it when they close or switch
// pages).
void CloseValueEditor();
