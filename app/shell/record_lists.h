// record_lists.h: the list boxes of the favourites dialogs (observers, sites), which show the
// names of a counted record store in record order and take the Delete key as their Delete button.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Empties the list, adds the name of each of the `count` records read one after another by
// readNext (names of up to nameSize - 1 characters) and selects row `selection` (none when it is
// outside the list). A null store leaves the list empty.
void FillRecordNameList(HWND list, FILE* store, int32_t count, int (*readNext)(FILE*, char*, size_t),
                        int32_t selection);
// Delete in the list sends the dialog WM_COMMAND deleteCommand; with escapeCancels, Escape sends
// it IDCANCEL.
void SubclassRecordList(HWND list, int deleteCommand, int escapeCancels);
