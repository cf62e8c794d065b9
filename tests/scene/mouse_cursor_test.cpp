// The mouse cursor: which layers a shape draws, the map's shape, frames past the texture, the
// sub-image sequences, the size, the hidden bit and the hot spot in both screen directions.
#include "scene/overlays/mouse_cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/camera.h"
#include "graphics/terrain_frame.h"
#include "scene/world_frame_passes.h"
#include "scene/world_renderer.h"
#include "tests/graphics/camera_fixture.h"
#include "tests/scene/overlay_fixture.h"
#include "world/game_flow_state.h"
#include "world/game_flow_players.h"

namespace {

// The four header words of one cursor frame, in the order LoadCursors writes them into the image's
// rect. The defaults put the hot spot on the top-left texel, with kind 0 and a new sub-image on
// each tick.
struct CursorFrame {
  uint32_t hotSpotX = 0, hotSpotY = 0, kind = 0, period = 1;
};

class CAnimatedController : public CGameController {
 public:
  int GetAnimationTime() const override { return time; }
  int time = 0;
};

// A test sets what the neighbours answer, calls DrawMouseCursor and reads the result back from the
// captured `shapes`. Frame numbers come from DrawnFrames, the cell within a frame from SubImageOf.
class MouseCursorTest : public vt_test::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    // The size equals the 32 texels of a test frame, so one texel covers one screen unit and hot
    // spots can be subtracted from the cursor point directly.
    WorldRendererSettings.cursorSize = 32;
    pickX = 100;
    pickY = 200;
    PlayerTable.gameMode = &controller;
  }
  void TearDown() override {
    // The game mode is a member of this fixture, so the global pointer must go before the fixture
    // does.
    PlayerTable.gameMode = nullptr;
    WorldRendererSettings = CWorldRendererSettings();
    // The global's texture is released, not the member `cursor`, because a test may have loaded
    // another one since.
    if (WorldRendererResources.cursor) ReleaseTexture(WorldRendererResources.cursor);
    WorldRendererResources.cursor = nullptr;
    TerrainPick = {};
    pickX = pickY = -10000.0f;
    OverlayFixture::TearDown();
  }

  // The cursor texture of 32 x 32 frames with these headers, frame n a solid colour of its own.
  void LoadCursors(const std::vector<CursorFrame>& frames) {
    CTexFileSource file;
    SetTexCount(file, 0, static_cast<uint32_t>(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
      CTexImageSource image;
      image.width = image.height = 32;
      image.flags |= 0x3000000 | 0x1E0000;
      const CursorFrame& f = frames[i];
      image.rect[0] = f.hotSpotX, image.rect[1] = f.hotSpotY, image.rect[2] = f.kind, image.rect[3] = f.period;
      image.picture = SolidPicture(32, 32, 0xFF000010 + static_cast<uint32_t>(i));
      file.images.push_back(image);
    }
    WriteTex("Interface\\Cursors.tex", file);
    Mount();
    ASSERT_EQ(LoadCursorTexture("Interface\\Cursors.tex"), 1);
    cursor = WorldRendererResources.cursor;
  }
  void LoadPlainCursors(int count) { LoadCursors(std::vector<CursorFrame>(count)); }
  // The interface's own shapes lie below 36; the map chooses the others, layered ones too.
  void SetShape(uint32_t shape) {
    // Any value from 36 on makes the drawing code ask the map, so larger shapes are cut to 36 and
    // the full value goes into the map's answer: 0x0705 gives 36 here and 0x0705 below.
    neighbours.scene.cursorShape = shape < 36 ? shape : 36;
    neighbours.scene.mapCursorShape = shape;
  }

  // The frame numbers of the drawn quads, two triangles each.
  std::vector<int> DrawnFrames() const {
    std::vector<int> frames;
    auto drawn = Drawn("fog");
    EXPECT_EQ(drawn.size() % 2, 0u);
    for (size_t i = 0; i < drawn.size(); i += 2) {
      EXPECT_EQ(drawn[i]->image, drawn[i + 1]->image);
      // An image that belongs to no frame of the cursor texture is reported as -1, which matches
      // no expected list.
      int found = -1;
      for (uint32_t f = 0; f < cursor->frameCount; ++f)
        if (Frame(cursor, f) == drawn[i]->image) found = static_cast<int>(f);
      frames.push_back(found);
    }
    return frames;
  }
  // The sheet cell (0..3) that the quad starting at triangle `first` shows.
  int SubImageOf(size_t first) const {
    const vt_test::CapturedShape& t = *Drawn("fog")[first];
    // Corner 0 is left near and corner 2 left far. The inset puts the second column's left edge at
    // 0.5 + 1/64, so the strict comparison with 0.5 tells the cells apart; both over 0.5 gives 1 +
    // 2 * 1 = 3.
    int column = t.corner[0].u > 0.5f ? 1 : 0, row = t.corner[2].v > 0.5f ? 1 : 0;
    return column + 2 * row;
  }

  CAnimatedController controller;
  CTexture* cursor = nullptr;
};

// The bytes are read from the lowest up, each drawing the frame of its number: 0x09070605 gives 5,
// 6, 7, 9. A zero in the upper three bytes means no layer, while a zero in byte 0 still draws
// frame 0.
TEST_F(MouseCursorTest, ShapeBytesChooseTheLayers) {
  LoadPlainCursors(10);
  const struct {
    uint32_t shape;
    std::vector<int> frames;
  } kCases[] = {
      {5, {5}}, {0x0705, {5, 7}}, {0x070005, {5, 7}}, {0x09000005, {5, 9}}, {0x09070605, {5, 6, 7, 9}}, {0, {0}},
  };
  for (const auto& c : kCases) {
    // Captured shapes pile up from draw to draw, so each case starts from an empty list.
    shapes.clear();
    SetShape(c.shape);
    DrawMouseCursor(nullptr);
    EXPECT_EQ(DrawnFrames(), c.frames) << std::hex << c.shape;
  }
}

TEST_F(MouseCursorTest, TheFourthByteRunsOnTheAnimationTime) {
  LoadPlainCursors(10);
  SetShape(0x09000005);
  // Counter and animation time differ on purpose. With period 1 and kind 0, counter 2 gives cell 2
  // and time 1 gives cell 1, so swapping the two clocks would show.
  SetFrame(2);
  controller.time = 1;
  DrawMouseCursor(nullptr);
  ASSERT_EQ(DrawnFrames(), (std::vector<int>{5, 9}));
  EXPECT_EQ(SubImageOf(0), 2) << "byte 0 follows the frame counter";
  // Each quad takes two triangles, so the second layer starts at triangle 2.
  EXPECT_EQ(SubImageOf(2), 1) << "byte 3 follows the game mode's animation time";
}

TEST_F(MouseCursorTest, MapShapesAskForThePickedObjectAndTheTerrainPoint) {
  LoadPlainCursors(10);
  vt_test::CFollowedObject picked;
  TerrainPick.x = 12, TerrainPick.y = 34;
  neighbours.scene.cursorShape = 40;
  neighbours.scene.mapCursorShape = 0x0302;
  DrawMouseCursor(reinterpret_cast<CMapObject*>(&picked));
  EXPECT_EQ(DrawnFrames(), (std::vector<int>{2, 3}));
  // The log fixes the order of the queries as well: the interface's shape first, then the map's
  // choice with the picked object and terrain point, and the flags last.
  EXPECT_EQ(neighbours.log, (vt_test::NeighbourLog{"GetCursorShape", "GetCursorForMapPoint object 12 34",
                                                   "InterfaceFlags"}));
  neighbours.log.clear();
  shapes.clear();
  // 35 is the last shape that belongs to the interface, so the map must not be asked.
  neighbours.scene.cursorShape = 35;
  DrawMouseCursor(nullptr);
  EXPECT_EQ(neighbours.log, (vt_test::NeighbourLog{"GetCursorShape", "InterfaceFlags"}));
}

// Frame numbers are bytes of the interface's shape; one past the texture has no header.
TEST_F(MouseCursorTest, FramesPastTheTextureDrawNothing) {
  // Frames 0 to 3 exist, which makes 4 the first number past the end and 200 one far beyond it.
  LoadPlainCursors(4);
  SetShape(200);
  DrawMouseCursor(nullptr);
  EXPECT_TRUE(shapes.empty());
  SetShape(0xC8000401);  // 1, then 4 and 200 past the end
  DrawMouseCursor(nullptr);
  EXPECT_EQ(DrawnFrames(), (std::vector<int>{1}));
}

TEST_F(MouseCursorTest, NoTextureNoCursor) {
  // Shape 0 would draw frame 0 if a texture were held, so the empty result comes from the missing
  // texture alone.
  neighbours.scene.cursorShape = 0;
  DrawMouseCursor(nullptr);
  EXPECT_TRUE(shapes.empty());
}

// Kind 0 counts modulo 4. The other kinds tested run 0 1 2 3 2 1 with a cycle of six, so counter 7
// gives 7 % 6 = 1. Animated once, kind 0 ends after four steps, while the ping-pong also shows its
// closing 0 at counter 6 before -1 says that nothing is left to draw.
TEST_F(MouseCursorTest, SubImageSequences) {
  const struct {
    int kind;
    int animatedOnce;
    std::vector<int> byCounter;  // counters 0, 1, 2, ...
  } kCases[] = {
      {0, 0, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
      {0, 1, {0, 1, 2, 3, -1, -1, -1}},
      {1, 0, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0}},
      {1, 1, {0, 1, 2, 3, 2, 1, 0, -1, -1}},
      {7, 0, {0, 1, 2, 3, 2, 1, 0}},
  };
  for (const auto& c : kCases)
    for (size_t counter = 0; counter < c.byCounter.size(); ++counter)
      EXPECT_EQ(CursorSubImage(c.kind, static_cast<int64_t>(counter), c.animatedOnce), c.byCounter[counter])
          << "kind " << c.kind << " once " << c.animatedOnce << " counter " << counter;
  EXPECT_EQ(CursorSubImage(0, -1, 1), -1) << "an animation not started yet";
}

TEST_F(MouseCursorTest, AnimatedOnceWithPeriodTenShowsFourSubImagesThenNothing) {
  LoadCursors({{}, {0, 0, 0, 10}});
  SetShape(0x01000000);  // byte 0 is frame 0, byte 3 frame 1 animated once
  // The times sit on both sides of the steps of ten: 9 / 10 is still cell 0, 10 / 10 is cell 1, 39
  // / 10 is cell 3, and 40 / 10 = 4 is past the single run.
  for (int time : {0, 9, 10, 25, 39, 40, 55}) {
    shapes.clear();
    controller.time = time;
    DrawMouseCursor(nullptr);
    auto frames = DrawnFrames();
    if (time < 40) {
      ASSERT_EQ(frames, (std::vector<int>{0, 1})) << time;
      EXPECT_EQ(SubImageOf(2), time / 10) << time;
    } else {
      // Only the layer that has run out disappears; byte 0 keeps looping under it.
      EXPECT_EQ(frames, (std::vector<int>{0})) << time;
    }
  }
}

TEST_F(MouseCursorTest, PingPongKindFollowsTheFrameCounterWithItsPeriod) {
  LoadCursors({{0, 0, 1, 3}});
  std::vector<int> seen;
  for (uint32_t frame = 0; frame < 18; frame += 3) {
    shapes.clear();
    // The counters become 2, 5, 8, 11, 14 and 17. Divided by the period of 3 they give steps 0 to
    // 5, one full ping-pong cycle.
    SetFrame(frame + 2);  // the period's last frame shows the same cell
    DrawMouseCursor(nullptr);
    seen.push_back(SubImageOf(0));
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 2, 1}));
}

TEST_F(MouseCursorTest, SheetCoordinatesKeepAnInsetAndTakeTheBlurredAdjustments) {
  LoadCursors({{0, 0, 0, 1}});
  RendererOps.adjustBluredUVLeft = 0.125f;
  RendererOps.adjustBluredUVRight = 0.25f;
  SetFrame(3);  // the bottom-right cell
  DrawMouseCursor(nullptr);
  auto drawn = Drawn("fog");
  ASSERT_EQ(drawn.size(), 2u);
  const vt_test::CapturedShape& a = *drawn[0];
  // The inset is half a texel of the 32-texel sheet, 0.5 / 32 = 1/64, and moves each edge inwards.
  // The left adjustment goes to the low edges in u and v, the right one to the high edges: 0.125 +
  // 0.5 + 1/64 = 0.640625 here.
  EXPECT_FLOAT_EQ(a.corner[0].u, 0.125f + 0.5f + 1.0f / 64);  // left near
  EXPECT_FLOAT_EQ(a.corner[1].u, 0.25f + 1.0f - 1.0f / 64);   // right near
  EXPECT_FLOAT_EQ(a.corner[0].v, 0.25f + 1.0f - 1.0f / 64);   // near edge
  EXPECT_FLOAT_EQ(a.corner[2].v, 0.125f + 0.5f + 1.0f / 64);  // far edge
  for (const vt_test::CapturedShape* t : drawn)
    for (const vt_test::CapturedCorner& c : t->corner) {
      EXPECT_FLOAT_EQ(c.z, 0.0005f);
      EXPECT_FLOAT_EQ(c.fog, 255.0f);
      EXPECT_FLOAT_EQ(c.rgb[0], 1.0f) << "white in the colour range";
    }
}

// The quad's corners: left, right, top and bottom in screen coordinates.
struct QuadEdges {
  float left, right, nearEdge, farEdge;
};
QuadEdges EdgesOf(const std::vector<const vt_test::CapturedShape*>& drawn) {
  // Three corners are enough for all four edges, but at least one triangle must have been drawn.
  const vt_test::CapturedShape& a = *drawn[0];  // left near, right near, left far
  return {a.corner[0].x, a.corner[1].x, a.corner[0].y, a.corner[2].y};
}

TEST_F(MouseCursorTest, TheHotSpotLiesOnTheCursorPointInBothScreenDirections) {
  LoadCursors({{8, 24, 0, 1}});
  DrawMouseCursor(nullptr);
  QuadEdges down = EdgesOf(Drawn("fog"));
  // The hot spot is subtracted from the cursor point: 100 - 8 = 92 on the left and 200 - 24 = 176
  // at the top; the other edges lie 32 further on.
  EXPECT_EQ(down.left, 92);
  EXPECT_EQ(down.right, 124);
  EXPECT_EQ(down.farEdge, 176) << "the image's top, 24 texels above the cursor";
  EXPECT_EQ(down.nearEdge, 208);

  shapes.clear();
  RendererOps.screenYDown = 0;
  pickY = 480 - 200;  // the frame turns y when screen y runs up
  DrawMouseCursor(nullptr);
  QuadEdges up = EdgesOf(Drawn("fog"));
  EXPECT_EQ(up.left, 92);
  EXPECT_EQ(up.right, 124);
  EXPECT_EQ(up.farEdge, 280 + 24) << "the image's top lies above the cursor, at larger y";
  EXPECT_EQ(up.nearEdge, 280 - 8);
}

// A setting other than 0 wins over the projection, as 512 still gives 32. With 0 the size follows
// the projection scale, 320 giving 32 and 512 about 51. The height is negative when screen y runs
// up.
TEST_F(MouseCursorTest, SizeFromTheSettingOrTheProjection) {
  LoadCursors({{16, 16, 0, 1}});
  const struct {
    int setting;
    float projScale;
    int screenYDown;
    float width, height;
  } kCases[] = {
      {32, 320, 1, 32, 32}, {32, 512, 1, 32, 32}, {32, 512, 0, 32, -32}, {0, 320, 1, 32, 32}, {0, 512, 0, 51, -51},
  };
  for (const auto& c : kCases) {
    shapes.clear();
    WorldRendererSettings.cursorSize = c.setting;
    RendererOps.screenYDown = c.screenYDown;
    RendererOps.projScaleX = c.projScale;
    RendererOps.projScaleY = c.screenYDown ? -c.projScale : c.projScale;
    float width, height;
    GetCursorSize(&width, &height);
    EXPECT_NEAR(width, c.width, 0.5f) << c.setting << " " << c.projScale;
    EXPECT_NEAR(height, c.height, 0.5f) << c.setting << " " << c.projScale;
    DrawMouseCursor(nullptr);
    QuadEdges e = EdgesOf(Drawn("fog"));
    EXPECT_NEAR(e.right - e.left, c.width, 1.0f);
    // The difference keeps its sign: near minus far is positive when y runs down and negative when
    // it runs up, just like the height from GetCursorSize.
    EXPECT_NEAR(e.nearEdge - e.farEdge, c.height, 1.0f);
  }
}

TEST_F(MouseCursorTest, TheHiddenBitDrawsNothingAndKeepsTheScreenCursor) {
  LoadPlainCursors(2);
  // Bit 0x1 stays set in both halves, so 0x4000 alone decides whether the cursor is hidden.
  neighbours.scene.interfaceFlags = 0x4000 | 0x1;
  DrawMouseCursor(nullptr);
  EXPECT_TRUE(shapes.empty());
  EXPECT_EQ(pickX, 100);
  EXPECT_EQ(pickY, 200);
  neighbours.scene.interfaceFlags = 0x1;
  DrawMouseCursor(nullptr);
  EXPECT_EQ(shapes.size(), 2u);
}

TEST_F(MouseCursorTest, LoadingACursorSetReplacesTheHeldTexture) {
  PutTexture("Interface\\Other.tex", 0xFF00FF00, 2);
  LoadPlainCursors(3);
  CTexture* first = WorldRendererResources.cursor;
  // The test's own reference keeps the old texture alive after the renderer lets go, so that its
  // count can still be read.
  AddTextureRef(first);
  EXPECT_EQ(first->refCount, 2);
  ASSERT_EQ(LoadCursorTexture("Interface\\Other.tex"), 1);
  EXPECT_NE(WorldRendererResources.cursor, first);
  EXPECT_EQ(first->refCount, 1) << "the old one released";
  ReleaseTexture(first);
  // Neither the file nor the default texture: the cursor stays.
  CTexture* held = WorldRendererResources.cursor;
  EXPECT_EQ(LoadCursorTexture("Interface\\Missing.tex"), 0);
  EXPECT_EQ(WorldRendererResources.cursor, held);
}

}  // namespace
