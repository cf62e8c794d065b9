// The code page table and its UTF-8 conversions.
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, EveryByteRoundTripsThroughUnicode) {
  for (int b = 0; b < 256; ++b) {
    char16_t u = pal::CodePageToUnicode(static_cast<uint8_t>(b));
    EXPECT_EQ(pal::UnicodeToCodePage(u), b) << "byte " << b;
  }
}

TEST(CodePage, KnownLetters) {
  struct Case {
    uint8_t byte;
    char16_t unit;
  } cases[] = {{'A', u'A'}, {0x80, 0x20AC}, {0x8A, 0x0160}, {0xA3, 0x0141}, {0xB9, 0x0105},
               {0xE8, 0x010D}, {0xFF, 0x02D9}, {0x81, 0x0081}};
  for (auto c : cases) EXPECT_EQ(pal::CodePageToUnicode(c.byte), c.unit);
}

TEST(CodePage, UnmappableCharacters) {
  EXPECT_EQ(pal::UnicodeToCodePage(0x4E2D), -1);  // a CJK ideograph
  bool lossless = true;
  EXPECT_EQ(pal::Utf8ToCodePage("a\xE4\xB8\xAD" "b", '?', &lossless), "a?b");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(pal::Utf8ToCodePage("\xF0\x9F\x98\x80", '_'), "_");  // outside the BMP
}

TEST(CodePage, Utf8RoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  bool lossless = false;
  EXPECT_EQ(pal::Utf8ToCodePage(pal::CodePageToUtf8(all), '?', &lossless), all);
  EXPECT_TRUE(lossless);
  EXPECT_EQ(pal::CodePageToUtf8("\xA3\xF3" "d\xBF"), "\xC5\x81\xC3\xB3" "d\xC5\xBC");  // Łódż
}

TEST(CodePage, MalformedUtf8KeepsEveryByte) {
  // A lone continuation byte and a truncated sequence decode as Latin-1 characters.
  EXPECT_EQ(pal::Utf8ToCodePage("\x80" "a"), "?a");
  EXPECT_EQ(pal::Utf8ToCodePage("\xC3"), "?");  // U+00C3 is not in the code page
  EXPECT_EQ(pal::Utf8ToCodePage("\xE9"), "\xE9");  // U+00E9 e acute is
}

TEST(CodePage, FoldCase) {
  EXPECT_EQ(pal::CodePageFoldCase('Q'), 'q');
  EXPECT_EQ(pal::CodePageFoldCase('q'), 'q');
  EXPECT_EQ(pal::CodePageFoldCase('['), '[');
  EXPECT_EQ(pal::CodePageFoldCase(0xA3), 0xB3);  // Ł -> ł
  EXPECT_EQ(pal::CodePageFoldCase(0x8A), 0x9A);  // Š -> š
  EXPECT_EQ(pal::CodePageFoldCase(0xC8), 0xE8);  // Č -> č
  EXPECT_EQ(pal::CodePageFoldCase(0xD7), 0xD7);  // multiplication sign
}

}  // namespace
