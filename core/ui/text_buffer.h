// text_buffer.h: the growable text that the Print/Copy dialogs fill line by line and hand to
// the clipboard.
#pragma once
#include <windows.h>

#include <cstdint>

struct TextBuffer {
  char* data;        // NUL-terminated; null once the text has gone to the clipboard
  int32_t length;    // characters in use
  int32_t capacity;  // bytes allocated
};

// An empty buffer of 2048 bytes. 1, or 0 when the memory cannot be had (data is then null).
int InitTextBuffer(TextBuffer* buffer);
// Appends `text`, and a tab as column separator when addTab is non-zero; the buffer grows by the
// text's length + 2048 bytes when it would fill up. When it cannot grow (or has been handed to
// the clipboard) the text is dropped and what the buffer holds stays as it was.
void AppendTextBuffer(TextBuffer* buffer, const char* text, int addTab);
// Moves the text to the clipboard as CF_TEXT, owned by `owner`, and confirms "Copy to Clipboard
// Complete". The buffer is freed in every case (data null, capacity 0): a further copy needs a
// new InitTextBuffer. When the clipboard cannot be opened or refuses the text, the memory block
// is freed and the user is told that nothing was copied. 1 copied, 0 not.
int CopyTextBufferToClipboard(TextBuffer* buffer, HWND owner);
