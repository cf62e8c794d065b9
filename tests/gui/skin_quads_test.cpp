// Tests of the quads made from skin pictures and picture textures, and of the text scroll step.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/random.h"
#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/gui_skin_quads.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "tests/support/gui_bench.h"

namespace {

using vt_test::GuiBench;

// Must match the texture made in SetUp. Multiplying a UV by it gives texels, which are easier to
// compare with the source rectangles.
constexpr float kTexSize = 64.0f;

// One placement and the texel edges it should show. An edge may lie beyond the source, since a
// quad larger than its source repeats the texture.
struct PlacementCase {
  uint32_t placement;
  CGuiRect source;
  CGuiRect destination;
  float uLeft, uRight, vTop, vBottom;  // in texels
};

class SkinQuadsTest : public GuiBench {
 protected:
  void SetUp() override {
    GuiBench::SetUp();
    texture = MakeTexture("Skin", 64, 64, {0xFFFFFFFF, 0xFF00FF00});
  }
  void TearDown() override {
    // The quads and the table refer to bench textures, so both are emptied before the base class
    // takes the bench down.
    list.Clear();
    InterfaceTextures.SetSize(0);
    GuiBench::TearDown();
  }
  // The destination rectangles of the list, as (top, bottom) or (left, right) pairs.
  std::vector<std::pair<int, int>> Spans(bool alongX) {
    std::vector<std::pair<int, int>> spans;
    for (int i = 0; i < list.GetSize(); ++i)
      spans.emplace_back(alongX ? list[i].rect.left : list[i].rect.top,
                         alongX ? list[i].rect.right : list[i].rect.bottom);
    return spans;
  }
  // The texel rows (or columns) each quad of the list shows.
  std::vector<std::pair<float, float>> Texels(bool alongX) {
    std::vector<std::pair<float, float>> texels;
    for (int i = 0; i < list.GetSize(); ++i) {
      // Converts back from UV to texels, so an expected pair reads like a source rectangle: 0.125
      // becomes 8.
      const CGuiUVRect& uv = list[i].uv;
      texels.emplace_back((alongX ? uv.uLeft : uv.vTop) * kTexSize,
                          (alongX ? uv.uRight : uv.vBottom) * kTexSize);
    }
    return texels;
  }

  CTexture* texture = nullptr;
  CGuiQuadList list;
};

TEST_F(SkinQuadsTest, PlacementPicksTheSourceWindow) {
  // The spare shifts the start: centred takes half of it rounded down, 5 / 2 = 2, and end
  // placement takes all 5. The far edge is the start plus the destination size, so 2 + 25 = 27. In
  // the y cases the source's own top of 4 is added: 4 + 2 = 6 and 4 + 5 = 9.
  const PlacementCase cases[] = {
      // A 10-texel source in 25 pixels: the spare (10 - 25 mod 10) mod 10 = 5.
      {0, {0, 0, 10, 10}, {0, 0, 25, 10}, 0, 25, 0, 10},
      {kPlaceCentredX, {0, 0, 10, 10}, {0, 0, 25, 10}, 2, 27, 0, 10},
      {kPlaceEndX, {0, 0, 10, 10}, {0, 0, 25, 10}, 5, 30, 0, 10},
      {kPlaceCentredY, {0, 4, 10, 14}, {0, 0, 10, 25}, 0, 10, 6, 31},
      {kPlaceEndY, {0, 4, 10, 14}, {0, 0, 10, 25}, 0, 10, 9, 34},
      // Stretch maps the whole source; a one-texel source's far edge is pushed out by one.
      {kPlaceStretchX, {8, 0, 18, 10}, {0, 0, 25, 10}, 8, 18, 0, 10},
      {kPlaceStretchX | kPlaceStretchY, {8, 8, 9, 12}, {0, 0, 40, 12}, 8, 10, 8, 12},
      // A single pixel keeps the source's far edge.
      {kPlaceStretchX, {8, 0, 18, 10}, {0, 0, 1, 10}, 8, 18, 0, 10},
  };
  for (const PlacementCase& c : cases) {
    // Emptied for each case so that list[0] is the quad just added.
    list.Clear();
    ASSERT_EQ(AddSkinQuad(list, c.destination, c.source, texture, 0, c.placement), 1);
    ASSERT_EQ(list.GetSize(), 1);
    const CGuiQuad& q = list[0];
    EXPECT_FLOAT_EQ(q.uv.uLeft * kTexSize, c.uLeft) << "placement " << c.placement;
    EXPECT_FLOAT_EQ(q.uv.uRight * kTexSize, c.uRight) << "placement " << c.placement;
    EXPECT_FLOAT_EQ(q.uv.vTop * kTexSize, c.vTop) << "placement " << c.placement;
    EXPECT_FLOAT_EQ(q.uv.vBottom * kTexSize, c.vBottom) << "placement " << c.placement;
    EXPECT_EQ(q.rect.right, c.destination.right);
    EXPECT_EQ(q.colour, 0xFFFFFFFFu);
    EXPECT_EQ(q.state, 0);  // frame 0, linear, not blended
  }
}

TEST_F(SkinQuadsTest, UVAdjustmentIsScaledBy32) {
  RendererOps.adjustBluredUVLeft = 0.0625f;  // two texels
  // -0.03125 x 32 is minus one texel, so the right edge moves from 10 to 9 while the left one
  // moves from 0 to 2.
  RendererOps.adjustBluredUVRight = -0.03125f;
  AddSkinQuad(list, {0, 0, 10, 10}, {0, 0, 10, 10}, texture, 1, 0);
  EXPECT_FLOAT_EQ(list[0].uv.uLeft * kTexSize, 2.0f);
  EXPECT_FLOAT_EQ(list[0].uv.uRight * kTexSize, 9.0f);
  EXPECT_EQ(list[0].state & kQuadFrameMask, 1);
}

TEST_F(SkinQuadsTest, RandomPlacementDrawsFromTheRuntimeGenerator) {
  RuntimeSrand(1);
  // A second generator with the same seed predicts the draw without taking one from the runtime
  // generator.
  CRandom expected(1);
  int draw = expected.Next();
  AddSkinQuad(list, {0, 0, 25, 10}, {0, 0, 10, 10}, texture, 0, kPlaceRandomX);
  // The spare is 5, as for centred placement. The division is done in integers, so the shift is a
  // whole number of texels from 0 to 5.
  EXPECT_FLOAT_EQ(list[0].uv.uLeft * kTexSize, static_cast<float>(draw * 5 / 32767));
  // Had the placement taken no draw or two, the generators would now be out of step.
  EXPECT_EQ(RuntimeRand(), expected.Next());  // exactly one draw was taken
}

TEST_F(SkinQuadsTest, EmptySourceOrImageAddsNothing) {
  CTexture* sizeless = MakeTexture("Sizeless", 0, 0, {0});
  // No width, no height, and a rectangle whose right lies before its left.
  const CGuiRect empties[] = {{5, 0, 5, 10}, {0, 5, 10, 5}, {10, 0, 0, 10}};
  for (const CGuiRect& source : empties) {
    // Centred placement takes a remainder by the source size, so an empty source has to be turned
    // away before that division by zero.
    EXPECT_EQ(AddSkinQuad(list, {0, 0, 25, 25}, source, texture, 0, kPlaceCentredX | kPlaceCentredY), 0);
    AddSkinQuadsTiledY(list, {0, 0, 25, 25}, source, texture, 0, 2, 2, 0);
    AddSkinQuadsTiledX(list, {0, 0, 25, 25}, source, texture, 0, 0, 0, 0);
  }
  EXPECT_EQ(AddSkinQuad(list, {0, 0, 25, 25}, {0, 0, 10, 10}, sizeless, 0, 0), 0);
  EXPECT_EQ(AddSkinQuad(list, {0, 0, 25, 25}, {0, 0, 10, 10}, nullptr, 0, 0), 0);
  // The tiled functions return nothing, so the untouched list is the check for them.
  EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(SkinQuadsTest, TiledStripHasCapsAndRepeatedMiddle) {
  // Source rows 0..10 with caps 3 and 2: first piece 8 rows, middle 5 rows while 12 remain.
  AddSkinQuadsTiledY(list, {0, 0, 10, 30}, {0, 0, 10, 10}, texture, 0, 3, 2, 0);
  // The first piece is the cap of 3 plus the middle of 5. After it 22 rows remain, then 17, then
  // 12, each enough for another middle. The last 7 are a middle plus the end cap of 2, drawn as
  // one quad from texel 3 to 10.
  EXPECT_EQ(Spans(false), (std::vector<std::pair<int, int>>{{0, 8}, {8, 13}, {13, 18}, {18, 23}, {23, 30}}));
  EXPECT_EQ(Texels(false), (std::vector<std::pair<float, float>>{{0, 8}, {3, 8}, {3, 8}, {3, 8}, {3, 10}}));

  list.Clear();  // along x, no caps: whole copies, then the rest from the start
  AddSkinQuadsTiledX(list, {4, 0, 29, 10}, {0, 0, 10, 10}, texture, 0, 0, 0, 0);
  // 25 columns hold two whole copies of 10. The remaining 5 show the first half of the source, cut
  // and not squeezed.
  EXPECT_EQ(Spans(true), (std::vector<std::pair<int, int>>{{4, 14}, {14, 24}, {24, 29}}));
  EXPECT_EQ(Texels(true), (std::vector<std::pair<float, float>>{{0, 10}, {0, 10}, {0, 5}}));

  list.Clear();  // caps filling the whole source: no middle, the last cap ends at the bottom
  AddSkinQuadsTiledY(list, {0, 0, 10, 9}, {0, 0, 10, 10}, texture, 0, 6, 4, 0);
  EXPECT_EQ(Spans(false), (std::vector<std::pair<int, int>>{{0, 6}, {6, 9}}));
  // After the first cap 3 rows are left for a cap of 4. It loses its start, showing texels 7 to 10
  // and not 6 to 9, so the strip still finishes with the source's last row.
  EXPECT_EQ(Texels(false), (std::vector<std::pair<float, float>>{{0, 6}, {7, 10}}));
}

TEST_F(SkinQuadsTest, SkinPartPieceUsesTheInterfaceTexture) {
  InterfaceTextures.Add(texture);
  // The texture is now in the interface table as well as with the bench, so it gets a reference
  // for the table.
  AddTextureRef(texture);
  CGuiSkin skin;
  auto* part = new CGuiSkinPart;
  part->key = 5;
  // The picture word holds the texture number in its low byte and the frame above it: 0x100 is
  // texture 0, frame 1.
  part->pieces[ePieceCentre] = {{4, 4, 14, 14}, 0x100};  // texture 0, frame 1
  part->pieces[ePieceTop] = {{0, 0, 4, 4}, 3};           // no such texture
  // The skin takes charge of the part, which is why the test does not release it.
  skin.AddPart(part);
  EXPECT_EQ(AddSkinPartQuad(list, {0, 0, 10, 10}, &skin, 5, ePieceCentre), 1);
  EXPECT_EQ(AddSkinPartQuad(list, {0, 0, 10, 10}, &skin, 5, ePieceLeft), 0);  // no picture
  EXPECT_EQ(AddSkinPartQuad(list, {0, 0, 10, 10}, &skin, 5, ePieceTop), 0);
  EXPECT_EQ(AddSkinPartQuad(list, {0, 0, 10, 10}, &skin, 6, ePieceCentre), 0);  // no part
  // Three of the four calls failed, and a failed call must leave no quad behind.
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list[0].texture, texture);
  EXPECT_EQ(list[0].state & kQuadFrameMask, 1);
  EXPECT_FLOAT_EQ(list[0].uv.uLeft * kTexSize, 4.0f);
}

TEST_F(SkinQuadsTest, SkinPartWithTheSameKeyReplacesTheFirst) {
  CGuiSkin skin;
  auto* first = new CGuiSkinPart;
  auto* second = new CGuiSkinPart;
  auto* other = new CGuiSkinPart;
  first->key = second->key = 0x8010;  // bucket (0x801 mod 17) = 9
  // 0x90 / 16 = 9, and 9 mod 17 = 9. Sharing the bucket shows that replacing one part keeps its
  // neighbour.
  other->key = 0x90;                  // the same bucket
  // Keeps the part alive after the skin drops it, so that its count can be read below.
  first->AddRef();
  skin.AddPart(first);
  skin.AddPart(other);
  skin.AddPart(second);
  EXPECT_EQ(first->GetRefCount(), 1);  // the skin released it
  EXPECT_EQ(FindSkinPart(&skin, 0x8010), second);
  // Keys are compared as 16 bits: -0x7FF0 and 0x8010 have the same low word.
  EXPECT_EQ(FindSkinPart(&skin, -0x7FF0), second);
  EXPECT_EQ(FindSkinPart(&skin, 0x90), other);
  first->Release();
}

class TiledPictureTest : public SkinQuadsTest {
 protected:
  void SetUp() override {
    SkinQuadsTest::SetUp();
    // 128 x 128 pixels away from the origin, so a position that forgets the element's own offset
    // shows up.
    element.rect = {100, 50, 228, 178};
  }
  CGuiElement element;
};

TEST_F(TiledPictureTest, WholePictureInFourTiles) {
  // 68 texels with a linear border of 2: tiles of 64.
  CTexture* tiles = MakeTexture("Tiles", 68, 68, {1, 2, 3, 4, 5, 6, 7, 8});
  // The counts are columns, rows and pictures, so 2 x 2 x 2 needs the 8 frames made above. The
  // last two arguments turn on linear filtering and blending.
  ASSERT_EQ(BuildTiledPicture(&element, tiles, {}, {2, 2, 2}, 1, 1), 1);
  ASSERT_EQ(element.layouts.GetSize(), 1);
  CGuiTextLayout* layout = element.layouts[0];
  EXPECT_EQ(layout->visualState, -1);
  EXPECT_EQ(layout->textFlags, -1);
  ASSERT_EQ(layout->frameQuads.GetSize(), 8);
  // Frames run by column, then row, then picture: 1 x 4 + 1 x 2 + 1 = 7. The tile starts one tile
  // size in, at 100 + 64 = 164 and 50 + 64 = 114, and its texels 2 to 66 leave out the border.
  const CGuiQuad& q = layout->frameQuads[7];  // picture 1, row 1, column 1
  EXPECT_EQ(q.state, 7 | kQuadBlend);
  EXPECT_EQ(q.rect.left, 164);
  EXPECT_EQ(q.rect.top, 114);
  EXPECT_EQ(q.rect.right, 228);
  EXPECT_EQ(q.rect.bottom, 178);
  EXPECT_FLOAT_EQ(q.uv.uLeft * 68, 2.0f);
  EXPECT_FLOAT_EQ(q.uv.uRight * 68, 66.0f);
}

TEST_F(TiledPictureTest, VisiblePartCutsTheTiles) {
  CTexture* tiles = MakeTexture("Tiles", 64, 64, {1, 2, 3, 4});
  // Point filtering: no border. x from 32 to 96 of 128, y from 0 to 64.
  ASSERT_EQ(BuildTiledPicture(&element, tiles, {0.25f, 0.75f, 0.0f, 0.5f}, {2, 2, 1}, 0, 0), 1);
  CGuiTextLayout* layout = element.layouts[0];
  // The lower row of tiles lies outside the visible part and adds no quads. The visible 64 x 64
  // pixels are stretched over the 128 x 128 element, so half a tile, 32 texels, covers 64 pixels.
  ASSERT_EQ(layout->frameQuads.GetSize(), 2);
  const CGuiQuad& left = layout->frameQuads[0];
  const CGuiQuad& right = layout->frameQuads[1];
  EXPECT_EQ(left.state & kQuadFrameMask, 0);
  EXPECT_EQ(right.state & kQuadFrameMask, 1);
  EXPECT_EQ(left.state & kQuadPointFilter, kQuadPointFilter);
  EXPECT_EQ(left.rect.left, 100);
  EXPECT_EQ(left.rect.right, 164);
  EXPECT_EQ(right.rect.left, 164);
  EXPECT_EQ(right.rect.right, 228);
  EXPECT_EQ(left.rect.bottom, 178);
  EXPECT_FLOAT_EQ(left.uv.uLeft * 64, 32.0f);
  EXPECT_FLOAT_EQ(right.uv.uRight * 64, 32.0f);
}

TEST_F(TiledPictureTest, TilesWithoutSizeLayOutNothing) {
  CTexture* tiny = MakeTexture("Tiny", 4, 4, {1, 2, 3, 4});
  // An existing layout, to show that a failed build neither removes nor adds one. Its visualState
  // stays 0, where a built picture has -1.
  element.layouts.Add(new CGuiTextLayout);
  EXPECT_EQ(BuildTiledPicture(&element, tiny, {}, {2, 2, 1}, 1, 0), 0);  // 4 - 2 x 2 = 0
  // The visible part runs from 0.5 to 0.5 and so has no width, even though the tile itself would
  // be large enough without a border.
  EXPECT_EQ(BuildTiledPicture(&element, tiny, {0.5f, 0.5f, 0.0f, 1.0f}, {1, 1, 1}, 1, 0), 0);
  EXPECT_EQ(BuildTiledPicture(&element, nullptr, {}, {1, 1, 1}, 1, 0), 0);
  ASSERT_EQ(element.layouts.GetSize(), 1);
  EXPECT_EQ(element.layouts[0]->visualState, 0);
}

// Moves the text up by one pixel per time unit.
int32_t ScrollUp(CGuiElement*, int32_t elapsed, int32_t offset) { return offset - elapsed; }

class ScrollTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    element.rect = {0, 100, 200, 300};
    auto* layout = new CGuiTextLayout;
    // The lines with quads reach from row 10 to row 60, and the placements below are worked out
    // from these two values.
    AddLine(layout, {});  // lines without quads do not count
    AddLine(layout, {{10, 20}, {12, 24}});
    AddLine(layout, {{50, 60}});
    AddLine(layout, {});
    element.layouts.Add(layout);
  }
  static void AddLine(CGuiTextLayout* layout, std::vector<std::pair<int, int>> rows) {
    auto* line = new CGuiLineQuads;
    for (auto [top, bottom] : rows) {
      // A line stores indices into the layout's textQuads, so the size must be read before the
      // quad is added: it is the index that quad will get.
      line->Add(layout->textQuads.GetSize());
      layout->textQuads.Add({0, top, 10, bottom});
    }
    layout->lineQuads.Add(line);
  }
  CGuiElement element;
};

TEST_F(ScrollTextTest, KindsPlaceTheTextAndTheScrollRuns) {
  // In order: the text's top at the element's top, its top at the bottom, its end at the bottom,
  // its end at the top, and no move. Kind 2 gives 300 - 60 = 240; kind 4 keeps the 7 set below.
  const int expected[] = {100 - 10, 300 - 10, 300 - 60, 100 - 60, 7};
  for (int kind = 0; kind < 5; ++kind) {
    element.textOffset = 7;
    // A step places the text only on request and then switches to running, so the request is made
    // again for each kind.
    element.scrollState = eTextScrollRequested;
    element.scrollFunction = nullptr;
    ScrollTextStep(&element, 1000, kind);
    EXPECT_EQ(element.textOffset, expected[kind]) << "kind " << kind;
    EXPECT_EQ(element.scrollState, eTextScrollRunning);
    EXPECT_EQ(element.scrollStartTime, 1000);
  }
  // The loop left the offset at 7 and the start time at 1000. At 1005 five units have passed, so
  // the offset becomes 7 - 5 = 2; kind 0 does not place the text again, as the scroll is already
  // running.
  element.scrollFunction = ScrollUp;
  element.textChanged = 0;
  ScrollTextStep(&element, 1000, 0);  // no time passed: no change
  EXPECT_EQ(element.textChanged, 0);
  ScrollTextStep(&element, 1005, 0);
  EXPECT_EQ(element.textOffset, 2);
  EXPECT_EQ(element.textChanged, 1);
  EXPECT_EQ(element.scrollStartTime, 1000);
}

TEST_F(ScrollTextTest, PlacementUsesTheFrameInnerRectangle) {
  CGuiSkin skin;
  auto* frame = new CGuiSkinPart;
  frame->pieces[ePieceTop].rect = {0, 0, 4, 6};
  frame->pieces[ePieceBottom].rect = {0, 0, 4, 8};
  skin.AddPart(frame);
  element.skin = &skin;
  element.PlaceTextBelow();
  // The frame takes 6 rows at the top and 8 at the bottom, leaving 106 to 292 for the text: 292 -
  // 10 = 282 below and 106 - 60 = 46 above.
  EXPECT_EQ(element.textOffset, 300 - 8 - 10);
  element.PlaceTextAbove();
  EXPECT_EQ(element.textOffset, 100 + 6 - 60);
  // The skin is a local and goes before the element does, so the element must let go of it first.
  element.skin = nullptr;
}

TEST_F(ScrollTextTest, TextWithoutLinesKeepsItsOffset) {
  element.layouts.SetSize(0);
  // A layout without lines has no first or last row to place by, so neither the requested step nor
  // the direct call may move the offset.
  element.layouts.Add(new CGuiTextLayout);
  element.textOffset = 3;
  element.scrollState = eTextScrollRequested;
  ScrollTextStep(&element, 0, 1);
  element.PlaceTextAbove();
  EXPECT_EQ(element.textOffset, 3);
}

}  // namespace
