// The boxed labels: the stipple box and the white box centred on their point with the text, and
// a fault inside one reported through the fault hook while the next label still draws.
#include "chart/box_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/chart/dib_canvas.h"
#include "platform/fault_guard.h"
#include "ui/gdi_helpers.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kPaper = RGB(0, 0, 90);  // the chart under the box
// The two colours the stipple box is expected to contain.
const COLORREF kStippleLight = RGB(248, 248, 248), kStippleDot = RGB(214, 214, 214);

// A function-local static lets NoteReport, a plain function pointer without captures, reach the
// list.
std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}
void NoteReport(const char* text) { Reports().push_back(text); }

class BoxLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    Reports().clear();
    // The previous hook is kept so TearDown can restore it.
    previous_ = SetFaultReportHook(NoteReport);
    font_ = CreateSimpleFont(20, FF_SWISS, 400, 0);
  }
  void TearDown() override {
    SetFaultReportHook(previous_);
    DeleteObject(font_);
  }
  FaultReportHook previous_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace

TEST_F(BoxLabels, StippleBoxCentredOnThePoint) {
  DibCanvas c(200, 80, kPaper);
  SelectObject(c.dc(), font_);
  SetTextColor(c.dc(), kBlack);
  SIZE extent;
  GetTextExtentPoint32A(c.dc(), "Finder", 6, &extent);
  TransparentBoxLabel(c.dc(), GetModuleHandleA(nullptr), 100, 40, "Finder", 1.0);
  c.Save("box_label");
  // The box is text width plus text height wide and 7/6 of the text height tall, centred on (100,
  // 40). For example, an extent of 50 x 20 gives w = 70, h = 23, left = 65 and top = 40 -
  // lround(10.925) = 29.
  const int w = extent.cx + extent.cy, h = extent.cy + extent.cy / 6;
  const int left = 100 - w / 2, top = 40 - (int)std::lround(h * 0.95 * 0.5);
  int light = 0, dots = 0, text = 0, outside = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) {
      const COLORREF p = c.At(x, y);
      const bool inside = x >= left && x < left + w && y >= top && y < top + h;
      if (!inside) {
        outside += p != kPaper;
        continue;
      }
      light += p == kStippleLight;
      dots += p == kStippleDot;
      text += p == kBlack;
    }
  // Nothing may be drawn outside the box.
  EXPECT_EQ(outside, 0);
  EXPECT_GT(light, w * h / 2) << "the stipple fills the box";
  EXPECT_GT(dots, w * h / 20);
  EXPECT_GT(text, 20);
  EXPECT_EQ(c.At(left, top), kPaper) << "rounded corner";
  EXPECT_EQ(c.At(left + w / 2, top + 1), c.At(left + w / 2, top + 1) == kStippleDot ? kStippleDot : kStippleLight);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), font_) << "the DC's font stays";
}

TEST_F(BoxLabels, WhiteBoxWithBlackOutline) {
  DibCanvas c(200, 80, kPaper);
  SelectObject(c.dc(), font_);
  SetTextColor(c.dc(), RGB(200, 0, 0));
  TransparentBoxLabel2(c.dc(), nullptr, 100, 40, "Eyepiece", 1.0);
  c.Save("box_label2");
  EXPECT_GT(c.Count(kWhite), 200);
  EXPECT_GT(c.Count(kBlack), 100) << "the outline";
  EXPECT_GT(c.Count(RGB(200, 0, 0)), 20) << "the text";
  EXPECT_EQ(c.At(100, 5), kPaper);
  // Too far out for the 16-bit range: the text alone.
  c.Fill(kPaper);
  TransparentBoxLabel2(c.dc(), nullptr, 16000, 40, "Eyepiece", 1.0);
  EXPECT_EQ(c.Count(kWhite), 0);
}

TEST_F(BoxLabels, FaultInsideALabelIsReportedAndTheNextLabelDraws) {
  DibCanvas c(200, 80, kPaper);
  SelectObject(c.dc(), font_);
  // Text at address 16 makes reading it fault inside the label. The guard must report "<function>
  // Failed" and return.
  const char* bad = reinterpret_cast<const char*>(16);
  TransparentBoxLabel(c.dc(), GetModuleHandleA(nullptr), 100, 40, bad, 1.0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], "TransparentBoxLabel Failed");
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), font_) << "the DC's state is back";
  TransparentBoxLabel2(c.dc(), nullptr, 100, 40, bad, 1.0);
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[1], "TransparentBoxLabel2 Failed");

  // After two faults, a normal label draws and adds no report.
  TransparentBoxLabel(c.dc(), GetModuleHandleA(nullptr), 100, 40, "Next", 1.0);
  EXPECT_EQ(Reports().size(), 2u);
  EXPECT_GT(c.Count(kStippleLight), 100) << "the next label still draws";
}

TEST(FaultGuard, NestedGuardsAndPlainRuns) {
  std::vector<std::string> seen;
  // A static pointer, because the hook lambda must convert to a function pointer and so cannot
  // capture seen.
  static std::vector<std::string>* out;
  out = &seen;
  FaultReportHook previous = SetFaultReportHook([](const char* t) { out->push_back(t); });
  int ran = 0;
  // RunFaultGuarded returns 1 when the body runs to its end, and nothing is reported.
  EXPECT_EQ(RunFaultGuarded(
                "never", [](void* p) { ++*static_cast<int*>(p); }, &ran),
            1);
  EXPECT_EQ(ran, 1);
  // An inner fault goes to the inner guard; the outer one runs on to its end.
  struct Outer {
    int inner = -1;
    int after = 0;
  } o;
  EXPECT_EQ(RunFaultGuarded(
                "outer",
                [](void* p) {
                  Outer* o = static_cast<Outer*>(p);
                  // The null write faults inside the inner guard, which reports "inner" and
                  // returns 0.
                  o->inner = RunFaultGuarded(
                      "inner", [](void*) { *static_cast<volatile int*>(nullptr) = 1; }, nullptr);
                  o->after = 1;
                },
                &o),
            1);
  EXPECT_EQ(o.inner, 0);
  EXPECT_EQ(o.after, 1);
  // A division by zero in a row, and C++ exceptions pass through untouched.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(RunFaultGuarded(
                  "divide",
                  [](void* p) {
                    // ran is 1 here, so zero is 0. volatile keeps the division at run time, and
                    // each of the three runs is reported and returns 0.
                    volatile int zero = *static_cast<int*>(p) - 1;
                    volatile int x = 7 / zero;
                    (void)x;
                  },
                  &ran),
              0);
  bool caught = false;
  try {
    // The thrown int leaves RunFaultGuarded unreported and is caught here.
    RunFaultGuarded(
        "throw", [](void*) { throw 5; }, nullptr);
  } catch (int) {
    caught = true;
  }
  EXPECT_TRUE(caught);
  // Only faulting bodies are reported: "never", "outer" and "throw" are absent.
  EXPECT_EQ(seen, (std::vector<std::string>{"inner", "divide", "divide", "divide"}));
  SetFaultReportHook(previous);
}
