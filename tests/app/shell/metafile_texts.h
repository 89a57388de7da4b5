// metafile_texts.h: the texts drawn into an enhanced metafile, with their reference points, so
// that a test reads back what a page or an owner-drawn row put on paper or screen.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace shelltest {

struct DrawnText {
  std::string text;
  int x, y;
};

// The metafile stays the caller's.
inline std::vector<DrawnText> DrawnTexts(HENHMETAFILE metafile) {
  std::vector<DrawnText> out;
  EnumEnhMetaFile(
      nullptr, metafile,
      [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) -> int {
        auto* texts = reinterpret_cast<std::vector<DrawnText>*>(data);
        if (record->iType == EMR_EXTTEXTOUTW || record->iType == EMR_EXTTEXTOUTA) {
          const auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
          const char* base = reinterpret_cast<const char*>(record) + r->emrtext.offString;
          std::string text;
          for (DWORD i = 0; i < r->emrtext.nChars; i++)
            text += record->iType == EMR_EXTTEXTOUTW ? (char)reinterpret_cast<const wchar_t*>(base)[i] : base[i];
          texts->push_back({text, r->emrtext.ptlReference.x, r->emrtext.ptlReference.y});
        }
        return 1;
      },
      &out, nullptr);
  return out;
}

}  // namespace shelltest
