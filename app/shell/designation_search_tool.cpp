// designation_search_tool.cpp: the Designation Search Tool ("ObsRequestDlg"), the modeless
// requestor that appends the chosen object to an observing list. Its object and destination
// list are kept under settings key 15 between openings.
#include <cstring>
#include <new>

#include "shell/app_state.h"
#include "shell/object_requestor.h"
#include "shell/requestor_state.h"
#include "shell/shell_seams.h"
#include "shell/site_dialogs.h"
#include "store/settings_store.h"
#include "tools/list_dialogs.h"
#include "tools/observing_lists_tab.h"

namespace {

constexpr int kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16001;

// Per-opening state of the tool. It is allocated by OpenDesignationSearchTool and reached through
// g_tool. WM_DESTROY frees it after writing the record and list back to key 15.
struct DesignationToolState {
  HINSTANCE instance;
  ListRefreshCallback listChanged;
  HWND owner;
  HWND panel;
  AstroTime time;
  ObserverSite site;
  ObjectRecord record;
  int16_t list;  // destination, 0-based
  HWND dialog;
};

// Non-null from just before the dialog is created until its WM_DESTROY. OpenDesignationSearchTool
// refuses a second opening while it is set.
DesignationToolState* g_tool = nullptr;

// Both fields come from fixed offsets in key 15's blob. When the key cannot be read, the tool
// starts from a fresh record with no source and the first list.
void ReadToolSettings(DesignationToolState* t) {
  uint8_t blob[kDesignationToolBlobSize];
  if (ReadSettingsBlob(blob, sizeof blob, kDesignationToolKey)) {
    std::memcpy(&t->record, blob + kDesignationToolRecordOffset, sizeof t->record);
    std::memcpy(&t->list, blob + kDesignationToolListOffset, sizeof t->list);
  } else {
    InitObjectRecord(&t->record);
    t->record.source = kSourceNone;
    t->list = 0;
  }
}

void WriteToolSettings(const DesignationToolState* t) {
  // Zeroed so that bytes of the blob outside the two stored fields are written as zero.
  uint8_t blob[kDesignationToolBlobSize] = {};
  std::memcpy(blob + kDesignationToolRecordOffset, &t->record, sizeof t->record);
  std::memcpy(blob + kDesignationToolListOffset, &t->list, sizeof t->list);
  WriteSettingsBlob(blob, sizeof blob, kDesignationToolKey);
}

void FillDestinations(HWND dialog, DesignationToolState* t) {
  int items = 0;
  const int32_t list = FillListCombo(GetDlgItem(dialog, kToolListCombo), t->list, &items);
  // A negative result from FillListCombo leaves the remembered destination unchanged.
  if (list >= 0) t->list = static_cast<int16_t>(list);
}

// The list refresh worker rewrites the shown list while it runs: an append waits for no one and
// is refused then, like every other job start while one runs.
int AppendUnderListGuard(int32_t list, const ObjectRecord* record) {
  // exchange sets busy and returns its old value in one step. A non-zero result means another job
  // holds the flag, so it is left alone. Only an append that claimed the flag clears it.
  if (listUploadActive || appState->busy.exchange(1) != 0) return 0;
  const int ok = AppendObjectToList(list, record);
  appState->busy = 0;
  return ok;
}

// Nothing is appended when the requestor's object cannot be copied or the guard refuses. The beep
// marks only a successful append, and a refusal stays silent.
void AddToList(DesignationToolState* t) {
  if (!CopyRequestorObject()) return;
  if (!AppendUnderListGuard(t->list, &t->record)) return;
  if (t->listChanged) t->listChanged(t->list);
  MessageBeep(0);
}

// A result of 0 or less means no list was made. Otherwise n is 1-based, so list n - 1 becomes the
// destination. The refresh callback then gets -1 rather than that index.
void NewList(HWND dialog, DesignationToolState* t) {
  const INT_PTR n = ShowEditListDialog(t->instance, dialog, -1);
  if (n <= 0) return;
  t->list = static_cast<int16_t>(n - 1);
  FillDestinations(dialog, t);
  if (t->listChanged) t->listChanged(-1);
}

// t->dialog is recorded first so that WM_DESTROY recognises this dialog. If setting the site, time
// or target fails, or the panel cannot be made, the dialog is destroyed. A requestor block left
// without a panel is freed as well.
void InitTool(HWND dialog, DesignationToolState* t) {
  t->dialog = dialog;
  ReadToolSettings(t);
  t->site = *GetToolSite(1);
  SetTimeToNightMidnight(&t->site, GetListsTime(), &t->time);
  if (!SetRequestorSiteTime(&t->site, &t->time) || !SetRequestorTarget(&t->record) ||
      !(t->panel = CreateRequestorPanel(dialog, t->instance, 0))) {
    if (requestorState && !requestorState->panel) {
      delete requestorState;
      requestorState = nullptr;
    }
    DestroyWindow(dialog);
    return;
  }
  RECT client, panel;
  GetClientRect(dialog, &client);
  GetWindowRect(t->panel, &panel);
  // The panel keeps its own height and fills the client width, less a 2-pixel margin on each side.
  SetWindowPos(t->panel, nullptr, 2, 4, client.right - 4, panel.bottom - panel.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(t->panel, SW_SHOW);
  FillDestinations(dialog, t);
}

// Pairs of control id and help id, ended by 0, 0. The whole table is handed to winHelp, which
// looks up the control itself.
const DWORD kToolHelpIds[] = {kToolListCombo, 630, kToolNewList, 640, kToolAddToList, 650, 0, 0};

INT_PTR CALLBACK DesignationToolProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DesignationToolState* t = g_tool;
  // Messages that arrive while no tool state exists get default dialog handling.
  if (!t) return FALSE;
  switch (message) {
    case WM_INITDIALOG: InitTool(dialog, t); return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kToolListCombo:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            // The item data, not the position in the drop-down, holds the list index.
            const LRESULT item = SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0);
            if (item >= 0)
              t->list = static_cast<int16_t>(SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETITEMDATA, item, 0));
          }
          return TRUE;
        case kToolAddToList: AddToList(t); return TRUE;
        case kToolNewList: NewList(dialog, t); return TRUE;
        case kToolDone:
        case IDCANCEL: DestroyWindow(dialog); return TRUE;
        case kHelp: ShowHelpTopic(dialog, kHelpTopic); return TRUE;
      }
      return FALSE;
    case WM_CLOSE: DestroyWindow(dialog); return TRUE;
    case WM_HELP: {
      const HELPINFO* info = reinterpret_cast<const HELPINFO*>(lParam);
      // Steps by two through the id/help pairs. Help opens only for a window context whose control
      // id is listed.
      for (int i = 0; kToolHelpIds[i]; i += 2)
        if (info->iContextType == HELPINFO_WINDOW && kToolHelpIds[i] == static_cast<DWORD>(info->iCtrlId))
          shellSeams.winHelp(static_cast<HWND>(info->hItemHandle), helpFilePath, HELP_WM_HELP,
                             reinterpret_cast<ULONG_PTR>(kToolHelpIds));
      return TRUE;
    }
    case WM_DESTROY:
      // Only the dialog that InitTool recorded frees the state. A destroy that arrives before
      // WM_INITDIALOG leaves it alone.
      if (t->dialog == dialog) {
        WriteToolSettings(t);
        g_tool = nullptr;
        delete t;
      }
      return TRUE;
  }
  return FALSE;
}

}  // namespace

void OpenDesignationSearchTool(HWND owner, HINSTANCE instance, ListRefreshCallback listChanged) {
  if (g_tool) return;
  g_tool = new (std::nothrow) DesignationToolState();
  if (!g_tool) return;
  g_tool->instance = instance;
  g_tool->listChanged = listChanged;
  g_tool->owner = owner;
  HWND dialog = CreateDialogParamA(instance, "ObsRequestDlg", owner, DesignationToolProc, 0);
  // If InitTool failed, its DestroyWindow has already freed the state and cleared g_tool, hence
  // the g_tool check. The same case can return a handle that is already dead, hence IsWindow
  // before showing.
  if (!dialog && g_tool) {
    delete g_tool;
    g_tool = nullptr;
  }
  if (dialog && IsWindow(dialog)) ShowWindow(dialog, SW_SHOW);
}

HWND DesignationSearchToolWindow() { return g_tool ? g_tool->dialog : nullptr; }

// In the modal case, the block is unhooked and its panel destroyed, while the picker's own code
// frees it. In the modeless case, the tool dialog or the bare panel is destroyed. If
// requestorState still points at the block afterwards, no teardown released it, so it is deleted
// here.
void CloseRequestor() {
  RequestorState* s = requestorState;
  if (!s) return;
  if (s->modal) {
    // Its PickObject frees the block when its dialog ends.
    requestorState = nullptr;
    if (s->panel) DestroyWindow(s->panel);
    return;
  }
  if (g_tool && g_tool->dialog)
    DestroyWindow(g_tool->dialog);  // and with it the panel, which ends the requestor
  else if (s->panel)
    DestroyWindow(s->panel);
  if (requestorState == s) {
    // A block that never had a panel.
    requestorState = nullptr;
    delete s;
  }
}

// Returns 1 when the message was consumed, either as an accelerator sent to the panel or as dialog
// navigation when the host is the tool's dialog.
int TranslateRequestorAccelerator(HACCEL accelerators, MSG* msg) {
  RequestorState* s = requestorState;
  if (!s || !s->panel || !msg || !msg->hwnd) return 0;
  // Only the requestor's own window takes its keys: the lists elsewhere keep their arrows.
  HWND host = GetParent(s->panel);
  if (msg->hwnd != host && !IsChild(host, msg->hwnd)) return 0;
  if (accelerators && TranslateAcceleratorA(s->panel, accelerators, msg)) return 1;
  if (g_tool && g_tool->dialog == host && IsDialogMessageA(host, msg)) return 1;
  return 0;
}
