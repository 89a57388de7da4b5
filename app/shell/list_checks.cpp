// The check marks of the shown observing list: the selection bit of its entries on the disk.
#include "shell/tool_helpers.h"

#include <memory>

#include "shell/app_state.h"
#include "store/observing_lists.h"

namespace {

// The deleter closes the list file on every return path of the functions below.
struct ListCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using ListFile = std::unique_ptr<FILE, ListCloser>;

// count is zeroed first so it reads 0 when the list cannot be opened.
ListFile OpenCurrentList(int32_t* count) {
  *count = 0;
  return ListFile(OpenList(appState->currentList, count));
}

}  // namespace

void SetAllListChecks(int on) {
  int32_t count;
  if (ListFile list = OpenCurrentList(&count)) SelectAllListEntries(list.get(), count, on);
}

void SetDisplayedListChecks(int on) {
  int32_t count;
  if (ListFile list = OpenCurrentList(&count)) SelectVisibleListEntries(list.get(), count, on);
}

// The row is mapped to its entry through rowEntries. Rows out of range, an unopened list or an
// unreadable entry all read as unchecked.
int IsListRowChecked(int row) {
  if (!appState->rowEntries || row < 0 || row >= appState->listRowCount) return 0;
  int32_t count;
  ListFile list = OpenCurrentList(&count);
  ObjectRecord entry;
  if (!list || !ReadListEntry(list.get(), appState->rowEntries[row], count, &entry)) return 0;
  return IsListEntrySelected(&entry);
}

void SetListEntryCheck(int entry, int state) {
  int32_t count;
  ListFile list = OpenCurrentList(&count);
  if (!list || entry < 0 || entry >= count) return;
  // A negative state toggles the entry; 0 or 1 sets it.
  if (state < 0)
    ToggleListEntrySelection(list.get(), entry);
  else
    SetListEntrySelection(list.get(), entry, state);
}

int CountCheckedListEntries() {
  int32_t count;
  ListFile list = OpenCurrentList(&count);
  if (!list) return 0;
  int checked = 0;
  ObjectRecord entry;
  for (int32_t i = 0; i < count; i++) {
    // Any unreadable entry makes the whole result 0 instead of a partial count.
    if (!ReadListEntry(list.get(), i, count, &entry)) return 0;
    checked += IsListEntrySelected(&entry);
  }
  return checked;
}
