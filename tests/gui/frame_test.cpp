// Skinned frames over a table of element sizes and skins, checked on the quads' screen and
// texture rectangles: exact, merged, stretched, cut, repeated and wrapped pieces, model copies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "tests/support/gui_bench.h"

namespace {

using vt_test::GuiBench;

struct Rect {
  int l, t, r, b;
};

class FrameTest : public GuiBench {
 protected:
  void SetUp() override {
    GuiBench::SetUp();
    for (const char* name : {"Atlas", "Strip", "AtlasCopy"}) {
      bool strip = name[0] == 'S';
      CTexture* texture = strip ? MakeTexture(name, 16, 8, {0xFFFFFFFF}) : MakeTexture(name, 64, 64, {0});
      if (!strip) {  // a different colour per texel, the same in both atlases
        auto* pixels = static_cast<uint32_t*>(texture->images[0]->pixels);
        for (uint32_t p = 0; p < 64 * 64; ++p) pixels[p] = 0xFF000000 | (p * 2654435761u >> 8);
      }
      AddTextureRef(texture);
      InterfaceTextures.Add(texture);
    }
  }
  void TearDown() override {
    element.layouts.SetSize(0);
    FreeInterfaceResources();
    GuiBench::TearDown();
  }
  // Part 0 of the skin with the nine pieces in texture 0 (or texture 1 for the strip); the
  // pieces other than the centre in `edgeTexture` when given.
  void Pieces(std::vector<Rect> rects, int texture = 0, int edgeTexture = -1) {
    auto* part = new CGuiSkinPart;
    for (int i = 0; i < kSkinPieceCount; ++i) {
      const Rect& r = rects[i];
      bool none = r.r == r.l && r.b == r.t;
      part->pieces[i] = {{r.l, r.t, r.r, r.b}, none ? -1 : i > 0 && edgeTexture >= 0 ? edgeTexture : texture};
    }
    skin->AddPart(part);
  }
  // Nine separate pieces: centre 10 x 10, edges and corners 4 thick, nothing touching.
  void SeparatePieces() {
    Pieces({{20, 20, 30, 30}, {20, 0, 30, 4}, {20, 50, 30, 54}, {0, 20, 4, 30}, {50, 20, 54, 30},
            {0, 0, 4, 4}, {50, 0, 54, 4}, {0, 50, 4, 54}, {50, 50, 54, 54}});
  }
  // One contiguous 18 x 18 picture (its edges from the copy of the atlas: nothing merges).
  void ContiguousPieces(int edgeTexture = -1) {
    Pieces({{4, 4, 14, 14}, {4, 0, 14, 4}, {4, 14, 14, 18}, {0, 4, 4, 14}, {14, 4, 18, 14},
            {0, 0, 4, 4}, {14, 0, 18, 4}, {0, 14, 4, 18}, {14, 14, 18, 18}},
           0, edgeTexture);
  }
  // The frame rasterised with point sampling.
  std::vector<uint32_t> Picture(CGuiTextLayout* layout) {
    raster.Clear(0);
    for (int i = 0; i < layout->frameQuads.GetSize(); ++i) {
      layout->frameQuads[i].state |= kQuadPointFilter;
      layout->frameQuads[i].Draw(0);
    }
    return raster.pixels;
  }
  CGuiTextLayout* Build(const CGuiRect& rect, CGuiTextLayout* model = nullptr) {
    EXPECT_EQ(element.Create(rect, skin.get()), 1);
    auto* layout = new CGuiTextLayout;
    element.layouts.Add(layout);
    element.BuildFrame(layout, model);
    return layout;
  }
  static Rect Screen(const CGuiQuad& q) { return {q.rect.left, q.rect.top, q.rect.right, q.rect.bottom}; }
  static std::vector<float> UV(const CGuiQuad& q) { return {q.uv.uLeft, q.uv.uRight, q.uv.vTop, q.uv.vBottom}; }

  std::unique_ptr<CGuiSkin> skin = std::make_unique<CGuiSkin>();
  CGuiElement element;
};

bool operator==(const Rect& a, const Rect& b) { return a.l == b.l && a.t == b.t && a.r == b.r && a.b == b.b; }
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "{" << r.l << "," << r.t << "," << r.r << "," << r.b << "}";
}

TEST_F(FrameTest, ExactSizeGivesNineQuadsOrOneForAContiguousPicture) {
  SeparatePieces();
  CGuiTextLayout* nine = Build({0, 0, 18, 18});
  ASSERT_EQ(nine->frameQuads.GetSize(), 9);
  EXPECT_EQ(Screen(nine->frameQuads[0]), (Rect{4, 4, 14, 14}));  // the centre first
  EXPECT_EQ(UV(nine->frameQuads[0]), (std::vector<float>{20 / 64.0f, 30 / 64.0f, 20 / 64.0f, 30 / 64.0f}));
  EXPECT_EQ(Screen(nine->frameQuads[8]), (Rect{14, 14, 18, 18}));  // bottom-right corner last

  ContiguousPieces();
  CGuiTextLayout* one = Build({0, 0, 18, 18});
  ASSERT_EQ(one->frameQuads.GetSize(), 1);
  EXPECT_EQ(Screen(one->frameQuads[0]), (Rect{0, 0, 18, 18}));
  EXPECT_EQ(UV(one->frameQuads[0]), (std::vector<float>{0.0f, 18 / 64.0f, 0.0f, 18 / 64.0f}));
}

TEST_F(FrameTest, MergedQuadsLookLikeNineSeparateOnes) {
  for (CGuiRect rect : {CGuiRect{0, 0, 18, 18}, CGuiRect{0, 0, 45, 18}, CGuiRect{0, 0, 40, 37}}) {
    skin = std::make_unique<CGuiSkin>();
    ContiguousPieces();
    CGuiTextLayout* merged = Build(rect);
    int mergedQuads = merged->frameQuads.GetSize();
    std::vector<uint32_t> mergedPicture = Picture(merged);
    skin = std::make_unique<CGuiSkin>();
    ContiguousPieces(2);
    CGuiTextLayout* separate = Build(rect);  // the merged layout goes
    EXPECT_LT(mergedQuads, separate->frameQuads.GetSize()) << rect.right << "x" << rect.bottom;
    EXPECT_TRUE(mergedPicture == Picture(separate)) << rect.right << "x" << rect.bottom;
  }
}

TEST_F(FrameTest, FixedSizeSkinStretchesOnlyTheCentre) {
  ContiguousPieces();
  skin->flags = kSkinFixedWidth | kSkinFixedHeight | kSkinWidthComputed | kSkinHeightComputed;
  CGuiTextLayout* layout = Build({0, 0, 27, 27});  // 18 at interface scale 1.5
  ASSERT_EQ(layout->frameQuads.GetSize(), 9);      // stretched pieces do not merge
  EXPECT_EQ(Screen(layout->frameQuads[0]), (Rect{4, 4, 23, 23}));
  EXPECT_EQ(UV(layout->frameQuads[0]), (std::vector<float>{4 / 64.0f, 14 / 64.0f, 4 / 64.0f, 14 / 64.0f}));
  EXPECT_EQ(Screen(layout->frameQuads[1]), (Rect{4, 0, 23, 4}));  // the top edge keeps its height
  EXPECT_EQ(Screen(layout->frameQuads[5]), (Rect{0, 0, 4, 4}));   // corners at texel size
  EXPECT_EQ(Screen(layout->frameQuads[8]), (Rect{23, 23, 27, 27}));
}

TEST_F(FrameTest, NarrowElementCutsTheCentreKeepingTheMiddle) {
  ContiguousPieces();
  skin->flags = 1 << 4;  // horizontal alignment 1: centred
  CGuiTextLayout* layout = Build({0, 0, 14, 18});
  // The top and bottom edges merge (no stretch or cut along y); the side edges stay apart.
  ASSERT_EQ(layout->frameQuads.GetSize(), 7);
  const CGuiQuad& centre = layout->frameQuads[0];
  EXPECT_EQ(Screen(centre), (Rect{4, 0, 10, 18}));
  EXPECT_EQ(centre.uv.uLeft, 6 / 64.0f);  // texels 6 to 12 of 4 to 14
  EXPECT_EQ(centre.uv.uRight, 12 / 64.0f);
}

TEST_F(FrameTest, WideElementRepeatsAPartialCentreAndWrapsAWholeOne) {
  SeparatePieces();
  CGuiTextLayout* layout = Build({0, 0, 33, 18});  // inner width 25 over a centre of 10
  // Centre, top and bottom edges three quads each (10, 10 and a cut 5); sides and corners one.
  ASSERT_EQ(layout->frameQuads.GetSize(), 15);
  EXPECT_EQ(Screen(layout->frameQuads[0]), (Rect{4, 4, 14, 14}));
  EXPECT_EQ(Screen(layout->frameQuads[1]), (Rect{14, 4, 24, 14}));
  EXPECT_EQ(Screen(layout->frameQuads[2]), (Rect{24, 4, 29, 14}));
  EXPECT_EQ(layout->frameQuads[2].uv.uLeft, 20 / 64.0f);

  skin = std::make_unique<CGuiSkin>();
  Pieces({{0, 0, 16, 8}, {}, {}, {}, {}, {}, {}, {}, {}}, 1);  // the whole strip texture
  CGuiTextLayout* wrapped = Build({0, 0, 40, 8});
  ASSERT_EQ(wrapped->frameQuads.GetSize(), 1);
  EXPECT_EQ(Screen(wrapped->frameQuads[0]), (Rect{0, 0, 40, 8}));
  EXPECT_EQ(UV(wrapped->frameQuads[0]), (std::vector<float>{0.0f, 2.5f, 0.0f, 1.0f}));
}

TEST_F(FrameTest, LargeElementRepeatsAMergedCentreAlongBothAxes) {
  ContiguousPieces();
  CGuiTextLayout* layout = Build({0, 0, 33, 33});  // inner 25 x 25 over a centre of 10 x 10
  // Rows of the centre with its merged top and left edges: the cap row (14), a whole middle
  // (10) and a cut one (5) showing its start, each row tiled the same way along x; then the
  // bottom cap row, and the right cap column, as quads of their own.
  struct Expected {
    Rect screen;
    std::vector<int> texels;  // left, right, top, bottom
  };
  const std::vector<Expected> expected = {
      {{0, 0, 14, 14}, {0, 14, 0, 14}},
      {{14, 0, 24, 14}, {4, 14, 0, 14}},
      {{24, 0, 29, 14}, {4, 9, 0, 14}},
      {{0, 14, 14, 24}, {0, 14, 4, 14}},
      {{14, 14, 24, 24}, {4, 14, 4, 14}},
      {{24, 14, 29, 24}, {4, 9, 4, 14}},
      {{0, 24, 14, 29}, {0, 14, 4, 9}},
      {{14, 24, 24, 29}, {4, 14, 4, 9}},
      {{24, 24, 29, 29}, {4, 9, 4, 9}},
      {{0, 29, 14, 33}, {0, 14, 14, 18}},
      {{14, 29, 24, 33}, {4, 14, 14, 18}},
      {{24, 29, 29, 33}, {4, 9, 14, 18}},
      {{29, 0, 33, 14}, {14, 18, 0, 14}},
      {{29, 14, 33, 24}, {14, 18, 4, 14}},
      {{29, 24, 33, 29}, {14, 18, 4, 9}},
      {{29, 29, 33, 33}, {14, 18, 14, 18}},
  };
  ASSERT_EQ(layout->frameQuads.GetSize(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    const CGuiQuad& q = layout->frameQuads[static_cast<int>(i)];
    EXPECT_EQ(Screen(q), e.screen) << "quad " << i;
    std::vector<float> uv;
    for (int t : e.texels) uv.push_back(t / 64.0f);
    EXPECT_EQ(UV(q), uv) << "quad " << i;
  }
}

TEST_F(FrameTest, ModelLayoutIsCopied) {
  SeparatePieces();
  CGuiTextLayout* model = Build({0, 0, 33, 18});
  auto* copy = new CGuiTextLayout;
  element.layouts.Add(copy);
  skin = std::make_unique<CGuiSkin>();  // nothing is read from the skin for a copy
  element.skin = skin.get();
  element.BuildFrame(copy, model);
  ASSERT_EQ(copy->frameQuads.GetSize(), model->frameQuads.GetSize());
  for (int i = 0; i < copy->frameQuads.GetSize(); ++i) {
    EXPECT_EQ(Screen(copy->frameQuads[i]), Screen(model->frameQuads[i]));
    EXPECT_EQ(UV(copy->frameQuads[i]), UV(model->frameQuads[i]));
  }
}

}  // namespace
