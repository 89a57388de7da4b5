// instrument_chart_types.cpp: the chart types of the user's telescopes and binoculars in
// user/charts.bin, brought in line with user/instr.bin when a list dialog closes with "Done"/OK:
// the chart types of deleted instruments go, those of the others get their optical values again,
// and new instruments get one made from the program folder's template (or modelled on another
// instrument's chart type). The whole store is rewritten in one atomic replacement, so a "Done"
// that is cut short leaves the chart types as they were.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "chart/chart_model.h"
#include "platform/atomic_file.h"
#include "platform/file_helpers.h"
#include "platform/platform.h"
#include "shell/instrument_dialogs.h"
#include "store/chart_types.h"
#include "store/counted_records.h"

namespace {

constexpr int32_t kFirstInstrumentChartType = 3;  // 0..2 are the fixed chart types
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr uint16_t kInstrumentViewBit = 0x80;
constexpr uint16_t kReflexRingsBit = 0x10;
constexpr uint8_t kEyepieceOrientation = 3;
constexpr uint8_t kNoEyepiece = 255;
// Panel 1 is the finder or binocular view, panel 2 the eyepiece view.
constexpr int kFinderPanel = 1, kEyepiecePanel = 2;
// The red reflex-sight circles: bit 7 of the width of line kind 8 of the screen colours.
constexpr int kReflexLineKind = 8;
static_assert(offsetof(ChartType, screen) + offsetof(ChartPreferences, lineKindWidth) + kReflexLineKind == 5210,
              "reflex-sight flag byte");
constexpr size_t kPanelsEnd = offsetof(ChartType, panelShown);
constexpr size_t kLayoutEnd = offsetof(ChartType, classLimits);
constexpr size_t kScreenStart = offsetof(ChartType, screen);

constexpr int kChartTypesNotSavedText = 12020;

int32_t gSettingsSource = -1;

int IsLinkable(uint16_t id) { return id > 0 && id <= kMaxLinkedInstrumentId; }

int SlotCount(const InstrumentRecord* r) {
  const int n = EyepieceCount(const_cast<StoredTelescopeOptics*>(&r->main));
  return n < kEyepieceSlots ? n : kEyepieceSlots;
}

// The stored chart types, all of them or none: a store shorter than its count is left alone.
int LoadChartTypes(std::vector<ChartType>* out) {
  int32_t count = 0;
  FILE* f = OpenChartTypeStore(&count);
  if (!f) return 0;
  const long left = StreamBytesLeft(f);
  int ok = left >= 0 && (double)count * kChartTypeRecordSize <= (double)left;
  if (ok) {
    try {
      out->resize((size_t)count);
    } catch (const std::bad_alloc&) {
      ok = 0;
    }
  }
  for (int32_t i = 0; ok && i < count; ++i) ok = ReadChartType(f, &(*out)[(size_t)i], i);
  PlatformFileClose(f);
  return ok;
}

int SaveChartTypes(const std::vector<ChartType>& types) {
  AtomicFile out;
  const uint16_t count = (uint16_t)types.size();
  if (!BeginAtomicFile(&out, kChartTypeStorePath)) return 0;
  int ok = AtomicFileWrite(&out, &count, sizeof count);
  for (size_t i = 0; ok && i < types.size(); ++i) ok = AtomicFileWrite(&out, &types[i], sizeof types[i]);
  if (!ok) {
    AbandonAtomicFile(&out);
    return 0;
  }
  return CommitAtomicFile(&out);
}

// The first instrument chart type linked to `id`, or -1.
int32_t FindLinked(const std::vector<ChartType>& types, uint16_t id) {
  if (!IsLinkable(id)) return -1;
  for (size_t i = kFirstInstrumentChartType; i < types.size(); ++i)
    if (types[i].instrument == id) return (int32_t)i;
  return -1;
}

int ReadTemplate(const char* path, ChartType* out) {
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  const int ok = fread(out, sizeof *out, 1, f) == 1;
  PlatformFileClose(f);
  return ok;
}

void SetPanelOptics(ChartPanel* p, double limit, double instrumentField, double field, uint8_t eastWest,
                    uint8_t northSouth) {
  p->limitingMagnitude = limit;
  p->instrumentField = instrumentField;
  p->field = field;
  p->eastWest = eastWest;
  p->northSouth = northSouth;
}

void NameChartType(ChartType* c, const InstrumentRecord* r) {
  char instrument[32], model[kChartTypeNameSize + 1];
  GetInstrumentName(r, instrument);
  memcpy(model, c->name, kChartTypeNameSize);
  model[kChartTypeNameSize] = 0;
  snprintf(c->name, sizeof c->name, "%s %s", instrument, model);
}

// The slot panel 2 shows: the default one, else the widest true field (the first on ties); -1
// when the telescope has none.
int EyepieceViewSlot(const InstrumentRecord* r, const TelescopeOptics& main) {
  const int count = SlotCount(r);
  const int preferred = r->preferredEyepiece;
  if (preferred != 0 && preferred != kNoEyepiece && preferred < count) return preferred;
  int best = -1;
  double widest = 0;
  for (int slot = 0; slot < count; ++slot) {
    TelescopeOptics t = main;
    if (!SelectEyepiece(&t, slot)) continue;
    if (best < 0 || t.trueField > widest) {
      best = slot;
      widest = t.trueField;
    }
  }
  return best;
}

// The chart type the instrument should have, made from the template; 0 when it gets none.
int BuildBinocularChartType(const InstrumentRecord* r, ChartType* c) {
  if (r->finder == 0) return 0;
  TelescopeOptics t;
  UnpackTelescopeOptics(&r->main, &t);
  DeriveTelescopeLimits(&t);
  ChartPanel& p = c->panels[kFinderPanel];
  SetPanelOptics(&p, t.limitingMagnitude - 0.5, t.trueField, 1.5 * t.trueField, t.mirrored, t.inverted);
  p.directionFlags = kEyepieceOrientation;
  p.viewSwitches |= kInstrumentViewBit;
  c->instrument = (uint8_t)r->id;
  c->eyepiece = kNoEyepiece;
  NameChartType(c, r);
  return 1;
}

int BuildTelescopeChartType(const InstrumentRecord* r, ChartType* c) {
  if (r->finder == 0) return 0;
  TelescopeOptics main;
  UnpackTelescopeOptics(&r->main, &main);
  DeriveTelescopeLimits(&main);
  const int slot = EyepieceViewSlot(r, main);
  if (slot < 0) return 0;

  ChartPanel& finder = c->panels[kFinderPanel];
  if (r->finder >= 2) {
    TelescopeOptics f;
    UnpackTelescopeOptics(&r->finderOptics, &f);
    DeriveTelescopeLimits(&f);
    SetPanelOptics(&finder, f.limitingMagnitude - 1.0, f.trueField, 3 * f.trueField, f.mirrored, f.inverted);
  } else {
    TelescopeOptics eye = {};
    InitTelescope(&eye, "Naked Eye", kNakedEye, 0.25, 1.0, 0.0, 1, 1, 0.0);
    DeriveTelescopeLimits(&eye);
    SetPanelOptics(&finder, eye.limitingMagnitude, 0.0, 16 * kDegree, 1, 1);
    finder.viewSwitches |= kReflexRingsBit;
    c->screen.lineKindWidth[kReflexLineKind] |= 0x80;
  }

  SelectEyepiece(&main, slot);
  ChartPanel& view = c->panels[kEyepiecePanel];
  const int mirrorDiagonal = r->main.eyepieces[slot].id != 0;
  SetPanelOptics(&view, main.limitingMagnitude, main.trueField, 1.5 * main.trueField, main.mirrored,
                 mirrorDiagonal ? !main.inverted : main.inverted);
  if (r->mount == 0) view.directionFlags = kEyepieceOrientation;
  view.viewSwitches |= kInstrumentViewBit;
  c->instrument = (uint8_t)r->id;
  c->eyepiece = (uint8_t)slot;
  NameChartType(c, r);
  return 1;
}

// The optical values of panels first..last of `from`, and the name, onto `to`.
void CopyOpticalValues(const ChartType& from, ChartType* to, int first, int last) {
  memcpy(to->name, from.name, sizeof to->name);
  for (int p = first; p <= last; ++p) {
    const ChartPanel& a = from.panels[p];
    ChartPanel& b = to->panels[p];
    b.kind = a.kind;
    SetPanelOptics(&b, a.limitingMagnitude, a.instrumentField, a.field, a.eastWest, a.northSouth);
  }
}

// Refreshes the instrument's chart type, or adds it (modelled on the settings source's chart type
// when there is one). 0 when the store is full.
int RefreshOrAdd(std::vector<ChartType>* types, const ChartType& built, int first, int last) {
  const int32_t linked = FindLinked(*types, built.instrument);
  if (linked >= 0) {
    CopyOpticalValues(built, &(*types)[(size_t)linked], first, last);
    return 1;
  }
  if (types->size() >= (size_t)kMaxRecordCount) return 0;
  ChartType added = built;
  const int32_t model = gSettingsSource >= 0 ? FindLinked(*types, (uint16_t)gSettingsSource) : -1;
  if (model >= 0) {
    const ChartType& m = (*types)[(size_t)model];
    const int panels = built.panelCount < kChartPanelSlots ? built.panelCount : kChartPanelSlots;
    memcpy(added.panels, m.panels, sizeof(ChartPanel) * (size_t)panels);
    memcpy((char*)&added + kPanelsEnd, (const char*)&m + kPanelsEnd, kLayoutEnd - kPanelsEnd);
    memcpy((char*)&added + kScreenStart, (const char*)&m + kScreenStart, sizeof(ChartType) - kScreenStart);
    // The model gives the look; the optics are this instrument's own from the start.
    CopyOpticalValues(built, &added, first, last);
  }
  types->push_back(added);
  return 1;
}

}  // namespace

int32_t ChartSettingsSource() { return gSettingsSource; }
void SetChartSettingsSource(int32_t id) { gSettingsSource = id; }

int LinkedInstrumentIds(std::vector<uint8_t>* linked) {
  std::vector<ChartType> types;
  if (!LoadChartTypes(&types)) return 0;
  linked->assign(kMaxLinkedInstrumentId + 1, 0);
  for (size_t i = kFirstInstrumentChartType; i < types.size(); ++i) (*linked)[types[i].instrument] = 1;
  return 1;
}

int GetsChartType(const InstrumentRecord* r) {
  if (!IsLinkable(r->id) || r->finder == 0) return 0;
  if (r->kind == kInstrumentBinoculars) return 1;
  return r->kind == kInstrumentTelescope && SlotCount(r) > 0;
}

int AnyInstrumentWithoutChartType(FILE* store, int32_t count) {
  std::vector<uint8_t> linked;
  if (!LinkedInstrumentIds(&linked)) return 0;
  InstrumentRecord* r = new (std::nothrow) InstrumentRecord;
  int any = 0;
  for (int32_t i = 0; r && !any && i < count; ++i)
    any = ReadInstrument(store, r, i) && GetsChartType(r) && !linked[r->id];
  delete r;
  return any;
}

int AllTelescopesHaveEyepieces(FILE* store, int32_t count) {
  InstrumentRecord* r = new (std::nothrow) InstrumentRecord;
  int ok = r != nullptr;
  for (int32_t i = 0; ok && i < count; ++i)
    if (ReadInstrument(store, r, i) && r->kind == kInstrumentTelescope && EyepieceCount(&r->main) == 0) ok = 0;
  delete r;
  return ok;
}

int UpdateInstrumentChartTypes(FILE* store, InstrumentRecord* scratch, int32_t count) {
  std::vector<ChartType> types;
  if (!store || !scratch || !LoadChartTypes(&types)) return 1;
  const size_t loaded = types.size();
  int changed = 0;
  for (size_t i = kFirstInstrumentChartType; i < types.size();) {
    // A plain chart type (no instrument) is the user's own and stays.
    if (types[i].instrument == 0 || FindInstrumentById(store, scratch, types[i].instrument)) {
      ++i;
      continue;
    }
    types.erase(types.begin() + (long)i);
    changed = 1;
  }
  ChartType* built = new (std::nothrow) ChartType;
  for (int32_t i = 0; built && i < count; ++i) {
    if (!ReadInstrument(store, scratch, i) || !IsLinkable(scratch->id)) continue;
    const int binoculars = scratch->kind == kInstrumentBinoculars;
    if (!binoculars && scratch->kind != kInstrumentTelescope) continue;
    if (!ReadTemplate(binoculars ? kBinocularChartTemplatePath : kTelescopeChartTemplatePath, built)) break;
    const int made = binoculars ? BuildBinocularChartType(scratch, built) : BuildTelescopeChartType(scratch, built);
    if (!made) continue;
    if (RefreshOrAdd(&types, *built, kFinderPanel, binoculars ? kFinderPanel : kEyepiecePanel)) changed = 1;
  }
  delete built;
  return changed || types.size() != loaded ? SaveChartTypes(types) : 1;
}

int UpdateChartTypesOnDone(HWND dialog, InstrumentDialogState* s, int kind) {
  if (AnyInstrumentWithoutChartType(s->store, s->count) && !RunInstDefaultDialog(dialog, s, kind)) return 0;
  InstrumentRecord* scratch = new (std::nothrow) InstrumentRecord;
  const int saved = UpdateInstrumentChartTypes(s->store, scratch, s->count);
  delete scratch;
  // The instruments themselves are saved, and the next "Done" brings the chart types up to date:
  // the dialog closes all the same, but not in silence.
  if (!saved) {
    char text[256];
    if (PlatformLoadString(kChartTypesNotSavedText, text, sizeof text))
      InstrumentMessage(dialog, text, MB_OK | MB_ICONWARNING);
  }
  return 1;
}

int RefuseUnlinkableInstrument(HWND dialog, FILE* store) {
  if (NextInstrumentId(store) <= kMaxLinkedInstrumentId) return 0;
  InstrumentMessage(dialog,
                    "No more instruments can be added: each instrument's charts are linked to its number, "
                    "and the numbers up to 255 have all been given.",
                    MB_OK | MB_ICONINFORMATION);
  return 1;
}
