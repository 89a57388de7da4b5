// Star layers whose vector stars go through the record writer: played back they are the same
// pixels as the layer recorded through GDI (at the metafile's size, at twice the size, into a
// clipped canvas), on a fixture of overlapping stars of every kind and on charts of the built
// reference data (KV_REFDATA_OUT; skipped without it); the spliced metafile is well formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "chart/emf_record_writer.h"
#include "chart/object_layers.h"
#include "chart/chart_style.h"
#include "chart/object_symbols.h"
#include "core/chart/dib_canvas.h"
#include "core/chart/layer_test_support.h"
#include "core/chart/scene/scene_fixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kGrey = RGB(90, 90, 90);

// A layer recorded into a metafile of w x h pixels clipped to all but its outermost pixels, as
// the layer cache records one: through GDI, or with the writer's records spliced in.
// A clip of short rows of rectangles, with more bytes than the room a writer keeps before its
// records for the metafile's start.
HRGN CombRegion(int w, int h) {
  HRGN comb = CreateRectRgn(0, 0, 0, 0);
  for (int y = 1; y < h; y += 2)
    for (int x = 0; x < w; x += 40) {
      HRGN part = CreateRectRgn(x, y, x + 30, y + 1);
      CombineRgn(comb, comb, part, RGN_OR);
      DeleteObject(part);
    }
  return comb;
}

template <class Paint>
HENHMETAFILE RecordLayer(HDC reference, int w, int h, bool writer, Paint paint, bool comb = false) {
  const RECT frame = {0, 0, w * GetDeviceCaps(reference, HORZSIZE) * 100 / GetDeviceCaps(reference, HORZRES),
                      h * GetDeviceCaps(reference, VERTSIZE) * 100 / GetDeviceCaps(reference, VERTRES)};
  HDC dc = CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
  if (!dc) return nullptr;
  HRGN clip = comb ? CombRegion(w, h) : CreateRectRgn(1, 1, w - 1, h - 1);
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
  EmfRecordWriter records;
  paint(dc, writer ? &records : nullptr);
  records.Finish();
  return records.Splice(CloseEnhMetaFile(dc));
}

// Pixels that differ between the two canvases.
int Differ(const DibCanvas& a, const DibCanvas& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

// Both metafiles played at their size, at twice it and into a canvas clipped to an ellipse: the
// pictures are the same, and something was drawn.
void ExpectSamePlayback(HENHMETAFILE gdi, HENHMETAFILE written, int w, int h, COLORREF background, const char* shot) {
  ASSERT_TRUE(gdi && written);
  for (int scale : {1, 2, 0}) {
    SCOPED_TRACE(scale == 0 ? "clipped" : scale == 1 ? "1x" : "2x");
    const int s = std::max(scale, 1);
    DibCanvas a(w * s, h * s, background), b(w * s, h * s, background);
    const RECT all = {0, 0, w * s, h * s};
    for (DibCanvas* c : {&a, &b}) {
      if (scale == 0) {
        HRGN clip = CreateEllipticRgn(w / 5, h / 6, w - w / 4, h - h / 5);
        SelectClipRgn(c->dc(), clip);
        DeleteObject(clip);
      }
      PlayEnhMetaFile(c->dc(), c == &a ? gdi : written, &all);
    }
    EXPECT_GT(a.CountNot(background), 0);
    EXPECT_EQ(Differ(a, b), 0);
    if (scale == 1) b.Save(shot);
  }
}

// The records of a metafile: the header's counts against the walk, every object index inside
// the handle table, made where no live object is and selected or deleted only while alive.
struct Walk {
  std::set<DWORD> live;
  UINT records = 0;
};
int CALLBACK CheckRecord(HDC, HANDLETABLE*, const ENHMETARECORD* r, int handles, LPARAM data) {
  Walk* walk = reinterpret_cast<Walk*>(data);
  std::set<DWORD>* live = &walk->live;
  ++walk->records;
  const DWORD index = r->dParm[0];
  switch (r->iType) {
    case EMR_CREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
      EXPECT_TRUE(index > 0 && index < (DWORD)handles) << index;
      EXPECT_TRUE(live->insert(index).second) << "made over a live object " << index;
      break;
    case EMR_SELECTOBJECT:
      if (!(index & 0x80000000u)) EXPECT_TRUE(live->count(index)) << "selected unmade " << index;
      break;
    case EMR_DELETEOBJECT: EXPECT_EQ(live->erase(index), 1u) << "deleted unmade " << index; break;
  }
  return 1;
}
void ExpectWellFormed(HENHMETAFILE m, DibCanvas* played) {
  ENHMETAHEADER header;
  ASSERT_EQ(GetEnhMetaFileHeader(m, sizeof header, &header), sizeof header);
  const UINT size = GetEnhMetaFileBits(m, 0, nullptr);
  EXPECT_EQ(header.nBytes, size);
  Walk walk;
  ASSERT_TRUE(EnumEnhMetaFile(nullptr, m, CheckRecord, &walk, nullptr));
  EXPECT_EQ(walk.records, header.nRecords);
  // The bounds cover every drawn pixel.
  const COLORREF background = played->At(0, 0);
  const RECT all = {0, 0, played->width(), played->height()};
  PlayEnhMetaFile(played->dc(), m, &all);
  int outside = 0;
  for (int y = 0; y < played->height(); ++y)
    for (int x = 0; x < played->width(); ++x)
      outside += played->At(x, y) != background && (x < header.rclBounds.left || x > header.rclBounds.right ||
                                                    y < header.rclBounds.top || y > header.rclBounds.bottom);
  EXPECT_EQ(outside, 0);
  // A copy through its bytes plays the same.
  std::vector<BYTE> bytes(size);
  ASSERT_EQ(GetEnhMetaFileBits(m, size, bytes.data()), size);
  HENHMETAFILE copy = SetEnhMetaFileBits(size, bytes.data());
  ASSERT_NE(copy, nullptr);
  DibCanvas again(played->width(), played->height(), background);
  PlayEnhMetaFile(again.dc(), copy, &all);
  DeleteEnhMetaFile(copy);
  EXPECT_EQ(Differ(*played, again), 0);
}

// ---- a fixture of every star kind ----------------------------------------------------------

struct FixtureStar {
  int32_t x, y, size, size2;
  uint8_t row;
  bool bar, merged;
};
struct Kind {
  int32_t size, size2;  // request sizes (one less than the radii drawn)
  bool bar, merged;
};
// Faint pixel patterns, squares, rounded dots, discs, a variable's ring about a smaller star of
// each shape, double-star bars and merged components that draw only their bar.
constexpr Kind kKinds[] = {{0, 0, false, false}, {1, 1, false, false}, {2, 2, false, false}, {5, 5, true, false},
                           {3, 0, false, false}, {4, 1, false, false}, {6, 2, false, false}, {8, 5, true, false},
                           {2, 2, true, false},  {3, 3, false, true},  {0, 0, false, false}, {1, 1, false, false}};

// Stars of the kinds above packed densely in scan order (rows from the top), so that faint
// stars' background pixels cut into earlier ones.
std::vector<FixtureStar> FixtureStars(int w, int h) {
  std::vector<FixtureStar> stars;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 700; ++i) {
    const Kind& k = kKinds[next(sizeof kKinds / sizeof kKinds[0])];
    stars.push_back({(int32_t)next(w + 20) - 10, (int32_t)next(h + 20) - 10, k.size, k.size2,
                     (uint8_t)next(kStarColourRows), k.bar, k.merged});
  }
  std::stable_sort(stars.begin(), stars.end(), [](const FixtureStar& a, const FixtureStar& b) { return a.y < b.y; });
  return stars;
}

struct FixtureLayer {
  const std::vector<FixtureStar>* stars;
  const StarSpriteCache* cache;
  const ChartPreferences* preferences;
  COLORREF background;
  int32_t ring;
};

// Draws the stars as the star layer does; a line of a pen of its own first goes through GDI in
// both ways (the metafile's own object, whose handle the writer's must not take).
void PaintFixture(HDC dc, EmfRecordWriter* records, const FixtureLayer& f) {
  ScopedPen own(CreatePen(PS_SOLID, 3, kGrey));
  {
    SelectGuard selected(dc, own.get());
    MoveToEx(dc, 0, 40, nullptr);
    LineTo(dc, 300, 60);
  }
  const StarLayerPens pens(dc, f.background, GetStarColour(f.preferences), records);
  for (const FixtureStar& s : *f.stars) {
    StarDrawRequest request = {};
    request.dc = dc;
    request.x = s.x;
    request.y = s.y;
    request.symbolSize = s.size;
    request.innerSize = s.size2;
    request.row = s.row;
    request.colour = pens.colour();
    request.pen = pens.starPen();
    request.records = records;
    if (!s.merged) {
      StarDrawRequest sprite = request;
      DrawStarSprite(f.cache, f.background, f.preferences, f.ring, &sprite);
    }
    if (s.bar || s.merged) DrawDoubleStarBar(dc, &request);
  }
}

TEST(StarRecords, EveryKindPlaysAsThroughGdi) {
  constexpr int kW = 240, kH = 160;
  const std::vector<FixtureStar> stars = FixtureStars(kW, kH);
  ChartPanel panel;
  std::memset(&panel, 0, sizeof panel);
  panel.colourSaturation = 1.0f;
  const struct {
    uint8_t starColour;
    COLORREF background;
    int32_t ring;
    bool comb;
  } cases[] = {{kStarsBlack, kWhite, 1, false},
               {kStarsWhite, kBlack, 0, false},
               {kStarsTrueColour, kBlack, 1, false},
               {kStarsBlack, kWhite, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << (int)c.starColour << (c.comb ? ", comb clip" : ""));
    ChartPreferences preferences;
    std::memset(&preferences, 0, sizeof preferences);
    preferences.starStyle = kStarsVector;
    preferences.starColour = c.starColour;
    StarSpriteCache cache = {};
    BuildStarVectorColours(&cache, &panel);
    const FixtureLayer layer = {&stars, &cache, &preferences, c.background, c.ring};
    DibCanvas reference(kW, kH);
    const auto paint = [&](HDC dc, EmfRecordWriter* records) { PaintFixture(dc, records, layer); };
    HENHMETAFILE gdi = RecordLayer(reference.dc(), kW, kH, false, paint, c.comb);
    HENHMETAFILE written = RecordLayer(reference.dc(), kW, kH, true, paint, c.comb);
    ExpectSamePlayback(gdi, written, kW, kH, c.background, c.comb ? "star_records_comb" : "star_records_fixture");
    DibCanvas played(kW, kH, c.background);
    ExpectWellFormed(written, &played);
    DeleteEnhMetaFile(gdi);
    DeleteEnhMetaFile(written);
  }
}

// A writer with nothing drawn leaves the metafile as GDI made it.
TEST(StarRecords, NothingWrittenKeepsTheMetafile) {
  DibCanvas reference(50, 50);
  HDC dc = CreateEnhMetaFileA(reference.dc(), nullptr, nullptr, nullptr);
  HENHMETAFILE skeleton = CloseEnhMetaFile(dc);
  EmfRecordWriter records;
  records.Finish();
  EXPECT_EQ(records.records(), 0u);
  HENHMETAFILE kept = records.Splice(skeleton);
  EXPECT_EQ(kept, skeleton);
  DeleteEnhMetaFile(kept);
}

// ---- charts of the built reference data ----------------------------------------------------

class StarRecordsData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { loaded_ = LoadBuiltLayerData("map/gal.bin"); }
  static void TearDownTestSuite() { FreeEphemerisData(); }
  void SetUp() override {
    if (!loaded_) GTEST_SKIP() << "KV_REFDATA_OUT does not name the built reference data";
    site_ = scenetest::TestSite();
    time_ = scenetest::TestTime(site_);
  }
  void BuildScene(double raDeg, double decDeg, double fieldDeg, double limit) {
    scenetest::PanelSetup setup;
    setup.fieldDeg = fieldDeg;
    setup.frame = kFrameOfDate;
    type_ = scenetest::MakeChartType(setup, kCentreOnTarget, raDeg * scenetest::kDeg, decDeg * scenetest::kDeg);
    type_->panels[0].limitingMagnitude = limit;
    type_->panels[0].viewSwitches |= kViewDoubleStarLines | kViewVariabilityCircles;
    type_->panels[0].colourSaturation = 1.0f;
    built_.reset(new scenetest::Built);
    scenetest::Build(built_.get(), type_.get(), site_, time_, 1);
    ASSERT_EQ(built_->result, 1);
  }
  // The star layer recorded both ways (labels and hits cleared between them).
  void RecordBoth(HDC reference, ChartProgressCallback progress, HENHMETAFILE* gdi, HENHMETAFILE* written) {
    for (int way = 0; way < 2; ++way) {
      out_.Clear();
      (way ? *written : *gdi) =
          RecordLayer(reference, 600, LayerOutputs::kHeight, way == 1, [&](HDC dc, EmfRecordWriter* records) {
            ObjectLayerArgs args = out_.ObjectArgs(dc, &type_->panels[0], built_->scene.get());
            args.progress = progress;
            args.records = records;
            PaintStars(&args);
          });
    }
  }

  static inline int loaded_ = 0;
  ObserverSite site_;
  AstroTime time_;
  std::unique_ptr<ChartType> type_;
  std::unique_ptr<scenetest::Built> built_;
  LayerOutputs out_;
};

TEST_F(StarRecordsData, ChartsPlayAsThroughGdi) {
  const struct {
    double ra, dec, field, limit;
    uint8_t starColour;
  } charts[] = {{282.5, 36.0, 20.0, 11.0, kStarsBlack}, {83.8, -2.0, 60.0, 9.0, kStarsTrueColour}};
  for (const auto& c : charts) {
    SCOPED_TRACE(c.field);
    BuildScene(c.ra, c.dec, c.field, c.limit);
    out_.preferences.starColour = c.starColour;
    DibCanvas reference(600, LayerOutputs::kHeight);
    FreeStarSpriteCache(&out_.sprites);
    BuildStarSpriteCache(reference.dc(), &out_.sprites, kWhite, &out_.preferences, &type_->panels[0]);
    HENHMETAFILE gdi = nullptr, written = nullptr;
    RecordBoth(reference.dc(), nullptr, &gdi, &written);
    ExpectSamePlayback(gdi, written, 600, LayerOutputs::kHeight, kWhite, "star_records_chart");
    DibCanvas played(600, LayerOutputs::kHeight);
    ExpectWellFormed(written, &played);
    DeleteEnhMetaFile(gdi);
    DeleteEnhMetaFile(written);
  }
}

// A stop part-way through the layer keeps the stars drawn so far, the same both ways.
TEST_F(StarRecordsData, AStopKeepsWhatWasDrawn) {
  BuildScene(281.0, 36.0, 76.0, 8.5);
  DibCanvas reference(600, LayerOutputs::kHeight);
  BuildStarSpriteCache(reference.dc(), &out_.sprites, kWhite, &out_.preferences, &type_->panels[0]);
  static int advances;
  auto stopAtThird = [](int32_t code, int32_t, int32_t**) -> int32_t {
    return code == kProgressAdvance && ++advances % 3 == 0;  // the third of each way
  };
  HENHMETAFILE gdi = nullptr, written = nullptr, whole = nullptr, unused = nullptr;
  advances = 0;
  RecordBoth(reference.dc(), stopAtThird, &gdi, &written);
  RecordBoth(reference.dc(), nullptr, &whole, &unused);
  ExpectSamePlayback(gdi, written, 600, LayerOutputs::kHeight, kWhite, "star_records_stopped");
  DibCanvas part(600, LayerOutputs::kHeight), all(600, LayerOutputs::kHeight);
  const RECT rect = {0, 0, 600, LayerOutputs::kHeight};
  PlayEnhMetaFile(part.dc(), written, &rect);
  PlayEnhMetaFile(all.dc(), whole, &rect);
  EXPECT_LT(part.CountNot(kWhite), all.CountNot(kWhite));
  for (HENHMETAFILE m : {gdi, written, whole, unused}) DeleteEnhMetaFile(m);
}

}  // namespace
