// The observing list printed and copied in the running program: the filter narratives, twelve
// rows printed in groups of five into a metafile, a page too narrow for the columns, the copy's
// columns and its Real Time header, and "PrintObsDlg" with its copy and key 48.
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "list_commands_fixture.h"
#include "metafile_texts.h"
#include "modal_driver.h"
#include "ui/ui_seams.h"

using namespace listtest;

namespace {

// The copy's confirmation box is the user-interface layer's.
class ListPrintTest : public DataFolderTest {
 protected:
  ListPrintTest() { uiSeams.messageBox = NoteBox; }
  ~ListPrintTest() override { uiSeams = DefaultUiSeams(); }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t end; (end = line.find('\t', start)) != std::string::npos; start = end + 1)
    cells.push_back(line.substr(start, end - start));
  cells.push_back(line.substr(start));
  return cells;
}

// "Print/Copy" of the tab menu; the dialog, null when it did not come.
HWND OpenPrintObsDialog() {
  PostMessageA(appState->tabDialog, WM_COMMAND, kObsPrintCopy, 0);
  return WaitForDialog("Print/Copy Observing List");
}

std::vector<ObjectRecord> Rows(int n) {
  std::vector<ObjectRecord> rows;
  for (int i = 0; i < n; i++) {
    ObjectRecord r = Entry(1 + i, 10 + i, 22.0f);
    r.magnitude = static_cast<float>(i + 1);
    rows.push_back(r);
  }
  return rows;
}

// The narrative for the filter settings: class, horizon, darkness and the time window.
TEST_F(ListPrintTest, FilterNarratives) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  struct Case {
    int classFilter, horizon, darkness;
    double start, end;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 2, 12.0, 36.0, "Listing All Classes visible in complete darkness."},
      {0, 0, 0, 21.0, 36.0, "Listing All Classes after 21:00."},
      {11, 1, 1, 12.0, 25.5,
       "Listing Galaxies visible above the perfect horizon and in twilight or moonlight before 01:30."},
      {18, 5, 0, 22.0, 28.0,
       "Listing Globular Clusters visible above 2 air mass and near maximum altitude after 22:00 and before 04:00."},
      {0, 3, 0, 12.0, 36.0, "Listing All Classes visible above 2 air mass."},
  };
  for (const Case& c : cases) {
    std::string text;
    shell.RunOnUi([&] {
      appState->listClassFilter = c.classFilter;
      appState->listFilter.horizonMode = static_cast<uint8_t>(c.horizon);
      appState->listFilter.darknessMode = static_cast<uint8_t>(c.darkness);
      appState->listFilter.constellation = -1;
      appState->listStartHour = c.start;
      appState->listEndHour = c.end;
      char out[512];
      FormatListFilterNarrative(out, sizeof out);
      text = out;
    });
    EXPECT_EQ(text, c.text);
  }
}

// Twelve rows print in groups of five, five and two with a blank line between the groups, under
// one header; the key follows. A page too narrow for the columns still gets a font (height 1).
TEST_F(ListPrintTest, PrintedRowsAndNarrowPage) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, Rows(12));
  std::vector<DrawnText> page;
  LONG narrowHeight = 0;
  shell.RunOnUi([&] {
    PrintObsSettings settings;
    DefaultPrintObsSettings(&settings);
    settings.key = 1;
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    PageLayout layout = {};
    layout.pageWidth = 2400;
    layout.pageHeight = 3300;
    RenderObservingList(dc, &layout, &settings);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    page = DrawnTexts(metafile);
    DeleteEnhMetaFile(metafile);

    HDC screen = GetDC(nullptr);
    int widths[kPrintColumnCount];
    HFONT font = FitPrintFont(screen, &settings, &settings.font, FW_NORMAL, 5, widths);
    LOGFONTA lf = {};
    GetObjectA(font, sizeof lf, &lf);
    narrowHeight = lf.lfHeight;
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
  });
  std::vector<int> ys;
  for (int i = 1; i <= 12; i++) {
    char mag[16];
    std::snprintf(mag, sizeof mag, "%5.1lf", static_cast<double>(i));
    for (const DrawnText& t : page)
      if (t.text == mag) ys.push_back(t.y);
  }
  ASSERT_EQ(ys.size(), 12u);
  const int step = ys[1] - ys[0];
  ASSERT_GT(step, 0);
  for (int i = 1; i < 12; i++) EXPECT_EQ(ys[i] - ys[i - 1], i == 5 || i == 10 ? 2 * step : step) << i;
  int headers = 0, narratives = 0, keys = 0;
  for (const DrawnText& t : page) {
    headers += t.text == "Optimum";
    narratives += t.text == "Listing All Classes.";
    keys += t.text == "Glob ";
  }
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(narratives, 1);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(narrowHeight, 1);
}

// The copy: title line, times, darkness, narrative, an empty line, the titles and one line per
// row with the designations padded to 32; on the Real Time tab with "Visibility Icon" on, the
// titles end with a tab.
TEST_F(ListPrintTest, CopiedText) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, Rows(3));
  std::string text, realTime;
  shell.RunOnUi([&] {
    PrintObsSettings settings;
    DefaultPrintObsSettings(&settings);
    text = ObservingListCopyText(&settings);
    settings.columns[120 - 98] = 1;
    appState->currentTab = TabRealTime;
    realTime = ObservingListCopyText(&settings);
    appState->currentTab = TabObservingLists;
  });
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0].rfind("View Observing List, evening of ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" at Forty North"), std::string::npos);
  EXPECT_EQ(lines[1].rfind("Sunset ", 0), 0u);
  EXPECT_EQ(lines[3], "Listing All Classes.");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5],
            "Class\tPrimary ID\tAlt ID\tCon\tAp. RA\tAp. Dec\tMag\tSize\tSBr\tBegin\tOptimum\tEnd\tAlt.\tAz.");
  const std::vector<std::string> row = Cells(lines[6]);
  ASSERT_EQ(row.size(), 14u);
  EXPECT_EQ(row[1].size(), 32u);
  EXPECT_EQ(row[2].size(), 32u);
  EXPECT_EQ(row[6], "  1.0");
  const std::vector<std::string> rt = Lines(realTime);
  ASSERT_GT(rt.size(), 5u);
  EXPECT_EQ(rt[5].back(), '\t') << rt[5];
}

// "PrintObsDlg" from the tab menu: its page setup and boxes, the Real Time boxes disabled here;
// Copy puts the list on the clipboard and key 48 is written.
TEST_F(ListPrintTest, DialogCopiesAndKeepsKey48) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, Rows(2));
  HWND dialog = OpenPrintObsDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Text(dialog, PageSetupLeftMargin), "0.50");
  EXPECT_EQ(IsDlgButtonChecked(dialog, 7001), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 7022), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, PageSetupFitFont), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 7026)));
  Screenshot(dialog, "print_obs_dialog");
  CheckDlgButton(dialog, 7022, BST_CHECKED);
  Command(dialog, 2359);
  ASSERT_TRUE(WaitGone(dialog));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  const std::string copied = data ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(copied.rfind("View Observing List, evening of", 0), 0u) << copied.substr(0, 80);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Copy to Clipboard Complete");
  PrintObsSettings stored;
  ASSERT_TRUE(ReadSettingsBlob(&stored, sizeof stored, kPrintObsKey));
  EXPECT_EQ(stored.key, 1);
  EXPECT_EQ(stored.columns[117 - 98], 1);
}

}  // namespace
