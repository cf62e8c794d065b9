// The compass emblem (corners, the heading's turn, the mirror when screen y runs up, the pulse
// colour) and the placement test pattern (its quads and test textures, none kept).
#include "scene/overlays/screen_overlays.h"

#include <gtest/gtest.h>

#include "core/math_tables.h"
#include "graphics/scene_state.h"
#include "scene/world_frame_passes.h"
#include "tests/scene/overlay_fixture.h"

namespace {

// Draws the compass emblem and the placement pattern into the overlay fixture's captured shapes
// and compares corners, colours, depths and images with values worked out by hand. The compass
// texture has two frames, 0 for the still part and 1 for the part that turns with the heading, and
// triangles are sorted by the frame image they were drawn with. Tests that draw more than once
// empty the captured shapes in between. Teardown releases the texture and sets
// QuadsWithoutDepthTest back to 1, since one test clears it.
class ScreenOverlaysTest : public vt_test::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    BuildMathTables();
    PutTexture("Interface\\Compass.tex", 0xFF202020, 2);
    Mount();
    compass = LoadTexture("Interface\\Compass.tex", 0);
    ASSERT_NE(compass, nullptr);
  }
  void TearDown() override {
    ReleaseTexture(compass);
    QuadsWithoutDepthTest = 1;
    OverlayFixture::TearDown();
  }

  // The three corners of each triangle drawn with the frame.
  std::vector<const vt_test::CapturedShape*> FrameTriangles(uint32_t frame) const {
    std::vector<const vt_test::CapturedShape*> out;
    for (const vt_test::CapturedShape* t : Drawn("plain"))
      if (t->image == Frame(compass, frame)) out.push_back(t);
    return out;
  }

  CTexture* compass = nullptr;
};

void ExpectAt(const vt_test::CapturedCorner& c, float x, float y, const char* what) {
  EXPECT_NEAR(c.x, x, 1e-4f) << what;
  EXPECT_NEAR(c.y, y, 1e-4f) << what;
}

TEST_F(ScreenOverlaysTest, CompassCornersAndTheTurnedFrame) {
  // Four different offsets make each corner show which one it received: c1 lies at 164 + 0.25
  // across and 100 + 0.75 down.
  RendererOps.adjustBluredXYLeft = 0.25f;
  RendererOps.adjustBluredXYRight = 0.75f;
  RendererOps.adjustBluredUVLeft = 0.5f;
  RendererOps.adjustBluredUVRight = 1.0f;
  DrawCompass(100, 100, 164, 164, 64, compass);
  auto still = FrameTriangles(0), turned = FrameTriangles(1);
  ASSERT_EQ(still.size(), 2u);
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_EQ(shapes[0].image, Frame(compass, 0)) << "the still frame first";
  // (c0, c1, c2) then (c2, c1, c3); c0 takes X1B twice, c1 X1B across and X2B down, c2 the reverse.
  ExpectAt(still[0]->corner[0], 100.25f, 100.25f, "c0");
  ExpectAt(still[0]->corner[1], 164.25f, 100.75f, "c1");
  ExpectAt(still[0]->corner[2], 100.75f, 164.25f, "c2");
  ExpectAt(still[1]->corner[2], 164.75f, 164.75f, "c3");
  // lo is 0.0078125 and hi is 1.015625, so the far edge samples slightly past 1.
  float lo = 0.5f / 64, hi = 1.0f / 64 + 1;
  EXPECT_FLOAT_EQ(still[0]->corner[0].u, lo);
  EXPECT_FLOAT_EQ(still[0]->corner[1].u, hi);
  EXPECT_FLOAT_EQ(still[0]->corner[1].v, lo);
  EXPECT_FLOAT_EQ(still[0]->corner[2].v, hi);
  // A quarter turn: (dx, dy) becomes (dy, -dx) about the centre (132, 132).
  ExpectAt(turned[0]->corner[0], 100.25f, 164.25f, "c0 turned");
  // The plain corner is turned first and the blur offset added afterwards. c1 at (164, 100) is
  // (32, -32) from the centre, becomes (-32, -32), so (100, 100), and then gains 0.25 and 0.75.
  ExpectAt(turned[0]->corner[1], 100.25f, 100.75f, "c1 turned");
  ExpectAt(turned[0]->corner[2], 164.75f, 164.25f, "c2 turned");
  EXPECT_FLOAT_EQ(turned[0]->corner[0].u, lo) << "texture coordinates stay with their corners";
}

TEST_F(ScreenOverlaysTest, CompassMirrorsWhenScreenYRunsUp) {
  const int kHeadings[] = {0, 40, 64, 200};
  for (int heading : kHeadings) {
    shapes.clear();
    RendererOps.screenYDown = 1;
    DrawCompass(100, 100, 164, 150, heading, compass);
    // A copy is needed, because shapes is emptied before the second drawing.
    std::vector<vt_test::CapturedShape> down = shapes;
    shapes.clear();
    RendererOps.screenYDown = 0;
    RendererOps.screenCentreY = 240;
    DrawCompass(100, 100, 164, 150, heading, compass);
    ASSERT_EQ(shapes.size(), down.size());
    for (size_t i = 0; i < shapes.size(); ++i)
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(shapes[i].corner[k].x, down[i].corner[k].x, 1e-3f) << heading;
        // The mirror line is screenCentreY, and 480 is twice its 240: a corner at y = 100 must
        // come out at 380.
        EXPECT_NEAR(shapes[i].corner[k].y, 480 - down[i].corner[k].y, 1e-3f) << heading << " mirrored";
      }
  }
}

TEST_F(ScreenOverlaysTest, CompassTakesThePulseColourAndTheQuadDepth) {
  neighbours.arcade.pulseColour = 0x00FF8040;
  RendererOps.colourScale = 255;
  DrawCompass(0, 0, 32, 32, 0, compass);
  ASSERT_EQ(shapes.size(), 4u);
  EXPECT_EQ(neighbours.log.front(), "ArcadeHudPulseColour 1.00");
  // The last corner of the last of the four triangles, so the colour is checked on the turned
  // frame as well.
  const vt_test::CapturedCorner& c = shapes[3].corner[2];
  // Red comes from the low byte of 0x00FF8040, and a colour scale of 255 keeps the channels in
  // byte units.
  EXPECT_FLOAT_EQ(c.rgb[0], 0x40);
  EXPECT_FLOAT_EQ(c.rgb[1], 0x80);
  EXPECT_FLOAT_EQ(c.rgb[2], 0xFF);
  EXPECT_FLOAT_EQ(c.z, 0.001f);
  shapes.clear();
  QuadsWithoutDepthTest = 0;
  DrawCompass(0, 0, 32, 32, 0, compass);
  // With QuadsWithoutDepthTest at 0 the emblem moves from depth 0.001 to 0.5.
  EXPECT_FLOAT_EQ(shapes[0].corner[0].z, 0.5f);
}

TEST_F(ScreenOverlaysTest, PlacementPatternDrawsItsTexturesAndKeepsNone) {
  int registered = TextureRegistry.GetSize();
  DrawPlacementTest();
  auto quads = Drawn("quad");
  ASSERT_EQ(quads.size(), 6u);
  const vt_test::CapturedShape& yellow = *quads[0];
  EXPECT_EQ(yellow.image, nullptr);
  EXPECT_EQ(yellow.colour, 0xFF00FFFFu) << "yellow, red in the low byte";
  EXPECT_FLOAT_EQ(yellow.quad[1] - yellow.quad[0], 100);
  const uint32_t kSizes[] = {32, 32, 64, 64, 128};
  // Each square starts 16 after the end of the one before, which gives left edges of 100, 148,
  // 196, 276 and 356.
  float left = 100;
  for (int i = 0; i < 5; ++i) {
    // Quad 0 is the untextured yellow one, so the test textures start at index 1.
    const vt_test::CapturedShape& q = *quads[1 + i];
    EXPECT_EQ(q.imageWidth, kSizes[i]);
    EXPECT_FLOAT_EQ(q.quad[0], left);
    EXPECT_FLOAT_EQ(q.quad[1] - q.quad[0], static_cast<float>(kSizes[i]));
    EXPECT_FLOAT_EQ(q.quad[2], 100);
    EXPECT_FLOAT_EQ(q.depth, 0.0005f);
    EXPECT_NE(q.texels[0], q.texels[1]) << "a one-texel checker";
    left += static_cast<float>(kSizes[i]) + 16;
  }
  EXPECT_EQ(TextureRegistry.GetSize(), registered) << "every test texture released";
}

}  // namespace
