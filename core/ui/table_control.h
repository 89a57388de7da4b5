// table_control.h: the "Table" control, a clickable header over an owner-drawn list box, with an
// optional first column of check marks. Rows are tab-separated strings added with the list-box
// messages; the titles are the Table's tab-separated window text. Style bit 17 makes the checks
// read-only to clicks; LBS_SORT sorts the rows. Its registrar is in window_classes.h and its
// private messages (MsgTable...) in window_messages.h.
#pragma once
#include <windows.h>

#include <cstdint>

constexpr int kTableListId = 100;
constexpr int kTableHeaderId = 101;
constexpr int kTableMaxColumns = 64;
constexpr LONG kTableReadOnlyChecks = 0x20000;

// Sorts the caller's row-order table (rows entries) by column; given with MsgTableSetSortCallback.
typedef void (*TableSortFunction)(int32_t* order, int32_t rows, int32_t column);
