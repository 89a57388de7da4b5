// Control rectangles and the re-layout of a resized dialog: the right gap kept by stretching,
// x kept, the offset from an anchor kept, proportional moves and height scaling.
#include "ui/control_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/test_dialog.h"

namespace {

constexpr int kStretched = 101, kKeepX = 102, kAnchored = 103, kScaled = 104;

// The test dialog: records its controls against its first client size and moves them on WM_SIZE,
// as the program's tab dialogs do.
struct LayoutDialog {
  std::vector<ControlLayout> layouts;
};

INT_PTR CALLBACK LayoutDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  auto* state = reinterpret_cast<LayoutDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<LayoutDialog*>(lParam);
      SetWindowPos(dialog, nullptr, 0, 0, 600, 300, SWP_NOMOVE | SWP_NOZORDER);
      RECT client;
      GetClientRect(dialog, &client);
      const int w = client.right, h = client.bottom;
      kvtest::AddTestControl(dialog, "EDIT", kStretched, 20, 10, w - 30, 20);
      kvtest::AddTestControl(dialog, "BUTTON", kKeepX, 50, 40, 80, 20);
      kvtest::AddTestControl(dialog, "BUTTON", kAnchored, 330, 70, 60, 20);
      kvtest::AddTestControl(dialog, "STATIC", kScaled, 100, 100, 200, 100);
      struct {
        int id, anchor, scaleHeight, flags;
      } records[] = {{kStretched, 0, 0, LayoutKeepRightGap},
                     {kKeepX, 0, 0, LayoutKeepX},
                     {kAnchored, 300, 0, LayoutKeepAnchorGap},
                     {kScaled, 100, 1, 0}};
      for (auto& r : records) {
        ControlLayout layout;
        RecordControlLayout(GetDlgItem(dialog, r.id), &layout, w, h, r.anchor, r.scaleHeight, r.flags);
        state->layouts.push_back(layout);
      }
      return TRUE;
    }
    case WM_SIZE:
      if (state)
        for (const ControlLayout& layout : state->layouts) ApplyControlLayout(&layout, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    default: return FALSE;
  }
}

RECT ControlRect(HWND dialog, int id) {
  RECT r;
  EXPECT_EQ(GetControlRect(dialog, id, &r), 1);
  return r;
}

// Resizes the dialog so that its client area is width x height, through the window manager.
void SizeClient(HWND dialog, int width, int height) {
  RECT window, client;
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  SetWindowPos(dialog, nullptr, 0, 0, width + (window.right - window.left) - client.right,
               height + (window.bottom - window.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
}

}  // namespace

TEST(ControlLayout, ResizedDialogMovesItsControls) {
  // A framed, captioned dialog: the control rectangles must come out in client coordinates.
  for (DWORD style : {(DWORD)(WS_POPUP | WS_VISIBLE), (DWORD)(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME)}) {
    LayoutDialog state;
    HWND dialog = kvtest::CreateTestDialog(LayoutDialogProc, (LPARAM)&state, style, 100, 50);
    ASSERT_TRUE(dialog);
    RECT client;
    GetClientRect(dialog, &client);
    const int refW = client.right, refH = client.bottom;
    RECT r = ControlRect(dialog, kStretched);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(refW - r.right, 10);
    ASSERT_EQ(state.layouts.size(), 4u);
    EXPECT_EQ(state.layouts[0].rightGap, 10);

    // Widths within a 1024-pixel screen: Wine caps a window's size at the virtual screen's, which
    // a test run beside others has been seen to report as 1024 wide.
    for (int width : {400, 800, 1000}) {
      SizeClient(dialog, width, refH * 2);
      GetClientRect(dialog, &client);
      ASSERT_EQ(client.right, width);
      const double sx = (double)width / refW;
      r = ControlRect(dialog, kStretched);
      EXPECT_EQ(client.right - r.right, 10) << "width " << width;
      EXPECT_EQ(r.left, std::lround(20 * sx));
      EXPECT_EQ(r.top, 20) << "y scales with the height";
      r = ControlRect(dialog, kKeepX);
      EXPECT_EQ(r.left, 50);
      EXPECT_EQ(r.right - r.left, 80);
      r = ControlRect(dialog, kAnchored);
      EXPECT_EQ(r.left, std::lround(sx * 300 + 30)) << "30 px right of the moving anchor";
      EXPECT_EQ(r.right - r.left, 60);
      r = ControlRect(dialog, kScaled);
      EXPECT_EQ(r.left, std::lround(sx * 100));
      EXPECT_EQ(r.right - r.left, std::lround(sx * 200));
      EXPECT_EQ(r.bottom - r.top, 200) << "the height doubles with the client height";
    }
    DestroyWindow(dialog);
  }
}

TEST(ControlLayout, ZeroReferenceSizesLeaveTheControlInPlace) {
  LayoutDialog state;
  HWND dialog = kvtest::CreateTestDialog(LayoutDialogProc, (LPARAM)&state, WS_POPUP, 100, 50);
  ASSERT_TRUE(dialog);
  HWND control = GetDlgItem(dialog, kKeepX);
  ControlLayout layout;
  RecordControlLayout(control, &layout, 0, 0, 40, 1, 0);
  ApplyControlLayout(&layout, 900, 900);
  RECT r = ControlRect(dialog, kKeepX);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 80);
  EXPECT_EQ(r.bottom - r.top, 20);
  RECT missing;
  EXPECT_EQ(GetControlRect(dialog, 999, &missing), 0);
  DestroyWindow(dialog);
}
