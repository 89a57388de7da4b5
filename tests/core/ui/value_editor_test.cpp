// The in-place value editor on a test dialog driven by messages: ranges, kinds and their label
// texts, refusal and focus loss, one editor at a time, and the preset menu.
#include "ui/value_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "support/test_dialog.h"
#include "ui/window_messages.h"
#include "ui_test_seams.h"

namespace {

// Control ids for the two labels and for a button that can take the focus away from the editor.
constexpr int kLabel = 1301, kOtherLabel = 1302, kButton = 1303;

// Both vectors are filled by the dialog procedure and cleared in SetUp, so each test sees only its
// own notifications.
std::vector<WPARAM> edited;  // MsgValueEdited notifications
std::vector<int> handled;    // HandleValueMenu results: handled id, return value

// Builds the three controls on WM_INITDIALOG and records each MsgValueEdited. Every WM_COMMAND,
// the edit box's own included, goes to HandleValueMenu, and the id it writes and its return value
// are recorded as a pair.
INT_PTR CALLBACK EditorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      kvtest::AddTestControl(dialog, "STATIC", kLabel, 40, 20, 80, 16, SS_NOTIFY);
      kvtest::AddTestControl(dialog, "STATIC", kOtherLabel, 40, 60, 80, 16, SS_NOTIFY);
      kvtest::AddTestControl(dialog, "BUTTON", kButton, 40, 100, 80, 20, WS_TABSTOP);
      return TRUE;
    case MsgValueEdited: edited.push_back(wParam); return TRUE;
    case WM_COMMAND: {
      // Starts at -1, but the tests expect 0 for commands that do not come from the menu, so
      // HandleValueMenu writes it on every call.
      int id = -1;
      const int result = HandleValueMenu(dialog, LOWORD(wParam), lParam, &id);
      handled.push_back(id);
      handled.push_back(result);
      return TRUE;
    }
    default: return FALSE;
  }
}

class ValueEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    edited.clear();
    handled.clear();
    dialog_ = kvtest::CreateTestDialog(EditorDialogProc, 0, WS_POPUP | WS_VISIBLE | DS_SETFONT, 200, 120);
    ASSERT_TRUE(dialog_);
    // Bringing the dialog to the foreground lets the editor take keyboard focus, which the
    // GetFocus checks rely on.
    SetForegroundWindow(dialog_);
    // "old" marks the label text that a refused or abandoned edit must leave alone.
    SetDlgItemTextA(dialog_, kLabel, "old");
  }
  void TearDown() override {
    // Closes any editor a failed test left open, and restores the 24-hour clock that
    // KindsAndTheirLabels switches.
    CloseValueEditor();
    DestroyWindow(dialog_);
    SetClockFormat(0);
  }
  HWND Edit() const { return GetDlgItem(dialog_, kValueEditorId); }
  std::string Label(int id = kLabel) const {
    char text[64];
    GetDlgItemTextA(dialog_, id, text, sizeof text);
    return text;
  }
  // Types `text` and presses `key`.
  void Type(const char* text, WPARAM key) {
    // The key goes straight to the edit control as WM_KEYDOWN, the message the editor reacts to
    // for Return, Tab and Escape.
    SetWindowTextA(Edit(), text);
    SendMessageA(Edit(), WM_KEYDOWN, key, 0);
  }

  uitest::ScopedUiSeams seams_;
  HWND dialog_ = nullptr;
};

}  // namespace

TEST_F(ValueEditorTest, RangeIsInclusive) {
  double value = 5;
  // Range 0 to 24 with "%.2lf". While open, the box lies over the label and the label is disabled.
  EditValueInPlace(dialog_, kLabel, nullptr, 0, 0, 24, "%.2lf", ValueReal, &value);
  HWND edit = Edit();
  ASSERT_TRUE(edit);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, kLabel)));
  // Laid over the label: its left and top, one pixel taller.
  RECT label, box;
  GetWindowRect(GetDlgItem(dialog_, kLabel), &label);
  GetWindowRect(edit, &box);
  EXPECT_EQ(box.left, label.left);
  EXPECT_EQ(box.top, label.top);
  EXPECT_EQ(box.bottom - box.top, label.bottom - label.top + 1);
  EXPECT_GT(box.right - box.left, 0);

  // 24.01 is above the maximum, so it is refused: the box stays open, the value is unchanged and
  // no notification is sent.
  Type("24.01", VK_RETURN);
  EXPECT_EQ(Edit(), edit) << "refused: the box stays";
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(edited.empty());
  // -1 is below the minimum, and Tab is refused in the same way as Return.
  Type("-1", VK_TAB);
  EXPECT_EQ(value, 5);
  // 24 equals the maximum, so the bounds are inclusive. The value is stored, the label reads
  // "24.00" and is enabled and focused again, and the dialog is told once with the label's id.
  Type("24", VK_RETURN);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(value, 24);
  EXPECT_EQ(Label(), "24.00");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kLabel)));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kLabel));
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0], (WPARAM)kLabel);
}

TEST_F(ValueEditorTest, KindsAndTheirLabels) {
  struct Case {
    int32_t kind;
    int clock12;
    const char* typed;
    double stored;
    std::string label;
  };
  // The expected labels come from the same formatting functions, so the cases hold whatever the
  // clock and angle formats print.
  char clock24[32], clock12[32], angle[32];
  FormatClockTime(clock24, 21.5);
  SetClockFormat(1);
  FormatClockTime(clock12, 21.5);
  SetClockFormat(0);
  FormatDegMinSec(angle, -12.5);
  const Case cases[] = {
      {ValueClockHours, 0, "21:30", 21.5, clock24},  {ValueClockHours, 1, "21:30", 21.5, clock12},
      {ValueClockHoursF, 0, "21 30", 21.5, clock24}, {ValueDegrees, 0, "-12 30", -12.5, angle},
      {ValueInteger, 0, "7.9", 7, "7 stars"},        {ValueReal, 0, "1.25", 1.25, "1.250"},
  };
  // Proves that SetClockFormat(1) changes the clock text, so the two ValueClockHours cases check
  // different labels.
  EXPECT_NE(std::string(clock12), clock24);
  for (const Case& c : cases) {
    SetClockFormat(c.clock12);
    double d = 0;
    float f = 0;
    int32_t n = 0;
    // The destination's type follows the kind: int32_t for ValueInteger, float for
    // ValueClockHoursF and double otherwise.
    void* destination = c.kind == ValueInteger ? (void*)&n : c.kind == ValueClockHoursF ? (void*)&f : (void*)&d;
    // A single range of -90 to 90 admits every case. "7.9" typed for an integer is stored as 7 and
    // shown as "7 stars".
    EditValueInPlace(dialog_, kLabel, nullptr, 0, -90, 90, c.kind == ValueInteger ? "%d stars" : "%.3lf", c.kind,
                     destination);
    ASSERT_TRUE(Edit()) << c.typed;
    Type(c.typed, VK_RETURN);
    EXPECT_FALSE(Edit());
    const double stored = c.kind == ValueInteger ? n : c.kind == ValueClockHoursF ? f : d;
    EXPECT_EQ(stored, c.stored) << c.typed;
    EXPECT_EQ(Label(), c.label) << c.typed;
  }
}

TEST_F(ValueEditorTest, LeavingWithInvalidTextKeepsTheOldValue) {
  double value = 3;
  EditValueInPlace(dialog_, kLabel, nullptr, 0, 0, 10, "%.1lf", ValueReal, &value);
  HWND edit = Edit();
  ASSERT_TRUE(edit);
  SetWindowTextA(edit, "99");
  // Moving the focus to the button closes the editor. Since 99 is above 10, it closes without
  // storing, without a notification and with "old" still shown.
  SetFocus(GetDlgItem(dialog_, kButton));
  EXPECT_FALSE(IsWindow(edit)) << "closed silently";
  EXPECT_EQ(value, 3);
  EXPECT_EQ(Label(), "old");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kLabel)));
  EXPECT_TRUE(edited.empty());
  // A valid text is taken when the focus leaves.
  EditValueInPlace(dialog_, kLabel, nullptr, 0, 0, 10, "%.1lf", ValueReal, &value);
  SetWindowTextA(Edit(), "4.5");
  SetFocus(GetDlgItem(dialog_, kButton));
  EXPECT_FALSE(Edit());
  EXPECT_EQ(value, 4.5);
  EXPECT_EQ(Label(), "4.5");
  // Escape: nothing changes.
  EditValueInPlace(dialog_, kLabel, nullptr, 0, 0, 10, "%.1lf", ValueReal, &value);
  // Escape closes the box and drops the typed "6".
  Type("6", VK_ESCAPE);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(value, 4.5);
  EXPECT_EQ(Label(), "4.5");
}

TEST_F(ValueEditorTest, OneEditorAtATime) {
  double first = 1, second = 2;
  EditValueInPlace(dialog_, kLabel, nullptr, 0, 0, 10, "%.0lf", ValueReal, &first);
  HWND edit = Edit();
  ASSERT_TRUE(edit);
  // A second call while one box is open is ignored: no second box opens and the other label stays
  // enabled.
  EditValueInPlace(dialog_, kOtherLabel, nullptr, 0, 0, 10, "%.0lf", ValueReal, &second);
  EXPECT_EQ(Edit(), edit);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kOtherLabel)));
  // Return stores into the first destination only. The other label was never given text, so it
  // stays empty.
  Type("7", VK_RETURN);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(Label(kOtherLabel), "");
  // CloseValueEditor drops an open box without a change.
  EditValueInPlace(dialog_, kOtherLabel, nullptr, 0, 0, 10, "%.0lf", ValueReal, &second);
  SetWindowTextA(Edit(), "9");
  CloseValueEditor();
  EXPECT_FALSE(Edit());
  EXPECT_EQ(second, 2);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, kOtherLabel)));
}

namespace {

std::vector<std::string> menuItems;

// Used as uiSeams.trackPopupMenu. It records "id text" for each item and returns TRUE without
// choosing anything, so no command follows.
BOOL NoteMenu(HMENU menu, UINT, int, int, HWND) {
  menuItems.clear();
  for (int i = 0; i < GetMenuItemCount(menu); i++) {
    char text[64];
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    menuItems.push_back(std::to_string(GetMenuItemID(menu, i)) + " " + text);
  }
  return TRUE;
}

}  // namespace

TEST_F(ValueEditorTest, PresetMenu) {
  // The seam is set on uiSeams directly, and seams_ restores the defaults when the fixture ends.
  uiSeams.trackPopupMenu = NoteMenu;
  static const char presets[3][32] = {"Custom...", "6.5", "14.0"};
  double value = 0;
  // With presets, no edit box opens. Instead a menu lists the presets at ids from 5000 and adds
  // "Enter Value" at 5000 + 3.
  EditValueInPlace(dialog_, kLabel, presets, 3, 0, 20, "%.1lf", ValueReal, &value);
  EXPECT_FALSE(Edit()) << "a menu, no edit box";
  EXPECT_EQ(menuItems, (std::vector<std::string>{"5000 Custom...", "5001 6.5", "5002 14.0", "5003 Enter Value"}));
  // A later preset: the label shows it, the value is stored and the dialog told.
  SendMessageA(dialog_, WM_COMMAND, 5002, 0);
  EXPECT_EQ(handled, (std::vector<int>{kLabel, 0}));
  EXPECT_EQ(value, 14.0);
  EXPECT_EQ(Label(), "14.0");
  EXPECT_EQ(edited, (std::vector<WPARAM>{kLabel}));
  // Preset 0 is the dialog's own: reported, nothing stored.
  handled.clear();
  edited.clear();
  SendMessageA(dialog_, WM_COMMAND, 5000, 0);
  // For preset 0 HandleValueMenu returns 1, which leaves that choice to the dialog.
  EXPECT_EQ(handled, (std::vector<int>{kLabel, 1}));
  EXPECT_EQ(value, 14.0);
  EXPECT_TRUE(edited.empty());
  // Other commands pass.
  handled.clear();
  SendMessageA(dialog_, WM_COMMAND, kButton, 0);
  // A command that is no preset leaves the id at 0 and returns 0.
  EXPECT_EQ(handled, (std::vector<int>{0, 0}));
  // "Enter Value" opens the edit box on the same label and range.
  handled.clear();
  SendMessageA(dialog_, WM_COMMAND, 5003, 0);
  ASSERT_GE(handled.size(), 2u);  // the edit box's own notifications follow
  EXPECT_EQ(handled[0], 0);
  EXPECT_EQ(handled[1], 0);
  ASSERT_TRUE(Edit());
  Type("21", VK_RETURN);
  // The range of 0 to 20 carries over to the edit box, so 21 is refused.
  EXPECT_TRUE(Edit()) << "outside the range";
  Type("19.5", VK_RETURN);
  EXPECT_EQ(value, 19.5);
  EXPECT_EQ(Label(), "19.5");
}
