// toolbar_commands.h: the tool bar that every tab dialog carries (control 1215) and the commands
// of its buttons, which open the program's tools, switch night vision and call the help file.
// A tab dialog creates the bar in WM_INITDIALOG, hands its WM_COMMAND ids to DoToolbarCommand,
// its WM_NOTIFY to HandleToolbarNotify (the buttons' tool tips) and its WM_HELP to WinHelp with
// kToolHelpTable.
#pragma once
#include <windows.h>

#include <cstdint>

constexpr int kToolBarId = 1215;
// The tool bar's pictures: bitmap resource of 16 x 16 images in one row.
constexpr int kToolBarBitmapId = 215;
constexpr int kToolBarImageCount = 15;

enum ToolCommand : int {
  CmdChart = 900,
  CmdObservingLog = 901,
  CmdTelescopes = 902,
  CmdBinoculars = 903,
  CmdDesignationSearch = 904,
  CmdDatabaseSearch = 905,
  CmdEventsCalendar = 907,
  CmdNightlyPlanner = 908,
  CmdDataManager = 909,
  CmdConfigure = 910,
  CmdNightVision = 911,
  CmdHelpContents = 912,
  CmdHelpTab = 913,
  CmdHelpTabUse = 914,
};

// Image of the night-vision button: 9 while off, 12 while on.
constexpr int NightVisionImage(int on) { return 9 + 3 * (on ? 1 : 0); }

// Settings key 20: the request of the chart command, 796 bytes: the chart-type index at byte 0,
// the target at byte 4; the bytes after it are written back as they were read.
constexpr int kChartRequestKey = 20;
constexpr int kChartRequestSize = 796;

// Context ids of the help file for control and command ids, in pairs ending with a 0 pair, as
// WinHelp's HELP_WM_HELP takes them.
extern const DWORD kToolHelpTable[];

// The tool bar at the top of a tab dialog; null when it cannot be made.
HWND CreateToolTabToolbar(HWND dialog);
// A tool bar of the buttons `commands` (ToolCommand ids, 0 for a separator) in that order; ids
// that are not tool-bar commands are left out. Null when it cannot be made.
HWND CreateToolbarOf(HWND dialog, const int* commands, int count);
// The tool bar of the Special Events and Ephemerides tabs: no tool windows, only the chart, the
// log, the instruments, the Data Manager, Configure, night vision and help.
HWND CreateChartingTabToolbar(HWND dialog);

// Runs tool-bar command `command` for the tab dialog `dialog`: 0 when the id is a tool-bar
// command, 1 when it is not (the dialog handles it itself).
int DoToolbarCommand(HWND dialog, int command);

// The help context id of the tool-bar button at client point (x, y) of the bar; 0 when no
// button is there or its id has no entry in kToolHelpTable.
int GetToolbarHelpId(HWND toolbar, int x, int y);

// WM_HELP of a tab dialog: a tool-bar button's pop-up by GetToolbarHelpId, any other control's
// through kToolHelpTable.
void ShowToolTabHelp(HWND dialog, const HELPINFO* info);

// Tool tips of the buttons: 1 when `header` was a tip request of the tool bar and is answered.
int HandleToolbarNotify(const NMHDR* header);

// The pop-up at `position` of `menu`: its first item deleted, then the names of the user's chart
// types from index 3 on appended with ids firstId, firstId + 1, ...; *count the number appended
// (0 when user/charts.bin cannot be opened).
void FillChartTypeMenu(HMENU menu, int firstId, int position, int32_t* count);
