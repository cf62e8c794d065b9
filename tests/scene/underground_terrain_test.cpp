// The underground pass and the tunnel walls over synthetic tunnels seen by the fake camera: quad
// codes only with switch 5 clear, floors and overlays, tunnel lights, the pick, wall positions of
// a straight tunnel and a corner, the walls' facing, translucent walls and a damaged tunnel map.
#include "scene/tunnels/underground_terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "graphics/camera.h"
#include "graphics/screen_test.h"
#include "scene/render_switches.h"
#include "scene/tunnels/tunnel_walls.h"
#include "tests/scene/terrain_pass_fixture.h"

namespace {

// Tunnel 3: a cross-section rising from 0.25 outward at the floor to 0.5 outward two units up.
constexpr char kTunnels[] =
    "Tunnels\n{\nTunnel3\n{\nPoint 0,0.25,0,1,1,1\nPoint 1,0.5,2,0,0.5,0.5\n"
    "Light1 0,0,1,0,0\nLight2 0,0,0,0,1\n}\n}\n";

// A straight tunnel along row 30 from x 20 to 29 and a leg down column 29 from row 31 to 39.
class UndergroundTerrainTest : public vt_test::TerrainPassFixture {
 protected:
  void SetUp() override {
    TerrainPassFixture::SetUp();
    WriteData("Terrains\\Tunnels.atd", kTunnels);
    Mount();
    level.Tunnel({20, 30, 30, 31}, 3).Tunnel({29, 31, 30, 40}, 3);
    SetUnderground(1);
    vt_test::PlaceFakeCamera(32, 32, 0, 0, 40);
  }
  void Draw() {
    Prepare();
    DrawUndergroundTerrain();
  }
  // The floor-level triangles whose first corner is cell (x, y)'s vertex, by bound image.
  std::vector<const CTextureImage*> CellImages(int x, int y) const {
    std::vector<const CTextureImage*> images;
    for (const vt_test::CapturedTriangle* t : At("fog", static_cast<float>(x), static_cast<float>(y), 8))
      images.push_back(t->image);
    return images;
  }
  static const TerrainRgb& Colour(int x, int y) { return TerrainLight[Index(x, y)]; }
};

TEST_F(UndergroundTerrainTest, SwitchFiveClearComputesOnlyTheQuadCodes) {
  ClearRenderFlag(eSwitchUnderground);
  Prepare();
  for (int i = 0; i < TerrainVertexState.records.GetSize(); ++i) TerrainVertexState.records[i].quadCode = 7;
  DrawUndergroundTerrain();
  EXPECT_TRUE(triangles.empty());
  EXPECT_EQ(TerrainVertexState.records[Index(25, 25)].quadCode, 3) << "equal light all round";
  EXPECT_EQ(TunnelStyle[3].points[0].offset, 0.0f) << "the tunnel file is not read";
}

TEST_F(UndergroundTerrainTest, FloorTexturesByTunnelNumberAndTheForbiddenGround) {
  LowerLevelMap[35][40] = 65;
  Draw();
  const CSceneTerrainTextures& t = SceneTerrainTextures;
  using Images = std::vector<const CTextureImage*>;
  EXPECT_EQ(CellImages(25, 30), Images(2, Frame(t.tunnelFloor, 3)));
  EXPECT_EQ(CellImages(40, 35), Images(2, Frame(t.tunnelForbidden, 0)));
  EXPECT_TRUE(CellImages(25, 36).empty()) << "plain ground without the arrows overlay";
  EXPECT_EQ(TunnelStyle[3].points[1].height, 2.0f) << "read on first use";
}

TEST_F(UndergroundTerrainTest, TheArrowsOverlayDrawsEveryCellAndBothMasks) {
  // Cell (25, 36): its own bits 8 and 10 (mask 5); bit 8 below it and bit 11 below-left (mask 9).
  level.CellBits({25, 36, 26, 37}, 0x500).CellBits({25, 37, 26, 38}, 0x100).CellBits({24, 37, 25, 38}, 0x800);
  SetRenderFlag(eSwitchArrows);
  Draw();
  ASSERT_NE(TerrainLayerTextures.arrows, nullptr) << "loaded by the pass";
  int floors = 0;
  for (int y = VisibleRect.y0; y < VisibleRect.y1; ++y)
    for (int x = VisibleRect.x0; x < VisibleRect.x1; ++x)
      if (TerrainVertexFlag(x, y) & 2) floors += CellImages(x, y).empty() ? 0 : 1;
  int cells = 0;
  for (int y = VisibleRect.y0; y < VisibleRect.y1; ++y)
    for (int x = VisibleRect.x0; x < VisibleRect.x1; ++x) cells += (TerrainVertexFlag(x, y) & 2) ? 1 : 0;
  EXPECT_EQ(floors, cells);
  auto cell = At("fog", 25, 36, 8);
  ASSERT_EQ(cell.size(), 6u) << "floor, first mask, second mask";
  EXPECT_EQ(cell[0]->image, Frame(SceneTerrainTextures.tunnelAllowed, 0));
  EXPECT_EQ(cell[2]->image, Frame(TerrainLayerTextures.arrows, 5));
  EXPECT_FLOAT_EQ(cell[2]->u[0], 1.0f / 32);
  EXPECT_EQ(cell[4]->image, Frame(TerrainLayerTextures.arrows, 9));
  EXPECT_FLOAT_EQ(cell[4]->u[0], 31.0f / 32) << "turned by 180 degrees";
  EXPECT_FLOAT_EQ(cell[4]->v[0], 31.0f / 32);
}

TEST_F(UndergroundTerrainTest, SymbolsThroughTheFrameTable) {
  level.CellBits({26, 36, 27, 37}, 7u << 27);
  SymbolFrameTable[6] = 12;
  Draw();
  std::vector<const CTextureImage*> want = {Frame(SceneTerrainTextures.tunnelAllowed, 0),
                                            Frame(SceneTerrainTextures.tunnelAllowed, 0),
                                            Frame(TerrainLayerTextures.symbols, 12),
                                            Frame(TerrainLayerTextures.symbols, 12)};
  EXPECT_EQ(CellImages(26, 36), want);
  SymbolFrameTable[6] = 0;
}

TEST_F(UndergroundTerrainTest, TunnelLightsOnWallSidesAndTheAmbient) {
  Draw();
  float shade = TerrainVertexState.records[Index(25, 30)].shade;
  struct Case {
    int x, y;
    float r, g, b;
  } cases[] = {
      {25, 30, 1, 0.3f, 1},     // first corner of one upper side, second of the one before
      {25, 31, 1, 0.3f, 1},     // the same on the lower sides
      {20, 30, 1, 0.3f, 1},     // the end: upper side's first corner, left side's second
      {20, 31, 1, 0.3f, 1},     // lower side's second corner, left side's first
      {25, 40, 0.3f, 0.3f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_FLOAT_EQ(Colour(c.x, c.y).r, c.r * shade);
    EXPECT_FLOAT_EQ(Colour(c.x, c.y).g, c.g * shade);
    EXPECT_FLOAT_EQ(Colour(c.x, c.y).b, c.b * shade);
  }
}

TEST_F(UndergroundTerrainTest, PicksTheCellUnderTheCursorWithKindOne) {
  Prepare();
  BeginTerrainPick();
  TerrainPick.bestDepth = 5;  // a nearer surface pick from before does not count
  PlaceCursorAt(28.25f, 33.5f, 8);
  DrawUndergroundTerrain();
  EndTerrainPick();
  EXPECT_EQ(TerrainPick.x, 28);
  EXPECT_EQ(TerrainPick.y, 33);
  EXPECT_EQ(TerrainPick.kind, 1);
  const ProjectedTerrainVertex& a = TerrainScreenVertices[Index(28, 33)];
  const ProjectedTerrainVertex& c = TerrainScreenVertices[Index(29, 34)];
  float sums[2] = {a.depth + c.depth + TerrainScreenVertices[Index(28, 34)].depth,
                   a.depth + c.depth + TerrainScreenVertices[Index(29, 33)].depth};
  EXPECT_TRUE(TerrainPick.bestDepth == sums[0] || TerrainPick.bestDepth == sums[1]);
}

// Point 0 of every end of the vertex's walls, as map x, y.
std::vector<std::pair<float, float>> WallFeet(int x, int y) {
  TunnelWallSide sides[4];
  int n = BuildTunnelWallSides(x, y, sides);
  std::vector<std::pair<float, float>> feet;
  for (int s = 0; s < n; ++s)
    for (auto& end : sides[s].ends) feet.emplace_back(end[0].pos[0], end[0].pos[1]);
  return feet;
}

TEST_F(UndergroundTerrainTest, WallPositionsOfTheStraightTunnelAndTheCorner) {
  Draw();
  using Feet = std::vector<std::pair<float, float>>;
  struct Case {
    const char* name;
    int x, y;
    Feet feet;
  } cases[] = {
      // lower then upper side, each ordered to face into the tunnel
      {"straight", 25, 30, {{26, 31.25f}, {25, 31.25f}, {25, 29.75f}, {26, 29.75f}}},
      // right side (convex end up, straight end down), upper side (straight left, convex right)
      {"outer corner", 29, 30, {{30.25f, 29.75f}, {30.25f, 31}, {29, 29.75f}, {30.25f, 29.75f}}},
      // right side of the leg (straight), then its left side: the inner corner at its top
      {"inner corner, leg", 29, 31, {{30.25f, 31}, {30.25f, 32}, {28.75f, 32}, {28.75f, 31.25f}}},
      // lower side of the row: straight at its left, the inner corner at its right
      {"inner corner, row", 28, 30, {{28.75f, 31.25f}, {28, 31.25f}, {28, 29.75f}, {29, 29.75f}}},
      {"tunnel end", 20, 30, {{19.75f, 31.25f}, {19.75f, 29.75f}, {21, 31.25f}, {19.75f, 31.25f}, {19.75f, 29.75f}, {21, 29.75f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feet feet = WallFeet(c.x, c.y);
    ASSERT_EQ(feet.size(), c.feet.size());
    for (size_t i = 0; i < feet.size(); ++i) {
      EXPECT_FLOAT_EQ(feet[i].first, c.feet[i].first) << i;
      EXPECT_FLOAT_EQ(feet[i].second, c.feet[i].second) << i;
    }
  }
  TunnelWallSide sides[4];
  ASSERT_EQ(BuildTunnelWallSides(25, 30, sides), 2);
  const TunnelWallCorner& top = sides[0].ends[1][1];
  EXPECT_FLOAT_EQ(top.pos[1], 31.5f) << "point 1 lies 0.5 outward";
  EXPECT_FLOAT_EQ(top.pos[2], 10.0f) << "two above the floor at 8";
  EXPECT_FLOAT_EQ(top.v, 1.0f);
  EXPECT_FLOAT_EQ(top.alpha, 0.5f * 255);
  EXPECT_FLOAT_EQ(top.rgb[0], Colour(25, 31).r * 0.5f) << "the side's corner of that end";
  EXPECT_FLOAT_EQ(sides[0].ends[0][0].u, 63.0f / 64);
  EXPECT_FLOAT_EQ(sides[0].ends[1][0].u, 1.0f / 64);
}

TEST_F(UndergroundTerrainTest, OpaqueWallsFaceIntoTheTunnel) {
  SetUnderground(1);
  vt_test::PlaceFakeCamera(25, 28, 0, 0.5f, 30);  // tilted: one wall of row 30 faces the eye
  Draw();
  auto walls = Drawn("culled");
  ASSERT_EQ(walls.size(), 0u + [] {
    int n = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        TunnelWallSide sides[4];
        n += 10 * BuildTunnelWallSides(x, y, sides);
      }
    return n;
  }());
  float ex = 0, ey = 0, ez = 0;
  GetEyePosition(&ex, &ey, &ez);
  int front = 0, back = 0;
  for (const auto* t : walls) {
    EXPECT_EQ(t->fog[0], 255.0f);
    EXPECT_EQ(t->image, Frame(SceneTerrainTextures.tunnelWall, 3));
  }
  // The lower and upper walls of vertex (25, 30): the one the eye looks at from inside faces it.
  for (float wallY : {31.25f, 29.75f}) {
    for (const auto* t : At("culled", 25, wallY, 8)) {
      float area = (t->pos[1][0] - t->pos[0][0]) * (t->pos[2][1] - t->pos[0][1]) -
                   (t->pos[1][1] - t->pos[0][1]) * (t->pos[2][0] - t->pos[0][0]);
      if (std::fabs(area) < 1e-6f) continue;
      bool facesEye = wallY > 30 ? ey < wallY : ey > wallY;
      bool culled = IsBackFace(t->pos[0], t->pos[1], t->pos[2], RendererOps.screenYDown);
      EXPECT_EQ(culled, !facesEye) << "wall at y " << wallY << ", eye at " << ey;
      (culled ? back : front)++;
    }
  }
  EXPECT_GT(front, 0);
  EXPECT_GT(back, 0);
}

TEST_F(UndergroundTerrainTest, TranslucentWallsOnlyWithSwitchEight) {
  Draw();
  struct Case {
    bool six, eight;
    size_t blends;
    bool walls;
  } cases[] = {{false, false, 0, false}, {true, false, 1, false}, {false, true, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.six) + std::to_string(c.eight));
    c.six ? SetRenderFlag(eSwitchWallLoop) : ClearRenderFlag(eSwitchWallLoop);
    c.eight ? SetRenderFlag(eSwitchTransparentTunnels) : ClearRenderFlag(eSwitchTransparentTunnels);
    triangles.clear();
    blends.clear();
    DrawTranslucentTunnelWalls();
    EXPECT_EQ(blends.size(), c.blends);
    EXPECT_EQ(Drawn("rgba culled").empty(), !c.walls);
    EXPECT_EQ(triangles.size(), Drawn("rgba culled").size());
  }
  auto top = At("rgba culled", 25, 31.5f, 10);
  ASSERT_FALSE(top.empty());
  EXPECT_FLOAT_EQ(top[0]->colour[0][3], 0.5f * 255);
  ClearRenderFlag(eSwitchUnderground);
  triangles.clear();
  DrawTranslucentTunnelWalls();
  EXPECT_TRUE(triangles.empty());
}

TEST_F(UndergroundTerrainTest, ADamagedTunnelNumberDrawsNoWallAndTakesNoLight) {
  LowerLevelMap[30][25] = 70;
  Draw();
  TunnelWallSide sides[4];
  EXPECT_EQ(BuildTunnelWallSides(25, 30, sides), 0);
  // Only its own lower and upper walls start at these corners.
  EXPECT_TRUE(At("culled", 26, 31.25f, 8).empty());
  EXPECT_TRUE(At("culled", 25, 29.75f, 8).empty());
  EXPECT_FALSE(At("culled", 27, 31.25f, 8).empty());
  EXPECT_EQ(BuildTunnelWallSides(24, 30, sides), 2) << "its neighbours still stand";
  float shade = TerrainVertexState.records[Index(26, 31)].shade;
  EXPECT_FLOAT_EQ(Colour(26, 31).r, 0.3f * shade) << "no light 1 from its lower side";
  EXPECT_FLOAT_EQ(Colour(26, 31).b, shade) << "light 2 of the next vertex's lower side";
}

}  // namespace
