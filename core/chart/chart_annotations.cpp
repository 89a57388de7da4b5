// chart_annotations.cpp: the live layer of a panel: direction indicator, title and labels.
#include "chart/chart_annotations.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/box_labels.h"
#include "chart/chart_labels.h"
#include "chart/chart_overlays.h"
#include "chart/draw_primitives.h"
#include "chart/solar_system_layer.h"
#include "ui/gdi_objects.h"

namespace {

bool Bit(uint32_t value, int bit) { return (value >> bit) & 1u; }

// The panel class byte of a deep-sky label kind (14..22), and of the user kinds (25..33).
int32_t CatalogueClassOf(int32_t kind) {
  switch (kind) {
    case 14: return 1;  // galaxies
    case 15: return 2;  // galaxy groups
    case 16: return 3;  // quasars
    case 17: return 4;  // planetary nebulae
    case 21: return 7;  // open clusters
    case 22: return 8;  // globular clusters
    // Every other kind gives -1, including 18 to 20, which IsLabelKindShown tests itself. The c >
    // 0 test there then hides such a kind.
    default: return -1;
  }
}

}  // namespace

LabelKindStyle GetLabelKindStyle(int32_t kind, const ChartPanel* panel) {
  // Fonts of kinds 0..24 (the user kinds 25..33 take their catalogue kind's font).
  static const int32_t kFonts[25] = {21, 22, 20, 1,  2,  4,  3,  5,  19, 8,  8, 6, 7,
                                     9,  10, 11, 12, 16, 13, 14, 15, 17, 18, 0, 23};
  static const int32_t kUserFonts[9] = {9, 10, 11, 12, 16, 13, 14, 17, 18};
  if (kind == 34) return {13, 1};
  if (kind >= 25 && kind <= 33) return {kUserFonts[kind - 25], kind == 30 ? 8 : 1};
  if (kind < 0 || kind > 24) return {0, 1};
  // Bit 0 of flags lets DrawLabelKind draw the leader with the thick pen when the entry's
  // preferred placement is 1.
  int32_t flags = 1;
  switch (kind) {
    case 0: flags = panel && panel->kind == kPanelAtlas ? 4 : 2; break;
    case 1:
    case 23: flags = 0x2001; break;
    case 2:
    case 9: flags = 2; break;
    case 8: flags = 0x1001; break;
    case 18:
    case 24: flags = 8; break;
    case 19: flags = 0x11; break;
    default: break;
  }
  return {kFonts[kind], flags};
}

// Each kind needs its bit in objectClasses and, mostly, a labelSwitches bit. Kinds 5, 7 and 8 all
// depend on class 14, user kinds test bit 1 of their class rather than bit 0, and kind 13 is also
// shown whenever comparisonAuto is set. For example, kind 21 maps to class 7 and needs classes[7]
// bit 0, labelsOn[7] and a designation or magnitude switch. A null panel shows nothing.
int32_t IsLabelKindShown(int32_t kind, const ChartPanel* panel, int32_t traceLabels) {
  if (!panel) return 0;
  const uint16_t labels = panel->labelSwitches;
  const uint8_t* classes = panel->objectClasses;
  bool shown = false;
  switch (kind) {
    case 0: shown = ((panel->grid & 0x7F) || Bit(panel->viewSwitches, 2)) && Bit(labels, 2); break;
    case 1: shown = Bit(labels, 0); break;
    case 2: shown = Bit(labels, 5); break;
    case 3: shown = Bit(classes[12], 0) && Bit(labels, 6); break;
    case 4: shown = Bit(classes[13], 0) && Bit(labels, 7); break;
    case 5: shown = Bit(classes[14], 0) && Bit(labels, 8); break;
    case 6: shown = Bit(classes[15], 0) && Bit(labels, 9); break;
    case 7: shown = Bit(classes[14], 0) && Bit(labels, 4); break;
    case 8: shown = Bit(classes[14], 0) && Bit(labels, 3); break;
    case 9: shown = panel->track.labelTicks != 0; break;
    case 10: shown = traceLabels != 0; break;
    case 11: shown = (classes[10] & 3) && Bit(labels, 10); break;
    case 12: shown = (classes[11] & 3) && Bit(labels, 11); break;
    case 13:
      shown = Bit(classes[0], 0) &&
              ((panel->labelsOn[0] && (panel->labelDesignation[0] || panel->labelMagnitude[0] || Bit(labels, 13))) ||
               panel->comparisonAuto);
      break;
    case 18:
    case 34:
      shown = Bit(classes[5], 0) && panel->labelsOn[5] && (panel->labelDesignation[5] || panel->labelMagnitude[5]);
      break;
    case 19: shown = Bit(classes[6], 0) && panel->labelsOn[6] && panel->labelDesignation[6]; break;
    case 20: shown = Bit(classes[7], 0) && Bit(labels, 12); break;
    case 23: shown = Bit(labels, 1); break;
    case 24: shown = Bit(labels, 14); break;
    default:
      if (kind >= 25 && kind <= 33) {
        shown = Bit(classes[kind - 25], 1) && panel->labelUserObjects[kind - 25];
      } else {
        const int32_t c = CatalogueClassOf(kind);
        shown = c > 0 && Bit(classes[c], 0) && panel->labelsOn[c] &&
                (panel->labelDesignation[c] || panel->labelMagnitude[c]);
      }
  }
  return shown ? 1 : 0;
}

void FormatPanelTitle(char* out, int32_t size, const ChartType* type, int32_t panelIndex, const char* nakedEyeText,
                      const char* eyepieceText) {
  if (!out || size <= 0) return;
  // The output is cleared first, so every later return leaves an empty title: single-panel types,
  // an index outside the slots, and panel kinds not listed here.
  out[0] = '\0';
  if (!type || type->panelCount <= 1 || panelIndex < 0 || panelIndex >= kChartPanelSlots) return;
  switch (type->panels[panelIndex].kind) {
    case kPanelOverheadSky: std::snprintf(out, (size_t)size, "Overhead Sky"); break;
    case kPanelNakedEye: std::snprintf(out, (size_t)size, "Naked-Eye: %s", nakedEyeText ? nakedEyeText : ""); break;
    // The same panel kind reads "Finder" on a three-panel type and "Binoculars" on any other.
    case kPanelFinder: std::snprintf(out, (size_t)size, "%s", type->panelCount == 3 ? "Finder" : "Binoculars"); break;
    case kPanelEyepiece: std::snprintf(out, (size_t)size, "Eyepiece: %s", eyepieceText ? eyepieceText : ""); break;
    default: break;
  }
}

namespace {

SIZE TextExtent(HDC dc, const char* text) {
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &size);
  return size;
}

void DrawTitles(const ChartAnnotationArgs* a, LabelSpace* space, double fontScale) {
  char title[160];
  FormatPanelTitle(title, sizeof title, a->type, a->panelIndex, a->nakedEyeText, a->eyepieceText);
  // An empty title also skips the below-horizon notice.
  if (!title[0]) return;
  const ChartPreferences* p = a->preferences;
  ScopedFont font(CreateScaledChartFont(fontScale, &p->labelFont[kLabelFontTitles]));
  SelectGuard selected(a->dc, font.get());
  SetTextColor(a->dc, p->labelColour[kLabelFontTitles]);
  auto box = a->boxedTitles ? TransparentBoxLabel2 : TransparentBoxLabel;
  const SIZE extent = TextExtent(a->dc, title);
  const int32_t h = extent.cy;
  // x is the box centre, so the text starts three quarters of a line in from the left edge. With h
  // 15 and width 90, x is left + 56 and y is top + 12.
  const int32_t x = a->rect.left + 3 * h / 4 + extent.cx / 2, y = a->rect.top + 4 * h / 5;
  box(a->dc, a->instance, x, y, title, a->sizeFactor);
  // The title is reserved so that labels placed later in this paint keep off it.
  ReserveLabelRect(space, x, x + extent.cx, y, a->rect.top + h);
  if (!a->targetBelowHorizon) return;
  const char* notice = "Target Below Horizon";
  const int32_t nx = (a->rect.left + a->rect.right) / 2;
  // Boxed titles put the notice one line above the bottom edge, others one and a half lines below
  // the top. The notice is not reserved in the label space.
  const int32_t ny = a->boxedTitles ? a->rect.bottom - h : a->rect.top + 3 * h / 2;
  box(a->dc, a->instance, nx, ny, notice, a->sizeFactor);
}

void DrawLabelKind(const ChartAnnotationArgs* a, const ChartPanel* panel, LabelSpace* space, int32_t kind,
                   double fontScale) {
  const LabelKindStyle style = GetLabelKindStyle(kind, panel);
  const ChartPreferences* p = a->preferences;
  // One font for the kind: every entry would make the same one.
  ScopedFont font(CreateScaledChartFont(fontScale, &p->labelFont[style.font]));
  SelectGuard selectedFont(a->dc, font.get());
  const COLORREF colour = p->labelColour[style.font];
  SetTextColor(a->dc, colour);
  SIZE extent = {0, 0};
  // Only grid labels are pushed off their line. shift is half plus a sixth of the height of "X",
  // e.g. 8 for a 12-pixel font, and 0 for every other kind.
  if (kind == kLabelKindGrid) GetTextExtentPoint32A(a->dc, "X", 1, &extent);
  const int32_t shift = extent.cy / 2 + extent.cy / 6;
  ScopedPen thin(CreatePen(PS_SOLID, 1, colour));
  const int32_t wide = (int32_t)std::lround(a->sizeFactor);
  ScopedPen thick(CreatePen(PS_SOLID, wide > 1 ? wide : 1, colour));
  const ChartObjectEntry* entries = a->objects->entries[kind];
  for (int32_t i = 0; i < a->objects->counts[kind]; ++i) {
    const ChartObjectEntry& e = entries[i];
    // The entry's offset along x is converted together with its point, so value becomes the
    // horizontal device distance passed as the radius.
    POINT points[2] = {{e.x, e.y}, {e.x + e.value, e.y}};
    LPtoDP(a->dc, points, 2);
    int32_t x = points[0].x, y = points[0].y, flag = e.flag;
    const int32_t value = points[1].x - points[0].x;
    // Grid flags 0 and 2 move right and down by shift. Flags 4 and 6 move left and up and are then
    // placed as 0 and 2.
    if (kind == kLabelKindGrid) {
      if (flag == 0) x += shift;
      if (flag == 2) y += shift;
      if (flag == 4) x -= shift, flag = 0;
      if (flag == 6) y -= shift, flag = 2;
    }
    char text[kChartObjectNameSize + 1];
    // The name field may fill all kChartObjectNameSize bytes, so it is copied with a terminator
    // added.
    std::memcpy(text, e.name, kChartObjectNameSize);
    text[kChartObjectNameSize] = '\0';
    // The thick pen, lround(sizeFactor) wide and at least 1, is used only when style bit 0 is set
    // and the preferred placement is 1.
    SelectGuard selectedPen(a->dc, (style.flags & 1) && flag == 1 ? thick.get() : thin.get());
    DrawPlacedLabel(a->dc, font.get(), space, a->sizeFactor, x, y, value, text, style.flags, flag);
  }
}

}  // namespace

int32_t PaintChartAnnotations(const ChartAnnotationArgs* a) {
  // Unusable arguments draw nothing and still return 1.
  if (!a || !a->dc || !a->preferences || !a->type || a->panelIndex < 0 || a->panelIndex >= kChartPanelSlots) return 1;
  const ChartPanel* panel = &a->type->panels[a->panelIndex];
  const double fontScale = a->sizeFactor * 0.6;
  const int oldMode = SetBkMode(a->dc, TRANSPARENT);
  const COLORREF oldColour = GetTextColor(a->dc);
  LabelSpace space;
  InitLabelSpace(&space, a->rect.left, a->rect.top, a->rect.right, a->rect.bottom);
  // Boxes the caller already took are merged in before anything is placed, so labels avoid them.
  if (a->taken) MergeLabelSpace(&space, a->taken);
  SetClipToRect(a->dc, &a->rect);
  if (panel->viewSwitches & kViewDirectionIndicator) {
    ScopedFont font(CreateScaledChartFont(fontScale, &a->preferences->labelFont[kLabelFontDirections]));
    SelectGuard selected(a->dc, font.get());
    DrawDirectionIndicator(a->dc, a->type, a->panelIndex, &space, &a->rect, a->northAngle, a->sizeFactor,
                           a->preferences);
  }
  DrawTitles(a, &space, fontScale);
  if (a->objects && (panel->labelSwitches & kLabelsActive)) {
    // Kinds are placed in ascending order, so the indicator, the title and lower kinds claim space
    // before higher kinds.
    for (int32_t kind = 0; kind < kAnnotatedLabelKinds; ++kind)
      if (a->objects->counts[kind] > 0 && IsLabelKindShown(kind, panel, a->traceLabels))
        DrawLabelKind(a, panel, &space, kind, fontScale);
  }
  // placed receives the whole space, including the caller's taken boxes, before the space is
  // freed.
  if (a->placed) MergeLabelSpace(a->placed, &space);
  FreeLabelSpace(&space);
  SetTextColor(a->dc, oldColour);
  SetBkMode(a->dc, oldMode);
  return 1;
}
