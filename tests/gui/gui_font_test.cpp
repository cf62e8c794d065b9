// GUI fonts on the injected test font: the width pass, glyph pages, rasterised cells with
// shadows, the special code units and glyph quads.
#include "gui/text/gui_font.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/gui_skin.h"
#include "gui/interface_tables.h"
#include "tests/support/gui_bench.h"
#include "tests/support/test_font.h"

namespace {

using vt_test::GuiBench;
using vt_test::MakeTestFont;
using vt_test::TestGlyphSource;

// Face and shadow are both opaque but differ in colour, so a pixel tells which of them was drawn,
// and 0 means neither.
constexpr uint32_t kFace = 0xFFFFFFFF;
constexpr uint32_t kShadow = 0xFF800000;
// Large enough that no quad of these tests is cut, for the cases where clipping is not the
// subject.
constexpr CGuiRect kNoClip{-10000, -10000, 10000, 10000};

// Fixture around one font built from a glyph source with settable measures. Tests change the
// source before Make, because the font measures its advances while it is created.
class GuiFontTest : public GuiBench {
 protected:
  void TearDown() override {
    delete font;
    GuiBench::TearDown();
  }
  CGuiFont* Make(int8_t shadowX = 0, int8_t shadowY = 0) {
    // The source passes to the font here, leaving owned empty. A second call needs a new source
    // first, as the page size test does.
    font = MakeTestFont(owned.release(), shadowX, shadowY, kFace, kShadow);
    return font;
  }
  // Reads a 32-bit pixel of a glyph page. Rows follow each other without padding, so the index is
  // y * width + x.
  uint32_t PagePixel(int page, int x, int y) {
    CTextureImage* image = font->pages[page]->images[0];
    return static_cast<uint32_t*>(image->pixels)[y * static_cast<int>(image->width) + x];
  }
  int PageSize(int page) { return static_cast<int>(font->pages[page]->images[0]->width); }

  // Declared before source on purpose: members are initialised in this order, and source reads its
  // pointer from this one.
  std::unique_ptr<TestGlyphSource> owned = std::make_unique<TestGlyphSource>();  // until Make
  // Plain pointer for adjusting the measures. It does not own the source and stays set after Make
  // has given the source away.
  TestGlyphSource* source = owned.get();
  CGuiFont* font = nullptr;
};

TEST_F(GuiFontTest, WidthPassAdjustsAdvances) {
  // Pairs of code unit and measured width; units not listed keep the source's default of 5.
  source->advances = {{32, 3}, {'W', 9}, {0, 7}, {300, 400}};
  Make();
  EXPECT_EQ(font->Advance('A'), 6);  // measured + 1
  EXPECT_EQ(font->Advance('W'), 10);
  EXPECT_EQ(font->Advance(32), 4);
  EXPECT_EQ(font->Advance(240), 4);    // the space's
  EXPECT_EQ(font->Advance(0), 7);      // kept as measured
  // 400 does not fit and is held at 255 rather than wrapping round to a small number.
  EXPECT_EQ(font->Advance(300), 255);  // kept in 8 bits
  EXPECT_EQ(font->maxAdvance, 255);
  // The caret gets the widest advance, so its line can be cut down to suit any character.
  EXPECT_EQ(font->Advance(kCaretGlyph), 255);
  // Unit 0 has no page but counts as rasterised, which keeps it from ever being placed.
  EXPECT_EQ(font->GlyphPage(0), kNoGlyphPage);
  EXPECT_TRUE(font->IsRasterised(0));
  EXPECT_FALSE(font->IsRasterised('A'));
  EXPECT_EQ(font->lineHeight, 10);
}

// One case: the ascent sets the row height, which is ascent + 2 here, remaining is the area still
// expected, and size is the page side that must result.
struct PageCase {
  int ascent;
  int32_t remaining;
  int size;
};

TEST_F(GuiFontTest, PageSizeFollowsTheEstimateAndTheRowHeight) {
  const PageCase cases[] = {
      {140, 1000000, 256}, {140, 100, 256},  // rows above 128 take 256 at once
      {8, 100000, 256},    {8, 20000, 128}, {8, 5000, 64},
      {8, 100, 32},        {38, 100, 64},  // never below the row height
  };
  for (const PageCase& c : cases) {
    // Frees the font of the round before. In the first round the pointer is null, for which delete
    // does nothing.
    delete font;
    owned = std::make_unique<TestGlyphSource>();
    source = owned.get();
    source->ascent = c.ascent;
    Make();
    // Replaces the font's own estimate so that the case alone decides the size. With 100 left a 32
    // page would do, but a row of 38 + 2 = 40 raises it to 64.
    font->remainingArea = c.remaining;
    font->AddGlyphPage('A');
    EXPECT_EQ(PageSize(0), c.size) << "ascent " << c.ascent << " remaining " << c.remaining;
    EXPECT_EQ(font->GlyphPage('A'), 0);
    EXPECT_EQ(font->pages[0]->refCount, 1);  // only the page list holds it
  }
}

TEST_F(GuiFontTest, GlyphsFillRowsThenNewPages) {
  source->ascent = 100;  // row height 102: two rows to a 256 page
  Make();
  // Cells are 5 + 1 = 6 wide, so 42 fit in a row of 256.
  int perRow = 256 / 6;
  // Places 85 glyphs, two full rows and one more. A third row would end at 3 * 102 = 306, past the
  // page, so the last glyph must open page 1.
  for (int i = 0; i < 2 * perRow + 1; ++i) font->PlaceGlyph(static_cast<uint16_t>('A' + i));
  EXPECT_EQ(font->GlyphX('A' + perRow - 1), (perRow - 1) * 6);
  EXPECT_EQ(font->GlyphY('A' + perRow), 102);
  EXPECT_EQ(font->GlyphX('A' + perRow), 0);
  ASSERT_EQ(font->pages.GetSize(), 2);
  EXPECT_EQ(font->GlyphPage('A' + 2 * perRow), 1);
  EXPECT_EQ(font->GlyphY('A' + 2 * perRow), 0);
}

TEST_F(GuiFontTest, ShadowCellIsLargerAndOffset) {
  Make(2, 2);
  CGuiQuad* quad = font->MakeGlyphQuad('A', 100, 50, kNoClip, 0xFFFFFFFF, 0, 0, 0, 0);
  ASSERT_NE(quad, nullptr);
  // The cell grows by the shadow offset in both directions, from 6 x 10 to 8 x 12.
  EXPECT_EQ(quad->rect.right - quad->rect.left, 6 + 2);
  EXPECT_EQ(quad->rect.bottom - quad->rect.top, 10 + 2);
  int x = font->GlyphX('A'), y = font->GlyphY('A');
  // The face covers columns 0 to 4 and rows 0 to 9 of the cell. The shadow is the same shape moved
  // by 2, so it shows in columns 5 and 6 and rows 10 and 11.
  EXPECT_EQ(PagePixel(0, x, y), kFace);
  EXPECT_EQ(PagePixel(0, x + 4, y + 9), kFace);
  EXPECT_EQ(PagePixel(0, x + 6, y + 11), kShadow);  // 2 right and down of the face's corner
  EXPECT_EQ(PagePixel(0, x + 5, y + 5), kShadow);
  // Below the face and left of the shadow, so neither of them reaches this pixel.
  EXPECT_EQ(PagePixel(0, x + 1, y + 10), 0u);
  EXPECT_EQ(PagePixel(0, x + 7, y + 5), 0u);  // the last column of the advance stays clear
  delete quad;

  quad = font->MakeGlyphQuad('A', 100, 50, kNoClip, 0xFFFFFFFF, 0, 0, 0, 0);
  EXPECT_EQ(font->pages.GetSize(), 1);  // placed once
  delete quad;
}

TEST_F(GuiFontTest, NegativeShadowMovesTheQuadUpAndLeft) {
  Make(-3, -1);
  CGuiQuad* quad = font->MakeGlyphQuad('A', 100, 50, kNoClip, 0xFFFFFFFF, 0, 0, 0, 0);
  // The quad starts at 100 - 3 = 97 and 50 - 1 = 49. The face sits at 3, 1 inside the cell and so
  // still lands on 100, 50.
  EXPECT_EQ(quad->rect.left, 97);
  EXPECT_EQ(quad->rect.top, 49);
  int x = font->GlyphX('A'), y = font->GlyphY('A');
  EXPECT_EQ(PagePixel(0, x, y), kShadow);
  EXPECT_EQ(PagePixel(0, x + 3, y + 1), kFace);
  delete quad;
}

TEST_F(GuiFontTest, CaretSpansTheCharacterAtTheCaret) {
  source->advances = {{'W', 9}};
  source->characterExtra = 1;
  Make();
  // The arguments after the colour are the blink time, the packed blink range and the switch that
  // asks for the caret in place of the character.
  CGuiQuad* caret = font->MakeGlyphQuad('W', 10, 10, kNoClip, 0xFFFFFFFF, 15, 0x00050007, 1, 0);
  ASSERT_NE(caret, nullptr);
  // The width is that of W, 9 + 1 = 10, less the extra spacing of 1, and not the caret's own
  // advance.
  EXPECT_EQ(caret->rect.right - caret->rect.left, 10 - 1);
  // The period is twice the value passed. The packed range holds the start in its high half and
  // the length in its low half, so 0x00050007 runs from 5 to 5 + 7 = 12.
  EXPECT_EQ(caret->blinkPeriod, 30);
  EXPECT_EQ(caret->blinkStart, 5);
  EXPECT_EQ(caret->blinkEnd, 12);
  EXPECT_TRUE(font->IsRasterised(kCaretGlyph));
  // W lends its width but is not drawn, so it must not take up room on a page.
  EXPECT_FALSE(font->IsRasterised('W'));
  int x = font->GlyphX(kCaretGlyph), y = font->GlyphY(kCaretGlyph);
  EXPECT_EQ(PagePixel(0, x, y + 9), kFace);  // the bottom row only
  EXPECT_EQ(PagePixel(0, x + font->Advance(kCaretGlyph) - 1, y + 9), kFace);
  EXPECT_EQ(PagePixel(0, x, y + 8), 0u);
  delete caret;
}

TEST_F(GuiFontTest, BlankAndLineFeedHaveEmptyCellsAndSpacesNoTexture) {
  source->advances = {{32, 3}};
  Make();
  for (uint16_t unit : {uint16_t{240}, uint16_t{10}}) {
    font->PlaceGlyph(unit);
    int x = font->GlyphX(unit), y = font->GlyphY(unit);
    // Goes over the whole cell, since one stray pixel would show as a speck on screen.
    for (int dy = 0; dy < 10; ++dy)
      for (int dx = 0; dx < font->Advance(unit); ++dx) EXPECT_EQ(PagePixel(0, x + dx, y + dy), 0u) << unit;
  }
  CGuiQuad* space = font->MakeGlyphQuad(32, 0, 0, kNoClip, 0xFFFFFFFF, 0, 0, 0, 0);
  ASSERT_NE(space, nullptr);
  // A space still yields a quad with its width of 3 + 1 = 4, but without a texture no page is
  // needed for it.
  EXPECT_EQ(space->texture, nullptr);
  EXPECT_EQ(space->rect.right, 4);
  delete space;
}

TEST_F(GuiFontTest, QuadsAreClippedWithTheirSource) {
  Make();
  CGuiQuad* whole = font->MakeGlyphQuad('A', 100, 50, kNoClip, 0xFF00FF00, 0, 0, 0, 0);
  // The whole quad covers 100 to 106 by 50 to 60, so this clip takes 2 columns off the left, 3
  // rows off the top and 2 off the bottom.
  CGuiQuad* cut = font->MakeGlyphQuad('A', 100, 50, {102, 53, 200, 58}, 0xFF00FF00, 0, 0, 0, 0);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->rect.left, 102);
  EXPECT_EQ(cut->rect.top, 53);
  EXPECT_EQ(cut->rect.right, 106);
  EXPECT_EQ(cut->rect.bottom, 58);
  float page = static_cast<float>(PageSize(0));
  // Multiplying by the page size turns texture coordinates into texels. They must move by as much
  // as the edges did, or the glyph would be squeezed instead of cut.
  EXPECT_FLOAT_EQ((cut->uv.uLeft - whole->uv.uLeft) * page, 2.0f);
  EXPECT_FLOAT_EQ((cut->uv.vTop - whole->uv.vTop) * page, 3.0f);
  EXPECT_FLOAT_EQ((whole->uv.vBottom - cut->uv.vBottom) * page, 2.0f);
  EXPECT_EQ(cut->colour, 0xFF00FF00u);
  EXPECT_EQ(cut->state & kQuadPointFilter, 0);
  // The clip begins at 106, the first column past the quad, so nothing is left and no quad is
  // made.
  EXPECT_EQ(font->MakeGlyphQuad('A', 100, 50, {106, 0, 200, 200}, 0xFFFFFFFF, 0, 0, 0, 0), nullptr);
  // The last argument turns clipping off: the same clip now leaves the quad whole.
  CGuiQuad* unclipped = font->MakeGlyphQuad('A', 100, 50, {106, 0, 200, 200}, 0xFFFFFFFF, 0, 0, 0, 1);
  ASSERT_NE(unclipped, nullptr);
  EXPECT_EQ(unclipped->rect.left, 100);
  delete whole;
  delete cut;
  delete unclipped;
}

TEST_F(GuiFontTest, OversizedCellsAreCutAtThePageEdge) {
  source->ascent = 300;  // a row taller than any page
  // With the added pixel this would be 301, so the advance is held at 255 while the row of 302
  // also exceeds the page.
  source->advances = {{'A', 300}};
  Make(2, 2);
  font->PlaceGlyph('A');  // under ASan: no write past the page
  int page = font->GlyphPage('A');
  EXPECT_EQ(PageSize(page), 256);
  EXPECT_EQ(font->Advance('A'), 255);
  // These are the last rows and columns of the page, so drawing goes right up to the edge and
  // stops there.
  EXPECT_EQ(PagePixel(page, 254, 255), kFace);
  EXPECT_EQ(PagePixel(page, 255, 255), kShadow);
}

TEST_F(GuiFontTest, FreeInterfaceResourcesEmptiesTheTablesInOrder) {
  services.samples = {"Click", "Slide"};
  std::vector<std::string> seen;
  // Called as each sample is released. It notes how full the other tables are at that moment,
  // which makes the order of cleanup visible.
  services.onRelease = [&](const std::string& name) {
    seen.push_back(name + " skins " + std::to_string(InterfaceSkins.GetSize()) + " textures " +
                   std::to_string(InterfaceTextures.GetSize()) + " fonts " +
                   std::to_string(InterfaceFonts.GetSize()));
  };
  InterfaceSkins.SetSize(3);
  InterfaceSkins[2] = new CGuiSkin;
  InterfaceSounds.Add(services.GetSoundSample("Click"));
  // An empty slot between two sounds must be stepped over without ending the loop: Slide is still
  // released after it.
  InterfaceSounds.Add(nullptr);
  InterfaceSounds.Add(services.GetSoundSample("Slide"));
  CTexture* texture = MakeTexture("Table", 2, 2, {0});
  // The table gets a reference of its own, beside the one the texture already has.
  AddTextureRef(texture);
  InterfaceTextures.Add(texture);
  InterfaceFonts.Add(MakeTestFont(new TestGlyphSource));
  InterfaceFonts.Add(MakeTestFont(new TestGlyphSource));
  // Gives one font a glyph page, so the cleanup meets both a font with pages and one without.
  InterfaceFonts[1]->PlaceGlyph('A');
  FreeInterfaceResources();
  // Skins are already gone when the sounds are released, while the texture and both fonts are
  // still there.
  EXPECT_EQ(seen, (std::vector<std::string>{"Click skins 0 textures 1 fonts 2",
                                            "Slide skins 0 textures 1 fonts 2"}));
  EXPECT_EQ(services.OpenSamples(), 0);
  EXPECT_EQ(InterfaceSounds.GetSize(), 0);
  EXPECT_EQ(InterfaceTextures.GetSize(), 0);
  EXPECT_EQ(InterfaceFonts.GetSize(), 0);
  // Emptying the table gave up its own reference and no more, so the first holder still has the
  // texture.
  EXPECT_EQ(texture->refCount, 1);
}

}  // namespace
