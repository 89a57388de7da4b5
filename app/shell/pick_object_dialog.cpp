// pick_object_dialog.cpp: PickObject, the modal "Object Requestor" ("RequestDlgBox") that hosts
// the requestor's panel and hands the chosen object back to its caller.
#include <new>

#include "shell/object_requestor.h"
#include "shell/requestor_state.h"
#include "shell/site_dialogs.h"

namespace {

constexpr int kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16515;

// A modal dialog's own loop translates no accelerators: the panel's keys come through the
// dialog-box message filter while the requestor is up.
HACCEL g_accelerators = nullptr;

LRESULT CALLBACK DialogKeyFilter(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_DIALOGBOX && TranslateRequestorAccelerator(g_accelerators, reinterpret_cast<MSG*>(lParam)))
    return TRUE;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CALLBACK RequestDlgBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<RequestorState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      s = reinterpret_cast<RequestorState*>(lParam);
      if (!CreateRequestorPanel(dialog, s->instance, 1)) EndDialog(dialog, 0);
      return FALSE;  // the panel gave the focus to its quick-search field
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (s->target && s->current.source != kSourceNone) *s->target = s->current;
          if (s->panel) DestroyWindow(s->panel);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          if (s->panel) DestroyWindow(s->panel);
          EndDialog(dialog, 0);
          return TRUE;
        case kHelp: ShowHelpTopic(dialog, kHelpTopic); return TRUE;
      }
      return FALSE;
    case WM_CLOSE: SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
  }
  return FALSE;
}

}  // namespace

int PickObject(HWND owner, HINSTANCE instance, const ObserverSite* site, const AstroTime* time, ObjectRecord* object) {
  CloseRequestor();
  auto* s = new (std::nothrow) RequestorState();
  if (!s) return 0;
  InitObjectRecord(&s->current);
  s->modal = 1;
  s->instance = instance;
  if (site) s->site = *site;
  if (time) s->time = *time;
  s->target = object;
  requestorState = s;
  HACCEL outerAccelerators = g_accelerators;
  g_accelerators = LoadAcceleratorsA(instance, "Accels");
  HHOOK filter = SetWindowsHookExA(WH_MSGFILTER, DialogKeyFilter, nullptr, GetCurrentThreadId());
  const INT_PTR result =
      DialogBoxParamA(instance, "RequestDlgBox", owner, RequestDlgBoxProc, reinterpret_cast<LPARAM>(s));
  if (filter) UnhookWindowsHookEx(filter);
  g_accelerators = outerAccelerators;
  if (requestorState == s) requestorState = nullptr;
  delete s;
  return result < 0 ? -1 : static_cast<int>(result);
}
