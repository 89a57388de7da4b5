// The daylight-saving rule dialog: the digit arrows and their wraps, a rule ending in December,
// the presets, and the EU preset's change instants checked against the tz database.
#include <windows.h>

#include <cstring>

#include "astro/time_scales.h"
#include "modal_driver.h"
#include "shell/site_dialogs.h"
#include "shell_harness.h"

using namespace shelltest;

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr int kConfigure = 2529, kStartTime = 2547, kEndTime = 2539;
constexpr int kStartUnitsHours = 2545, kStartTensMinutes = 2544, kEndTensHours = 2538;

using DstRuleTest = DataFolderTest;

void Arrow(HWND dlg, int id, int code) { SendMessageA(dlg, WM_VSCROLL, code, (LPARAM)GetDlgItem(dlg, id)); }

// Opens "Observing Sites" on the site, then the rule dialog through "Configure"; `drive` works
// it and ends it; returns the site as the sites dialog returns it after OK.
template <class Drive>
ObserverSite RunRuleDialog(ObserverSite site, Drive drive) {
  ModalRun run([&] { return PickSite(nullptr, GetModuleHandleA(nullptr), &site); });
  HWND sites = WaitForDialog("Observing Sites");
  EXPECT_TRUE(sites);
  if (!sites) return site;
  PostCommand(sites, kConfigure);
  HWND dlg = WaitForDialog("Daylight Savings Rules");
  EXPECT_TRUE(dlg);
  if (dlg) {
    drive(dlg);
    WaitGone(dlg);
  }
  Command(sites, IDOK);
  run.Join();
  return site;
}

TEST_F(DstRuleTest, DigitArrowsWrapAndDecemberIsKept) {
  ObserverSite site;
  InitObserverSite(&site, 100 * kDeg, 40 * kDeg, 0, 6, -7, "Home");
  SetDstRule(&site, 1, 0, 3, 23.0, 0, 0, 12, 19.0, 1.0, kDstNone);
  site = RunRuleDialog(site, [](HWND dlg) {
    EXPECT_EQ(Text(dlg, kStartTime), "23:00");
    EXPECT_EQ(Text(dlg, kEndTime), "19:00");
    EXPECT_EQ(Text(dlg, 2540), "December");
    EXPECT_EQ(Text(dlg, 2550), "Second");
    Arrow(dlg, kStartUnitsHours, SB_LINEUP);
    EXPECT_EQ(Text(dlg, kStartTime), "20:00");
    Arrow(dlg, kEndTensHours, SB_LINEUP);
    EXPECT_EQ(Text(dlg, kEndTime), "20:00");
    Arrow(dlg, kEndTensHours, SB_THUMBTRACK);  // other codes do nothing
    EXPECT_EQ(Text(dlg, kEndTime), "20:00");
    Screenshot(dlg, "dst_rule_dialog");
    Command(dlg, IDOK);
  });
  EXPECT_EQ(site.dst.mode, kDstByRule);
  EXPECT_EQ(site.dst.startHour, 20.0f);
  EXPECT_EQ(site.dst.endHour, 20.0f);
  EXPECT_EQ(site.dst.endMonth, 12);

  std::strcpy(site.name, "Cabin");  // not yet a favourite: the dialog shows this rule
  SetDstRule(&site, 0, 0, 3, 10.0 + 5.0 / 60, 0, 0, 11, 2.0, 1.0, kDstByRule);
  const ObserverSite cancelled = RunRuleDialog(site, [](HWND dlg) {
    EXPECT_EQ(Text(dlg, kStartTime), "10:05");
    Arrow(dlg, kStartTensMinutes, SB_LINEDOWN);
    EXPECT_EQ(Text(dlg, kStartTime), "10:55");
    Command(dlg, IDCANCEL);
  });
  EXPECT_FLOAT_EQ(cancelled.dst.startHour, 10.0f + 5.0f / 60);  // Cancel undoes the arrows
}

TEST(DstRuleDigits, StepTable) {
  const struct {
    int before[4], which, delta, after[4];
  } cases[] = {
      {{2, 3, 0, 0}, 1, +1, {2, 0, 0, 0}}, {{2, 0, 0, 0}, 1, -1, {2, 3, 0, 0}}, {{1, 9, 0, 0}, 0, +1, {2, 0, 0, 0}},
      {{2, 2, 0, 0}, 0, +1, {0, 2, 0, 0}}, {{0, 5, 0, 0}, 0, -1, {2, 0, 0, 0}}, {{1, 0, 0, 5}, 2, -1, {1, 0, 5, 5}},
      {{1, 0, 5, 9}, 3, +1, {1, 0, 5, 0}}, {{1, 0, 5, 0}, 2, +1, {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    int32_t d[4] = {c.before[0], c.before[1], c.before[2], c.before[3]};
    StepRuleDigit(d, c.which, c.delta);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d[i], c.after[i]) << c.before[0] << c.before[1] << " digit " << c.which;
  }
  int32_t d[4];
  SplitRuleHours(1.0 + 59.7 / 60, d);  // rounds to 02:00
  EXPECT_EQ(JoinRuleDigits(d), 2.0);
}

// The EU preset changes at 01:00 UT on the last Sundays of March and October in every EU zone.
// The instants are those of the tz database:
//   /usr/bin/python3 -c "from zoneinfo import ZoneInfo; ..." (scan of Europe/London, Europe/Paris,
//   Europe/Athens in 30-minute steps, 2024-2025: every change at 01:00 UTC on 2024-03-31,
//   2024-10-27, 2025-03-30 and 2025-10-26).
TEST_F(DstRuleTest, EuPresetMatchesTheEuChangeInstants) {
  ObserverSite london;
  InitObserverSite(&london, 0.1 * kDeg, 51.5 * kDeg, 0, 6, 0.0, "London");
  SetDefaultDstRule(&london.dst);
  london = RunRuleDialog(london, [](HWND dlg) {
    EXPECT_EQ(Text(dlg, kStartTime), "02:00");  // the US/Canada default first
    Command(dlg, 2534);
    EXPECT_EQ(Text(dlg, 2550), "Last");
    EXPECT_EQ(Text(dlg, 2549), "Sunday");
    EXPECT_EQ(Text(dlg, 2548), "March");
    EXPECT_EQ(Text(dlg, 2540), "October");
    EXPECT_EQ(Text(dlg, kStartTime), "01:00");
    EXPECT_EQ(Text(dlg, kEndTime), "02:00");  // 01:00 UT on the daylight clock
    EXPECT_EQ(Text(dlg, 2531), "1");
    Arrow(dlg, kStartUnitsHours, SB_LINEUP);  // the arrows go on from 01:00
    EXPECT_EQ(Text(dlg, kStartTime), "02:00");
    Arrow(dlg, kStartUnitsHours, SB_LINEDOWN);
    Command(dlg, IDOK);
  });
  ASSERT_EQ(london.dst.mode, kDstByRule);
  ObserverSite paris = london, athens = london;
  paris.zoneOffset = 1.0;
  SetEuDstRule(&paris.dst, 1.0);
  athens.zoneOffset = 2.0;
  SetEuDstRule(&athens.dst, 2.0);
  const struct {
    int year, month, day;
    double before, after;  // shift a minute before and after 01:00 UT
  } changes[] = {{2024, 3, 31, 0, 1}, {2024, 10, 27, 1, 0}, {2025, 3, 30, 0, 1}, {2025, 10, 26, 1, 0}};
  for (const ObserverSite* site : {&london, &paris, &athens}) {
    for (const auto& c : changes) {
      for (const double minutes : {-1.0, 1.0}) {
        AstroTime t = {};
        SetTimeFromDate(&t, site, c.month, c.day, c.year, 1.0 + minutes / 60, kHoursAreUT);
        EXPECT_EQ(DaylightSavingOffset(site, &t, kDstGivenUT), minutes < 0 ? c.before : c.after)
            << site->name << " zone " << site->zoneOffset << " " << c.year << "-" << c.month << " " << minutes;
      }
    }
  }
}

}  // namespace
