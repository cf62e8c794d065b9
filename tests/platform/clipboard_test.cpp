// The clipboard's in-memory form (refusals included) and the UTF-8 and UTF-16 conversions its
// SDL form goes through.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace {

TEST(Clipboard, TextRoundTripsThroughTheRecorder) {
  pal::ClipboardRecord record;
  pal::SetClipboardRecorder(&record);
  std::u16string text = u"stale";
  EXPECT_FALSE(pal::GetClipboardText(&text));  // nothing there yet
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(pal::SetClipboardText(u"two\r\nlines \u00e9"));
  EXPECT_TRUE(pal::GetClipboardText(&text));
  EXPECT_EQ(text, u"two\r\nlines \u00e9");
  EXPECT_EQ(record.writes, 1);

  record.refuseWrites = true;
  EXPECT_FALSE(pal::SetClipboardText(u"lost"));
  record.refuseReads = true;
  EXPECT_FALSE(pal::GetClipboardText(&text));
  EXPECT_TRUE(text.empty());
  record.refuseReads = false;
  EXPECT_TRUE(pal::GetClipboardText(&text));
  EXPECT_EQ(text, u"two\r\nlines \u00e9");  // the refused write changed nothing
  pal::SetClipboardRecorder(nullptr);
}

TEST(Clipboard, HeadlessRunsKeepTheTextInMemory) {
  // No SDL video here: the process's own clipboard.
  EXPECT_TRUE(pal::SetClipboardText(u"kept"));
  std::u16string text;
  EXPECT_TRUE(pal::GetClipboardText(&text));
  EXPECT_EQ(text, u"kept");
}

TEST(Clipboard, Utf16AndUtf8Conversions) {
  struct Case {
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {u"plain", "plain"},
      {u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},  // a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pal::Utf16ToUtf8(c.wide), c.utf8);
    EXPECT_EQ(pal::Utf8ToUtf16(c.utf8), c.wide);
  }
  EXPECT_EQ(pal::Utf16ToUtf8(std::u16string(1, u'\xd800') + u"x"), "\xef\xbf\xbdx");  // a lone surrogate
  EXPECT_EQ(pal::Utf8ToUtf16("\xed\xa0\x80"), u"\ufffd");       // an encoded surrogate
  EXPECT_EQ(pal::Utf8ToUtf16("\xff" "a"), u"\u00ff" u"a");      // a malformed byte reads as itself
}

}  // namespace
