// The chart types of the user's instruments after "Done"/OK of the list dialogs (read back from
// user/charts.bin record by record), the settings-source chooser, the refusal of instruments past
// number 255, and the telescope report on screen, on a metafile page and on the clipboard.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "instrument_fixtures.h"
#include "metafile_texts.h"
#include "modal_driver.h"
#include "platform/platform.h"
#include "shell/instrument_dialogs.h"
#include "shell/telescope_report.h"
#include "shell_harness.h"
#include "store/chart_types.h"
#include "store/settings_store.h"
#include "ui/gdi_objects.h"
#include "ui/ui_seams.h"

using namespace shelltest;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr const char* kScopeCaption = "FavoriteTelescopes";
constexpr const char* kBinocularsCaption = "Favorite Binoculars";
constexpr const char* kDefaultCaption = "Default Settings for New Instruments";
enum : int { kDefaultList = 6046, kShipped = 6047, kSelected = 6048, kBinocularsNew = 6052, kBinocularsList = 6057 };

struct Eyepiece {
  double focalLength, apparentField, multiplier;
  int mirrorDiagonal;
};

InstrumentRecord Scope(const char* name, double apertureMm, double focalMm, std::vector<Eyepiece> eyepieces,
                       int preferred, int mount, int finder) {
  InstrumentRecord r;
  PrepareNewTelescope(&r, nullptr);
  SetInstrumentName(&r, name);
  r.mount = (uint8_t)mount;
  r.finder = (uint8_t)finder;
  r.preferredEyepiece = (uint8_t)preferred;
  r.finderOptics.trueField = 5 * kDegree;  // as the dialog leaves a finder without a field
  TelescopeOptics t;
  UnpackTelescopeOptics(&r.main, &t);
  t.aperture = apertureMm;
  t.focalLength = focalMm;
  t.focalRatio = focalMm / apertureMm;
  for (size_t i = 0; i < eyepieces.size(); ++i) {
    const Eyepiece& e = eyepieces[i];
    char label[32];
    snprintf(label, sizeof label, "EP %.0lf", e.focalLength);
    SetEyepiece(&t, 1, (int)i, label, e.focalLength, e.apparentField, e.multiplier, (uint8_t)e.mirrorDiagonal);
  }
  PackTelescopeOptics(&t, &r.main);
  EyepieceCount(&r.main) = (uint8_t)eyepieces.size();
  return r;
}

TelescopeOptics DerivedMain(const InstrumentRecord& r, int slot = -1) {
  TelescopeOptics t;
  UnpackTelescopeOptics(&r.main, &t);
  DeriveTelescopeLimits(&t);
  if (slot >= 0) SelectEyepiece(&t, slot);
  return t;
}

// Chart-type records as bytes, at the offsets the chart engine reads.
using ChartRecord = std::vector<uint8_t>;
constexpr size_t kName = 0, kInstrument = 97, kSlot = 98, kPanelCount = 99, kBackground = 4984, kReflexFlags = 5210;
constexpr size_t Panel(int p) { return 100 + 1547 * (size_t)p; }
enum : size_t {
  kEastWest = 4,
  kNorthSouth = 5,
  kLimit = 6,
  kField = 14,
  kInstrumentField = 22,
  kLayers = 162,
  kDirection = 164,
  kLabels = 193
};

double F64(const ChartRecord& r, size_t at) {
  double v;
  std::memcpy(&v, &r[at], 8);
  return v;
}
void SetF64(ChartRecord& r, size_t at, double v) { std::memcpy(&r[at], &v, 8); }
uint16_t U16(const ChartRecord& r, size_t at) { return (uint16_t)(r[at] | r[at + 1] << 8); }
std::string NameOf(const ChartRecord& r) {
  return std::string((const char*)&r[kName], strnlen((const char*)&r[kName], 64));
}

ChartRecord MakeChartType(const char* name, int panels) {
  ChartRecord c(kChartTypeRecordSize, 0);
  snprintf((char*)&c[kName], 64, "%s", name);
  c[kPanelCount] = (uint8_t)panels;
  for (int p = 0; p < 3; ++p) c[Panel(p)] = (uint8_t)(p + 1);
  c[kBackground] = 1;
  return c;
}

// The program folder's seed (the three fixed chart types) and the two templates.
void WriteChartFixtures() {
  FILE* seed = std::fopen("charts.bin", "wb");
  ASSERT_TRUE(seed);
  const uint16_t three = 3;
  std::fwrite(&three, 2, 1, seed);
  for (const char* name : {"Atlas", "Overhead", "Naked Eye"})
    std::fwrite(MakeChartType(name, 1).data(), kChartTypeRecordSize, 1, seed);
  std::fclose(seed);
  for (auto [path, name, panels] :
       {std::make_tuple("binocc.bin", "Binocular View", 2), std::make_tuple("scopec.bin", "Scope View", 3)}) {
    FILE* f = std::fopen(path, "wb");
    ASSERT_TRUE(f);
    std::fwrite(MakeChartType(name, panels).data(), kChartTypeRecordSize, 1, f);
    std::fclose(f);
  }
}

// user/charts.bin read back record by record.
std::vector<ChartRecord> ChartTypes() {
  std::vector<ChartRecord> out;
  FILE* f = std::fopen(kChartTypeStorePath, "rb");
  if (!f) return out;
  uint16_t count = 0;
  if (std::fread(&count, 2, 1, f) == 1) {
    out.assign(count, ChartRecord(kChartTypeRecordSize));
    for (auto& c : out) EXPECT_EQ(std::fread(c.data(), kChartTypeRecordSize, 1, f), 1u);
  }
  std::fclose(f);
  return out;
}

void RewriteChartType(int32_t i, const ChartRecord& c) {
  int32_t count = 0;
  FILE* f = OpenChartTypeStore(&count);
  ASSERT_TRUE(f);
  EXPECT_TRUE(WriteChartType(f, c.data(), i));
  std::fclose(f);
}

// UpdateInstrumentChartTypes on the whole instrument store: its result, or -1 without a store.
int RunUpdate() {
  int32_t count = 0;
  FILE* f = OpenInstrumentStore(&count);
  EXPECT_TRUE(f);
  if (!f) return -1;
  InstrumentRecord scratch;
  const int saved = UpdateInstrumentChartTypes(f, &scratch, count);
  std::fclose(f);
  return saved;
}

// A list dialog (OpenTelescopeDialog, OpenBinocularsDialog) on a thread of its own.
ModalRun RunInstrumentList(void (*open)(HWND, HINSTANCE)) {
  return ModalRun([open] {
    open(nullptr, GetModuleHandleA(nullptr));
    return 0;
  });
}

using InstrumentChartTest = DataFolderTest;

// Panel 2 shows the default slot (mirror diagonal on an Alt/Azimuth mount: byte 164 = 3 and the
// up/down flag inverted) or the widest field; panel 1 the finder, or the naked eye with the
// reflex rings. Deleting a telescope and "Done" removes its chart type and moves the later ones
// down; a new aperture refreshes the limits and keeps the user's colours, labels and slot.
TEST_F(InstrumentChartTest, TelescopeViewsDeleteAndRefresh) {
  WriteChartFixtures();
  Store({Scope("Alpha", 200, 2000, {{25, 52, 1, 0}, {10, 52, 1, 0}, {40, 52, 1, 0}, {18, 82, 1, 1}}, 3, 0, 2),
         Scope("Beta", 150, 1200, {{25, 52, 1, 0}, {40, 52, 1, 0}, {10, 82, 1, 0}}, 0, 1, 2),
         Scope("Gamma", 100, 1000, {{20, 50, 1, 0}}, 255, 1, 1)});
  EXPECT_EQ(RunUpdate(), 1);
  std::vector<ChartRecord> types = ChartTypes();
  ASSERT_EQ(types.size(), 6u);
  EXPECT_EQ(NameOf(types[0]), "Atlas");

  const ChartRecord& a = types[3];
  EXPECT_EQ(NameOf(a), "Alpha Scope View");
  EXPECT_EQ(a[kInstrument], 1);
  EXPECT_EQ(a[kSlot], 3);
  const double alphaField = 82 * kDegree / (2000.0 / 18.0);
  EXPECT_NEAR(F64(a, Panel(2) + kInstrumentField), alphaField, 1e-9);
  EXPECT_NEAR(F64(a, Panel(2) + kField), 1.5 * alphaField, 1e-9);
  EXPECT_EQ(a[Panel(2) + kDirection], 3);
  EXPECT_EQ(a[Panel(2) + kNorthSouth], 0);  // the diagonal flips the normal view
  EXPECT_EQ(a[Panel(2) + kEastWest], 1);
  EXPECT_NE(U16(a, Panel(2) + kLayers) & 0x80, 0);
  EXPECT_NEAR(F64(a, Panel(1) + kField), 15 * kDegree, 1e-9);  // 3 x the finder's 5 degrees
  EXPECT_EQ(a[Panel(1) + kDirection], 0);

  const ChartRecord& b = types[4];
  EXPECT_EQ(b[kInstrument], 2);
  EXPECT_EQ(b[kSlot], 1);                  // 40 mm at 52 degrees: the widest of the three
  EXPECT_EQ(b[Panel(2) + kDirection], 0);  // equatorial: as the template has it
  EXPECT_EQ(b[Panel(2) + kNorthSouth], 1);

  const ChartRecord& g = types[5];
  EXPECT_EQ(g[kSlot], 0);
  EXPECT_NEAR(F64(g, Panel(1) + kField), 16 * kDegree, 1e-9);
  EXPECT_EQ(F64(g, Panel(1) + kInstrumentField), 0.0);
  EXPECT_NE(U16(g, Panel(1) + kLayers) & 0x10, 0);
  EXPECT_NE(g[kReflexFlags] & 0x80, 0);

  // The user's look of Beta's chart type.
  const double betaLimit = F64(b, Panel(2) + kLimit);
  ChartRecord custom = b;
  custom[kBackground] = 2;
  custom[Panel(2) + kLabels] = 0x34;
  custom[Panel(2) + kLabels + 1] = 0x12;
  custom[kSlot] = 2;
  RewriteChartType(4, custom);

  ModalRun run = RunInstrumentList(OpenTelescopeDialog);
  HWND dlg = WaitForDialog(kScopeCaption);
  ASSERT_TRUE(dlg);
  Command(dlg, 6025);  // Alpha, the first row, goes
  ASSERT_EQ(ListText(dlg, 6028, 0), "Beta");
  SetDlgItemTextA(dlg, 6015, "8");  // inches
  Command(dlg, IDOK);
  ASSERT_TRUE(WaitGone(dlg));
  run.Join();

  types = ChartTypes();
  ASSERT_EQ(types.size(), 5u);
  EXPECT_EQ(types[3][kInstrument], 2);
  EXPECT_EQ(types[4][kInstrument], 3);
  const TelescopeOptics beta = DerivedMain(Stored(0));
  EXPECT_NEAR(beta.aperture, 203.2, 1e-9);
  EXPECT_NEAR(F64(types[3], Panel(2) + kLimit), beta.limitingMagnitude, 1e-9);
  EXPECT_GT(F64(types[3], Panel(2) + kLimit), betaLimit);
  EXPECT_EQ(types[3][kBackground], 2);
  EXPECT_EQ(U16(types[3], Panel(2) + kLabels), 0x1234);
  EXPECT_EQ(types[3][kSlot], 2);
}

// A new 7 x 50 pair gets "%s %s" with its field x 1.5 and its limit - 0.5; "InstDefaultDlg" starts
// at the shipped template every time; a chart type modelled on another instrument takes that
// one's look and its own optics; Cancel keeps the list dialog open.
TEST_F(InstrumentChartTest, NewBinocularsAndTheSettingsSource) {
  WriteChartFixtures();
  auto addBinoculars = [](auto&& inDefaultDialog) {
    ModalRun run = RunInstrumentList(OpenBinocularsDialog);
    HWND dlg = WaitForDialog(kBinocularsCaption);
    ASSERT_TRUE(dlg);
    Command(dlg, kBinocularsNew);
    PostCommand(dlg, IDOK);
    HWND def = WaitForDialog(kDefaultCaption);
    ASSERT_TRUE(def);
    EXPECT_EQ(IsDlgButtonChecked(def, kShipped), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(def, kDefaultList)));
    inDefaultDialog(dlg, def);
    run.Join();
  };

  addBinoculars([](HWND, HWND def) {
    EXPECT_EQ(ListCount(def, kDefaultList), 0);
    Screenshot(def, "inst_default_dialog");
    Command(def, IDOK);
  });
  std::vector<ChartRecord> types = ChartTypes();
  ASSERT_EQ(types.size(), 4u);
  const TelescopeOptics first = DerivedMain(Stored(0));
  EXPECT_EQ(first.magnification, 7.0);
  EXPECT_EQ(first.aperture, 50.0);
  EXPECT_EQ(NameOf(types[3]), "New Binocs Binocular View");
  EXPECT_EQ(types[3][kInstrument], 1);
  EXPECT_EQ(types[3][kSlot], 255);
  EXPECT_NEAR(F64(types[3], Panel(1) + kField), 1.5 * first.trueField, 1e-12);
  EXPECT_NEAR(F64(types[3], Panel(1) + kInstrumentField), first.trueField, 1e-12);
  EXPECT_NEAR(F64(types[3], Panel(1) + kLimit), first.limitingMagnitude - 0.5, 1e-12);
  EXPECT_EQ(types[3][Panel(1) + kDirection], 3);
  EXPECT_NE(U16(types[3], Panel(1) + kLayers) & 0x80, 0);
  ChartRecord custom = types[3];
  custom[kBackground] = 2;
  SetF64(custom, Panel(1) + kField, 1.0);  // the model's optics are not taken over
  RewriteChartType(3, custom);

  addBinoculars([](HWND, HWND def) {
    ASSERT_EQ(ListCount(def, kDefaultList), 1);
    EXPECT_EQ(ListText(def, kDefaultList, 0), "New Binocs");
    Command(def, kSelected);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(def, kDefaultList)));
    Command(def, IDOK);  // no row chosen: nothing happens
    EXPECT_TRUE(IsWindowVisible(def));
    SelectRow(def, kDefaultList, 0);
    Command(def, IDOK);
  });
  types = ChartTypes();
  ASSERT_EQ(types.size(), 5u);
  EXPECT_EQ(types[4][kInstrument], 2);
  EXPECT_EQ(types[4][kBackground], 2);
  EXPECT_NEAR(F64(types[4], Panel(1) + kField), 1.5 * first.trueField, 1e-12);
  EXPECT_EQ(ChartSettingsSource(), 1);

  addBinoculars([](HWND dlg, HWND def) {
    Command(def, IDCANCEL);
    ASSERT_TRUE(WaitGone(def));
    EXPECT_TRUE(IsWindowVisible(dlg));
    PostCommand(dlg, IDCANCEL);
  });
  EXPECT_EQ(ChartTypes().size(), 5u);
}

// Another program beside the test shows a dialog of the list dialog's caption: the test drives
// its own dialog, and leaves the other program's alone.
TEST_F(InstrumentChartTest, ListDialogBesideAnotherProgramsDialogOfTheSameCaption) {
  Child other;
  ASSERT_TRUE(other.Start(WindowsPath(KV_CAPTION_BOX), std::string("\"") + kBinocularsCaption + "\""));
  HWND foreign = nullptr;
  for (int i = 0; i < 1500 && !(foreign && IsWindowVisible(foreign)); ++i, Sleep(20))
    foreign = FindWindowA("#32770", kBinocularsCaption);
  ASSERT_TRUE(foreign && IsWindowVisible(foreign));
  EXPECT_EQ(WaitForDialog(kBinocularsCaption, nullptr, 500), nullptr);

  ModalRun run = RunInstrumentList(OpenBinocularsDialog);
  HWND dlg = WaitForDialog(kBinocularsCaption);
  ASSERT_TRUE(dlg);
  ASSERT_NE(dlg, foreign);
  Command(dlg, IDCANCEL);
  run.Join();
  EXPECT_TRUE(IsWindowVisible(foreign));
}

// A chart-type store that cannot be replaced (another program holds it open without delete
// sharing): "Done" says so, the dialog closes and the chart types stay as they were; once the
// store is free, the next update brings them up to date.
TEST_F(InstrumentChartTest, ChartTypesThatCannotBeSavedAreReported) {
  WriteChartFixtures();
  Store({Scope("Alpha", 200, 2000, {{25, 52, 1, 0}}, 0, 1, 2)});
  int32_t count = 0;
  FILE* seeded = OpenChartTypeStore(&count);
  ASSERT_TRUE(seeded);
  std::fclose(seeded);
  HANDLE held = CreateFileA(kChartTypeStorePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  ModalRun run = RunInstrumentList(OpenTelescopeDialog);
  HWND dlg = WaitForDialog(kScopeCaption);
  ASSERT_TRUE(dlg);
  PostCommand(dlg, IDOK);
  HWND def = WaitForDialog(kDefaultCaption);
  ASSERT_TRUE(def);
  Command(def, IDOK);
  run.Join();
  CloseHandle(held);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("could not be saved in user\\charts.bin"), std::string::npos) << Boxes()[0];
  EXPECT_EQ(ChartTypes().size(), 3u);
  EXPECT_FALSE(kvtest::FileExists(std::string(kChartTypeStorePath) + ".tmp"));

  EXPECT_EQ(RunUpdate(), 1);
  const std::vector<ChartRecord> types = ChartTypes();
  ASSERT_EQ(types.size(), 4u);
  EXPECT_EQ(types[3][kInstrument], 1);
}

// Once the ids up to 255 are given, "New" is refused with a message and adds nothing.
TEST_F(InstrumentChartTest, NoInstrumentPastNumber255) {
  InstrumentRecord r = Scope("Alpha", 200, 2000, {{25, 52, 1, 0}}, 0, 1, 2);
  Store({r});
  FILE* f = std::fopen(kInstrumentStorePath, "r+b");
  ASSERT_TRUE(f);
  const uint16_t lastId = 255;
  std::fwrite(&lastId, 2, 1, f);
  std::fclose(f);
  for (const char* caption : {kScopeCaption, kBinocularsCaption}) {
    ModalRun run = RunInstrumentList(caption == kScopeCaption ? OpenTelescopeDialog : OpenBinocularsDialog);
    HWND dlg = WaitForDialog(caption);
    ASSERT_TRUE(dlg);
    Boxes().clear();
    Command(dlg, caption == kScopeCaption ? 6026 : kBinocularsNew);
    ASSERT_EQ(Boxes().size(), 1u) << caption;
    EXPECT_NE(Boxes()[0].find("No more instruments can be added"), std::string::npos);
    Command(dlg, IDCANCEL);
    run.Join();
    int32_t count = 0;
    FILE* store = OpenInstrumentStore(&count);
    ASSERT_TRUE(store);
    std::fclose(store);
    EXPECT_EQ(count, 1);
  }
}

// ---- The telescope report ----

std::vector<DrawnText> TextsOf(HENHMETAFILE metafile) {
  std::vector<DrawnText> texts = DrawnTexts(metafile);
  DeleteEnhMetaFile(metafile);
  return texts;
}

bool Drawn(const std::vector<DrawnText>& texts, const std::string& text) {
  for (const DrawnText& t : texts)
    if (t.text == text) return true;
  return false;
}

std::string LongText(HWND dialog, int id) {
  char text[4096] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

std::vector<int> RowOrder(HWND dialog) {
  std::vector<int> slots;
  for (int i = 0; i < ListCount(dialog, 6081); ++i)
    slots.push_back((int)SendDlgItemMessageA(dialog, 6081, LB_GETITEMDATA, i, 0));
  return slots;
}

void ClickColumn(HWND dialog, int column) {
  NMHEADERA n = {};
  n.hdr.hwndFrom = GetDlgItem(dialog, 6082);
  n.hdr.idFrom = 6082;
  n.hdr.code = HDN_ITEMCLICKA;
  n.iItem = column;
  SendMessageA(dialog, WM_NOTIFY, 6082, (LPARAM)&n);
}

// The texts the list draws for one row, through its owner's WM_DRAWITEM into a metafile.
std::vector<DrawnText> ScreenRow(HWND dialog, int row) {
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = 6081;
  item.itemID = (UINT)row;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = GetDlgItem(dialog, 6081);
  item.hDC = dc;
  SendDlgItemMessageA(dialog, 6081, LB_GETITEMRECT, row, (LPARAM)&item.rcItem);
  item.itemData = (ULONG_PTR)SendDlgItemMessageA(dialog, 6081, LB_GETITEMDATA, row, 0);
  SendMessageA(dialog, WM_DRAWITEM, 6081, (LPARAM)&item);
  return TextsOf(CloseEnhMetaFile(dc));
}

class TelescopeReportTest : public DataFolderTest {
 protected:
  TelescopeReportTest() {
    uiSeams.messageBox = NoteBox;
    EXPECT_TRUE(CreateSettingsStore());
    settings_.columnWidths[0] = 24;
    settings_.columnWidths[1] = 11;
    settings_.columnWidths[2] = 12;
    settings_.columnWidths[3] = 11;
    InitObserverProfile(&settings_.observer, "Ann", 40, 7.0, 0.75);
    snprintf(settings_.site.name, sizeof settings_.site.name, "Dark Hill");
    settings_.site.limitingMagnitude = 6.5;
    EXPECT_TRUE(WriteSettingsBlob(&settings_, sizeof settings_, kReportSettingsKey));
    // A 203.2 mm f/10 in inches: 13 mm, 25 mm and 25 mm with a Barlow of 2.
    scope_ = Scope("Alpha", 203.2, 2032, {{13, 82, 1, 0}, {25, 52, 1, 0}, {25, 52, 2, 0}}, 0, 1, 2);
  }
  ~TelescopeReportTest() override { uiSeams = DefaultUiSeams(); }

  double Limit(int slot) {
    TelescopeOptics t = DerivedMain(scope_, slot);
    return TelescopeLimitingMagnitude(&t, &settings_.observer, 6.5, 0, 0, 1.0);
  }

  ReportSettings settings_ = {};
  InstrumentRecord scope_;
};

TEST_F(TelescopeReportTest, TextTableSortAndPrintedPage) {
  ModalRun run([this] {
    OpenTelescopeReport(nullptr, GetModuleHandleA(nullptr), &scope_);
    return 0;
  });
  HWND dlg = WaitForDialog("Alpha Report");
  ASSERT_TRUE(dlg);
  const std::string text = LongText(dlg, 6080);
  for (const char* line :
       {"Telescope type: Reflector\r\nAperture: 8.0 inches\r\nFocal length: 80.0 inches\r\nFocal ratio: 10.0\r\n",
        "\r\nTypical practical magnification limit: 440\r\n",
        "\r\nRecommended eyepiece magnifications: 29, 51, 200 plus 2X Barlow\r\n", "6 x 30 mm finder scope:"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(Text(dlg, 6084), "Ann");
  EXPECT_EQ(Text(dlg, 6086), std::string(ExperienceLevelName(3)) + ", 7.0mm pupils");
  EXPECT_EQ(Text(dlg, 6085), "Dark Hill");
  EXPECT_EQ(Text(dlg, 6083), "Naked Eye Limiting Magnitude: 6.5");

  // Magnifications 156, 81 and 163.
  EXPECT_EQ(RowOrder(dlg), (std::vector<int>{0, 1, 2}));
  ClickColumn(dlg, 1);
  EXPECT_EQ(RowOrder(dlg), (std::vector<int>{1, 0, 2}));
  ClickColumn(dlg, 1);
  EXPECT_EQ(RowOrder(dlg), (std::vector<int>{2, 0, 1}));
  for (int i = 0; i < 2; ++i) {
    ClickColumn(dlg, 0);
    EXPECT_EQ(RowOrder(dlg), (std::vector<int>{0, 1, 2}));
  }
  const std::vector<DrawnText> row = ScreenRow(dlg, 2);
  char limit[16];
  snprintf(limit, sizeof limit, "%4.1lf", Limit(2));
  for (const char* cell : {"EP 25 2.0X", "163", "19.2'"}) EXPECT_TRUE(Drawn(row, cell)) << cell;
  EXPECT_TRUE(Drawn(row, limit)) << limit;
  Screenshot(dlg, "telescope_report");

  // The printed page, drawn into a metafile.
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  PageLayout layout = {};
  layout.pageWidth = 2400;
  layout.pageHeight = 3300;
  LOGFONTA font = {};
  font.lfHeight = 16;
  font.lfWeight = FW_NORMAL;
  strcpy(font.lfFaceName, "Arial");
  PageMargins margins = {};
  for (PageMargin& m : margins.edge) m.margin = 0.5;
  HGDIOBJ previous = nullptr;
  {
    ScopedFont body(SelectPageFont(dc, &layout, &font, 1.0, FW_NORMAL, &previous));
    ComputePageLayout(dc, &layout, &margins, body.get());
    RenderTelescopeReport(dc, &layout, TelescopeReportOf(dlg), &font);
    SelectObject(dc, previous);
  }
  const std::vector<DrawnText> page = TextsOf(CloseEnhMetaFile(dc));
  for (const char* line :
       {"Alpha Report", "Aperture: 8.0 inches", "6 x 30 mm Finder:", "Eyepiece", "True Field of View", "EP 25 2.0X",
        "Limiting magnitudes computed for:", "Dark Hill (naked-eye mag limit 6.5)"})
    EXPECT_TRUE(Drawn(page, line)) << line;
  EXPECT_TRUE(Drawn(page, limit));
  Command(dlg, IDOK);
  run.Join();
}

// Copied without a magnifying finder: no finder block; the table is tab-separated in the
// table's order; the Print/Copy settings are kept.
TEST_F(TelescopeReportTest, CopyWithoutFinder) {
  scope_.finder = 1;
  ModalRun run([this] {
    OpenTelescopeReport(nullptr, GetModuleHandleA(nullptr), &scope_);
    return 0;
  });
  HWND dlg = WaitForDialog("Alpha Report");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(LongText(dlg, 6080).find("finder"), std::string::npos);
  ClickColumn(dlg, 1);
  PostCommand(dlg, 6079);
  HWND print = WaitForDialog("Print/Copy Telescope Report");
  ASSERT_TRUE(print);
  EXPECT_EQ(Text(print, 2354), "0.50");
  Command(print, 2359);
  ASSERT_TRUE(WaitGone(print));
  SendMessageA(dlg, WM_NULL, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  std::string copied = data ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(copied.find("Finder"), std::string::npos);
  char table[256];
  snprintf(table, sizeof table,
           "Typical limiting magnitude: %4.1lf\r\n\r\nEyepiece\tMagnification\tTrue Field of View\tLimiting Mag.\r\n"
           "EP 25\t81\t38.4'\t%4.1lf\r\nEP 13\t156\t31.5'\t",
           DerivedMain(scope_).limitingMagnitude, Limit(1));
  EXPECT_NE(copied.find(table), std::string::npos) << copied;
  const std::string closing =
      "\r\n\r\nLimiting magnitudes computed for:\r\nDark Hill (naked-eye mag limit 6.5)\r\nAnn (" +
      std::string(ExperienceLevelName(3)) + ", 7.0mm pupils)\r\n";
  ASSERT_GE(copied.size(), closing.size());
  EXPECT_EQ(copied.substr(copied.size() - closing.size()), closing);
  EXPECT_EQ(copied.find("Alpha Report\r\nTelescope type: Reflector\r\n"), 0u);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Copy to Clipboard Complete");
  ReportPrintSettings kept = {};
  EXPECT_TRUE(ReadSettingsBlob(&kept, sizeof kept, kReportPrintSettingsKey));
  EXPECT_STREQ(kept.font.lfFaceName, "Arial");
  Command(dlg, IDOK);
  run.Join();
}

}  // namespace
