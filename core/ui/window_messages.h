// window_messages.h: the private window messages and WM_COMMAND notification codes that the
// program's own controls and the windows using them exchange. The numbers 1621, 1623, 1624, 1625,
// 2516 and 6579 of the same range belong to the atlas, simulation, object-information and
// download windows and must not be reused here.
#pragma once

enum PrivateWindowMessage : unsigned {
  MsgRestoreFocus = 1380,           // list refresh worker -> lists tab dialog: take the focus
  MsgSetButtonBitmap = 1524,        // -> HeaderButton: lParam bitmap (0 = show the text)
  MsgSetButtonPalette = 1525,       // -> HeaderButton: lParam palette
  MsgSetButtonBitmapSize = 1526,    // -> HeaderButton: lParam width (low) and height (high)
  MsgSetTextBackColor = 1527,       // -> HyperText, SymbolText: lParam COLORREF background
  MsgCalDateSetDate = 1531,         // -> CalDate: lParam AstroTime* (copied; null ignored)
  MsgCalDateDoubleClick = 1532,     // CalDate -> parent: wParam id, lParam its AstroTime*
  MsgTableRowDoubleClick = 1533,    // Table -> dialog: wParam data index, lParam client x/y
  MsgTableRowRightClick = 1534,     // Table -> dialog: wParam data index, lParam screen x/y
  MsgTableSetColumnWidths = 1539,   // -> Table: wParam count (<= 64), lParam int16 widths
  MsgTableGetChecks = 1540,         // -> Table: returns the check-state bytes or null
  MsgTableAddCheckColumn = 1541,    // -> Table: wParam rows, lParam initial state byte
  MsgTableGetCheckCount = 1542,     // -> Table: returns the number of check states
  MsgTableGetColumnWidths = 1543,   // -> Table: returns the 64 int16 column widths
  MsgTableGetColumnCount = 1544,    // -> Table: returns the columns, check column included
  MsgTableSetSortCallback = 1545,   // -> Table: wParam row-order table, lParam sort function
  MsgSetClassIcon = 1574,           // -> SCBitmap: wParam ObjectTypeMask
  MsgShowListMenu = 1576,           // subclassed list -> dialog: wParam kind, lParam screen x/y
  MsgListLock = 1579,               // log window opening -> the lists tab dialog that opened it
  MsgListUnlock = 1580,             // the same window closing -> the same tab dialog
  MsgNightBarRightClick = 1581,     // NightBar -> parent: lParam local hour x 100
  MsgNightBarMarkerMoved = 1594,    // NightBar -> parent: wParam marker, lParam hour x 10000
  MsgNightBarMarkerDropped = 1595,  // NightBar -> parent
  MsgValueEdited = 1724,            // in-place value editor -> owner dialog: wParam control id
  MsgDataJobDone = 1789,            // Data Manager workers -> Data Manager window (posted)
  MsgRestoreDone = 1790,            // restore worker -> Data Manager window: wParam 0 ok, 1 failed
};

// High word of a WM_COMMAND wParam sent by the program's own controls.
enum PrivateNotifyCode : unsigned {
  NotifyHoverEnter = 0x5F8,      // HyperText (style bit 1): the mouse entered
  NotifyHoverLeave = 0x5F9,      // the same: the mouse left
  NotifyDibPainted = 0x5FA,      // Dib (style bit 0): it has just painted
  ListNotifyCheckClick = 0x629,  // Table check column click / check state changed
  ListNotifyLogClick = 0x62A,    // lists tab list subclass: log column click
};
