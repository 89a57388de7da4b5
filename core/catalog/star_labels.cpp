// star_labels.cpp: chart star labels by the user's designation order.
#include "catalog/star_labels.h"

#include <cstdio>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/designations.h"
#include "catalog/dm_designation.h"
#include "catalog/double_stars.h"
#include "catalog/star_catalog.h"

namespace {

// This is the stored value for a missing colour index, and it is compared exactly.
constexpr double kNoMagnitude = 99.9;

// Half values round away from zero, so 42.5 becomes 43 and -42.5 becomes -43.
int32_t RoundHalfAway(double v) { return (int32_t)(v >= 0.0 ? v + 0.5 : v - 0.5); }

// A zero zone together with a zero number means the star has no designation in that
// Durchmusterung.
bool AnyDM(const DMDesignation& dm) { return dm.zone != 0 || dm.number != 0; }

// A star's stars.bin record with the groups asked for; false when the file cannot be opened or
// the record read.
bool ReadCatalogStar(uint32_t record, StarCatalogRecord* out, int32_t flags) {
  // stars.bin is opened and closed on each call. Record 0 is refused without a read, but the file
  // still has to open first.
  FILE* file = OpenStarCatalog();
  if (!file) return false;
  const bool ok = record != 0 && ReadStarRecord(file, (int32_t)record, out, flags) == 1;
  std::fclose(file);
  return ok;
}

// The double-star system with its components; -1 when it cannot be read.
int32_t ReadSystem(uint32_t n, CcdmDesignation* ccdm, DoubleStarComponent* components) {
  // The double-star files are opened and closed per call. The result is the count from
  // ReadDoubleStar, or -1 when the pair cannot be opened.
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  if (!pair) return -1;
  const int32_t count = ReadDoubleStar(
      pair, (int32_t)n, nullptr, nullptr, nullptr, nullptr, nullptr, ccdm, nullptr, nullptr, nullptr, components,
      kDoubleStarIdentity | kDoubleStarMagnitude | kDoubleStarMeasure | kDoubleStarComponents);
  CloseDoubleStarCatalog(pair);
  return count;
}

// The double-star designations of kinds 13 to 15, read once per label.
struct SystemCache {
  // read is set before the lookup, so even a failed read is not retried for the other double-star
  // kinds of the same label.
  bool read;
  int32_t count;
  CcdmDesignation ccdm;
  DoubleStarComponent components[kMaxDoubleStarComponents];
};

// Text of one designation kind into text (kStarLabelSize); false when the star has none.
bool KindText(int kind, const StarCatalogRecord* s, SystemCache* system, char* text) {
  // The Bayer and Flamsteed designation is split over two fields. The high part supplies bits 16
  // and up.
  const uint32_t bayerFlamsteed = s->bayerFlamsteed | (uint32_t)s->bayerFlamsteedHigh << 16;
  char name[kStarDesignationSize] = "";
  text[0] = 0;
  switch (kind) {
    case kLabelProperName:
      if (s->nameIndex == 0 || !ReadStarProperName(s->nameIndex, name)) return false;
      CopyStringBounded(text, name, kStarLabelSize);
      break;
    case kLabelBayer: {
      const int greek = (int)((bayerFlamsteed >> 15) & 0x1F);
      if (greek == 0) return false;
      // The Bayer text is three bytes: a marker, the Greek letter (1 or more, since 0 was refused)
      // and the superscript field plus one. None of these bytes is ever 0, so the text is not cut
      // short.
      text[0] = kLabelGreekMarker;
      text[1] = (char)greek;
      text[2] = (char)(((bayerFlamsteed >> 20) & 0xF) + 1);
      text[3] = 0;
      break;
    }
    case kLabelFlamsteed:
      if (!FormatFlamsteedDesignation(name, bayerFlamsteed)) return false;
      CopyStringBounded(text, name, kStarLabelSize);
      break;
    case kLabelVariable:
      if (s->variableIndex == 0) return false;
      ReadStarVariableName(s->variableIndex, name);
      CopyStringBounded(text, name, kStarLabelSize);
      break;
    case kLabelHR:
      // The numeric kinds leave text empty when the number is 0, and the final text[0] test then
      // gives false.
      if (s->hr) std::snprintf(text, kStarLabelSize, "HR %d", (int)s->hr);
      break;
    case kLabelHD:
      if (s->hd) std::snprintf(text, kStarLabelSize, "HD %ld", (long)s->hd);
      break;
    case kLabelSAO:
      if (s->sao) std::snprintf(text, kStarLabelSize, "SAO %ld", (long)s->sao);
      break;
    case kLabelPPM:
      if (s->ppm) std::snprintf(text, kStarLabelSize, "PPM %ld", (long)s->ppm);
      break;
    case kLabelHIP:
      if (s->hip) std::snprintf(text, kStarLabelSize, "HIP %ld", (long)s->hip);
      break;
    case kLabelBD:
    case kLabelCD:
    case kLabelCP: {
      const DMDesignation& dm = kind == kLabelBD ? s->bd : kind == kLabelCD ? s->cd : s->cp;
      if (!AnyDM(dm)) return false;
      // The kind's offset from kLabelBD plus one is passed as the catalogue selector, so BD passes
      // 1.
      FormatDMDesignation(name, kind - kLabelBD + 1, dm);
      CopyStringBounded(text, name, kStarLabelSize);
      break;
    }
    case kLabelGC:
      if (s->gc) std::snprintf(text, kStarLabelSize, "GC %d", (int)s->gc);
      break;
    case kLabelStruve:
    case kLabelADS:
    case kLabelCCDM: {
      if (s->doubleStar == 0) return false;
      if (!system->read) {
        system->read = true;
        system->count = ReadSystem(s->doubleStar, &system->ccdm, system->components);
      }
      if (system->count <= 0) return false;
      // Only the system's first component supplies the Struve and ADS numbers.
      const DoubleStarComponent& first = system->components[0];
      if (kind == kLabelStruve) {
        char code[sizeof first.discoverer];
        CopyStringBounded(code, first.discoverer, sizeof code);
        TrimTrailingBlanks(code);
        int number = 0;
        // The number is parsed from the character after the first three. So a trimmed code "STF
        // 2272" yields 2272 and the text is the marker followed by " 2272".
        if (std::strstr(code, "STF") && std::strlen(code) > 3 && std::sscanf(code + 3, "%d", &number) == 1)
          std::snprintf(text, kStarLabelSize, "%c %d", kLabelStruveMarker, number);
      } else if (kind == kLabelADS) {
        if (first.ads) std::snprintf(text, kStarLabelSize, "ADS %d", (int)first.ads);
      } else {
        FormatCCDMDesignation(name, &system->ccdm);
        CopyStringBounded(text, name, kStarLabelSize);
      }
      break;
    }
    case kLabelNSV:
      if (s->nsv) std::snprintf(text, kStarLabelSize, "NSV %d", (int)s->nsv);
      break;
    case kLabelTycho:
      if (s->tychoComponent == 0) return false;
      FormatTychoDesignation(name, (int32_t)s->gscRegion, (int32_t)s->gscNumber, s->tychoComponent);
      CopyStringBounded(text, name, kStarLabelSize);
      break;
    case kLabelGSC:
      if (s->gscRegion == 0 && s->gscNumber == 0) return false;
      FormatGSCDesignation(name, (int32_t)s->gscRegion, (int32_t)s->gscNumber);
      CopyStringBounded(text, name, kStarLabelSize);
      break;
    default: return false;
  }
  return text[0] != 0;
}

bool KindEnabled(const PanelDisplayOptions* o, int kind) {
  // The kind is looked up in row 0 of the order table, and it counts only if the switch at the
  // same position is on.
  for (int i = 0; i < kStarDesignationKinds; ++i)
    if (o->designationOrder[0][i] == kind && o->designationEnabled[0][i]) return true;
  return false;
}

// The magnitude in tenths, after the text when there is one.
void MagnitudeText(char* text, double m) {
  // The buffer is twice the label size so the composed text never truncates before the final
  // bounded copy. For example, "HR 100" with magnitude 6.47 becomes "HR 100 (65)".
  char composed[2 * kStarLabelSize];
  if (text[0])
    std::snprintf(composed, sizeof composed, "%s (%d)", text, (int)RoundHalfAway(m * 10.0));
  else
    std::snprintf(composed, sizeof composed, "%d", (int)RoundHalfAway(m * 10.0));
  CopyStringBounded(text, composed, kStarLabelSize);
}

void Append(char* text, const char* tail) {
  const size_t n = std::strlen(text);
  // Nothing is appended when the label is already full, and a longer tail is cut by snprintf.
  if (n + 1 < (size_t)kStarLabelSize) std::snprintf(text + n, kStarLabelSize - n, "%s", tail);
}

}  // namespace

int32_t IsMagnitudeLabelStar(const ChartScene* scene, const ChartStar* star, const PanelDisplayOptions* o) {
  if (!o->comparisonOn) return 0;
  // Stars whose two scene magnitudes differ are refused, and so are marked stars.
  if (scene->magnitude0 != scene->magnitude20 || star->marker) return 0;
  // The limits are ordered first, so a minimum above the maximum still gives a valid range.
  const double lo = o->comparisonMin < o->comparisonMax ? o->comparisonMin : o->comparisonMax;
  const double hi = o->comparisonMin < o->comparisonMax ? o->comparisonMax : o->comparisonMin;
  if (scene->magnitude0 < lo || scene->magnitude0 > hi) return 0;
  const bool extended = (star->flags & kChartStarExtended) != 0;
  if (o->comparisonPhotometry != 0) {
    if (!extended) return 0;
    const int grade = (scene->recordFlags & kTierGradeMask) >> 2;
    // Photometry setting 1 requires grade 1 or higher, and any other non-zero setting requires
    // grade 2 or higher.
    if (grade <= (o->comparisonPhotometry == 1 ? 0 : 1)) return 0;
  }
  // A non-extended star has no catalogue record to read, so it is accepted only when the colour
  // filter is off.
  if (!extended) return o->comparisonColourOn ? 0 : 1;
  StarCatalogRecord s;
  if (!ReadCatalogStar(scene->starRecord, &s, kStarIdentifiers | kStarPhysical | kStarMagnitude)) return 0;
  if (o->comparisonColourOn) {
    const double blo =
        o->comparisonColourMin < o->comparisonColourMax ? o->comparisonColourMin : o->comparisonColourMax;
    const double bhi =
        o->comparisonColourMin < o->comparisonColourMax ? o->comparisonColourMax : o->comparisonColourMin;
    if (s.colourBV == kNoMagnitude || s.colourBV < blo || s.colourBV > bhi) return 0;
  }
  if (s.doubleStar != 0) {
    CcdmDesignation ccdm;
    DoubleStarComponent components[kMaxDoubleStarComponents];
    const int32_t count = ReadSystem(s.doubleStar, &ccdm, components);
    for (int32_t i = 0; i < count; ++i) {
      const DoubleStarComponent& c = components[i];
      if (c.firstLetter != 'A' || c.magnitude == kNoDoubleStarMagnitude) continue;
      // A component A with a known magnitude disqualifies the star when it is less than 3.5
      // fainter and either has an orbit or lies under 60 apart. For example, a 5.0 star with a 7.0
      // component at separation 10 is refused. A failed system read gives a count below 1, so the
      // loop is skipped.
      if (c.magnitude - s.magnitude < 3.5 && (c.orbitIndex != 0 || c.separation < 60.0)) return 0;
    }
  }
  return 1;
}

int32_t FormatStarChartLabel(const ChartScene* scene, const PanelDisplayOptions* o, const ChartStar* star,
                             StarLabel* label) {
  std::memset(label->reserved, 0, sizeof label->reserved);
  label->text[0] = 0;
  label->letter = ' ';
  char* text = label->text;
  const double m1 = scene->magnitude, m2 = scene->magnitude2;
  // Designations are dropped only when the magnitude-range limit is on and either magnitude falls
  // outside it: m1 above rangeFaint or m2 below rangeBright.
  const bool designations = !(o->labelMagnitudeRange[0] && (m1 > o->rangeFaint[0] || m2 < o->rangeBright[0]));
  const bool multiple = (star->flags & kChartStarMultiple) != 0;
  // The scene's component letter is used only for a multiple star whose components were read.
  // Every other star counts as component A.
  const char letter = multiple && scene->componentsRead > 0 ? scene->componentLetter : 'A';
  if (designations) {
    if (o->labelsOn[0] && o->labelDesignation[0]) {
      if (star->flags & kChartStarExtended) {
        // Only component A of an extended star receives a catalogue designation. Other components
        // get at most their letter.
        if (letter == 'A') {
          StarCatalogRecord s;
          if (!ReadCatalogStar(scene->starRecord, &s, kStarIdentifiers)) return kStarLabelNone;
          SystemCache system = {};
          // Kinds are tried in the user's order, skipping disabled ones, and the loop stops at the
          // first kind that produces text.
          for (int i = 0; i < kStarDesignationKinds && !text[0]; ++i) {
            if (!o->designationEnabled[0][i]) continue;
            KindText(o->designationOrder[0][i], &s, &system, text);
          }
        }
      } else if (KindEnabled(o, kLabelGSC)) {
        // A non-extended star is labelled from the scene's GSC numbers when GSC is enabled
        // anywhere in the order.
        std::snprintf(text, kStarLabelSize, "GSC %04d-%05d", (int)scene->gscRegion, (int)scene->gscNumber);
      }
    }
    if ((o->labelSwitches & kLabelComponentLetters) && multiple) {
      // The letter is appended even to an empty label, which gives text such as " B".
      const char tail[3] = {' ', letter, 0};
      Append(text, tail);
      label->letter = letter;
    }
  }
  if (!IsMagnitudeLabelStar(scene, star, o)) {
    if (!designations) return kStarLabelNone;
    // The magnitude is added only when the two scene magnitudes agree and the magnitude switch is
    // on.
    if (scene->magnitude0 == scene->magnitude20 && o->labelMagnitude[0]) MagnitudeText(text, m1);
    return text[0] ? kStarLabelDesignation : kStarLabelNone;
  }
  if (o->comparisonMarkOnly)
    Append(text, " ");
  else
    MagnitudeText(text, scene->magnitude0);
  return kStarLabelMagnitude;
}
