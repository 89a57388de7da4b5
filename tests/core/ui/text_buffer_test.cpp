// The copy text buffer: growth, tabs, the hand-over to the clipboard and its failure.
#include "ui/text_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ui_test_seams.h"

namespace {

// Reads the clipboard's CF_TEXT as a string. A failed open returns "<not opened>", which no test
// expects, so a clipboard held elsewhere shows up as a mismatch rather than as an empty text.
std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "<not opened>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace

TEST(TextBuffer, GrowsByTheTextAndAStep) {
  TextBuffer b;
  // Returns 1 on success, and the fresh buffer holds 2048 bytes with an empty, terminated string.
  ASSERT_EQ(InitTextBuffer(&b), 1);
  EXPECT_EQ(b.capacity, 2048);
  EXPECT_EQ(b.length, 0);
  EXPECT_STREQ(b.data, "");
  const std::string big(3000, 'x');
  // The test expects the buffer to grow by the text's length plus a step of 2048, which gives 2048
  // + 3000 + 2048 = 7096.
  AppendTextBuffer(&b, big.c_str(), 0);
  EXPECT_EQ(b.capacity, 7096);
  EXPECT_EQ(b.length, 3000);
  // A last argument of 1 appends a tab after the text, so "a" adds two bytes and "b\r\n" adds
  // three: 3000 + 2 + 3 = 3005.
  AppendTextBuffer(&b, "a", 1);
  AppendTextBuffer(&b, "b\r\n", 0);
  EXPECT_EQ(std::string(b.data), big + "a\tb\r\n");
  EXPECT_EQ(b.length, 3005);
  // Filling up to capacity - 1 exactly grows once more; the text stays whole.
  const std::string rest(7096 - 1 - 3005, 'y');
  AppendTextBuffer(&b, rest.c_str(), 0);
  // rest is 2090 bytes, which brings the length to 7095, one under capacity. The expected capacity
  // is 7096 + 2090 + 2048 = 11234.
  EXPECT_EQ(b.capacity, 7096 + (int)rest.size() + 2048);
  EXPECT_EQ(std::string(b.data), big + "a\tb\r\n" + rest);
  free(b.data);
}

TEST(TextBuffer, CopiesToTheClipboardAndFreesTheBuffer) {
  uitest::ScopedUiSeams seams;
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  TextBuffer b;
  ASSERT_EQ(InitTextBuffer(&b), 1);
  std::string expected;
  // 300 cells of 8 to 10 bytes each make 2890 bytes, so the copied text has outgrown the first
  // 2048-byte block.
  for (int i = 0; i < 300; i++) {
    const std::string cell = "NGC " + std::to_string(i);
    AppendTextBuffer(&b, cell.c_str(), 1);
    AppendTextBuffer(&b, "\r\n", 0);
    expected += cell + "\t\r\n";
  }
  // A successful copy returns 1, frees the buffer, zeroes its capacity and raises one confirmation
  // box, which ScopedUiSeams records instead of showing.
  EXPECT_EQ(CopyTextBufferToClipboard(&b, owner), 1);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.capacity, 0);
  EXPECT_EQ(ClipboardText(), expected);
  ASSERT_EQ(uitest::Boxes().size(), 1u);
  EXPECT_EQ(uitest::Boxes()[0].text, "Copy to Clipboard Complete");
  EXPECT_EQ(uitest::Boxes()[0].caption, "Kelvaron Message");
  // A freed buffer takes no more text and copies nothing.
  AppendTextBuffer(&b, "more", 0);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(CopyTextBufferToClipboard(&b, owner), 0);
  EXPECT_EQ(ClipboardText(), expected);
  DestroyWindow(owner);
}

TEST(TextBuffer, AClipboardHeldElsewhereIsReportedNotConfirmed) {
  uitest::ScopedUiSeams seams;
  HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The main thread keeps the clipboard open, so the copier thread cannot open it during the copy.
  ASSERT_TRUE(OpenClipboard(other));
  // Another thread cannot open the clipboard while this one holds it.
  int result = -1;
  TextBuffer b;
  std::thread copier([&] {
    ASSERT_EQ(InitTextBuffer(&b), 1);
    AppendTextBuffer(&b, "lost?", 0);
    result = CopyTextBufferToClipboard(&b, nullptr);
  });
  copier.join();
  CloseClipboard();
  DestroyWindow(other);
  EXPECT_EQ(result, 0);
  // Even when the copy fails, the buffer is freed and the only box raised is an error.
  EXPECT_EQ(b.data, nullptr);
  ASSERT_EQ(uitest::Boxes().size(), 1u);
  EXPECT_EQ(uitest::Boxes()[0].text, "The text could not be copied to the Clipboard.");
  EXPECT_TRUE(uitest::Boxes()[0].type & MB_ICONERROR);
}
