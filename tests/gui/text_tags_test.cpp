// The tag reader: every form of the tag language read or dropped, and the font and colour
// changes of the style tags over the style skin.
#include "gui/text/text_tags.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/text/text_styles.h"
#include "tests/support/gui_text_bench.h"

namespace {

using vt_test::GuiTextBench;
using vt_test::kNoColourChunk;
using vt_test::MakeTextPart;

// Cuts each 16-bit unit to a char, which loses nothing for the ASCII texts used here. It serves
// the failure messages and lets a tag's name be compared with a plain literal.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Reads the tag at index 0 into a fresh CTextTag, so no field can carry over from an earlier case.
CTextTag Read(std::u16string_view text) {
  CTextTag tag;
  ReadTextTag(text, 0, &tag);
  return tag;
}

// One whole tag and what the reader must make of it. Forms without a number, and dropped tags,
// expect the value 0.
struct TagCase {
  std::u16string_view text;
  ETextTagKind kind;
  uint32_t value;
};

TEST(TextTagsTest, EachFormIsReadOrDropped) {
  // Limits are tested from both sides: a65535 is a literal but a65536 is dropped, and r255 is a
  // colour byte but r256 is dropped. Longer numbers such as 4294967296, one more than 32 bits
  // hold, must be refused and not wrap round to a small value that looks valid.
  const TagCase cases[] = {
      {u"<<>", eTagLiteral, '<'},
      {u"<<x>", eTagDropped, 0},
      {u"<a65>", eTagLiteral, 65},
      {u"<A65535>", eTagLiteral, 65535},  // the letter in either case
      {u"<a0>", eTagDropped, 0},
      {u"<a65536>", eTagDropped, 0},
      {u"<a99999999999>", eTagDropped, 0},  // overflows
      {u"<a>", eTagDropped, 0},
      {u"<0xFF00ff01>", eTagColour, 0xFF00FF01},
      {u"<0x00FF00F>", eTagDropped, 0},  // eleven characters
      {u"<0x00FF00FFF>", eTagDropped, 0},
      {u"<0xGG00FF00>", eTagDropped, 0},
      {u"<r255>", eTagColourByte, 255},
      {u"<g7>", eTagColourByte, 7},
      {u"<B1>", eTagColourByte, 1},
      {u"<r256>", eTagDropped, 0},
      {u"<g-1>", eTagDropped, 0},
      {u"<*>", eTagStyleColour, 0},
      {u"<*1>", eTagDropped, 0},
      {u"<f3>", eTagStyle, 3},
      {u"<F->", eTagElementStyle, 0},
      {u"<f>", eTagDropped, 0},
      {u"<fx>", eTagDropped, 0},
      {u"<f4294967296>", eTagDropped, 0},
      {u"<l>", eTagBlinkOff, 0},
      {u"<l0>", eTagDropped, 0},
      {u"<l65536>", eTagDropped, 0},
      {u"<l10,11>", eTagDropped, 0},
      {u"<l10,3,-1>", eTagDropped, 0},
      {u"<l10,3,>", eTagDropped, 0},
      {u"<p/>", eTagParagraphClose, 0},
      {u"<br>", eTagLineBreak, 0},
      {u"<sh>", eTagShiftPen, 0},
      {u"<s>", eTagDropped, 0},
      {u"<t+>", eTagTabNext, 0},
      {u"<t->", eTagTabPrevious, 0},
      {u"<t2>", eTagTabGo, 2},
      {u"<t0>", eTagDropped, 0},
      {u"<t>", eTagDropped, 0},
      {u"<t2,200x>", eTagDropped, 0},
      {u"<t2,-5>", eTagDropped, 0},
      {u"<ac5>", eTagRevealCharacter, 5},
      {u"<aw7,'Click'>", eTagRevealWord, 7},
      {u"<ac5,Click>", eTagDropped, 0},
      {u"<ac5,''>", eTagDropped, 0},
      {u"<ax5>", eTagDropped, 0},
      {u"<q1>", eTagDropped, 0},
      {u"<>", eTagDropped, 0},
  };
  for (const TagCase& c : cases) {
    CTextTag tag = Read(c.text);
    EXPECT_EQ(tag.kind, c.kind) << Narrow(c.text);
    EXPECT_EQ(tag.value, c.value) << Narrow(c.text);
    // Each text is exactly one tag, so the length must be the whole text for dropped tags too; a
    // caller can then step over a tag it does not understand.
    EXPECT_EQ(tag.length, static_cast<int>(c.text.size())) << Narrow(c.text);
  }
  // The shift is the bit position of the byte to replace in the colour: green sits at bits 8 to
  // 15, blue at bits 16 to 23.
  EXPECT_EQ(Read(u"<g7>").shift, 8);
  EXPECT_EQ(Read(u"<b7>").shift, 16);
  EXPECT_EQ(Narrow(Read(u"<aw7,'Click'>").name), "Click");
}

TEST(TextTagsTest, TagsEndAtTheFirstGreaterThanSignOrTakeTheRest) {
  // The tags begin at indexes 2 and 8. The second has no closing sign, so it is dropped and its
  // length runs to the end of the text: characters 8, 9 and 10.
  std::u16string_view text = u"ab<f3>cd<r1";
  CTextTag tag;
  ReadTextTag(text, 2, &tag);
  EXPECT_EQ(tag.kind, eTagStyle);
  EXPECT_EQ(tag.length, 4);
  ReadTextTag(text, 8, &tag);
  EXPECT_EQ(tag.kind, eTagDropped);
  EXPECT_EQ(tag.length, 3);
  EXPECT_EQ(Read(u"<r1<r2>>").kind, eTagDropped);  // tags do not nest
  // The tag closes at index 6, the first greater-than sign, so the last character of the text is
  // not part of it.
  EXPECT_EQ(Read(u"<r1<r2>>").length, 7);
}

// The numbers are the period N, the start and K. Without a start the window begins at N / 2, so
// l10 gives 5 and l1 gives 0; a given start is taken modulo N, so 10 of 10 becomes 0. The length
// is 2K modulo 2N, with N in place of a zero or a missing K: for N = 10, K = 13 gives 26 modulo 20
// = 6.
TEST(TextTagsTest, BlinkWindows) {
  struct Case {
    std::u16string_view text;
    int period;
    uint32_t start, length;
  } cases[] = {
      {u"<l10>", 10, 5, 10}, {u"<l1>", 1, 0, 1},      {u"<l10,3>", 10, 3, 10},   {u"<l10,10>", 10, 0, 10},
      {u"<l10,3,4>", 10, 3, 8}, {u"<l10,3,10>", 10, 3, 10},  // 2K mod 2N = 0: N frames
      {u"<l10,3,0>", 10, 3, 10}, {u"<l10,0,15>", 10, 0, 10}, {u"<l10,0,13>", 10, 0, 6},
  };
  for (const Case& c : cases) {
    CTextTag tag = Read(c.text);
    ASSERT_EQ(tag.kind, eTagBlink) << Narrow(c.text);
    EXPECT_EQ(tag.blinkPeriod, c.period) << Narrow(c.text);
    // Start and length share one word, the start in the upper 16 bits: l10,3,4 gives 3 << 16 | 8.
    EXPECT_EQ(tag.blinkPhase, c.start << 16 | c.length) << Narrow(c.text);
  }
}

TEST(TextTagsTest, ImageForms) {
  // After ico come the size, the placement letter, the frames per step and the animation letter,
  // then the quoted name. Here they are 20, b, 3 and l.
  CTextTag tag = Read(u"<ico20b3l,'Icons\\Star.tex'>");
  ASSERT_EQ(tag.kind, eTagImage);
  EXPECT_EQ(tag.image.size, 20);
  EXPECT_EQ(tag.image.placement, u'b');
  EXPECT_EQ(tag.image.framesPerStep, 3);
  EXPECT_EQ(tag.image.animation, u'l');
  EXPECT_FALSE(tag.image.hasSource);
  EXPECT_EQ(Narrow(tag.name), "Icons\\Star.tex");

  // With the letter j in the place of the size and placement, no height is given and the size
  // reads as -1.
  tag = Read(u"<icoj0x,'Star'>");
  ASSERT_EQ(tag.kind, eTagImage);
  EXPECT_EQ(tag.image.size, -1);  // the image's own height
  EXPECT_EQ(tag.image.animation, u'x');

  // Four numbers between the animation letter and the name are the source rectangle in the order
  // left, top, right, bottom.
  tag = Read(u"<ico30t1b,2,4,18,12,'Star'>");
  ASSERT_EQ(tag.kind, eTagImage);
  ASSERT_TRUE(tag.image.hasSource);
  EXPECT_EQ(tag.image.source.left, 2);
  EXPECT_EQ(tag.image.source.top, 4);
  EXPECT_EQ(tag.image.source.right, 18);
  EXPECT_EQ(tag.image.source.bottom, 12);

  // A name may have up to 255 characters; one more drops the whole tag instead of shortening the
  // name.
  std::u16string longest = u"<ico20b0n,'" + std::u16string(255, u'x') + u"'>";
  EXPECT_EQ(Read(longest).kind, eTagImage);
  std::u16string tooLong = u"<ico20b0n,'" + std::u16string(256, u'x') + u"'>";
  // The array holds views that own no text, so tooLong has to be a named string that outlives the
  // loop below.
  const std::u16string_view dropped[] = {
      tooLong,
      u"<icoj0n,2,4,18,12,'Star'>",  // a source rectangle needs a size
      u"<ico20x0n,'Star'>",          // no such placement
      u"<ico20b0n,'St ar'>",         // white space
      u"<ico20b0n,'St\tar'>",
      u"<ico20b0n,Star>",  // not quoted
      u"<ico20b0n,'Star'x>",
      u"<ico20b0n,''>",
      u"<ic20b0n,'Star'>",
      u"<ico20b0,'Star'>",               // no animation letter
      u"<ico20t0n,16,8,16,20,'Star'>",   // no width
      u"<ico20t0n,0,0,16,8>",
  };
  for (std::u16string_view text : dropped) EXPECT_EQ(Read(text).kind, eTagDropped) << Narrow(text);
}

TEST(TextTagsTest, ParagraphAndTabStopForms) {
  CTextTag tag = Read(u"<pa,f=10,r=-5,i=120>");
  ASSERT_EQ(tag.kind, eTagParagraphOpen);
  EXPECT_EQ(tag.paragraph.alignment, u'a');
  EXPECT_EQ(tag.paragraph.firstIndent, 10);
  EXPECT_EQ(tag.paragraph.margin, -5);
  EXPECT_EQ(tag.paragraph.spacingPercent, 120);
  // All three settings are required, in the order f, r, i, with nothing after the last. The
  // alignment letter must be a known one, and a number too large for its field drops the tag.
  for (std::u16string_view text : {u"<pa,f=10,r=5>", u"<px,f=1,r=1,i=1>", u"<pl,f=1,r=1,i=1,>", u"<pl,r=1,f=1,i=1>",
                                   u"<pl,f=1,r=1,i=99999999999>"})
    EXPECT_EQ(Read(text).kind, eTagDropped) << Narrow(text);

  // A stop without a letter is aligned l. A percent sign sets the flag and reduces the number, so
  // 150% becomes 50.
  struct Case {
    std::u16string_view text;
    uint32_t stop;
    int x;
    bool percent;
    char16_t alignment;
  } cases[] = {
      {u"<t2,200r>", 2, 200, false, u'r'},
      {u"<t3,40>", 3, 40, false, u'l'},
      {u"<t1,150%c>", 1, 50, true, u'c'},  // percent taken modulo 100
      {u"<t1,25%>", 1, 25, true, u'l'},
  };
  for (const Case& c : cases) {
    tag = Read(c.text);
    ASSERT_EQ(tag.kind, eTagTabDefine) << Narrow(c.text);
    EXPECT_EQ(tag.value, c.stop);
    EXPECT_EQ(tag.tab.x, c.x);
    EXPECT_EQ(tag.tab.percent, c.percent);
    EXPECT_EQ(tag.tab.alignment, c.alignment);
  }
}

// Adds nothing to the bench; it gives the style tests a suite name of their own.
class TextStylesTest : public GuiTextBench {};

TEST_F(TextStylesTest, StyleTagsSetFontAndColour) {
  // Styles 0-3 (style 2 without a colour); font 1 is named by styles 1 and 3.
  InstallStyles({MakeTextPart(0, 0, 0xFF000010), MakeTextPart(3, 1, 0xFF000013), MakeTextPart(1, 1, 0xFF000011),
                 MakeTextPart(2, 0, kNoColourChunk)});
  struct Case {
    std::u16string_view text;
    CGuiFont* font;
    uint32_t colour;
  } cases[] = {
      {u"<f1>", Tall(), 0xFF000011},
      {u"<f2>", Small(), 0xFFFFFFFF},  // the style has no colour
      {u"<f5>", Tall(), 0xFFFFFFFF},   // font of style 5 mod 4, no style 5 for the colour
      {u"<f->", Small(), 0xFF00AA00},  // the element's
      {u"<*>", Small(), 0xFF000010},   // the first style of the current font
      {u"<r18>", Tall(), 0xAABBCC12},
      {u"<g18>", Tall(), 0xAABB12DD},
      {u"<b18>", Tall(), 0xAA12CCDD},
      {u"<0x01020304>", Tall(), 0x01020304},
  };
  for (const Case& c : cases) {
    // The star tag looks up a style by the current font, so it starts from Small, which style 0
    // names. The others start from Tall, so that a change to Small by f2 or f- shows.
    CGuiFont* font = c.text == u"<*>" ? Small() : Tall();
    // Four different bytes show which one a colour byte tag replaces: r18 puts 0x12 in place of DD
    // and leaves the rest.
    uint32_t colour = 0xAABBCCDD;
    // The second and third arguments are the element's own font and colour, which f- goes back to.
    // The result 1 says that the tag was applied.
    EXPECT_EQ(ApplyFontColourTag(Read(c.text), Small(), 0xFF00AA00, &font, &colour), 1) << Narrow(c.text);
    EXPECT_EQ(font, c.font) << Narrow(c.text);
    EXPECT_EQ(colour, c.colour) << Narrow(c.text);
  }
  // Style 3 was installed before style 1, so this result shows that the lookup goes by style
  // number and not by the order of installation.
  CGuiFont* font = Tall();
  uint32_t colour = 0;
  ApplyFontColourTag(Read(u"<*>"), Small(), 0, &font, &colour);
  EXPECT_EQ(colour, 0xFF000011u);  // style 1 comes before style 3
  // No style names this font, so the star tag falls back to opaque white.
  auto unnamed = std::make_unique<CGuiFont>();
  font = unnamed.get();
  ApplyFontColourTag(Read(u"<*>"), Small(), 0, &font, &colour);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  // A blink tag is well formed but changes neither font nor colour, so the result is 0.
  EXPECT_EQ(ApplyFontColourTag(Read(u"<l3>"), Small(), 0, &font, &colour), 0);
}

TEST_F(TextStylesTest, StyleTagWithoutStylesIsDropped) {
  CGuiFont* font = Tall();
  // An arbitrary start value: both refused calls must leave it and the font as they were.
  uint32_t colour = 7;
  EXPECT_EQ(ApplyFontColourTag(Read(u"<f1>"), Small(), 0, &font, &colour), 0);  // no skin 99
  InstallStyles({});
  EXPECT_EQ(ApplyFontColourTag(Read(u"<f1>"), Small(), 0, &font, &colour), 0);  // no parts
  EXPECT_EQ(font, Tall());
  EXPECT_EQ(colour, 7u);
}

}  // namespace
