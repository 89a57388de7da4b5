// Window show states, a control's tooltip and the message box by string id.
#include "ui/window_helpers.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "astro/resource_strings.h"
#include "support/test_dialog.h"
#include "ui_test_seams.h"

// Each show command is followed by a message pump so the state checks see the finished change.
// SW_RESTORE after a maximize or a minimize gives neither state.
TEST(WindowHelpers, ShowStates) {
  HWND window =
      CreateWindowExA(0, "STATIC", "state", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  struct {
    int show, maximized, minimized;
  } cases[] = {{SW_SHOWNORMAL, 0, 0}, {SW_MAXIMIZE, 1, 0}, {SW_RESTORE, 0, 0}, {SW_MINIMIZE, 0, 1}, {SW_RESTORE, 0, 0}};
  for (auto& c : cases) {
    ShowWindow(window, c.show);
    kvtest::PumpMessages();
    EXPECT_EQ(IsWindowMaximized(window), c.maximized) << c.show;
    EXPECT_EQ(IsWindowMinimized(window), c.minimized) << c.show;
  }
  DestroyWindow(window);
}

TEST(WindowHelpers, ControlTooltipAsksTheDialogForItsText) {
  // Registers the common control classes, the tooltip class among them.
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  // The lambda returns TRUE only for WM_INITDIALOG and handles no other message.
  HWND dialog = kvtest::CreateTestDialog([](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0,
                                         WS_POPUP | WS_VISIBLE, 100, 50);
  ASSERT_TRUE(dialog);
  HWND control = kvtest::AddTestControl(dialog, "BUTTON", 1207, 5, 5, 60, 20);
  // An id with no control on the dialog yields no tooltip.
  EXPECT_EQ(AddControlTooltip(dialog, GetModuleHandleA(nullptr), 999), nullptr) << "no such control";
  HWND tip = AddControlTooltip(dialog, GetModuleHandleA(nullptr), 1207);
  ASSERT_TRUE(tip);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), dialog);
  EXPECT_TRUE(GetWindowLongA(tip, GWL_STYLE) & TTS_ALWAYSTIP);
  ASSERT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  TOOLINFOA tool = {};
  // cbSize is set to the version-2 size so that TTM_ENUMTOOLSA can fill the structure.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  ASSERT_TRUE(SendMessageA(tip, TTM_ENUMTOOLSA, 0, (LPARAM)&tool));
  // TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tooltip watch the
  // control's mouse messages itself. tool.hwnd names the dialog as the window that receives the
  // tool's notifications.
  EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), (UINT)(TTF_IDISHWND | TTF_SUBCLASS));
  EXPECT_EQ(tool.uId, (UINT_PTR)control);
  EXPECT_EQ(tool.hwnd, dialog);
  DestroyWindow(dialog);
  // Windows destroys owned windows along with their owner.
  EXPECT_FALSE(IsWindow(tip)) << "the tooltip goes with its owner";
}

TEST(WindowHelpers, StringMessageAndMemoryReport) {
  uitest::ScopedUiSeams seams;
  // Id 8000 shows a resource string, and id 0 gives the memory report instead.
  ShowStringMessage(nullptr, 8000);
  ShowStringMessage(nullptr, 0);
  ASSERT_EQ(uitest::Boxes().size(), 2u);
  EXPECT_EQ(uitest::Boxes()[0].text, GetResString(8000));
  EXPECT_FALSE(uitest::Boxes()[0].text.empty());
  EXPECT_EQ(uitest::Boxes()[0].caption, "Kelvaron Message");
  EXPECT_EQ(uitest::Boxes()[0].type, (UINT)MB_ICONERROR);
  unsigned stack = 0;
  int heap = -1;
  // sscanf returns 2 only when both numbers were parsed.
  EXPECT_EQ(std::sscanf(uitest::Boxes()[1].text.c_str(), "Stack = %u Heap = %d", &stack, &heap), 2);
  EXPECT_GT(stack, 4096u);
  EXPECT_GE(heap, 0);
  EXPECT_EQ(uitest::Boxes()[1].caption, "Memory");
}
