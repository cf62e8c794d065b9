// Tests of the GUI quad: set-up, copies, blinking, delayed start, animation, depth modes,
// filtering and scroll cuts, through the recording renderer.
#include "gui/gui_quad.h"

#include <gtest/gtest.h>

#include "tests/support/gui_bench.h"

namespace {

using vt_test::GuiBench;

// Left, top, right, bottom. Recorded RenderQuadLit calls list the edges as left, right, top,
// bottom instead.
constexpr CGuiRect kRect{10, 20, 30, 40};
constexpr CGuiUVRect kUV{0.0f, 1.0f, 0.0f, 1.0f};

// Holds one quad for the tests that need only one and draws it through the recording renderer at
// chosen frames.
class GuiQuadTest : public GuiBench {
 protected:
  // A quad on a one-frame texture, set with linear filtering and no blending.
  CGuiQuad* NewQuad(int period = 0, int start = 0, int length = 0, uint32_t startFrame = 0) {
    // The bench keeps a reference of its own to the texture, so a texture used by one quad has a
    // count of 2.
    CTexture* texture = MakeTexture("Quad", 4, 4, {0xFF0000FF});
    quad = new CGuiQuad(kRect);
    quad->Set(kUV, texture, 0, 0xFFFFFFFF, period, 1, 0, start, length, startFrame);
    return quad;
  }
  // Whether one Draw at the frame reaches the renderer.
  bool DrawnAt(uint32_t f, int mode = 0) {
    frame.Set(f);
    // Clears earlier calls first, so the count covers this one Draw.
    renderer.ClearCalls();
    quad->Draw(mode);
    return CountCalls("RenderQuadLit") == 1;
  }
  void TearDown() override {
    // The quad holds references to its texture and perhaps a sample, so it must go before the
    // bench is taken down. Tests that made none delete a null pointer, which does nothing.
    delete quad;
    GuiBench::TearDown();
  }
  CGuiQuad* quad = nullptr;
};

TEST_F(GuiQuadTest, SetPacksStateAndBlinkWindow) {
  CTexture* texture = MakeTexture("Packed", 4, 4, {0, 0, 0, 0});
  CGuiQuad q(kRect);
  EXPECT_EQ(q.Set(kUV, texture, 3, 0x80FFFFFF, 10, 0, 1, 5, 17, 0), 1);
  // The third argument lands in the low bits of the state. The 0 after the period selects point
  // filtering and the 1 after that turns blending on.
  EXPECT_EQ(q.state, 3 | kQuadBlend | kQuadPointFilter);
  // The period given is half a cycle: 10 is stored as 20.
  EXPECT_EQ(q.blinkPeriod, 20);
  EXPECT_EQ(q.blinkEnd, 2);  // (5 + 17) mod 20
  EXPECT_EQ(texture->refCount, 2);

  // The window then lasts the 10 given as period: 4 + 10 = 14.
  q.Set(kUV, texture, 0, 0, 10, 1, 0, 4, 0, 0);  // length 0: the period
  EXPECT_EQ(q.state, 0);
  EXPECT_EQ(q.blinkEnd, 14);
  q.Set(kUV, nullptr, 0, 0, 0, 1, 0, 4, 3, 0);  // no period: no window
  EXPECT_EQ(q.blinkEnd, 0);
  // Setting the same texture again and then none gives back exactly the quad's one reference,
  // leaving the bench's.
  EXPECT_EQ(texture->refCount, 1);
}

TEST_F(GuiQuadTest, BlinkWindowWrapsAroundThePeriod) {
  // The end lies before the start, so the window runs over the end of the cycle: 17 of every 20
  // frames show the quad.
  NewQuad(10, 5, 17);  // window 5..2 in a period of 20
  // Two whole cycles, so that the wrap from 19 to 0 is crossed.
  for (uint32_t t = 0; t < 40; ++t) {
    uint32_t phase = t % 20;
    EXPECT_EQ(DrawnAt(t), phase >= 5 || phase < 2) << "frame " << t;
  }
}

TEST_F(GuiQuadTest, BlinkWindowInsideThePeriodAndEmptyWindow) {
  NewQuad(10, 4, 6);  // window 4..10
  for (uint32_t t = 0; t < 20; ++t) EXPECT_EQ(DrawnAt(t), t >= 4 && t < 10) << "frame " << t;
  // (3 + 20) mod 20 = 3, so a length of a whole cycle gives an empty window, not a full one. The
  // quad's own texture is passed back in, and the bench's reference keeps it alive during the
  // call.
  quad->Set(kUV, quad->texture, 0, 0xFFFFFFFF, 10, 1, 0, 3, 20, 0);  // end = start: never shown
  for (uint32_t t = 0; t < 20; ++t) EXPECT_FALSE(DrawnAt(t)) << "frame " << t;
}

TEST_F(GuiQuadTest, StartFrameDelaysTheQuad) {
  NewQuad(0, 0, 0, 100);
  EXPECT_FALSE(DrawnAt(0));
  EXPECT_FALSE(DrawnAt(99));
  // The start frame itself is already drawn.
  EXPECT_TRUE(DrawnAt(100));
  EXPECT_TRUE(DrawnAt(5000));
}

TEST_F(GuiQuadTest, QuadWithoutTextureIsNeverDrawn) {
  CGuiQuad space(kRect);
  space.Set(kUV, nullptr, 0, 0xFFFFFFFF, 0, 1, 0, 0, 0, 0);
  space.Draw(0);
  // No call at all may reach the renderer, not even a bind.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(GuiQuadTest, AnimationStepsAndStopsOrLoops) {
  CTexture* texture = MakeTexture("Anim", 2, 2, {1, 2, 3});
  quad = new CGuiQuad(kRect);
  quad->Set(kUV, texture, 0, 0xFFFFFFFF, 0, 1, 0, 0, 0, 0);
  // Runs twelve frames from frame 10 and returns the index of the texture image bound at each of
  // them.
  auto boundFrames = [&](uint32_t modeBits) {
    // The frame is set before SetAnimation, so that steps count from 10.
    frame.Set(10);
    quad->SetAnimation(2, modeBits);  // a step at every second frame
    std::vector<int> frames;
    for (uint32_t f = 10; f < 22; ++f) {
      frame.Set(f);
      renderer.ClearCalls();
      quad->Draw(0);
      // Throws when no bind was recorded, which fails the test instead of skipping a frame.
      std::string bind = Calls({"RenderBindTextureStates"}).at(0);
      for (int i = 0; i < 3; ++i)
        if (bind == "RenderBindTextureStates(" + vt_test::PtrText(texture->images[i]) + ")")
          frames.push_back(i);
    }
    return frames;
  };
  // The step comes when (frame - start) mod 2 = 1; the frame bound is the one after it.
  EXPECT_EQ(boundFrames(0), (std::vector<int>{0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
  // Steps come at frames 11, 13, 15 and so on; at 15 image 2 gives way to 0. The run before ended
  // on image 2, so the leading 0 also shows that SetAnimation starts afresh.
  EXPECT_EQ(boundFrames(kQuadAnimLoop), (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0}));
  // At 15 the direction turns to 1 and at 19 it turns again. The end images stay for two frames
  // like the others and are not repeated.
  EXPECT_EQ(boundFrames(kQuadAnimBounce), (std::vector<int>{0, 1, 1, 2, 2, 1, 1, 0, 0, 1, 1, 2}));
}

struct DepthCase {
  int mode;
  // Goes into the global QuadsWithoutDepthTest before the draw.
  uint32_t withoutDepthTest;
  std::vector<std::string> calls;  // after the bind and the filter
};

TEST_F(GuiQuadTest, DepthModes) {
  // The rectangle, the texture coordinates and the colour are the same in every case, so only the
  // depth at the end differs.
  const std::string quadArgs = "RenderQuadLit(10,30,20,40,0,1,0,1,0xFFFFFFFF,";
  // With the global at 1, a front quad switches the depth test off and must switch it on again
  // after the draw. At 0 it clears the texture setting instead and leaves the test alone. The last
  // case shows that front wins over nearer.
  const DepthCase cases[] = {
      {0, 1, {quadArgs + "0.001)"}},
      {0, 0, {quadArgs + "0.5)"}},
      {kQuadDrawNearer, 1, {quadArgs + "0.0005)"}},
      {kQuadDrawNearer, 0, {quadArgs + "0.0005)"}},
      {kQuadDrawFront, 1, {"RenderSetDepthTest(0)", quadArgs + "0.999)", "RenderSetDepthTest(1)"}},
      {kQuadDrawFront, 0, {"RenderSetTexture(0)", quadArgs + "0.999)"}},
      {kQuadDrawFront | kQuadDrawNearer,
       1,
       {"RenderSetDepthTest(0)", quadArgs + "0.999)", "RenderSetDepthTest(1)"}},
  };
  NewQuad();
  for (const DepthCase& c : cases) {
    QuadsWithoutDepthTest = c.withoutDepthTest;
    frame.Set(1);
    renderer.ClearCalls();
    quad->Draw(c.mode);
    // The bracket in "RenderSetTexture(" keeps the RenderSetTextureFilter calls out of the list.
    EXPECT_EQ(Calls({"RenderSetDepthTest", "RenderSetTexture(", "RenderQuadLit"}), c.calls)
        << "mode " << c.mode << " without depth test " << c.withoutDepthTest;
  }
}

TEST_F(GuiQuadTest, FilterMipmappingBlendAndAdjustments) {
  // Two pairs of offsets, one for each kind of filtering, with four different values so that a
  // mix-up shows in the coordinates.
  RendererOps.adjustXYLeft = 0.25f;
  RendererOps.adjustXYRight = 0.5f;
  RendererOps.adjustBluredXYLeft = -0.5f;
  RendererOps.adjustBluredXYRight = 1.0f;
  NewQuad();
  GuiMipmapping = 1;
  renderer.ClearCalls();
  quad->Draw(0);
  // Linear filtering takes the blurred pair: left and top move by -0.5, from 10 to 9.5 and 20 to
  // 19.5, right and bottom by 1. Blending is off, so no RenderBlendAlpha appears.
  EXPECT_EQ(Calls({"RenderSetTextureFilter", "RenderQuadLit", "RenderBlendAlpha"}),
            (std::vector<std::string>{"RenderSetTextureFilter(1,1)",
                                      "RenderQuadLit(9.5,31,19.5,41,0,1,0,1,0xFFFFFFFF,0.001)"}));

  GuiMipmapping = 0;
  quad->Set(kUV, quad->texture, 0, 0xFFFFFFFF, 0, 0, 1, 0, 0, 0);  // point filtering, blended
  renderer.ClearCalls();
  quad->Draw(0);
  // Point filtering takes the other pair, 10 + 0.25 and 30 + 0.5, and blending is set before the
  // filter.
  EXPECT_EQ(Calls({"RenderSetTextureFilter", "RenderQuadLit", "RenderBlendAlpha"}),
            (std::vector<std::string>{"RenderBlendAlpha()", "RenderSetTextureFilter(0,0)",
                                      "RenderQuadLit(10.25,30.5,20.25,40.5,0,1,0,1,0xFFFFFFFF,0.001)"}));
}

TEST_F(GuiQuadTest, CopiesTakeTheirOwnReferenceAndStartFresh) {
  // Window, start frame, animation, cut and sample all get values other than their defaults, so
  // that a copy shows what it keeps and what it resets.
  NewQuad(10, 5, 17, 100);
  quad->SetAnimation(3, kQuadAnimLoop);
  quad->topCut = 0.25f;
  services.samples = {"Click"};
  quad->SetSample(services.GetSoundSample("Click"));
  {
    CGuiQuad copy(*quad);
    CGuiQuad tinted(*quad, 0x80112233);
    // The bench, the original and two copies hold one reference each.
    EXPECT_EQ(quad->texture->refCount, 4);
    for (const CGuiQuad* q : {&copy, &tinted}) {
      EXPECT_EQ(q->texture, quad->texture);
      EXPECT_EQ(q->rect.right, kRect.right);
      EXPECT_EQ(q->blinkPeriod, 20);
      EXPECT_EQ(q->blinkEnd, 2);
      EXPECT_EQ(q->startFrame, 0u);
      EXPECT_EQ(q->animation, 0u);
      EXPECT_EQ(q->topCut, 0.0f);
      EXPECT_EQ(q->sample, nullptr);
    }
    EXPECT_EQ(copy.colour, 0xFFFFFFFFu);
    EXPECT_EQ(tinted.colour, 0x80112233u);
  }
  EXPECT_EQ(quad->texture->refCount, 2);
  // The copies took no sample, and destroying them did not release the original's.
  EXPECT_EQ(services.OpenSamples(), 1);
  // Deleted here so that its releases can be checked, then set to null because TearDown deletes
  // the pointer again.
  delete quad;
  quad = nullptr;
  EXPECT_EQ(services.OpenSamples(), 0);
  EXPECT_EQ(held[0]->refCount, 1);
}

// Quads live in one block that moves as it grows: each keeps its state, texture and sample
// references through the moves, copies are recoloured, and Clear releases every reference once.
TEST_F(GuiQuadTest, ListGrowsAndCopiesKeepingEachQuadsReferences) {
  CTexture* texture = MakeTexture("Listed", 4, 4, {0xFF0000FF});
  services.samples = {"Tick"};
  constexpr int kQuads = 40;  // past several growths of the block
  {
    CGuiQuadList list;
    for (int i = 0; i < kQuads; ++i) {
      // The reference is good only until the next Add, which may move the block.
      CGuiQuad& q = list.Add({i, 0, i + 1, 10});
      // The index goes into the rectangle, the colour and the start frame, so a quad that ends up
      // in the wrong place is noticed.
      q.Set(kUV, texture, 0, 0xFF000000u | static_cast<uint32_t>(i), 0, 1, 0, 0, 0, static_cast<uint32_t>(i));
      q.SetSample(services.GetSoundSample("Tick"));
    }
    EXPECT_EQ(texture->refCount, 1 + kQuads);
    EXPECT_EQ(services.OpenSamples(), kQuads);
    for (int i = 0; i < kQuads; ++i) {
      EXPECT_EQ(list[i].rect.left, i);
      EXPECT_EQ(list[i].startFrame, static_cast<uint32_t>(i));
      EXPECT_EQ(services.SampleName(list[i].sample), "Tick");
    }

    CGuiQuadList copies;
    // One quad is there beforehand, to show that copies are appended.
    copies.Add({0, 0, 1, 1});
    const uint32_t tint = 0x80FFFFFF;
    // The answer is the index of the first copy: 1 here, then 1 + 40 = 41.
    EXPECT_EQ(copies.AddCopies(list, &tint), 1);
    EXPECT_EQ(copies.AddCopies(list, nullptr), 1 + kQuads);
    ASSERT_EQ(copies.GetSize(), 1 + 2 * kQuads);
    EXPECT_EQ(copies[1].colour, tint);
    // Copies of the second batch start at 41, so index 48 is the copy of quad 7, with its own
    // colour as no tint was given.
    EXPECT_EQ(copies[kQuads + 1 + 7].colour, 0xFF000007u);
    EXPECT_EQ(copies[kQuads].rect.left, kQuads - 1);
    // The bench's reference and one for each quad of the three sets of 40: 121. The quad added by
    // hand has no texture.
    EXPECT_EQ(texture->refCount, 1 + 3 * kQuads);
    EXPECT_EQ(services.OpenSamples(), kQuads);  // copies take no sample

    list.Clear();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(texture->refCount, 1 + 2 * kQuads);
    EXPECT_EQ(services.OpenSamples(), 0);
    list.Add({0, 0, 1, 1});  // the cleared list takes quads again
    EXPECT_EQ(list.GetSize(), 1);
  }
  // Both lists are gone, and each copy gave back its reference.
  EXPECT_EQ(texture->refCount, 1);
}

TEST_F(GuiQuadTest, DrawScrolledShowsTheVisibleRowsWithCuts) {
  NewQuad(0, 0, 0, 50);
  quad->visibleTop = 25;
  quad->visibleBottom = 40;
  quad->topCut = 0.25f;
  quad->bottomCut = 0.125f;
  frame.Set(10);
  EXPECT_EQ(quad->DrawScrolled(100, 0), 0);  // start frame ahead
  frame.Set(50);
  renderer.ClearCalls();
  EXPECT_EQ(quad->DrawScrolled(100, 0), 1);
  // Only the visible rows are drawn, moved by 100: 25 to 125 and 40 to 140. The cuts narrow the
  // vertical texture range from 0..1 to 0.25..0.875, while left and right stay.
  EXPECT_EQ(Calls({"RenderQuadLit"}),
            (std::vector<std::string>{"RenderQuadLit(10,30,125,140,0,1,0.25,0.875,0xFFFFFFFF,0.001)"}));

  // The answer 1 means that nothing remains to be done for this quad, 0 that its start is still to
  // come.
  quad->visibleTop = quad->visibleBottom = 30;  // nothing visible: done, even before the start
  frame.Set(10);
  renderer.ClearCalls();
  EXPECT_EQ(quad->DrawScrolled(0, 0), 1);
  EXPECT_TRUE(Calls({"RenderQuadLit"}).empty());
}

TEST_F(GuiQuadTest, CentreRectOnScreen) {
  CGuiRect r;
  // (64 - 21) / 2 is 21.5 and is cut to 21; (48 - 10) / 2 is 19. The right and bottom edges add
  // the size to these.
  CentreRectOnScreen(&r, 21, 10);  // on 64 x 48
  EXPECT_EQ(r.left, 21);
  EXPECT_EQ(r.top, 19);
  EXPECT_EQ(r.right, 42);
  EXPECT_EQ(r.bottom, 29);
}

}  // namespace
