// value_editor.cpp: the in-place value editor: the preset menu, the edit box over the label and
// the acceptance of what was typed.
#include "ui/value_editor.h"

#include <cmath>
#include <cstdio>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "ui/control_layout.h"
#include "ui/gdi_objects.h"
#include "ui/ui_seams.h"
#include "ui/window_messages.h"

namespace {

// A parse result equal to this marks text that cannot be read; it is refused before any range
// check.
constexpr double kUnreadable = 2147483647.0;

// Lives in the single file-scope instance below: EditValueInPlace fills it, and the edit box
// procedure and HandleValueMenu read it, which is why only one edit can run at a time.
struct ValueEditor {
  HWND edit;  // the open edit box, null when none
  // The EDIT class procedure replaced by subclassing; every message that EditBoxProc does not end
  // itself is passed on to it.
  WNDPROC editProc;
  double minimum, maximum;
  int32_t kind;
  int id;
  HWND control;
  HWND dialog;
  char format[64];
  void* destination;
  HMENU menu;  // the last preset menu, kept until its choice has arrived
  int presetCount;
  int closing;  // the edit box is being destroyed: its focus loss is not an edit
};
ValueEditor editor;

// The label text of `value` by kind, in out (64 bytes).
void FormatValue(char* out, double value) {
  switch (editor.kind) {
    case ValueInteger: std::snprintf(out, 64, editor.format, (int32_t)value); break;
    case ValueReal: std::snprintf(out, 64, editor.format, value); break;
    case ValueDegrees: FormatDegMinSec(out, value); break;
    default: FormatClockTime(out, value); break;
  }
}

void StoreValue(double value) {
  switch (editor.kind) {
    // The cast truncates toward zero, so 9.9 is stored as 9 in the int32_t.
    case ValueInteger: *static_cast<int32_t*>(editor.destination) = (int32_t)value; break;
    case ValueClockHoursF: *static_cast<float*>(editor.destination) = (float)value; break;
    default: *static_cast<double*>(editor.destination) = value; break;
  }
}

void DestroyEditBox() {
  if (!editor.edit) return;
  // Clearing edit and raising closing before DestroyWindow keeps the WM_KILLFOCUS that the
  // destruction can send from running Accept on the dying box.
  editor.closing = 1;
  HWND edit = editor.edit;
  editor.edit = nullptr;
  DestroyWindow(edit);
  editor.closing = 0;
}

// Takes the typed value. 1 when it was stored (the edit box is then gone); 0 when it was refused:
// after a focus loss the box goes without a change, otherwise it stays with a beep.
int Accept(bool lostFocus) {
  char text[64];
  GetWindowTextA(editor.edit, text, sizeof text);
  const double value = ParseSexagesimal(text);
  // The range check is on the parsed value before any truncation: with an integer range of 0 to
  // 10, 10.7 is refused while 9.9 passes.
  if (value != kUnreadable && value >= editor.minimum && value <= editor.maximum) {
    StoreValue(value);
    char label[64];
    FormatValue(label, value);
    SetWindowTextA(editor.control, label);
    EnableWindow(editor.control, TRUE);
    DestroyEditBox();
    SendMessageA(editor.dialog, MsgValueEdited, (WPARAM)editor.id, 0);
    return 1;
  }
  if (lostFocus) {
    EnableWindow(editor.control, TRUE);
    DestroyEditBox();
  } else {
    MessageBeep(0);
  }
  return 0;
}

LRESULT CALLBACK EditBoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC previous = editor.editProc;
  switch (message) {
    // Claims every key so the dialog manager does not take Tab, Enter or Escape for its own
    // navigation before they reach WM_KEYDOWN.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_TAB || wParam == VK_RETURN) {
        // Focus returns to the label only on acceptance; a refused value keeps the box and its
        // focus.
        if (Accept(false)) SetFocus(editor.control);
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        EnableWindow(editor.control, TRUE);
        DestroyEditBox();
        SetFocus(editor.control);
        return 0;
      }
      break;
    case WM_CHAR:
      // Swallows the characters that follow those keys so the multiline box inserts no tab or line
      // break.
      if (wParam == '\t' || wParam == '\r' || wParam == '\n' || wParam == 27) return 0;
      break;
    case WM_KILLFOCUS:
      if (!editor.closing && editor.edit == edit) {
        // The default focus handling runs first because Accept may destroy the box.
        CallWindowProcA(previous, edit, message, wParam, lParam);
        Accept(true);
        return 0;
      }
      break;
    default: break;
  }
  return CallWindowProcA(previous, edit, message, wParam, lParam);
}

// The width of the widest text the value may show, in the label's font.
int SampleWidth() {
  char sample[64];
  switch (editor.kind) {
    // For integers the rounded maximum sets the width; degrees and clock times are measured on the
    // text of 0.
    case ValueInteger: std::snprintf(sample, sizeof sample, editor.format, (int32_t)std::lround(editor.maximum)); break;
    case ValueReal: std::snprintf(sample, sizeof sample, editor.format, editor.maximum); break;
    case ValueDegrees: FormatDegMinSec(sample, 0); break;
    default: FormatClockTime(sample, 0); break;
  }
  WindowDc dc(editor.control);
  if (!dc) return 0;
  SelectGuard font(dc.get(), (HGDIOBJ)SendMessageA(editor.control, WM_GETFONT, 0, 0));
  SIZE size = {};
  GetTextExtentPoint32A(dc.get(), sample, lstrlenA(sample), &size);
  return size.cx;
}

void OpenEditBox() {
  RECT r;
  if (!GetControlRect(editor.dialog, editor.id, &r)) return;
  // A disabled window gets no mouse input, so the label cannot start another edit while the box
  // covers it; every way out re-enables it.
  EnableWindow(editor.control, FALSE);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE | ES_WANTRETURN, r.left, r.top, SampleWidth(),
                              r.bottom - r.top + 1, editor.dialog, (HMENU)(INT_PTR)kValueEditorId,
                              (HINSTANCE)GetWindowLongPtrA(editor.dialog, GWLP_HINSTANCE), nullptr);
  if (!edit) {
    EnableWindow(editor.control, TRUE);
    return;
  }
  editor.edit = edit;
  editor.editProc = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)EditBoxProc);
  SendMessageA(edit, WM_SETFONT, SendMessageA(editor.dialog, WM_GETFONT, 0, 0), 0);
  ShowWindow(edit, SW_SHOW);
  SetFocus(edit);
}

}  // namespace

void EditValueInPlace(HWND dialog, int id, const char (*presets)[32], int presetCount, double minimum, double maximum,
                      const char* format, int32_t kind, void* destination) {
  if (editor.edit) return;
  editor.minimum = minimum;
  editor.maximum = maximum;
  editor.kind = kind;
  editor.id = id;
  editor.dialog = dialog;
  editor.control = GetDlgItem(dialog, id);
  lstrcpynA(editor.format, format ? format : "", sizeof editor.format);
  editor.destination = destination;
  editor.closing = 0;
  // A preset menu whose choice never arrived is dropped here before a new one is made.
  if (editor.menu) DestroyMenu(editor.menu);
  editor.menu = nullptr;
  editor.presetCount = 0;
  if (!editor.control || !destination) return;
  if (presetCount > 0 && presets) {
    editor.menu = CreatePopupMenu();
    if (!editor.menu) return;
    for (int i = 0; i < presetCount; i++) {
      char text[33];
      lstrcpynA(text, presets[i], sizeof text);
      // With 3 presets the items are 5000 to 5002 and Enter Value is 5003.
      AppendMenuA(editor.menu, MF_STRING, kValueMenuFirstId + i, text);
    }
    AppendMenuA(editor.menu, MF_STRING, kValueMenuFirstId + presetCount, "Enter Value");
    editor.presetCount = presetCount;
    POINT at;
    GetCursorPos(&at);
    // The menu is kept after this returns: the choice arrives later as WM_COMMAND, and
    // HandleValueMenu reads the item's text from it.
    uiSeams.trackPopupMenu(editor.menu, TPM_LEFTBUTTON, at.x, at.y, dialog);
    return;
  }
  OpenEditBox();
}

int HandleValueMenu(HWND dialog, int commandId, LPARAM, int* handledId) {
  *handledId = 0;
  if (!editor.menu || editor.dialog != dialog) return 0;
  const int i = commandId - kValueMenuFirstId;
  // The index runs from 0 to presetCount, the last being Enter Value; other commands are not the
  // editor's.
  if (i < 0 || i > editor.presetCount) return 0;
  if (i == editor.presetCount) {
    DestroyMenu(editor.menu);
    editor.menu = nullptr;
    if (!editor.edit) OpenEditBox();
    return 0;
  }
  char text[64];
  GetMenuStringA(editor.menu, commandId, text, sizeof text, MF_BYCOMMAND);
  SetWindowTextA(editor.control, text);
  *handledId = editor.id;
  // Preset 0 stops here with the label set but nothing stored or announced.
  if (i == 0) return 1;
  // Preset text is read by the same parser as typed text, but no range check applies.
  const double value = ParseSexagesimal(text);
  if (value != kUnreadable) StoreValue(value);
  SendMessageA(dialog, MsgValueEdited, (WPARAM)editor.id, 0);
  return 0;
}

void CloseValueEditor() {
  if (!editor.edit) return;
  EnableWindow(editor.control, TRUE);
  DestroyEditBox();
}
