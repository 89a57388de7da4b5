// The small custom controls on a test dialog, driven by messages: HyperText sizing, clicks, hover
// notifications and colours (pixels read through WM_PRINTCLIENT into a memory DC),
// ProgressIndicator steps, CShade edges and Touch clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/bitmaps.h"
#include "support/test_dialog.h"
#include "support/test_support.h"
#include "ui/dib_control.h"
#include "ui/gdi_objects.h"
#include "ui/window_classes.h"
#include "ui/window_messages.h"

namespace {

// One WM_COMMAND as the dialog received it; the low word of wParam is the control id and the high
// word the notification code.
struct Command {
  WPARAM wParam;
  LPARAM lParam;
};
// Every WM_COMMAND the test dialog receives. It is shared by all tests, so SetUp clears it, and
// tests that count notifications after setup work clear it again.
std::vector<Command> commands;

// Records WM_COMMAND only. It returns TRUE just for WM_INITDIALOG and FALSE for everything else,
// so the dialog manager keeps its default handling.
INT_PTR CALLBACK RecordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) commands.push_back({wParam, lParam});
  return message == WM_INITDIALOG;
}

// The control's client area as drawn by WM_PRINTCLIENT: pixel colours and their counts.
struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  // Pixels are stored row by row, so (x, y) is at y * width + x; in a 120 x 20 picture, At(0, 19)
  // reads index 2280.
  COLORREF At(int x, int y) const { return pixels[(size_t)y * width + x]; }
  // Counts exact COLORREF matches, so tests can check that a picture holds nothing but a text
  // colour and the face.
  int Count(COLORREF c) const {
    int n = 0;
    for (COLORREF p : pixels) n += p == c;
    return n;
  }
};

// The bitmap is made compatible with the screen DC rather than the memory DC, because a fresh
// memory DC holds a 1 x 1 monochrome bitmap and a bitmap compatible with it would be monochrome
// too. Pixels are read row by row, in the order At expects.
Picture Print(HWND control) {
  Picture p;
  RECT r;
  GetClientRect(control, &r);
  // A client rectangle starts at (0, 0), so right and bottom are the width and height.
  p.width = r.right;
  p.height = r.bottom;
  MemoryDc dc(nullptr);
  WindowDc screen(nullptr);
  ScopedBitmap bitmap(CreateCompatibleBitmap(screen.get(), p.width, p.height));
  SelectGuard select(dc.get(), bitmap.get());
  SendMessageA(control, WM_PRINTCLIENT, (WPARAM)dc.get(), PRF_CLIENT);
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) p.pixels.push_back(GetPixel(dc.get(), x, y));
  return p;
}

class SmallControlsTest : public ::testing::Test {
 protected:
  // The classes are registered once, before any test in the suite creates one of these controls.
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RegisterHyperTextClass(instance);
    RegisterProgressIndicatorClass(instance);
    RegisterCShadeClass(instance);
    RegisterTouchClass(instance);
  }
  void SetUp() override {
    commands.clear();
    // Every test starts with a blue link colour and 0 as the second argument; HyperTextColours
    // changes that argument to 1.
    SetHyperTextStyle(RGB(0, 0, 255), 0);
    dialog_ = kvtest::CreateTestDialog(RecordingDialogProc, 0, WS_POPUP | WS_VISIBLE, 200, 100);
    ASSERT_TRUE(dialog_);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    // 0xFF0000 is the same blue as RGB(0, 0, 255), because COLORREF keeps red in its low byte, so
    // this mainly resets the second argument to 0.
    SetHyperTextStyle(0xFF0000, 0);
  }
  // Every child goes at (10, 10), 120 x 20 by default, so controls overlap. The id is passed as
  // the HMENU, and WM_COMMAND carries it back in its low word.
  HWND Add(const char* cls, int id, DWORD style, const char* text = "", int w = 120, int h = 20) {
    HWND hwnd = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, dialog_, (HMENU)(INT_PTR)id,
                                GetModuleHandleA(nullptr), nullptr);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(hwnd) << cls;
    return hwnd;
  }
  HWND dialog_ = nullptr;
};

}  // namespace

TEST_F(SmallControlsTest, HyperTextSizesToItsTextAndClicks) {
  // Style 1 is the plain link, and it resizes itself whenever its text changes.
  HWND link = Add("HyperText", 1455, 1, "Overview");
  SetWindowTextA(link, "A longer value text");
  HDC own = GetDC(link);
  SIZE text, blank;
  GetTextExtentPoint32A(own, "A longer value text", 19, &text);
  GetTextExtentPoint32A(own, " ", 1, &blank);
  ReleaseDC(link, own);
  RECT r;
  GetClientRect(link, &r);
  EXPECT_EQ(r.right, text.cx);
  EXPECT_EQ(r.bottom, text.cy);
  // An empty text still leaves the width and height of one blank, so the control keeps an area
  // that can be clicked.
  SetWindowTextA(link, "");
  GetClientRect(link, &r);
  EXPECT_EQ(r.right, blank.cx) << "an empty text keeps one blank's size";
  EXPECT_EQ(r.bottom, blank.cy);
  // Still clickable: button down and up, and the space key.
  SendMessageA(link, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(commands.empty()) << "a release without a press is no click";
  SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  SendMessageA(link, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  SendMessageA(link, WM_KEYDOWN, VK_SPACE, 0);
  // The press and release give one command and the space key gives the other. Both carry
  // notification code 0 and the control's handle.
  ASSERT_EQ(commands.size(), 2u);
  for (const Command& c : commands) {
    EXPECT_EQ(c.wParam, MAKEWPARAM(1455, 0));
    EXPECT_EQ(c.lParam, (LPARAM)link);
  }
  // The menu arrow adds 15 pixels before the text.
  HWND menu = Add("HyperText", 1456, 4, "x");
  SetWindowTextA(menu, "A longer value text");
  GetClientRect(menu, &r);
  EXPECT_EQ(r.right, text.cx + 15);
}

TEST_F(SmallControlsTest, HyperTextColours) {
  const COLORREF linkColour = RGB(0, 0, 255), text = GetSysColor(COLOR_WINDOWTEXT), grey = GetSysColor(COLOR_GRAYTEXT),
                 face = GetSysColor(COLOR_BTNFACE);
  // Without distinct colours, the disabled plain case could not be told apart from the enabled
  // one.
  ASSERT_NE(text, grey);
  HWND link = Add("HyperText", 1, 1);
  HWND plain = Add("HyperText", 2, 0);
  // Pixels of one colour only: a font drawn without smoothing.
  ScopedFont font(
      CreateFontA(-14, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, FF_SWISS, "Arial"));
  SendMessageA(link, WM_SETFONT, (WPARAM)font.get(), 0);
  SendMessageA(plain, WM_SETFONT, (WPARAM)font.get(), 0);
  EXPECT_EQ((HFONT)SendMessageA(link, WM_GETFONT, 0, 0), font.get());
  SetWindowTextA(link, "Magnitude 6.5");
  SetWindowTextA(plain, "Magnitude 6.5");
  struct Case {
    HWND control;
    BOOL enabled;
    COLORREF drawn;
  } cases[] = {{link, TRUE, linkColour}, {link, FALSE, text}, {plain, TRUE, text}, {plain, FALSE, grey}};
  for (const Case& c : cases) {
    EnableWindow(c.control, c.enabled);
    const Picture p = Print(c.control);
    // With underlining off, the bottom-left pixel is background face.
    EXPECT_EQ(p.At(0, p.height - 1), face);
    EXPECT_GT(p.Count(c.drawn), 10) << "enabled " << c.enabled;
    // Every pixel is either the text colour or the face, which holds only because the font is not
    // smoothed.
    EXPECT_EQ(p.Count(c.drawn) + p.Count(face), p.width * p.height) << "one text colour on the face";
  }
  // The underline in the link colour along the text's bottom row; a new background colour.
  EnableWindow(link, TRUE);
  // A second argument of 1 turns on the underline, which runs from the left edge to the right edge
  // of the bottom row.
  SetHyperTextStyle(linkColour, 1);
  // The new colour comes in lParam; the top-right pixel lies beside the glyphs, so it shows the
  // background.
  SendMessageA(link, MsgSetTextBackColor, 0, RGB(255, 255, 0));
  const Picture p = Print(link);
  EXPECT_EQ(p.At(0, p.height - 1), linkColour);
  EXPECT_EQ(p.At(p.width - 1, p.height - 1), linkColour);
  EXPECT_EQ(p.At(p.width - 1, 0), RGB(255, 255, 0));
}

TEST_F(SmallControlsTest, HyperTextHoverNotifications) {
  HWND hover = Add("HyperText", 7, 2, "hint");
  HWND quiet = Add("HyperText", 8, 0, "none");
  // Style 0 neither captures the mouse nor reports hovering.
  SendMessageA(quiet, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  EXPECT_TRUE(commands.empty());
  SendMessageA(hover, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  // The first move inside captures the mouse, so the control sees the cursor leave, and it reports
  // NotifyHoverEnter.
  EXPECT_EQ(GetCapture(), hover);
  // A further move inside adds no notification; the count of two below depends on this.
  SendMessageA(hover, WM_MOUSEMOVE, 0, MAKELPARAM(2, 1));
  // x = 500 lies beyond the text-sized client area, so the control lets go of the capture and
  // reports NotifyHoverLeave.
  SendMessageA(hover, WM_MOUSEMOVE, 0, MAKELPARAM(500, 1));
  EXPECT_NE(GetCapture(), hover);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(7, NotifyHoverEnter));
  EXPECT_EQ(commands[1].wParam, MAKEWPARAM(7, NotifyHoverLeave));
}

TEST_F(SmallControlsTest, ProgressIndicatorSteps) {
  HWND bar = Add("ProgressIndicator", 20, 0, "", 100, 10);
  const COLORREF window = GetSysColor(COLOR_WINDOW), grey = RGB(128, 128, 128);
  // Command 200 adds one step. The window word at offset 0 holds the count, which stops at 20, so
  // the 21st step changes nothing.
  for (int i = 0; i < 21; i++) SendMessageA(bar, WM_COMMAND, 200, 0);
  EXPECT_EQ(GetWindowWord(bar, 0), 20);
  Picture p = Print(bar);
  // 20 steps fill all 100 x 10 pixels with grey.
  EXPECT_EQ(p.Count(grey), 100 * 10) << "full";
  // Command 201 empties the bar.
  SendMessageA(bar, WM_COMMAND, 201, 0);
  EXPECT_EQ(GetWindowWord(bar, 0), 0);
  p = Print(bar);
  EXPECT_EQ(p.Count(window), 100 * 10) << "empty";
  for (int i = 0; i < 7; i++) SendMessageA(bar, WM_COMMAND, 200, 0);
  p = Print(bar);
  // Each step is 5 % of the 100-pixel width, so 7 steps make 35 grey columns, 10 rows high.
  EXPECT_EQ(p.Count(grey), 35 * 10) << "7 steps of 5 %";
  // Command 202 fills the bar at once.
  SendMessageA(bar, WM_COMMAND, 202, 0);
  EXPECT_EQ(GetWindowWord(bar, 0), 20);
}

TEST_F(SmallControlsTest, ShadeAndTouch) {
  HWND raised = Add("CShade", 30, 0, "", 50, 20);
  // Style 0 is raised and style 1 is sunken.
  HWND sunken = Add("CShade", 31, 1, "", 50, 20);
  EXPECT_FALSE(IsWindowEnabled(raised)) << "never takes input";
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  Picture p = Print(raised);
  // Raised: the left and top edges are light, and the bottom (y = 19) and right (x = 49) edges are
  // dark.
  EXPECT_EQ(p.At(0, 5), light);
  EXPECT_EQ(p.At(10, 0), light);
  EXPECT_EQ(p.At(10, 19), dark);
  EXPECT_EQ(p.At(49, 5), dark);
  p = Print(sunken);
  // Sunken swaps the two colours.
  EXPECT_EQ(p.At(0, 5), dark);
  EXPECT_EQ(p.At(10, 19), light);

  HWND touch = Add("Touch", 40, 0);
  // Unlike HyperText, a release on its own is a click here: it sends the id with notification code
  // 0.
  SendMessageA(touch, WM_LBUTTONUP, 0, 0);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, (WPARAM)40);
  EXPECT_EQ(commands[0].lParam, (LPARAM)touch);
}

namespace {

// A 24-bit .bmp of width x height in one colour, with its left column in `edge`.
void WriteBmp(const std::string& path, int width, int height, COLORREF fill, COLORREF edge) {
  // Bytes per row are rounded up to a multiple of 4. Width 8 gives 24 bytes, and width 5 would
  // give 15, rounded up to 16.
  const int row = (width * 3 + 3) & ~3;
  kvtest::RecordWriter w;
  // File header: "BM", the file size, two reserved words, and pixel data starting at 54, which is
  // 14 + 40 header bytes.
  w.U8('B').U8('M').U32(54 + row * height).U32(0).U32(54);
  // Info header: 40 bytes, a positive height (rows stored bottom-up), 1 plane, 24 bits, no
  // compression, the image size, 2835 pixels per metre each way, and no palette.
  w.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(row * height).I32(2835).I32(2835).U32(0).U32(0);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const COLORREF c = x == 0 ? edge : fill;
      // 24-bit .bmp pixels are stored blue, green, red.
      w.U8(GetBValue(c)).U8(GetGValue(c)).U8(GetRValue(c));
    }
    // Each row is padded with zeros up to its 4-byte boundary.
    for (int pad = width * 3; pad < row; pad++) w.U8(0);
  }
  ASSERT_TRUE(w.WriteFile(path));
}

}  // namespace

TEST(DibPictures, PaletteDisplaysTakeTheDVariant) {
  char path[64];
  // A return of 1 means the path was built. Passing 1 instead of 0 inserts "d" before ".bmp".
  EXPECT_EQ(DibPicturePath("front2", 0, path, sizeof path), 1);
  EXPECT_STREQ(path, "bin/front2.bmp");
  EXPECT_EQ(DibPicturePath("front2", 1, path, sizeof path), 1);
  EXPECT_STREQ(path, "bin/front2d.bmp");
  const std::string longName(100, 'n');
  // A 100-character name does not fit the 64-byte buffer, so the call returns 0 and leaves an
  // empty string.
  EXPECT_EQ(DibPicturePath(longName.c_str(), 0, path, sizeof path), 0);
  EXPECT_STREQ(path, "");
}

TEST_F(SmallControlsTest, DibSymbolTextAndAnimation) {
  kvtest::TempDir dir;
  // The Dib classes load "bin/<name>.bmp" relative to the working directory, which here is the
  // temporary directory.
  kvtest::ScopedCwd cwd(dir.path());
  dir.Mkdir("bin");
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0), face = GetSysColor(COLOR_BTNFACE);
  // pic.bmp is all blue and picd.bmp is all green; star.bmp is blue with a red left column.
  WriteBmp(dir.File("bin/pic.bmp"), 8, 4, blue, blue);
  WriteBmp(dir.File("bin/picd.bmp"), 8, 4, green, green);
  WriteBmp(dir.File("bin/star.bmp"), 8, 4, blue, red);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  RegisterDibClass(instance);
  RegisterSymbolTextClass(instance);
  RegisterAnimDibClass(instance);

  // Stretched to the control; on a palette display the "d" picture.
  HWND picture = Add("Dib", 100, 0, "pic", 40, 20);
  // Style 0 stretches the 8 x 4 picture over all 40 x 20 pixels.
  EXPECT_EQ(Print(picture).Count(blue), 40 * 20);
  SetPaletteDisplayOverride(1);
  // Setting the text again reloads the picture, now under the palette override, so the "d" picture
  // is used.
  SetWindowTextA(picture, "pic");
  EXPECT_GT(Print(picture).Count(green), 40 * 20 / 2);
  // Switched back so the later controls load the plain pictures.
  SetPaletteDisplayOverride(0);
  // Natural size at the right edge; transparent over the face with red as the key.
  HWND right = Add("Dib", 101, 4 | 2, "pic", 40, 20);
  Picture p = Print(right);
  EXPECT_EQ(p.At(39, 0), blue);
  EXPECT_EQ(p.At(32, 3), blue);
  EXPECT_NE(p.At(31, 3), blue);
  EXPECT_NE(p.At(39, 4), blue);
  // With style 8, the red left column of star.bmp is the transparent key, so column 0 shows what
  // lies beneath and column 1 is blue.
  HWND clear = Add("Dib", 102, 8, "star", 40, 20);
  p = Print(clear);
  EXPECT_NE(p.At(0, 0), red) << "the key colour is not drawn";
  EXPECT_EQ(p.At(1, 0), blue);
  // Clicks and the painted notice.
  HWND banner = Add("Dib", 103, 1, "pic", 40, 20);
  // Cleared after creation so that only the paint and the press are counted.
  commands.clear();
  // Forcing a paint makes style 1 report NotifyDibPainted before the press sends code 0.
  InvalidateRect(banner, nullptr, FALSE);
  UpdateWindow(banner);
  SendMessageA(banner, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(103, NotifyDibPainted));
  EXPECT_EQ(commands[1].wParam, MAKEWPARAM(103, 0));

  // SymbolText: a Symbol-charset font, sized to its text.
  HWND symbol = Add("SymbolText", 110, 0, "", 50, 50);
  // A single byte in the Symbol character set.
  SetWindowTextA(symbol, "\xB3");
  HDC own = GetDC(symbol);
  TEXTMETRICA tm;
  GetTextMetricsA(own, &tm);
  SIZE size;
  GetTextExtentPoint32A(own, "\xB3", 1, &size);
  ReleaseDC(symbol, own);
  // The font in the control's DC uses the Symbol character set.
  EXPECT_EQ(tm.tmCharSet, SYMBOL_CHARSET);
  RECT r;
  GetClientRect(symbol, &r);
  EXPECT_EQ(r.right, size.cx);

  // animDIB: frames shared by every window; freed with any of them.
  for (int i = 0; i < 4; i++)
    WriteBmp(dir.File("bin/clock_" + std::to_string(i) + ".bmp"), 16, 16, i % 2 ? red : blue, green);
  HWND first = Add("animDIB", 120, 0, "", 16, 16);
  p = Print(first);
  EXPECT_EQ(p.At(5, 5), blue);
  // Green is drawn as transparent, so the face shows through in column 0.
  EXPECT_EQ(p.At(0, 5), face) << "green is transparent";
  // Setting any text moves the control to the next frame.
  SetWindowTextA(first, "");
  EXPECT_EQ(Print(first).At(5, 5), red) << "the next frame";
  HWND second = Add("animDIB", 121, 0, "", 16, 16);
  // Creating a second window sends the shared frames back to frame 0, which is blue.
  EXPECT_EQ(Print(first).At(5, 5), blue) << "a new window starts the shared frames again";
  // Destroying any one window frees the shared frames, so first has nothing left to draw.
  DestroyWindow(second);
  p = Print(first);
  EXPECT_EQ(p.Count(face), 16 * 16) << "the frames are gone: nothing but the face";
  // A new window loads the frames again, and first shows frame 0.
  HWND third = Add("animDIB", 122, 0, "", 16, 16);
  EXPECT_EQ(Print(first).At(5, 5), blue);
  DestroyWindow(third);
}

TEST_F(SmallControlsTest, HeaderButton) {
  RegisterHeaderButtonClass(GetModuleHandleA(nullptr));
  HWND button = Add("HeaderButton", 2400, 0, "Page", 60, 20);
  const COLORREF darkGrey = RGB(64, 64, 64);
  Picture p = Print(button);
  // Raised: the top row is white, the bottom two rows and the right column are black, and the left
  // column is dark grey.
  EXPECT_EQ(p.At(30, 0), RGB(255, 255, 255)) << "raised: white top";
  EXPECT_EQ(p.At(30, 19), RGB(0, 0, 0));
  EXPECT_EQ(p.At(30, 18), RGB(0, 0, 0));
  EXPECT_EQ(p.At(59, 10), RGB(0, 0, 0));
  EXPECT_EQ(p.At(0, 10), darkGrey);
  EXPECT_GT(p.Count(GetSysColor(COLOR_BTNTEXT)), 5);
  SendMessageA(button, BM_SETCHECK, 1, 0);
  EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), 1);
  // Once checked, the button draws its text in the highlight-text colour.
  EXPECT_GT(Print(button).Count(GetSysColor(COLOR_HIGHLIGHTTEXT)), 5) << "a checked button's text";
  // A press looks pressed; releasing over it clicks, moving off first cancels.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  p = Print(button);
  EXPECT_EQ(p.At(30, 0), darkGrey);
  // While pressed, the top and right edges turn dark grey.
  EXPECT_EQ(p.At(59, 10), darkGrey);
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The second press is dragged to x = 200, off the button, so its release sends nothing; the
  // single command comes from the first press.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, (WPARAM)2400);
  EXPECT_EQ(commands[0].lParam, (LPARAM)button);
  EnableWindow(button, FALSE);
  // A disabled button is drawn like a pressed one.
  EXPECT_EQ(Print(button).At(30, 0), darkGrey) << "disabled looks pressed";
}
