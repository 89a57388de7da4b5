/*
 * Builds the tab dialogs' tool bars from one button table and runs the commands behind the
 * buttons. CreateToolTabToolbar and CreateChartingTabToolbar hand command lists to
 * CreateToolbarOf, which looks each id up in kToolButtons. HandleToolbarNotify and
 * GetToolbarHelpId map a button back to its tip text or its help context through kToolButtons and
 * kToolHelpTable. DoToolbarCommand dispatches each id. The chart command reads a saved request
 * from the settings, lets the user edit the chart, writes the request back and opens an atlas or a
 * simulation. The events tools fill the Current Events set, and night vision is passed to every
 * open tool window. All of them share appState.
 */
#include "shell/toolbar_commands.h"

#include <commctrl.h>

#include <cstring>
#include <memory>

#include "catalog/object_loader.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "tools/database_search_tool.h"
#include "shell/night_vision.h"
#include "shell/shell_seams.h"
#include "store/chart_types.h"
#include "store/settings_store.h"
#include "ui/night_bar.h"

// Pairs of a control or command id followed by its help context id, ended by a 0, 0 pair.
// WinHelp's HELP_WM_HELP and GetToolbarHelpId both scan it pair by pair.
const DWORD kToolHelpTable[] = {900,  100, 901,  110, 902,  120, 903,  130, 905,  140, 904,  150,   906, 155, 909,  160,
                                910,  170, 911,  175, 1210, 180, 1207, 190, 1208, 200, 1209, 10360, 999, 210, 1201, 220,
                                1205, 300, 1204, 310, 1206, 320, 1211, 330, 1212, 340, 1213, 340,   999, 350, 999,  360,
                                999,  370, 999,  380, 999,  390, 999,  400, 999,  410, 999,  420,   999, 430, 999,  440,
                                999,  450, 999,  460, 999,  470, 999,  480, 999,  490, 999,  495,   0,   0};

namespace {

// One tool-bar button: its command id (0 for a separator), its index in the tool-bar bitmap strip,
// and its tool tip.
struct ToolButton {
  int command;
  int image;
  const char* tip;
};

// In the order the bar shows them; a zero command is a separator.
constexpr ToolButton kToolButtons[] = {
    {CmdChart, 0, "Chart"},
    {CmdObservingLog, 1, "Observing Log"},
    {0, 0, nullptr},
    {CmdTelescopes, 2, "Telescopes"},
    {CmdBinoculars, 3, "Binoculars"},
    {0, 0, nullptr},
    {CmdDesignationSearch, 4, "Find an Object by Name or Designation"},
    {CmdDatabaseSearch, 5, "Database Power Search Tool"},
    {CmdEventsCalendar, 6, "Events Calendar"},
    {CmdNightlyPlanner, 7, "Nightly Events Planner"},
    {0, 0, nullptr},
    {CmdDataManager, 8, "Data Manager"},
    {CmdConfigure, 13, "Configure Kelvaron"},
    {CmdNightVision, NightVisionImage(0), "Night Vision On/Off"},
    {0, 0, nullptr},
    {CmdHelpContents, 10, "Help Contents"},
    {CmdHelpTab, 11, "Help on this Tab"},
    {CmdHelpTabUse, 14, "How to Use this Tab"},
};

// Help context ids of the tabs' own pages (command 913), in tab order.
constexpr DWORD kTabHelpIds[kToolTabCount] = {18280, 18130, 18830, 18840, 20510};

void ShowHelp(HWND owner, UINT command, ULONG_PTR data) { shellSeams.winHelp(owner, helpFilePath, command, data); }

// Byte of a chart-type record holding the kind of its first panel (0: the interactive atlas).
constexpr size_t kFirstPanelKindOffset = 100;

// When no request is saved under the settings key, the request is built zeroed, so the chart-type
// index is 0. The target at byte 4 is then a fresh object record with id 1 from the solar-system
// source.
void ReadChartRequest(uint8_t* request) {
  if (ReadSettingsBlob(request, kChartRequestSize, kChartRequestKey)) return;
  std::memset(request, 0, kChartRequestSize);
  ObjectRecord target;
  InitObjectRecord(&target);
  target.id = 1;
  target.source = kSourceSolarSystem;
  std::memcpy(request + 4, &target, sizeof target);
}

// Closes the chart-type store whenever a StoreFile leaves scope, including on the early returns in
// ChartCommand.
struct StoreCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using StoreFile = std::unique_ptr<FILE, StoreCloser>;

// Reads the saved request, loads its chart type and target, and lets EditChartControls change
// them. It then saves the chart type and request and opens the chart. A failure at any step
// returns with nothing written or opened.
void ChartCommand(HWND dialog) {
  uint8_t request[kChartRequestSize];
  ReadChartRequest(request);
  int32_t index;
  std::memcpy(&index, request, sizeof index);
  auto chartType = std::make_unique<uint8_t[]>(kChartTypeRecordSize);
  {
    int32_t count = 0;
    StoreFile store(OpenChartTypeStore(&count));
    // A saved index outside 0 to count - 1, or a record that cannot be read, ends the command
    // quietly.
    if (!store || index < 0 || index >= count || !ReadChartType(store.get(), chartType.get(), index)) return;
  }
  ObserverSite* site = GetToolSite(0);
  ObjectRecord target;
  std::memcpy(&target, request + 4, sizeof target);
  LoadObjectById(&target, 0.0, site, &appState->listsTime);
  appState->currentObject = target;
  *ChartTime() = appState->listsTime;
  *ChartSite() = *site;
  // EditChartControls can change both the chart-type record and index through their pointers; a
  // false result cancels the command.
  if (!EditChartControls(dialog, appInstance, ChartSite(), ChartTime(), &appState->currentObject, chartType.get(),
                         &index))
    return;
  {
    int32_t count = 0;
    StoreFile store(OpenChartTypeStore(&count));
    if (!store || !WriteChartType(store.get(), chartType.get(), index)) return;
  }
  // The possibly changed index and target go back at the offsets they were read from; the other
  // request bytes stay as read.
  std::memcpy(request, &index, sizeof index);
  std::memcpy(request + 4, &appState->currentObject, sizeof appState->currentObject);
  WriteSettingsBlob(request, kChartRequestSize, kChartRequestKey);
  // follow is 1 when a telescope is connected, and is passed to the chart that opens.
  const int follow = IsTelescopeConnected() ? 1 : 0;
  // The first-panel kind byte of the edited record picks the chart: 0 opens the atlas, anything
  // else a simulation with the index.
  if (chartType[kFirstPanelKindOffset] == 0)
    OpenAtlas(ChartSite(), ChartTime(), &appState->currentObject, &appState->chartTrack, 0, 0, nullptr, 0, follow);
  else
    OpenSimulation(ChartSite(), ChartTime(), &appState->currentObject, &appState->currentObserver, index,
                   &appState->chartTrack, 0, 0, nullptr, 0, follow);
}

// An event search running on an events tab fills the Current Events set's header; reloading it
// under the worker would tear what it writes.
bool EventSearchRunning() {
  return appState->busy && (appState->currentTab == TabCurrentEvents || appState->currentTab == TabSpecialEvents);
}

// The Events Calendar (at the present instant) and the Nightly Events Planner (12 hours earlier,
// in the night that began last) work on the Current Events set, put at the current tool site.
void OpenEventsTool(int command) {
  if (EventSearchRunning()) return;
  EventSetSite* set = &appState->currentEventSet;
  set->site = *GetToolSite(0);
  // The set keeps the tool site but takes its daylight-saving mode from the lists' setting.
  set->site.dst.mode = static_cast<uint8_t>(appState->listsSiteDstMode);
  InitCurrentEventSet();
  AstroTime t = {};
  if (command == CmdEventsCalendar)
    SetTimeToNow(&set->site, &t);
  else
    SetTimeTwelveHoursBack(&set->site, &t);
  // Dynamical and sidereal time are derived from the chosen instant before either tool gets it.
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&set->site, &t);
  if (command == CmdEventsCalendar)
    OpenEventCalendar(set, &t);
  else
    OpenNightlyEventsPlanner(set, &t);
}

// Ignored while appState->busy is set. Otherwise SetNightVision's result is taken as the new state
// and passed to the bar, the tab dialog and every tool window below.
void NightVisionCommand(HWND dialog) {
  if (appState->busy) return;
  const int on = SetNightVision(0);
  // The tab dialog is re-created below, so the bar is changed before it goes.
  SendDlgItemMessageA(dialog, kToolBarId, TB_CHANGEBITMAP, CmdNightVision, NightVisionImage(on));
  SwitchToolTab(mainWindow, 1);
  const double brightness = displayPreferences.nightVisionBrightness;
  SetNightBarNightVision(appState->nightBar, on, brightness);
  if (appState->pushtoWindow) SetPushtoNightVision(appState->pushtoWindow, on, brightness);
  SetAtlasNightVision(on);
  SetSimulationNightVision(on);
  SetObjectInfoNightVision(on, brightness);
  SetEventCalendarNightVision(on, brightness);
  SetNightlyEventsNightVision(on, brightness);
  ToggleScreenBlank();
}

}  // namespace

// Passes every command of kToolButtons, separators included, so the bar shows the whole table in
// its order.
HWND CreateToolTabToolbar(HWND dialog) {
  int commands[sizeof kToolButtons / sizeof kToolButtons[0]];
  int n = 0;
  for (const ToolButton& b : kToolButtons) commands[n++] = b.command;
  return CreateToolbarOf(dialog, commands, n);
}

// Leaves out the search and events tools, and keeps the separators where this shorter row needs
// them.
HWND CreateChartingTabToolbar(HWND dialog) {
  static constexpr int kBar[] = {CmdChart,
                                 CmdObservingLog,
                                 0,
                                 CmdTelescopes,
                                 CmdBinoculars,
                                 0,
                                 CmdDataManager,
                                 CmdConfigure,
                                 CmdNightVision,
                                 0,
                                 CmdHelpContents,
                                 CmdHelpTab,
                                 CmdHelpTabUse};
  return CreateToolbarOf(dialog, kBar, sizeof kBar / sizeof kBar[0]);
}

HWND CreateToolbarOf(HWND dialog, const int* commands, int count) {
  HWND bar =
      CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | CCS_TOP, 0, 0,
                      0, 0, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolBarId)), appInstance, nullptr);
  if (!bar) return nullptr;
  // The common controls need the TBBUTTON size before any button is added.
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
  TBADDBITMAP pictures = {appInstance, static_cast<UINT_PTR>(kToolBarBitmapId)};
  // Adds kToolBarImageCount 16 x 16 images from the bitmap resource; each button's iBitmap is an
  // index into this strip.
  SendMessageA(bar, TB_ADDBITMAP, kToolBarImageCount, reinterpret_cast<LPARAM>(&pictures));
  // Room for as many buttons as the table holds; the loop stops there, so any commands past that
  // count are dropped.
  TBBUTTON buttons[sizeof kToolButtons / sizeof kToolButtons[0]] = {};
  int n = 0;
  for (int i = 0; i < count && n < static_cast<int>(sizeof buttons / sizeof buttons[0]); i++) {
    const ToolButton* b = nullptr;
    // The lookup keeps the last match; a 0 command matches a separator entry, which is all a
    // separator needs.
    for (const ToolButton& k : kToolButtons)
      if (k.command == commands[i]) b = &k;
    if (!b) continue;
    TBBUTTON& t = buttons[n++];
    t.idCommand = b->command;
    if (!b->command) {
      t.fsStyle = TBSTYLE_SEP;
      continue;
    }
    // The night-vision picture follows the current state; a null appState gives the "off" picture.
    t.iBitmap = b->command == CmdNightVision ? NightVisionImage(appState && appState->nightVision) : b->image;
    t.fsState = TBSTATE_ENABLED;
    t.fsStyle = TBSTYLE_BUTTON;
    // -1 gives the buttons no text labels; their tips come from HandleToolbarNotify instead.
    t.iString = -1;
  }
  SendMessageA(bar, TB_ADDBUTTONSA, n, reinterpret_cast<LPARAM>(buttons));
  // TB_AUTOSIZE fits the bar to its buttons and to the dialog width.
  SendMessageA(bar, TB_AUTOSIZE, 0, 0);
  return bar;
}

void ShowToolTabHelp(HWND dialog, const HELPINFO* info) {
  HWND item = static_cast<HWND>(info->hItemHandle);
  if (info->iContextType == HELPINFO_WINDOW && GetDlgCtrlID(item) == kToolBarId) {
    POINT p = info->MousePos;
    // MousePos is in screen coordinates; GetToolbarHelpId needs the bar's client coordinates.
    ScreenToClient(item, &p);
    // Shows a pop-up only for a button with an entry in kToolHelpTable; otherwise nothing is
    // shown.
    if (const int id = GetToolbarHelpId(item, p.x, p.y)) ShowHelp(dialog, HELP_CONTEXTPOPUP, id);
    return;
  }
  shellSeams.winHelp(item, helpFilePath, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kToolHelpTable));
}

int HandleToolbarNotify(const NMHDR* header) {
  if (header->code != TTN_GETDISPINFOA) return 0;
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(const_cast<NMHDR*>(header));
  for (const ToolButton& b : kToolButtons) {
    // Skipping command 0 keeps separators from matching an idFrom of 0.
    if (b.command && static_cast<UINT_PTR>(b.command) == header->idFrom) {
      info->lpszText = const_cast<char*>(b.tip);
      // A null hinst makes the tool tip read lpszText as a text pointer, not a resource id; the
      // tips are static strings.
      info->hinst = nullptr;
      return 1;
    }
  }
  return 0;
}

int DoToolbarCommand(HWND dialog, int command) {
  switch (command) {
    case CmdChart: ChartCommand(dialog); return 0;
    case CmdObservingLog:
      appState->currentObject.typeMask = 0;
      OpenLogBrowser(mainWindow, appInstance, nullptr, RedrawObservingList);
      return 0;
    case CmdTelescopes: OpenTelescopeDialog(mainWindow, appInstance); return 0;
    case CmdBinoculars: OpenBinocularsDialog(mainWindow, appInstance); return 0;
    case CmdDesignationSearch: OpenDesignationSearchTool(mainWindow, appInstance, RefreshListIfShown); return 0;
    case CmdDatabaseSearch: OpenDatabaseSearchTool(mainWindow, appInstance, RefreshListIfShown); return 0;
    case CmdEventsCalendar:
    case CmdNightlyPlanner: OpenEventsTool(command); return 0;
    case CmdDataManager: OpenDataManager(mainWindow); return 0;
    case CmdConfigure: ShowConfigureDialog(dialog); return 0;
    case CmdNightVision: NightVisionCommand(dialog); return 0;
    case CmdHelpContents: ShowHelp(dialog, HELP_CONTENTS, 0); return 0;
    // kTabHelpIds has one entry per tab and is indexed by the current tab number.
    case CmdHelpTab: ShowHelp(dialog, HELP_CONTEXT, kTabHelpIds[appState->currentTab]); return 0;
    case CmdHelpTabUse:
      // The Real Time tab uses 18890; every other tab adds 10 per tab number, e.g. tab 2 gives
      // 18910.
      ShowHelp(dialog, HELP_CONTEXT, appState->currentTab == TabRealTime ? 18890 : 18890 + 10 * appState->currentTab);
      return 0;
  }
  return 1;
}

int GetToolbarHelpId(HWND toolbar, int x, int y) {
  const int count = static_cast<int>(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
  const POINT point = {x, y};
  for (int i = 0; i < count; i++) {
    RECT r;
    // Only the first button whose rectangle contains the point is looked up; the search ends
    // there, found or not.
    if (!SendMessageA(toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) || !PtInRect(&r, point)) continue;
    TBBUTTON button = {};
    if (!SendMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button))) return 0;
    // A separator's idCommand is 0, and the scan stops at the 0 pair, so a separator yields 0.
    for (const DWORD* p = kToolHelpTable; p[0]; p += 2)
      if (p[0] == static_cast<DWORD>(button.idCommand)) return static_cast<int>(p[1]);
    return 0;
  }
  return 0;
}

void FillChartTypeMenu(HMENU menu, int firstId, int position, int32_t* count) {
  *count = 0;
  HMENU popup = GetSubMenu(menu, position);
  if (!popup) return;
  // Removes the popup's first item before the chart-type names are appended.
  DeleteMenu(popup, 0, MF_BYPOSITION);
  int32_t types = 0;
  StoreFile store(OpenChartTypeStore(&types));
  if (!store) return;
  auto record = std::make_unique<uint8_t[]>(kChartTypeRecordSize);
  // Records 0 to 2 are the fixed atlas, overhead-sky and naked-eye types, never listed here.
  for (int32_t i = 3; i < types; i++) {
    // A record that cannot be read ends the listing; *count keeps the number of names already
    // appended.
    if (!ReadChartType(store.get(), record.get(), i)) break;
    char name[65];
    // The name is the record's first 64 bytes, with a terminator forced after them.
    std::memcpy(name, record.get(), sizeof name - 1);
    name[sizeof name - 1] = '\0';
    AppendMenuA(popup, MF_STRING, firstId + *count, name);
    ++*count;
  }
}
