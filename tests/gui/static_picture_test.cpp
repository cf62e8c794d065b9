// Statics and pictures: the SS_ types and their alignment and text flags, clickable statics
// against plain ones, picture texture names, grids, visible parts, filtering and the texture
// exchange.
#include <gtest/gtest.h>

#include <string>

#include "graphics/texture.h"
#include "gui/controls/picture_control.h"
#include "gui/controls/static_control.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "gui/window_styles.h"
#include "tests/support/gui_window_bench.h"

namespace {

using vt_test::GuiLog;
using vt_test::WindowBench;

constexpr uint32_t kWsDisabled = 0x08000000;
constexpr uint32_t kWsBorder = 0x800000;
// OR-ed into a picture's style it must surface twice: as kPicturePointFilter in the control's
// state and as kQuadPointFilter on its quads.
constexpr uint32_t kPointFilterStyle = 0x80000;

// Each test gets one open 200 x 100 window and builds its controls in it through MakeStatic and
// MakePicture. Both put the new control in made before initialising it, so TearDown releases it
// even when the window refused it.
class StaticPictureTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    // Runs up to and including kStaticSkin, so that the assignment below has a slot to write to;
    // the lower entries stay null.
    for (int i = 0; i <= kStaticSkin; ++i) InterfaceSkins.Add(nullptr);
    InterfaceSkins[kStaticSkin] = new CGuiSkin;
    InterfaceSkins[kStaticSkin]->AddPart(new CGuiSkinPart);
    window = MakeWindow("w", {0, 0, 200, 100});
    OpenWindow(window);
    // Drops whatever opening the window recorded, because the tests compare the whole log with an
    // exact list.
    log.clear();
  }
  // Controls go first, while their window still exists, then the kept textures, then the bench,
  // and last the interface tables that SetUp filled.
  void TearDown() override {
    for (CGuiControl* control : made) control->Release();
    RetainedTextures.SetSize(0);
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  CGuiStatic* MakeStatic(uint32_t style, int32_t staticId = 5, int* result = nullptr) {
    auto* label = new CGuiStatic;
    made.push_back(label);
    // The local hides the member of the same name from here on, so the push_back has to stand
    // above it.
    const int made = label->InitW(u"Label", style, {10, 10, 60, 30}, window, staticId, nullptr);
    if (result) *result = made;
    return label;
  }
  CGuiTexControl* MakePicture(const char16_t* name, uint32_t style, uint32_t rectCode = 0xFFFF) {
    auto* picture = new CGuiTexControl;
    made.push_back(picture);
    // Expects success for any name, so the missing and the empty name used below must still give a
    // working control.
    EXPECT_EQ(picture->Init(name, kWsShownInPixels | style, rectCode, {20, 20, 120, 80}, window, 9), 1);
    return picture;
  }

  CGuiWindow* window = nullptr;
  std::vector<CGuiControl*> made;
};

// The low digits choose the type and 0x200 drops kTextTop: 0x202 with the border is type 2 centred
// vertically, which leaves kTextRight plus kTextTags.
TEST_F(StaticPictureTest, StaticTypesGiveTheirAlignmentAndOthersAreRefused) {
  struct Case {
    uint32_t style;
    int accepted;
    // Not looked at for refused styles, whose loop pass ends before the comparison.
    uint32_t textFlags;
  } cases[] = {
      {0x0, 1, kTextTop | kTextLeft | kTextWordWrap},  // SS_LEFT wraps
      {0x1, 1, kTextTop},                              // SS_CENTER
      {0x2, 1, kTextTop | kTextRight},                 // SS_RIGHT
      {0xC, 1, kTextTop | kTextLeft},                  // SS_LEFTNOWORDWRAP
      {0x201, 1, 0},                                   // centred both ways
      {0x202 | kWsBorder, 1, kTextRight | kTextTags},  // tags with WS_BORDER
      {0x3, 0, 0},                                     // SS_ICON
      {0xE, 0, 0},                                     // SS_BITMAP
      {0x4, 0, 0},
  };
  for (const Case& c : cases) {
    // Taken anew for each case, since the statics accepted earlier stay in the window until
    // TearDown.
    const int childrenBefore = window->children.GetSize();
    int result = -1;
    CGuiStatic* label = MakeStatic(kWsShownInPixels | c.style, 5, &result);
    EXPECT_EQ(result, c.accepted) << std::hex << c.style;
    if (!c.accepted) {
      EXPECT_EQ(window->children.GetSize(), childrenBefore) << "a refused static joins no window";
      continue;
    }
    EXPECT_EQ(static_cast<uint32_t>(label->GetTextFlags()), c.textFlags) << std::hex << c.style;
    EXPECT_EQ(label->skin, InterfaceSkins[kStaticSkin]);
  }
}

TEST_F(StaticPictureTest, StaticStateBitsFromTheStyle) {
  CGuiStatic* hidden = MakeStatic(0x80000000 | kWsDisabled | 0x20000);
  EXPECT_TRUE(hidden->IsHidden());
  EXPECT_NE(hidden->state & kControlDisabled, 0u);
  EXPECT_NE(hidden->state & kControlGroupStart, 0u);
  CGuiStatic* plain = MakeStatic(kWsShownInPixels);
  // This bit is set after creation, so GetTextFlags has to follow the current state and not just
  // the style given to InitW.
  plain->SetStateBits(kStaticPlainAmpersand, 1);
  EXPECT_EQ(plain->GetTextFlags() & kTextNoMnemonic, static_cast<int32_t>(kTextNoMnemonic));
}

TEST_F(StaticPictureTest, ClickableStaticTakesTheMouseAndPlainOneLetsItFallThrough) {
  // Covers the whole window and is added before the static, so at (20, 20) the two overlap and the
  // static's clickable bit decides which one is hit.
  vt_test::RecordingControl* under = AddControl(window, "under", {0, 0, 200, 100}, 3);
  CGuiStatic* label = MakeStatic(kWsShownInPixels, 5);
  EXPECT_EQ(window->ElementAt(20, 20), under);
  EXPECT_EQ(window->OnMouseMove(20, 20, 0), -1);
  window->OnLeftDown(20, 20, 1);
  EXPECT_EQ(log, (GuiLog{"under.move", "under.down"}));

  log.clear();
  label->SetStateBits(kStaticClickable, 1);
  EXPECT_EQ(window->ElementAt(20, 20), label);
  EXPECT_EQ(window->ElementAt(100, 50), under) << "only inside the static";
  EXPECT_EQ(window->OnMouseMove(20, 20, 0), kStaticCursor);
  window->OnLeftDown(20, 20, 1);
  // 201 is the left-button-down message in hex and 5 the static's id. As the only entry, it also
  // shows that the control underneath got neither the move nor the press.
  EXPECT_EQ(log, (GuiLog{"w:201,5," + std::to_string(PackGuiPoint(20, 20))}));

  // The clickable bit is still set here, so being hidden has to outweigh it.
  label->ShowControl(0);
  EXPECT_EQ(window->ElementAt(20, 20), under) << "a hidden static takes nothing";
}

TEST_F(StaticPictureTest, PictureNamesWithoutFolderOrDotAreInterfaceTextures) {
  // Four separate textures, so comparing pointers tells which name was looked up: u"Bkg0001"
  // becomes Interface\Bkg0001.tex, while a name with a folder or a dot is used unchanged.
  CTexture* bare = MakeTexture("Interface\\Bkg0001.tex", 4, 4, {0xFF0000FF});
  CTexture* foldered = MakeTexture("Textures\\Bkg0001", 4, 4, {0xFF00FF00});
  CTexture* dotted = MakeTexture("Bkg0001.tex", 4, 4, {0xFFFF0000});
  CTexture* fallback = MakeTexture(kDefaultTextureName, 4, 4, {0xFFFFFFFF});
  struct Case {
    const char16_t* name;
    CTexture* texture;
  } cases[] = {
      {u"Bkg0001", bare}, {u"Textures\\Bkg0001", foldered}, {u"Bkg0001.tex", dotted}, {u"Missing", fallback},
  };
  for (const Case& c : cases) {
    CGuiTexControl* picture = MakePicture(c.name, 0);
    EXPECT_EQ(picture->texture, c.texture);
  }
  // A second picture of a texture already shown, to prove that the kept list gains no duplicate
  // entry.
  MakePicture(u"Bkg0001", 0);
  int kept = 0;
  for (int i = 0; i < RetainedTextures.GetSize(); ++i) kept += RetainedTextures[i] == bare;
  EXPECT_EQ(kept, 1) << "kept once however often it is shown";
  CGuiTexControl* none = MakePicture(u"", 0);
  EXPECT_EQ(none->texture, nullptr);
  EXPECT_EQ(none->layouts.GetSize(), 0);
}

TEST_F(StaticPictureTest, GridAndVisiblePartFromStyleAndRectangleCode) {
  MakeTexture("Interface\\Grid.tex", 16, 16, {1, 2, 3, 4, 5, 6});
  MakeTexture("Interface\\One.tex", 16, 16, {1});
  struct Case {
    const char16_t* name;
    uint32_t style;
    // Style 0x32 reads as 3 columns and 2 rows, and the next hex digit gives the pictures, so
    // 0x200 means 2. A zero digit counts as 1.
    CGuiPictureGrid grid;
    CGuiPictureView view;
  } cases[] = {
      {u"Grid", 0x32, {3, 2, 1}, {0.0f, 216.0f / 255, 0.0f, 243.0f / 255}},
      {u"Grid", 0x32 | kWsDisabled, {3, 2, 1}, {0.0f, 216.0f / 16, 0.0f, 243.0f / 16}},
      {u"Grid", 0x200, {1, 1, 2}, {0.0f, 216.0f / 255, 0.0f, 243.0f / 255}},  // 0 columns and rows count 1
      {u"One", 0x32, {1, 1, 1}, {0.0f, 216.0f / 255, 0.0f, 243.0f / 255}},    // a single image
  };
  for (const Case& c : cases) {
    // The code 0xD8F3 holds right in its high byte (0xD8 = 216) and bottom in its low byte (0xF3 =
    // 243). Both are divided by 255, or by 16 when the style is disabled, so right becomes 13.5
    // and the view reaches past one whole picture.
    CGuiTexControl* picture = MakePicture(c.name, c.style, 0xD8F3);
    EXPECT_EQ(picture->grid.columns, c.grid.columns);
    EXPECT_EQ(picture->grid.rows, c.grid.rows);
    EXPECT_EQ(picture->grid.pictures, c.grid.pictures);
    EXPECT_FLOAT_EQ(picture->view.left, c.view.left);
    EXPECT_FLOAT_EQ(picture->view.right, c.view.right);
    EXPECT_FLOAT_EQ(picture->view.top, c.view.top);
    EXPECT_FLOAT_EQ(picture->view.bottom, c.view.bottom);
  }
  // With four bytes, left and top come first: 0x10 is 16 and 0x20 is 32.
  EXPECT_FLOAT_EQ(PictureViewOfCode(0x10203040, 0).left, 16.0f / 255);
  EXPECT_FLOAT_EQ(PictureViewOfCode(0x10203040, 0).top, 32.0f / 255);
}

TEST_F(StaticPictureTest, PictureLaysOutItsTilesFilteredUnlessPointFilteredAndNeverTakesTheMouse) {
  MakeTexture("Interface\\Grid.tex", 16, 16, {1, 2, 3, 4, 5, 6});
  for (uint32_t filter : {0u, kPointFilterStyle}) {
    CGuiTexControl* picture = MakePicture(u"Grid", 0x32 | filter, 0xFFFF);
    ASSERT_EQ(picture->layouts.GetSize(), 1);
    const CGuiQuadList& quads = picture->layouts[0]->frameQuads;
    // One quad per tile: 3 columns x 2 rows x 1 picture.
    ASSERT_EQ(quads.GetSize(), 6);
    for (const CGuiQuad& quad : quads) {
      EXPECT_EQ((quad.state & kQuadPointFilter) != 0, filter != 0);
      EXPECT_EQ(quad.state & kQuadBlend, 0);
    }
    // The first tile starts at the rectangle's left edge and the last one ends at its bottom right
    // corner, so the grid fills the whole of {20, 20, 120, 80}.
    EXPECT_EQ(quads[0].rect.left, 20);
    EXPECT_EQ(quads[5].rect.right, 120);
    EXPECT_EQ(quads[5].rect.bottom, 80);
    EXPECT_EQ((picture->state & kPicturePointFilter) != 0, filter != 0);
    // The picture covers this point and nothing else is there, so a null result means it was
    // passed over.
    EXPECT_EQ(window->ElementAt(50, 50), nullptr);
  }
}

TEST_F(StaticPictureTest, SetTextureTakesAndReleasesReferencesAndKeepsTheGridOfOneImage) {
  CTexture* grid = MakeTexture("Interface\\Grid.tex", 16, 16, {1, 2, 3, 4, 5, 6});
  CTexture* single = MakeTexture("Interface\\One.tex", 16, 16, {1});
  CTexture* pair = MakeTexture("Interface\\Two.tex", 16, 16, {1, 2});
  CGuiTexControl* picture = MakePicture(u"Grid", 0x32);
  // With null for view and grid the old 3 x 2 grid stays, although creating a picture from the
  // same single image with style 0x32 gives 1 x 1.
  picture->SetTexture(single, nullptr, nullptr);
  EXPECT_EQ(grid->refCount, 2) << "the picture and its quads let go: the bench and the kept list hold it";
  EXPECT_EQ(picture->texture, single);
  EXPECT_EQ(picture->grid.columns, 3) << "a single image keeps the grid";
  EXPECT_EQ(picture->grid.rows, 2);

  picture->SetTexture(nullptr, nullptr, nullptr);
  EXPECT_EQ(picture->texture, single) << "no texture: nothing happens";

  const CGuiPictureView half{0.0f, 0.5f, 0.0f, 1.0f};
  picture->SetTexture(pair, &half, nullptr);
  EXPECT_EQ(picture->grid.columns, 1) << "more images and no grid: 1 x 1 x 1";
  EXPECT_FLOAT_EQ(picture->view.right, 0.5f);
  const CGuiPictureGrid empty{0, 0, 0};
  // The null view keeps the half set by the call before, which the uv check below relies on, and
  // the zeros in the grid count as 1, as they do in a style.
  picture->SetTexture(pair, nullptr, &empty);
  EXPECT_EQ(picture->grid.columns, 1);
  EXPECT_EQ(picture->grid.rows, 1);
  ASSERT_EQ(picture->layouts.GetSize(), 1);
  EXPECT_EQ(picture->layouts[0]->frameQuads[0].rect.right, 120) << "half the picture over the whole rectangle";
  EXPECT_NEAR(picture->layouts[0]->frameQuads[0].uv.uRight, 0.5f, 0.01f);
}

}  // namespace
