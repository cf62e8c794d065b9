// The line and token readers: partial lines, delimiters, CR before LF, comments, quotes, blanks,
// line counts, wide characters across refills and an odd last byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "core/stream.h"
#include "tests/core/stream_fixture.h"

namespace {

using namespace std::string_literals;
using vt_test::MemoryBlock;

// The texts of successive ReadUntil calls up to the first that reports an error, and that error.
std::vector<std::string> Lines(const std::string& text, int maximum, char delimiter, int32_t* error,
                               uint32_t flags = 0) {
  MemoryBlock block(text);
  CMemoryStream s;
  EXPECT_EQ(s.Open(&block.data, &block.count, eStreamRead | flags), 1);
  std::vector<std::string> lines;
  // One more than the maximum, since a full line of `maximum` characters still gets its
  // terminating zero.
  std::vector<char> line(maximum + 1);
  // The bound keeps a reader that never reports the end from hanging the test.
  for (int guard = 0; guard < 1000; ++guard) {
    s.ReadUntil(line.data(), maximum, delimiter);
    // A last line without its delimiter still comes back with eStreamOk. Only the next call, which
    // finds nothing at all, reports eStreamEnd, so the error is looked at after each call and
    // before the text is kept.
    if (s.GetError() != eStreamOk) {
      EXPECT_EQ(line[0], 0);
      break;
    }
    lines.push_back(line.data());
  }
  *error = s.GetError();
  return lines;
}

std::vector<std::string> Tokens(const std::string& text, int maximum, int options, int* lineCount = nullptr) {
  MemoryBlock block(text);
  CMemoryStream s;
  EXPECT_EQ(s.Open(&block.data, &block.count, eStreamRead), 1);
  std::vector<std::string> tokens;
  std::vector<char> token(maximum + 1);
  for (int guard = 0; guard < 1000; ++guard) {
    // The same lineCount pointer goes into each call, so the count runs on over the whole text. A
    // null pointer means that no count is wanted.
    s.ReadToken(token.data(), maximum, options, lineCount);
    if (s.GetError() != eStreamOk) {
      EXPECT_EQ(s.GetError(), eStreamEnd);
      EXPECT_EQ(token[0], 0);
      break;
    }
    tokens.push_back(token.data());
  }
  return tokens;
}

using Texts = std::vector<std::string>;

// At maximum 4, "abcdefgh\n" takes three calls: two stop because the buffer is full, the second
// right before the LF, so the third finds only the LF and returns an empty line. The 1200 letters
// need more than two 512-byte buffers, so one line has to be gathered over several refills.
TEST(StreamReaders, ReadUntilSplitsLongLinesAndReturnsAPartialLastLine) {
  struct Case {
    const char* name;
    std::string text;
    int maximum;
    Texts want;
  } cases[] = {
      {"eight letters at maximum 4", "abcdefgh\n", 4, {"abcd", "efgh", ""}},
      {"last line without LF", "one\ntwo", 10, {"one", "two"}},
      {"empty lines", "\n\nx\n", 10, {"", "", "x"}},
      {"CR stays", "a\r\nb\r\n", 10, {"a\r", "b\r"}},
      {"line across refills", std::string(1200, 'q') + "\nz", 2000, {std::string(1200, 'q'), "z"}},
  };
  for (const Case& c : cases) {
    int32_t error = 0;
    EXPECT_EQ(Lines(c.text, c.maximum, '\n', &error), c.want) << c.name;
    EXPECT_EQ(error, eStreamEnd) << c.name;
  }
  int32_t error = 0;
  EXPECT_EQ(Lines("a;b;;c", 10, ';', &error), (Texts{"a", "b", "", "c"}));
}

TEST(StreamReaders, ReadersDoNothingWithoutAReadableStream) {
  // The x's show whether a call wrote anything: a closed stream still stores an empty string, but
  // a maximum of 0 leaves no room even for the terminator.
  char line[8] = "xxxxxxx";
  CMemoryStream closed;
  closed.ReadUntil(line, 7, '\n');
  EXPECT_EQ(line[0], 0);
  line[0] = 'x';
  closed.ReadUntil(line, 0, '\n');  // maximum 0: nothing at all
  EXPECT_EQ(line[0], 'x');
  MemoryBlock block("abc\n");
  CMemoryStream failed;
  ASSERT_EQ(failed.Open(&block.data, &block.count, eStreamRead), 1);
  // An error set from outside stops the readers like one of the stream's own. ReadToken must then
  // empty the buffer without taking a byte, or "abc" could not be read whole once the error is
  // cleared.
  failed.SetError(eStreamFailed);
  failed.ReadToken(line, 7, 0, nullptr);
  EXPECT_EQ(line[0], 0);
  failed.SetError(eStreamOk);
  failed.ReadUntil(line, 7, '\n');
  EXPECT_STREQ(line, "abc");  // nothing was consumed meanwhile
}

TEST(StreamReaders, ReadTokenOptions) {
  const int kLines = eTokenLineComments;
  const int kAll = eTokenCollapseBlanks | eTokenQuotes | eTokenLineComments | eTokenBlockComments;
  struct Case {
    const char* name;
    std::string text;
    int maximum, options;
    Texts want;
  } cases[] = {
      {"lines as they are", "a b \nc\td\n", 260, 0, {"a b ", "c\td"}},
      {"comment line skipped", "//note\nline1\n\nline3\n", 260, kLines, {"line1", "\nline3"}},
      {"slashes later in a line are text", "a // b\n", 260, kLines, {"a // b"}},
      {"line comment anywhere with block comments",
       "a // b\nc\n",
       260,
       kLines | eTokenBlockComments,
       {"a ", "c"}},
      {"300 bytes at maximum 260",
       std::string(300, 'w') + "\n",
       260,
       kLines,
       {std::string(260, 'w'), std::string(40, 'w')}},
      {"blanks collapsed and trimmed", "  a \t\t b  \n\n   \nc  ", 260, eTokenCollapseBlanks, {"a b", "c"}},
      {"quotes keep their blanks", "say  \"a  // b\"   x\n", 260, kAll, {"say \"a  // b\" x"}},
      {"block comment over lines", "a/*x\ny*/b\nc\n", 260, eTokenBlockComments, {"ab", "c"}},
      {"asterisk after a closing slash", "a/*x*/*b\n", 260, eTokenBlockComments, {"a*b"}},
      {"slash star without the option", "a/*b*/\n", 260, kLines, {"a/*b*/"}},
      {"comment-only lines between text", "x\n// one\n// two\ny\n", 260, kLines, {"x", "y"}},
      {"data ends inside a comment", "x\n//tail", 260, kLines, {"x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text, c.maximum, c.options), c.want) << c.name;
}

TEST(StreamReaders, ReadTokenCountsEveryLf) {
  int lines = 0;
  Tokens("a\n/*\n\n*/b\n//c\n\"q\nq\"\n", 260, eTokenQuotes | eTokenLineComments | eTokenBlockComments,
         &lines);
  // The LFs are after a, two inside the block comment, after b, after the line comment, inside the
  // quotes and after them: 7. Those that never reach a token count as well.
  EXPECT_EQ(lines, 7);
}

std::u16string WideLine(CStream& s, int maximum) {
  // The # filling makes a missing terminator visible, since the returned text would then run on
  // into it.
  std::u16string line(maximum + 1, u'#');
  s.ReadUntilWide(line.data(), maximum, u'\n');
  return std::u16string(line.c_str());
}

std::string Utf16(const std::u16string& text) {
  std::string bytes;
  // Writes the low byte first by hand, so the input does not depend on the host's byte order.
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

TEST(StreamReaders, ReadUntilWideDropsCrBeforeLfAndEndsOnAnOddByte) {
  MemoryBlock block(Utf16(u"ab\r\ncd\r\u00e9\nlong line\nx") + "\x01"s);
  CMemoryStream s;
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamRead), 1);
  EXPECT_EQ(WideLine(s, 20), u"ab");
  EXPECT_EQ(WideLine(s, 20), u"cd\r\u00e9");  // only a CR right before the LF goes
  EXPECT_EQ(WideLine(s, 4), u"long");
  EXPECT_EQ(WideLine(s, 20), u" line");
  EXPECT_EQ(WideLine(s, 20), u"x");  // the odd last byte ends the data
  EXPECT_EQ(s.GetError(), eStreamOk);
  EXPECT_EQ(WideLine(s, 20), u"");
  EXPECT_EQ(s.GetError(), eStreamEnd);

  // A single byte can't form a character, so here the very first call reports the end.
  MemoryBlock odd("\x41"s);
  CMemoryStream alone;
  ASSERT_EQ(alone.Open(&odd.data, &odd.count, eStreamRead), 1);
  EXPECT_EQ(WideLine(alone, 20), u"");
  EXPECT_EQ(alone.GetError(), eStreamEnd);
}

TEST(StreamReaders, WideCharactersStraddlingARefillAreJoined) {
  // One byte before the text puts every 512-byte refill in the middle of a character, on a
  // stream that may not seek and on a compressed one.
  std::u16string text;
  // All 700 characters differ, so a lost, doubled or swapped byte anywhere changes the text.
  for (int i = 0; i < 700; ++i) text += static_cast<char16_t>(0x4E00 + i);
  // With the extra byte, character number 255 (counting from 0) lies on bytes 511 and 512, one on
  // each side of the first refill.
  std::string bytes = "\x07" + Utf16(text + u"\n");
  for (uint32_t level : {0u, 0x6000u}) {
    MemoryBlock block;
    CMemoryStream out;
    ASSERT_EQ(out.Open(&block.data, &block.count, eStreamWrite | level), 1);
    out.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(out.Close(), 1);
    CMemoryStream in;
    ASSERT_EQ(in.Open(&block.data, &block.count, eStreamRead | level), 1);
    char skip = 0;
    // Takes the extra byte off, so that the wide reader starts at an odd position.
    in.Read(&skip, 1);
    EXPECT_EQ(WideLine(in, 1000), text) << level;
  }
}

}  // namespace
