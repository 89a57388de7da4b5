// text_buffer.cpp: the growable copy text and its hand-over to the clipboard.
#include "ui/text_buffer.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "ui/global_lock.h"
#include "ui/ui_seams.h"

namespace {

// Both the first allocation and the slack added beyond the incoming text each time the buffer
// grows.
constexpr int32_t kBufferStep = 2048;
constexpr char kCaption[] = "Kelvaron Message";

// Leaves the buffer in the state the other functions treat as handed over: data is null, so
// appends are dropped and a copy returns 0.
void FreeTextBuffer(TextBuffer* buffer) {
  std::free(buffer->data);
  buffer->data = nullptr;
  buffer->length = 0;
  buffer->capacity = 0;
}

}  // namespace

int InitTextBuffer(TextBuffer* buffer) {
  buffer->length = 0;
  buffer->capacity = kBufferStep;
  buffer->data = static_cast<char*>(std::malloc(kBufferStep));
  if (!buffer->data) {
    buffer->capacity = 0;
    return 0;
  }
  buffer->data[0] = '\0';
  return 1;
}

void AppendTextBuffer(TextBuffer* buffer, const char* text, int addTab) {
  if (!buffer->data || !text) return;
  const size_t add = std::strlen(text);
  // The text, the tab and the terminator must fit; the sizes stay within an i32.
  if (add > (size_t)(INT32_MAX - kBufferStep - 2 - buffer->capacity)) return;
  const int32_t textLength = (int32_t)add;
  // Grows when the text plus tab and terminator might not fit. For example, length 2040 and
  // capacity 2048 take a 6-character text in place, but a 7-character one grows the block to 2048
  // + 7 + 2048 = 4103 bytes.
  if (buffer->length + textLength >= buffer->capacity - 1) {
    const int32_t grown = buffer->capacity + textLength + kBufferStep;
    char* data = static_cast<char*>(std::realloc(buffer->data, (size_t)grown));
    // On failure realloc leaves the old block valid, so the buffer keeps its text and only this
    // piece is lost.
    if (!data) return;
    buffer->data = data;
    buffer->capacity = grown;
  }
  std::memcpy(buffer->data + buffer->length, text, add);
  buffer->length += textLength;
  if (addTab) buffer->data[buffer->length++] = '\t';
  buffer->data[buffer->length] = '\0';
}

int CopyTextBufferToClipboard(TextBuffer* buffer, HWND owner) {
  if (!buffer->data) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)buffer->capacity + 1);
  bool filled = false;
  {
    GlobalLockGuard lock(block);
    if (char* text = lock.as<char>()) {
      std::memcpy(text, buffer->data, (size_t)buffer->length + 1);
      filled = true;
    }
  }
  // Freed before the clipboard is tried, so the text is gone even when the copy then fails.
  FreeTextBuffer(buffer);
  int copied = 0;
  if (filled && OpenClipboard(owner)) {
    EmptyClipboard();
    // On success the clipboard owns the block; otherwise it is still ours to free.
    copied = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
  }
  if (!copied) {
    if (block) GlobalFree(block);
    uiSeams.messageBox(owner, "The text could not be copied to the Clipboard.", kCaption, MB_OK | MB_ICONERROR);
    return 0;
  }
  uiSeams.messageBox(owner, "Copy to Clipboard Complete", kCaption, MB_OK);
  return 1;
}
