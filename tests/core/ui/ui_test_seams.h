// ui_test_seams.h: the message boxes of the common UI helpers noted instead of shown.
#pragma once
#include <string>
#include <vector>

#include "ui/ui_seams.h"

namespace uitest {

struct Box {
  std::string text, caption;
  UINT type;
};

inline std::vector<Box>& Boxes() {
  static std::vector<Box> boxes;
  return boxes;
}

inline int NoteBox(HWND, const char* text, const char* caption, UINT type) {
  Boxes().push_back({text, caption, type});
  return IDOK;
}

// Notes boxes for the scope of a test and restores the real seams afterwards.
struct ScopedUiSeams {
  ScopedUiSeams() {
    Boxes().clear();
    uiSeams = DefaultUiSeams();
    uiSeams.messageBox = NoteBox;
  }
  ~ScopedUiSeams() { uiSeams = DefaultUiSeams(); }
};

}  // namespace uitest
