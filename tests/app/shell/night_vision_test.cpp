// Night vision. The colour mapping is a table; the rest changes the desktop's system colours, so
// this executable runs alone in a Wine prefix of its own, and every test puts the colours it
// found back when it ends, passed or failed.
#include "shell/night_vision.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/toolbar_commands.h"
#include "modal_driver.h"
#include "shell/configure_dialog.h"
#include "shell_harness.h"
#include "ui/window_classes.h"

using namespace shelltest;

namespace {

COLORREF Night(int systemColour, double brightness, int flatMenus, int* applied = nullptr) {
  int indices[kNightColourCount];
  COLORREF colours[kNightColourCount];
  const int n = BuildNightColours(brightness, flatMenus, indices, colours);
  COLORREF found = CLR_INVALID;
  for (int i = 0; i < kNightColourCount; i++) {
    if (indices[i] != systemColour) continue;
    found = colours[i];
    if (applied) *applied = i < n;
  }
  return found;
}

// Only red is scaled (rounded half away from zero); the later COLOR_BTNHIGHLIGHT entry wins.
TEST(NightColourTest, PaletteScaledByBrightness) {
  struct Case {
    int systemColour;
    double brightness;
    COLORREF expected;
  };
  const Case cases[] = {
      {COLOR_CAPTIONTEXT, 0.5, 0x000080},           {COLOR_BTNSHADOW, 0.5, 0x404020},  {COLOR_HIGHLIGHT, 0.5, 0x000064},
      {COLOR_WINDOWTEXT, 0.75, 0x0000BF},           {COLOR_3DLIGHT, 0.75, 0x848463},   {COLOR_WINDOW, 0.75, 0x000000},
      {COLOR_BTNHIGHLIGHT, 1.0, 0x808080},          {COLOR_WINDOWTEXT, 0.0, 0x000000}, {COLOR_BTNTEXT, 1.0, 0x0000FF},
      {COLOR_GRADIENTACTIVECAPTION, 0.5, 0x000038},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Night(c.systemColour, c.brightness, 1), c.expected) << c.systemColour << " at " << c.brightness;
}

TEST(NightColourTest, FlatMenusOffLeavesTheGradientCaptions) {
  EXPECT_EQ(AppliedNightColourCount(1), 25);
  EXPECT_EQ(AppliedNightColourCount(0), 23);
  for (int flat : {0, 1}) {
    for (int colour : {COLOR_GRADIENTACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION, COLOR_BTNTEXT}) {
      int applied = -1;
      Night(colour, 0.5, flat, &applied);
      EXPECT_EQ(applied, flat || colour == COLOR_BTNTEXT ? 1 : 0) << colour << " flat " << flat;
    }
  }
}

std::vector<COLORREF> ReadColours() {
  std::vector<COLORREF> v;
  for (const NightColour& c : kNightPalette) v.push_back(GetSysColor(c.systemColour));
  return v;
}

// Keeps the colours found at the start and puts them back at the end, whatever happened.
class NightVisionTest : public DataFolderTest {
 protected:
  NightVisionTest() : before_(ReadColours()) {
    for (const NightColour& c : kNightPalette) indices_.push_back(c.systemColour);
  }
  ~NightVisionTest() override {
    SetSysColors(kNightColourCount, indices_.data(), before_.data());
    if (appState && appState->screenBlank) DestroyWindow(appState->screenBlank);
  }
  std::vector<COLORREF> before_;
  std::vector<int> indices_;
};

int FlatMenus() {
  BOOL flat = FALSE;
  SystemParametersInfoA(SPI_GETFLATMENU, 0, &flat, 0);
  return flat ? 1 : 0;
}

// A fresh AppState for the calls that need no running program.
struct AppStateScope {
  AppStateScope() {
    appState = CreateAppState();
    appInstance = GetModuleHandleA(nullptr);
    displayPreferences = DefaultDisplayPreferences();
  }
  ~AppStateScope() {
    FreeAppState(appState);
    appState = nullptr;
  }
};

TEST_F(NightVisionTest, OnThenOffGivesBackEveryColourAndTheSecondOnKeepsTheFirstSavedSet) {
  AppStateScope state;
  displayPreferences.nightVisionBrightness = 0.5;
  displayPreferences.hypertextColour = 0x00AA5500;
  displayPreferences.underlineHypertext = 0;
  const int flat = FlatMenus();
  ASSERT_EQ(SetNightVision(1), 1);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0x000000u);
  EXPECT_EQ(GetSysColor(COLOR_CAPTIONTEXT), 0x000080u);
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), 0x404020u);
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), 0x808040u);
  if (!flat) {
    EXPECT_EQ(GetSysColor(COLOR_GRADIENTACTIVECAPTION), before_[23]);
    EXPECT_EQ(GetSysColor(COLOR_GRADIENTINACTIVECAPTION), before_[24]);
  }
  EXPECT_EQ(HyperTextColour(), RGB(128, 0, 0));
  EXPECT_EQ(HyperTextUnderline(), 1);

  ASSERT_EQ(SetNightVision(1), 1) << "a second switch on keeps night vision";
  ASSERT_EQ(SetNightVision(0), 0) << "toggled off";
  EXPECT_EQ(ReadColours(), before_);
  EXPECT_EQ(HyperTextColour(), 0x00AA5500u);
  EXPECT_EQ(HyperTextUnderline(), 0);
  ASSERT_EQ(SetNightVision(0), 1);
  ASSERT_EQ(SetNightVision(-1), 0);
  EXPECT_EQ(ReadColours(), before_);
  ASSERT_EQ(SetNightVision(7), 0) << "other modes keep the state";
  EXPECT_EQ(ReadColours(), before_);
}

struct WindowOrder {
  HWND a, b;
  int ia = -1, ib = -1, n = 0;
};
BOOL CALLBACK NoteOrder(HWND w, LPARAM lParam) {
  auto* o = reinterpret_cast<WindowOrder*>(lParam);
  if (w == o->a) o->ia = o->n;
  if (w == o->b) o->ib = o->n;
  o->n++;
  return TRUE;
}

COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

// The running program: 911 while a tab job runs does nothing; otherwise it switches night vision,
// the button's picture, the self-drawn windows and the black backdrop, which lies behind the
// program's windows and covers the screen.
TEST_F(NightVisionTest, ToolBarSwitchesNightVisionWithTheBackdropButNotWhileBusy) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  if (HWND welcome = FindWindowA(nullptr, "Welcome to Kelvaron 2")) SendMessageA(welcome, WM_COMMAND, 1450, 0);
  MoveWindow(shell.window, 200, 150, 700, 500, TRUE);

  appState->busy = 1;
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdNightVision, 0);
  appState->busy = 0;
  EXPECT_EQ(appState->nightVision, 0);
  EXPECT_EQ(appState->screenBlank, nullptr);
  EXPECT_EQ(ReadColours(), before_);

  NeighbourCallLog().clear();
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdNightVision, 0);
  ASSERT_EQ(appState->nightVision, 1);
  // The NightBar's own night colours are its control's (tested with it); these windows are not built yet.
  for (const char* name : {"SetAtlasNightVision", "SetSimulationNightVision", "SetObjectInfoNightVision"})
    EXPECT_NE(std::find(NeighbourCallLog().begin(), NeighbourCallLog().end(), name), NeighbourCallLog().end()) << name;
  HWND bar = GetDlgItem(appState->tabDialog, kToolBarId);
  TBBUTTON button = {};
  SendMessageA(bar, TB_GETBUTTON, SendMessageA(bar, TB_COMMANDTOINDEX, CmdNightVision, 0),
               reinterpret_cast<LPARAM>(&button));
  EXPECT_EQ(button.iBitmap, 12);
  HWND blank = appState->screenBlank;
  ASSERT_TRUE(blank);
  char cls[32] = "", title[32] = "";
  GetClassNameA(blank, cls, sizeof cls);
  GetWindowTextA(blank, title, sizeof title);
  EXPECT_STREQ(cls, "ScreenBlank");
  EXPECT_STREQ(title, "Blank Screen");
  RECT r;
  GetWindowRect(blank, &r);
  EXPECT_LE(r.left, 0);
  EXPECT_LE(r.top, 0);
  EXPECT_GE(r.right, GetSystemMetrics(SM_CXMAXIMIZED) - 2 * GetSystemMetrics(SM_CXFRAME));
  // The window system's own notes about the new window arrive a little later; the order must
  // hold after them.
  Sleep(600);
  SendMessageA(shell.window, WM_NULL, 0, 0);
  WindowOrder order{shell.window, blank};
  EnumWindows(NoteOrder, reinterpret_cast<LPARAM>(&order));
  ASSERT_GE(order.ia, 0);
  EXPECT_LT(order.ia, order.ib) << "the main window lies above the backdrop";
  RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(200);
  POINT inside = {400, 400};
  EXPECT_EQ(GetAncestor(WindowFromPoint(inside), GA_ROOT), shell.window) << "the program stays in front";
  EXPECT_EQ(ScreenPixel(100, 100), RGB(0, 0, 0)) << "outside the program: the backdrop";
  EXPECT_EQ(ScreenPixel(1000, 800), RGB(0, 0, 0));
  SaveScreenshot(GetDesktopWindow(), (ExeFolder() + "\\night_vision.bmp").c_str());

  SendMessageA(appState->tabDialog, WM_COMMAND, CmdNightVision, 0);
  EXPECT_EQ(appState->nightVision, 0);
  EXPECT_EQ(appState->screenBlank, nullptr);
  EXPECT_FALSE(IsWindow(blank));
  EXPECT_EQ(ReadColours(), before_);
  bar = GetDlgItem(appState->tabDialog, kToolBarId);
  SendMessageA(bar, TB_GETBUTTON, SendMessageA(bar, TB_COMMANDTOINDEX, CmdNightVision, 0),
               reinterpret_cast<LPARAM>(&button));
  EXPECT_EQ(button.iBitmap, 9);
}

// The brightness slider of the Configure dialog: off, nothing changes; on, only "Apply" changes
// the colours.
TEST_F(NightVisionTest, BrightnessSliderChangesColoursOnlyOnApplyInNightVision) {
  AppStateScope scope;
  static const ATOM dib = RegisterDibClass(appInstance);
  (void)dib;
  const COLORREF link = HyperTextColour();
  auto slide = [](HWND page, int position) {
    HWND slider = GetDlgItem(page, IdNightBrightness);
    SendMessageA(slider, TBM_SETPOS, TRUE, position);
    SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
  };
  auto open = []() -> HWND {
    HWND dialog = WaitForDialog("Kelvaron Configuration");
    if (!dialog) return nullptr;
    HWND tabs = GetDlgItem(dialog, IdConfigTabs);
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    NMHDR hdr = {tabs, static_cast<UINT_PTR>(IdConfigTabs), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, IdConfigTabs, reinterpret_cast<LPARAM>(&hdr));
    return dialog;
  };
  {
    ModalRun run([] {
      ShowConfigureDialog(nullptr);
      return 1;
    });
    HWND dialog = open();
    ASSERT_TRUE(dialog);
    slide(ConfigPageWindow(), 40);
    EXPECT_DOUBLE_EQ(displayPreferences.nightVisionBrightness, 0.4);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ConfigPageWindow(), IdNightApply)));
    Command(dialog, IDOK);
    EXPECT_EQ(run.Join(), 1);
  }
  EXPECT_EQ(ReadColours(), before_);
  EXPECT_EQ(HyperTextColour(), link);

  SetNightVision(1);
  const std::vector<COLORREF> night40 = ReadColours();
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), Night(COLOR_WINDOWTEXT, 0.4, FlatMenus()));
  {
    ModalRun run([] {
      ShowConfigureDialog(nullptr);
      return 1;
    });
    HWND dialog = open();
    ASSERT_TRUE(dialog);
    HWND page = ConfigPageWindow();
    slide(page, 80);
    EXPECT_EQ(ReadColours(), night40);
    EXPECT_EQ(HyperTextColour(), RGB(102, 0, 0));
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, IdNightApply)));
    Command(page, IdNightApply);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), Night(COLOR_WINDOWTEXT, 0.8, FlatMenus()));
    EXPECT_EQ(HyperTextColour(), RGB(204, 0, 0));
    Command(dialog, IDOK);
    EXPECT_EQ(run.Join(), 1);
  }
  SetNightVision(-1);
  EXPECT_EQ(ReadColours(), before_);
}

std::string ReadText(const char* path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The fatal box in a process of its own: the frame of string 12002 around the text of the given
// string, exit code 1, and the user's colours back although night vision was on. A fresh
// process reads the colours as the system keeps them.
TEST_F(NightVisionTest, FatalErrorBoxRestoresTheColoursAndExitsWithOne) {
  const std::string exe = WindowsPath(KV_EXCEPTION_CHILD);
  {
    Child colours;
    ASSERT_TRUE(colours.Start(exe, "colours"));
    ASSERT_EQ(colours.Wait(20000), 0u);
  }
  const std::string user = ReadText("colours.txt");
  ASSERT_FALSE(user.empty());
  Child fatal;
  ASSERT_TRUE(fatal.Start(exe, "nightfatal"));
  EXPECT_EQ(fatal.Wait(20000), 1u);
  EXPECT_EQ(ReadText("box.txt"),
            "Kelvaron Error|Kelvaron has encountered a fatal error:  \r\n\r\n    Kelvaron has encountered an "
            "error.\r\n\r\nKelvaron will now close.");
  EXPECT_NE(ReadText("night.txt"), user) << "night vision was on";
  std::remove("colours.txt");
  {
    Child colours;
    ASSERT_TRUE(colours.Start(exe, "colours"));
    ASSERT_EQ(colours.Wait(20000), 0u);
  }
  EXPECT_EQ(ReadText("colours.txt"), user);
}

}  // namespace
