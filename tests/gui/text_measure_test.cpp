// Measuring GUI texts on the test fonts: widths and heights of plain and tagged texts, line
// records, images and font changes, caret words, and hit tests on hand-built edit layouts.
#include "gui/text/text_measure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "gui/gui_element.h"
#include "gui/text/char_index.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "tests/support/gui_text_bench.h"

namespace {

using vt_test::GuiTextBench;
using vt_test::MakeTextPart;

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

class TextMeasureTest : public GuiTextBench {
 protected:
  CTextSize Measure(std::u16string_view text, uint32_t flags, int width = 0) {
    std::u16string copy(text);
    return MeasureGuiTextW(copy.c_str(), flags, Small(), width, nullptr);
  }
  std::vector<CTextLine> Lines(std::u16string_view text, uint32_t flags, int width) {
    CTextLines lines;
    BreakTextLines(text, flags, Small(), width, &lines);
    return {lines.GetData(), lines.GetData() + lines.GetSize()};
  }
  // Styles 0-3, style 3 in the tall font.
  void InstallTallStyle() {
    InstallStyles({MakeTextPart(0, 0, 0xFF000001), MakeTextPart(1, 0, 0xFF000002), MakeTextPart(2, 0, 0xFF000002),
                   MakeTextPart(3, 1, 0xFF000003)});
  }
};

struct SizeCase {
  std::u16string_view text;
  uint32_t flags;
  int width;
  int expectWidth, expectHeight;  // without the shadow (1 across, 2 down)
};

// Small font: space 2 (half a space 1), "_" 8, "F" 4, "<" 3, every other unit 6; line 10.
TEST_F(TextMeasureTest, WidthsAndHeights) {
  const uint32_t tags = kTextTags, wrap = kTextWordWrap, edit = kTextEditMode;
  const SizeCase cases[] = {
      {u"abc", 0, 0, 20, 10},
      {u"", 0, 0, 2, 10},
      {u"aa bb", wrap, 0, 28, 10},  // no wrapping without a width
      {u"aa bb", wrap, -5, 28, 10},
      {u"aaaa", wrap, 10, 26, 10},  // one word stays whole
      {u"aaaa bb", wrap, 10, 26, 20},  // a first word that overflows breaks at the first space
      {u"aa bb cc", wrap, 30, 28, 20},
      {u"aa bb cc", 0, 30, 42, 10},
      {u"a<<>b", tags, 0, 17, 10},
      {u"a<<>b", 0, 0, 26, 10},
      {u"ab<cd", tags, 0, 14, 10},  // an unterminated tag swallows the rest
      {u"ab<cd", 0, 0, 29, 10},
      {u"a<f1>b", tags, 0, 14, 10},  // no text styles
      {u"a<q>b", tags, 0, 14, 10},
      {u"&File", 0, 0, 28, 10},  // F at least as wide as "_"
      {u"&File", kTextNoMnemonic, 0, 30, 10},
      {u"&File", edit, 0, 31, 10},  // edit mode: a full space at the end
      {u"a&", 0, 0, 8, 10},
      {u"a\tb", 0, 0, 30, 10},
      {u"\fb", 0, 0, 23, 10},  // from x = 1 to 16
      {u"a\fb", 0, 0, 23, 10},
      {u"\fb", edit, 0, 15, 10},
      {u"a<r1>\tb", edit | tags, 0, 42, 10},  // edit mode: tags and tabs are characters
      {u"ab\ncd", 0, 0, 14, 20},
      {u"ab\ncd", kTextLineFeedOrdinary, 0, 32, 10},
      {u"ab\n", 0, 0, 14, 20},
  };
  for (const SizeCase& c : cases) {
    CTextSize size = Measure(c.text, c.flags, c.width);
    EXPECT_EQ(size.width, c.expectWidth + 1) << Narrow(c.text) << " flags " << c.flags;
    EXPECT_EQ(size.height, c.expectHeight + 2) << Narrow(c.text) << " flags " << c.flags;
  }
  EXPECT_EQ(MeasureGuiTextW(nullptr, 0, Small(), 0, nullptr).width, 3);
  EXPECT_EQ(MeasureGuiTextA("abc", 0, Small(), 0, nullptr).width, 21);
}

void ExpectLines(const std::vector<CTextLine>& lines, std::vector<CTextLine> expected, std::u16string_view text) {
  ASSERT_EQ(lines.size(), expected.size()) << Narrow(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].width, expected[i].width) << Narrow(text) << " line " << i;
    EXPECT_EQ(lines[i].start, expected[i].start) << Narrow(text) << " line " << i;
    EXPECT_EQ(lines[i].consumed, expected[i].consumed) << Narrow(text) << " line " << i;
    EXPECT_EQ(lines[i].height, expected[i].height) << Narrow(text) << " line " << i;
  }
}

TEST_F(TextMeasureTest, LineRecordsCountTheirBreakCharacter) {
  const uint32_t wrap = kTextWordWrap | kTextTags;
  ExpectLines(Lines(u"aa bb cc", wrap, 30), {{28, 0, 6, 10}, {14, 6, 3, 10}}, u"aa bb cc");
  ExpectLines(Lines(u"aa bb cc", wrap, 20), {{14, 0, 3, 10}, {14, 3, 3, 10}, {14, 6, 3, 10}}, u"aa bb cc");
  ExpectLines(Lines(u" aaaa", wrap, 10), {{28, 0, 6, 10}}, u"a space at the start is no break");
  ExpectLines(Lines(u"ab\n\ncd", 0, 0), {{14, 0, 3, 10}, {2, 3, 1, 10}, {14, 4, 3, 10}}, u"ab\\n\\ncd");
  ExpectLines(Lines(u"", 0, 0), {{2, 0, 1, 10}}, u"empty");
  // The space inside the dropped tag is no break candidate.
  ExpectLines(Lines(u"aa<r 1>bb cc", wrap, 20), {{26, 0, 10, 10}, {14, 10, 3, 10}}, u"aa<r 1>bb cc");
}

TEST_F(TextMeasureTest, ParagraphsAreOneRecord) {
  const std::u16string text = u"ab <pl,f=0,r=0,i=100>cd ef<p/>gh";
  const int close = static_cast<int>(text.find(u"<p/>")) + 4;
  ExpectLines(Lines(text, kTextWordWrap | kTextTags, 10), {{42, 0, close, 10}, {14, close, 3, 10}}, text);
  // Tags off: still one record, its tags measured as characters (the record is wider than 10).
  std::vector<CTextLine> untagged = Lines(text, kTextWordWrap, 10);
  ASSERT_EQ(untagged.size(), 2u);
  EXPECT_EQ(untagged[0].consumed, close);
  EXPECT_EQ(untagged[0].width, MeasureTextLine(text.substr(0, close), 0, Small(), nullptr, nullptr, nullptr).width);
  const std::u16string atEnd = u"<pl,f=0,r=0,i=100>ab<p/>";
  ExpectLines(Lines(atEnd, kTextTags, 0), {{14, 0, static_cast<int>(atEnd.size()), 10}}, atEnd);
  // Unterminated: ordinary text that wraps.
  const std::u16string open = u"<pl,f=0,r=0,i=100>ab cd";
  ExpectLines(Lines(open, kTextWordWrap | kTextTags, 10), {{14, 0, 21, 10}, {14, 21, 3, 10}}, open);
  // Edit mode reads no tags, paragraphs neither.
  std::vector<CTextLine> edit = Lines(atEnd, kTextEditMode | kTextTags, 0);
  ASSERT_EQ(edit.size(), 1u);
  EXPECT_EQ(edit[0].consumed, static_cast<int>(atEnd.size()) + 1);
}

TEST_F(TextMeasureTest, StyleFontCarriesToTheNextLine) {
  InstallTallStyle();
  // Line 1 grows to the tall line height; line 2 is in the tall font (space 4, letters 10).
  ExpectLines(Lines(u"a<f3>\nbb", kTextTags, 0), {{8, 0, 6, 16}, {24, 6, 3, 16}}, u"a<f3>\\nbb");
  CTextSize size = Measure(u"a<f3>\nbb", kTextTags);
  EXPECT_EQ(size.width, 25);
  EXPECT_EQ(size.height, 34);
  // <f7>: the font of style 7 mod 4.
  ExpectLines(Lines(u"a<f7>b", kTextTags, 0), {{18, 0, 7, 16}}, u"a<f7>b");

  int ascent = 255;
  CGuiFont* state = nullptr;
  CTextSize line = MeasureTextLine(u"a<f3>b", kTextTags, Small(), nullptr, &ascent, &state);
  EXPECT_EQ(line.width, 18);
  EXPECT_EQ(line.height, 16);
  EXPECT_EQ(ascent, 12);
  EXPECT_EQ(state, Tall());
  EXPECT_EQ(MeasureTextLine(u"b<f->b", kTextTags, Small(), nullptr, nullptr, &state).width, 2 + 10 + 6 + 2);
  EXPECT_EQ(state, Small());
}

TEST_F(TextMeasureTest, ImagesWidenTheLineAndRaiseItByPlacement) {
  RendererOps.screenWidthF = 640.0f;  // design pixels are screen pixels
  CTexture* icon = MakeTexture("Icon", 32, 16, {0xFFFFFFFF});
  MakeTexture(kDefaultTextureName, 8, 8, {0xFF00FF00});
  struct Case {
    std::u16string_view text;
    int width, height, ascent;
  } cases[] = {
      {u"a<ico20b0n,'Icon'>", 28, 22, 22},            // on the baseline: ascent and height S + descent
      {u"a<icoj0n,'Icon'>", 24, 16, 11},              // the image's height; two thirds above the baseline
      {u"a<ico30t0n,0,0,16,8,'Icon'>", 68, 30, 8},    // the source's aspect ratio
      {u"a<ico4t0n,'Icon'>", 12, 10, 8},              // smaller than the line
      {u"a<ico20b0n,'Missing'>", 28, 22, 22},         // the default texture
      {u"a<icoj0n,'Missing'>", 16, 10, 8},
  };
  for (const Case& c : cases) {
    int ascent = 255;
    CTextSize size = MeasureTextLine(c.text, kTextTags, Small(), nullptr, &ascent, nullptr);
    EXPECT_EQ(size.width, c.width) << Narrow(c.text);
    EXPECT_EQ(size.height, c.height) << Narrow(c.text);
    EXPECT_EQ(ascent, c.ascent) << Narrow(c.text);
  }
  EXPECT_EQ(icon->refCount, 1);  // measuring keeps no reference
  ReleaseTexture(held.back());
  held.pop_back();
  CTextSize dropped = MeasureTextLine(u"a<ico20b0n,'Missing'>", kTextTags, Small(), nullptr, nullptr, nullptr);
  EXPECT_EQ(dropped.width, 8);
  EXPECT_EQ(dropped.height, 10);
}

TEST_F(TextMeasureTest, CaretWords) {
  struct Case {
    std::u16string_view text;
    uint32_t flags;
    int width;
    uint32_t index;
    uint32_t word;
  } cases[] = {
      {u"abc", kTextEditMode, 0, 0, 9u << 12 | 1},                    // left at half a space
      {u"abc", kTextEditMode, 0, 1, 15u << 12 | 7},
      {u"abc", kTextEditMode, 0, 3, 21u << 12 | 19},                  // at the end: the final x
      {u"ab\ncd", kTextEditMode, 0, 4, 1u << 22 | 15u << 12 | 7},    // line 1
      {u"ab\ncd", kTextEditMode, 0, 3, 1u << 22 | 9u << 12 | 1},
      {u"aa bb", kTextEditMode | kTextWordWrap, 20, 2, 15u << 12 | 13},  // on the break space
      {u"aa bb", kTextEditMode | kTextWordWrap, 20, 3, 1u << 22 | 9u << 12 | 1},
      {u"abc", kTextEditMode, 0, 99, 99},  // no line holds it
      {u"abc", 0, 0, 1, 1},                // not in edit mode
  };
  for (const Case& c : cases) {
    std::u16string text(c.text);
    uint32_t position = c.index;
    MeasureGuiTextW(text.c_str(), c.flags, Small(), c.width, &position);
    EXPECT_EQ(position, c.word) << Narrow(c.text) << " at " << c.index;
  }
  EXPECT_EQ(PackCaretPair(5000, 2000), 0x3FFu << 12 | 0xFFF);  // saturated, never into the line bits
}

class CharIndexTest : public GuiTextBench {
 protected:
  void SetUp() override {
    GuiTextBench::SetUp();
    skin.AddPart(MakeTextPart(0, 0, 0xFFFFFFFF));
    ASSERT_EQ(element.Create({0, 0, 100, 40}, &skin), 1);
    layout = new CGuiTextLayout;
    layout->textFlags = kTextEditMode;
    layout->textTop = 5;
    // Line 0: characters 0-2; line 1 without glyphs (starts at 4); line 2: characters 5-6.
    for (int x : {1, 7, 13}) AddQuad(x, 5);
    layout->lineWords.Add(3 | 0 << 10 | 2 << 20 | 1 << 30);
    layout->lineWords.Add(static_cast<int32_t>(0x80000000u | 4 << 10 | 3));
    for (int x : {1, 7}) AddQuad(x, 25);
    layout->lineWords.Add(5 | 5 << 10 | 6 << 20 | 1 << 30);
    element.layouts.Add(layout);
  }
  void AddQuad(int x, int y) { layout->textQuads.Add({x, y, x + 6, y + 10}); }

  CGuiSkin skin;
  CGuiElement element;
  CGuiTextLayout* layout = nullptr;
};

TEST_F(CharIndexTest, PointsOnLeftOfAndRightOfLines) {
  struct Case {
    int x, y, index;
  } cases[] = {
      {0, 6, 0},   {1, 6, 0},  {7, 14, 1}, {12, 6, 1}, {18, 6, 2},  {50, 6, 2},  // line 0
      {3, 16, -1},                                                             // no glyphs
      {8, 26, 6},  {0, 34, 5}, {99, 30, 6},                                     // line 2
      {8, 35, -1},                                                              // beyond the last line
      {8, 2, -1},                                                               // above the text
      {100, 6, -1}, {-1, 6, -1},                                                // outside the element
  };
  for (const Case& c : cases) EXPECT_EQ(CharIndexAtPoint(&element, c.x, c.y), c.index) << c.x << "," << c.y;
  layout->lineWords[2] = 9 | 5 << 10 | 6 << 20;  // more quads than the layout holds
  EXPECT_EQ(CharIndexAtPoint(&element, 50, 26), 6);
  layout->textFlags = 0;
  EXPECT_EQ(CharIndexAtPoint(&element, 8, 6), -1);  // not an edit text
  element.layouts.SetSize(0);
  EXPECT_EQ(CharIndexAtPoint(&element, 8, 6), -1);
  EXPECT_EQ(CharIndexAtPoint(nullptr, 8, 6), -1);
}

}  // namespace
