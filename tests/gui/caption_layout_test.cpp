// Caption layout on the test fonts: block and line placement, tab stop columns, reveal,
// paragraphs and their alignments, edit line words, caret and selection, template copies,
// hit tests on real layouts and elements without a font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/interface_tables.h"
#include "gui/text/char_index.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "tests/support/gui_text_bench.h"

namespace {

using vt_test::GuiTextBench;
using vt_test::MakeTextPart;

// An element that answers its text, flags, state and selection as the test sets them.
class CCaptionElement : public CGuiElement {
 public:
  const CWideStr* GetTextPtr() override { return &text; }
  int32_t GetTextFlags() override { return static_cast<int32_t>(textFlags); }
  int GetVisualState() override { return state; }
  int32_t GetSelection() override { return selection; }

  CWideStr text;
  uint32_t textFlags = 0;
  int state = 0;
  int32_t selection = -1;
};

constexpr uint32_t kTopLeft = kTextTop | kTextLeft;
constexpr uint32_t kPartColour = 0xFF112233;

// Part edges: left 2, top 3, right 4, bottom 5.
CGuiSkinPart* FramedPart(int key, int fontIndex, uint32_t colour, int left = 2, int top = 3) {
  CGuiSkinPart* part = MakeTextPart(key, fontIndex, colour);
  part->pieces[ePieceLeft].rect = {0, 0, left, 1};
  part->pieces[ePieceTop].rect = {0, 0, 1, top};
  part->pieces[ePieceRight].rect = {0, 0, 4, 1};
  part->pieces[ePieceBottom].rect = {0, 0, 1, 5};
  return part;
}

class CaptionLayoutTest : public GuiTextBench {
 protected:
  CaptionLayoutTest() { shadowX = shadowY = 0; }
  void SetUp() override {
    GuiTextBench::SetUp();
    skin.AddPart(FramedPart(0, 0, kPartColour));
    Place({10, 20, 410, 120});  // inner 12, 23, 406, 115: 394 wide
  }
  void Place(const CGuiRect& rect) { ASSERT_EQ(element.SetRect(rect), 1); element.skin = &skin; }

  // A fresh layout of the text, kept by the element.
  CGuiTextLayout* Build(std::u16string_view text, uint32_t flags, CGuiTextLayout* model = nullptr) {
    element.text = CWideStr(text.data(), static_cast<int>(text.size()));
    element.textFlags = flags;
    auto* layout = new CGuiTextLayout;
    element.layouts.InsertAt(0, layout);
    element.BuildCaption(layout, model);
    return layout;
  }
  const CGuiRect& Quad(const CGuiTextLayout* layout, int i) { return layout->textQuads[i].rect; }
  std::vector<int> Lefts(const CGuiTextLayout* layout) {
    std::vector<int> out;
    for (int i = 0; i < layout->textQuads.GetSize(); ++i) out.push_back(layout->textQuads[i].rect.left);
    return out;
  }

  CGuiSkin skin;
  CCaptionElement element;
};

TEST_F(CaptionLayoutTest, BlockAndLinePlacement) {
  struct Case {
    uint32_t flags;
    int scrolling;  // unclipped
    int left, top, secondLeft;  // of the first glyph; the second's left
  } cases[] = {
      {kTopLeft, 0, 13, 23, 19},                                // half a space in from the line start
      {kTextBottom | kTextRight, 0, 406 - 14 + 1, 105, 399},   // bottom less one line
      {0, 0, 12 + 190 + 1, 23 + 41, 209},                       // centred both ways
      {kTopLeft | kTextRight | 5u << 12 | 7u << 22, 1, 8, 16, 14},  // scroll offsets win
      {kTopLeft | 5u << 12 | 7u << 22, 0, 12, 23, 14},              // cut at the clip
  };
  for (const Case& c : cases) {
    element.textScrolling = c.scrolling;
    CGuiTextLayout* layout = Build(u"ab", c.flags);
    ASSERT_GE(layout->textQuads.GetSize(), 2) << c.flags;
    EXPECT_EQ(Quad(layout, 0).left, c.left) << c.flags;
    EXPECT_EQ(Quad(layout, 0).top, c.top) << c.flags;
    EXPECT_EQ(Quad(layout, 1).left, c.secondLeft) << c.flags;
    EXPECT_EQ(layout->textQuads[0].colour, kPartColour);
  }
  EXPECT_EQ(element.textChanged, 1);
  element.textScrolling = 0;
  CGuiTextLayout* two = Build(u"ab\ncd", kTopLeft);
  EXPECT_EQ(Quad(two, 3).top, 33);  // "c" on the second line
  EXPECT_EQ(Quad(two, 3).left, 13);
}

TEST_F(CaptionLayoutTest, RightStopEndsAtTheNextStopOrTheInnerWidth) {
  const uint32_t flags = kTopLeft | kTextTags;
  CGuiTextLayout* two = Build(u"<t1,0><t2,200r>ab<t2>cd", flags);
  ASSERT_EQ(two->textQuads.GetSize(), 5);  // a b c d and the closing space, in the column
  EXPECT_EQ(Quad(two, 0).left, 12);        // stop 1 at the line start
  EXPECT_EQ(Quad(two, 4).right, 12 + 394);
  EXPECT_EQ(Quad(two, 3).right, Quad(two, 4).left);
  EXPECT_EQ(Quad(two, 2).right, Quad(two, 3).left);
  CGuiTextLayout* three = Build(u"<t1,0><t2,200r><t3,300>ab<t2>cd", flags);
  EXPECT_EQ(Quad(three, 4).right, 12 + 300);
  // A stop outside the element's 400 pixels, or numbered past the end + 1, is dropped.
  CGuiTextLayout* dropped = Build(u"<t1,401>a<t3,10>b", flags);
  EXPECT_EQ(Quad(dropped, 0).left, 13);
  EXPECT_EQ(Quad(dropped, 1).left, 19);
  CGuiTextLayout* percent = Build(u"<t1,25%>a", flags);
  EXPECT_EQ(Quad(percent, 0).left, 12 + 100);
}

TEST_F(CaptionLayoutTest, RevealByWordAndByCharacter) {
  frame.Set(1000);
  services.samples = {"Tick"};
  CGuiTextLayout* words = Build(u"<aw5,'Tick'>ab cd", kTopLeft | kTextTags);
  std::vector<uint32_t> starts;
  for (int i = 0; i < 5; ++i) starts.push_back(words->textQuads[i].startFrame);
  EXPECT_EQ(starts, (std::vector<uint32_t>{1005, 1005, 0, 1010, 1010}));  // the space is not revealed
  EXPECT_EQ(services.SampleName(words->textQuads[0].sample), "Tick");
  EXPECT_EQ(words->textQuads[2].sample, nullptr);
  EXPECT_EQ(services.OpenSamples(), 4);  // one reference per revealed quad
  CGuiTextLayout* characters = Build(u"<ac5>ab cd", kTopLeft | kTextTags);
  starts.clear();
  for (int i : {0, 1, 3, 4}) starts.push_back(characters->textQuads[i].startFrame);
  EXPECT_EQ(starts, (std::vector<uint32_t>{1005, 1010, 1020, 1025}));  // the space takes 15
  element.layouts.SetSize(0);
  EXPECT_EQ(services.OpenSamples(), 0);
}

class ParagraphTest : public CaptionLayoutTest {
 protected:
  void SetUp() override {
    CaptionLayoutTest::SetUp();
    Place({10, 20, 66, 120});  // inner 12 to 62: 50 wide
  }
  // The left of each word's first glyph, line by line (glyphs of 6, spaces of 2).
  std::vector<int> WordLefts(const CGuiTextLayout* layout, std::vector<int> firstQuads) {
    std::vector<int> out;
    for (int q : firstQuads) out.push_back(Quad(layout, q).left);
    return out;
  }
};

TEST_F(ParagraphTest, AlignmentsWrapAndKeepTheLastLine) {
  struct Case {
    std::u16string_view text;
    std::vector<int> lefts;  // of aa bb cc dd ee ff (quads 0, 2, 4, 6, 8, 10)
  } cases[] = {
      // "dd" wraps with its word; the last line of a justified paragraph stays as laid out.
      {u"<pa,f=0,r=0,i=0>aa bb cc dd ee ff<p/>", {12, 31, 50, 12, 26, 40}},
      {u"<pl,f=0,r=0,i=0>aa bb cc dd ee ff<p/>", {12, 26, 40, 12, 26, 40}},
      {u"<pr,f=0,r=0,i=0>aa bb cc dd ee ff<p/>", {22, 36, 50, 22, 36, 50}},
      {u"<pc,f=0,r=0,i=0>aa bb cc dd ee ff<p/>", {17, 31, 45, 17, 31, 45}},
      {u"<pl,f=4,r=0,i=0>aa bb cc dd ee ff<p/>", {16, 30, 44, 12, 26, 40}},  // first-line indent
      {u"<pl,f=0,r=3,i=0>aa bb cc dd ee ff<p/>", {15, 29, 43, 15, 29, 43}},  // margins: 15 to 59
      // A <br> line stays left; "ff" wraps alone; the middle line is justified.
      {u"<pa,f=0,r=0,i=0>aa bb<br>cc dd ee ff<p/>", {12, 26, 12, 31, 50, 12}},
  };
  for (const Case& c : cases) {
    CGuiTextLayout* layout = Build(c.text, kTopLeft | kTextTags);
    ASSERT_GE(layout->textQuads.GetSize(), 12);
    EXPECT_EQ(WordLefts(layout, {0, 2, 4, 6, 8, 10}), c.lefts) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(element.textScrolling, 1);  // paragraphs draw line by line
  }
}

TEST_F(ParagraphTest, OneWordLinesAndStackingGaps) {
  // A word wider than the paragraph stays on its line; the next line's one word goes to x0.
  CGuiTextLayout* wide = Build(u"<pa,f=0,r=0,i=0>aaaaaaaaa bb<p/>", kTopLeft | kTextTags);
  EXPECT_EQ(Quad(wide, 0).left, 12);
  EXPECT_EQ(Quad(wide, 9).left, 12);
  EXPECT_EQ(Quad(wide, 9).top, Quad(wide, 0).top + 10);
  // Gap = line height x 50 / 100 = 5 between the lines.
  CGuiTextLayout* gaps = Build(u"<pl,f=0,r=0,i=50>aa bb cc dd ee ff aa<p/>", kTopLeft | kTextTags);
  EXPECT_EQ(Quad(gaps, 6).top, Quad(gaps, 0).top + 15);
  EXPECT_EQ(Quad(gaps, 12).top, Quad(gaps, 0).top + 30);
  ASSERT_GE(gaps->lineQuads.GetSize(), 3);  // each paragraph line is a line list
  int32_t firstTop = 0, lastBottom = 0;
  ASSERT_EQ(FindTextLineSpan(gaps, &firstTop, &lastBottom), 1);
  EXPECT_EQ(lastBottom - firstTop, 40);
}

TEST_F(CaptionLayoutTest, MnemonicsAndTheAmpersandAtTheEnd) {
  CGuiTextLayout* end = Build(u"ab&", kTopLeft);
  EXPECT_EQ(Lefts(end), (std::vector<int>{13, 19}));  // neither underscore nor closing space
  CGuiTextLayout* file = Build(u"&File", kTopLeft);
  EXPECT_EQ(Quad(file, 0).left, 13);  // the underscore
  EXPECT_EQ(Quad(file, 0).right, 13 + 8);
  EXPECT_EQ(Quad(file, 1).left, 13);  // F under it
  EXPECT_EQ(Quad(file, 2).left, 17);
  EXPECT_EQ(Build(u"&File", kTopLeft | kTextNoMnemonic)->textQuads.GetSize(), 6);
}

TEST_F(CaptionLayoutTest, EditModeGivesEveryLineAWord) {
  const uint32_t edit = kTopLeft | kTextEditMode | kTextTags;
  CGuiTextLayout* layout = Build(u"a<r1>\nb", edit);
  ASSERT_EQ(layout->lineWords.GetSize(), 2);
  EXPECT_EQ(layout->lineWords[0], 6 | 0 << 10 | 5 << 20 | 1 << 30);  // the tag's characters have glyphs
  EXPECT_EQ(layout->lineWords[1], 8 | 6 << 10 | 7 << 20 | 1 << 30);
  EXPECT_EQ(layout->textTop, 23);
  // Lines below the inner rectangle are cut away: no glyphs, the line's start and the count.
  std::u16string many;
  for (int i = 0; i < 12; ++i) many += u"a\n";
  CGuiTextLayout* cut = Build(many, edit);
  ASSERT_EQ(cut->lineWords.GetSize(), 13);
  EXPECT_GT(cut->lineWords[8], 0);
  EXPECT_EQ(static_cast<uint32_t>(cut->lineWords[10]), 0x80000000u | 20u << 10 | 20u);
}

TEST_F(CaptionLayoutTest, CaretAndSelectionOverTwoLines) {
  CTexture* picture = MakeTexture("Selection", 16, 16, {0xFFFFFFFF});
  AddTextureRef(picture);
  InterfaceTextures.Add(picture);
  InterfaceSkins.SetSize(6);
  InterfaceSkins[5] = new CGuiSkin;
  CGuiSkinPart* selection = MakeTextPart(0, 0, kPartColour);
  selection->pieces[ePieceCentre] = {{0, 0, 16, 16}, 0};
  InterfaceSkins[5]->AddPart(selection);
  CGuiSkinPart* frame = FramedPart(0, 0, kPartColour);
  free(frame->data);  // font 0, no sound, chunk 1 naming skin 5
  frame->data = static_cast<int32_t*>(calloc(5, sizeof(int32_t)));
  int32_t words[] = {0, -1, 1 << 16 | 1, 5, -1};
  std::copy(words, words + 5, frame->data);
  frame->dataCount = 4;
  skin.AddPart(frame);

  CGuiTextLayout* layout = Build(u"ab\ncd", kTopLeft | kTextEditMode);
  element.selection = 4 | 1 << 10 | 4 << 20;  // caret before "d", "b\nc" selected
  element.BuildCaret(layout, nullptr);
  ASSERT_NE(layout->caretQuad, nullptr);
  EXPECT_EQ(layout->caretQuad->rect.left, Quad(layout, 4).left);
  EXPECT_EQ(layout->caretQuad->rect.top, 33);
  EXPECT_EQ(layout->caretQuad->blinkPeriod, 20);
  ASSERT_EQ(layout->selectionQuads.GetSize(), 2);
  EXPECT_EQ(layout->selectionQuads[0].rect.left, Quad(layout, 1).left);
  EXPECT_EQ(layout->selectionQuads[0].rect.right, Quad(layout, 2).right);
  EXPECT_EQ(layout->selectionQuads[1].rect.left, Quad(layout, 3).left);
  EXPECT_EQ(layout->selectionQuads[1].rect.right, Quad(layout, 4).left);
  EXPECT_EQ(layout->selectionQuads[1].rect.top, 33);
  EXPECT_EQ(layout->selectionQuads[0].texture, picture);
  EXPECT_EQ(layout->selection, element.selection);

  element.selection = 0x3FF | 0x3FF << 10 | 0x3FF << 20;  // none
  element.BuildCaret(layout, nullptr);
  EXPECT_EQ(layout->caretQuad, nullptr);
  EXPECT_EQ(layout->selectionQuads.GetSize(), 0);
}

TEST_F(CaptionLayoutTest, TemplateCopyIsTheFreshLayoutMovedAndRecoloured) {
  skin.AddPart(FramedPart(1, 0, 0xFF445566, 5, 7));  // state 1: edges 3 and 4 larger
  CGuiTextLayout* fresh = Build(u"ab\ncd", kTopLeft | kTextEditMode);
  element.state = 1;
  CGuiTextLayout* copy = Build(u"ab\ncd", kTopLeft | kTextEditMode, fresh);
  ASSERT_EQ(copy->textQuads.GetSize(), fresh->textQuads.GetSize());
  for (int i = 0; i < fresh->textQuads.GetSize(); ++i) {
    const CGuiQuad& a = fresh->textQuads[i];
    const CGuiQuad& b = copy->textQuads[i];
    EXPECT_EQ(b.rect.left, a.rect.left + 3);
    EXPECT_EQ(b.rect.top, a.rect.top + 4);
    EXPECT_EQ(b.texture, a.texture);
    EXPECT_EQ(b.uv.uLeft, a.uv.uLeft);
    EXPECT_EQ(b.colour, 0xFF445566u);
  }
  EXPECT_EQ(copy->textTop, fresh->textTop + 4);
  ASSERT_EQ(copy->lineWords.GetSize(), fresh->lineWords.GetSize());
  EXPECT_EQ(copy->lineWords[1], fresh->lineWords[1]);
}

TEST_F(CaptionLayoutTest, CharIndexAtPointOnRealLayouts) {
  CGuiTextLayout* layout = Build(u"ab\ncd", kTopLeft | kTextEditMode);
  ASSERT_EQ(layout->textQuads.GetSize(), 6);
  const CGuiRect& d = Quad(layout, 4);
  EXPECT_EQ(CharIndexAtPoint(&element, d.left, d.top), 4);
  EXPECT_EQ(CharIndexAtPoint(&element, 12, 34), 3);   // left of line 1
  EXPECT_EQ(CharIndexAtPoint(&element, 300, 34), 5);  // right of it: the closing space
  EXPECT_EQ(CharIndexAtPoint(&element, 15, 24), 0);
  EXPECT_EQ(CharIndexAtPoint(&element, 15, 44), -1);  // beyond the last line
}

TEST_F(CaptionLayoutTest, ElementWithoutFontLaysOutNoText) {
  for (int fontIndex : {-1, 7}) {
    skin.AddPart(FramedPart(2, fontIndex, kPartColour));
    element.state = 2;
    CGuiTextLayout* layout = Build(u"ab", kTopLeft);
    EXPECT_EQ(layout->textQuads.GetSize(), 0);
    EXPECT_TRUE(layout->text == u"ab");
    element.selection = 1;
    element.BuildCaret(layout, nullptr);
    EXPECT_EQ(layout->caretQuad, nullptr);
  }
}

TEST_F(CaptionLayoutTest, SetRectDropsTheLayouts) {
  Build(u"ab", kTopLeft);
  element.flags = kElementCreated | kElementHidden;
  EXPECT_EQ(element.SetRect({1, 2, 3, 4}), 1);
  EXPECT_EQ(element.flags, kElementCreated | kElementNeedsLayout);
  EXPECT_EQ(element.layouts.GetSize(), 0);
  EXPECT_EQ(element.rect.right, 3);
}

}  // namespace
