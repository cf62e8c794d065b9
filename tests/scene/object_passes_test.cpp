// The object passes over a recording renderer: shadows by kind (footprint, blob, the projected
// form's triangles and decal), the decal buffers, light spots and the indicators' quads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "scene/environment_file.h"
#include "scene/object_drawing.h"
#include "scene/object_passes/light_spots.h"
#include "scene/object_passes/object_indicators.h"
#include "scene/object_passes/object_shadows.h"
#include "scene/terrain_cells.h"
#include "scene/world_renderer.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/fake_camera.h"
#include "tests/support/mesh_builder.h"
#include "tests/support/neighbour_recorders.h"
#include "world/game_flow_players.h"
#include "world/level_grid.h"
#include "world/param_reader.h"
#include "world/param_records.h"
#include "world/player_group.h"
#include "world/unit_base.h"

namespace {

using namespace object_passes;

// One record serves the three decal hooks. An argument that a hook doesn't receive stays 0, so a
// "white" entry carries no rgba, alpha or fog, and a "lit" one no rgba.
struct CDecalCall {
  const char* op;
  int x0, y0, x1, y1;
  float originX, originY;
  int angle;
  float span[4];
  float rgba[4];
  float alpha;
  int fog;
};
// Of each corner's colour the recorder keeps just the first component.
struct CCorner {
  float pos[3];
  float u, v, fog;
  float colour;
};
struct CQuadCall {
  float x0, x1, y0, y1, u0, u1, v0, v1;
  uint32_t colour;
  float z;
};

// The hooks get no context argument, so they record into these globals. SetUp empties them, since
// they outlive a single test.
std::vector<CDecalCall> g_decals;
std::vector<std::vector<CCorner>> g_triangles;
std::vector<int> g_drawnBuffers;
std::vector<CQuadCall> g_quads;
// The next buffer id a decal hook hands out: 0, 1, 2 and so on within a test.
int g_nextBuffer = 0;

// Returns a fresh id, as the other two decal hooks do. The shadow pass keeps such ids in
// ShadowDecalBuffers, and they come back through DrawBuffers when the shadows are drawn, so a test
// can follow each decal from creation to drawing.
int Decal(CTexture*, int, int x0, int y0, int x1, int y1, float ox, float oy, int angle, float a, float b, float c,
          float d) {
  g_decals.push_back({"white", x0, y0, x1, y1, ox, oy, angle, {a, b, c, d}, {}, 0, 0});
  return g_nextBuffer++;
}
int DecalColoured(CTexture*, int, int x0, int y0, int x1, int y1, float ox, float oy, int angle, float a, float b,
                  float c, float d, const float* rgba, int fog) {
  g_decals.push_back({"coloured", x0, y0, x1, y1, ox, oy, angle, {a, b, c, d}, {rgba[0], rgba[1], rgba[2], rgba[3]}, 0,
                      fog});
  return g_nextBuffer++;
}
int DecalEx(CTexture*, int, int x0, int y0, int x1, int y1, float ox, float oy, int angle, float a, float b, float c,
            float d, float alpha, int fog) {
  g_decals.push_back({"lit", x0, y0, x1, y1, ox, oy, angle, {a, b, c, d}, {}, alpha, fog});
  return g_nextBuffer++;
}
void DrawBuffers(int set) { g_drawnBuffers.push_back(set); }
void TriangleFog(const float* p0, const float* c0, float u0, float v0, float f0, const float* p1, const float* c1,
                 float u1, float v1, float f1, const float* p2, const float* c2, float u2, float v2, float f2) {
  g_triangles.push_back({{{p0[0], p0[1], p0[2]}, u0, v0, f0, c0[0]},
                         {{p1[0], p1[1], p1[2]}, u1, v1, f1, c1[0]},
                         {{p2[0], p2[1], p2[2]}, u2, v2, f2, c2[0]}});
}
void Quad(float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1, uint32_t colour, float z) {
  g_quads.push_back({x0, x1, y0, y1, u0, u1, v0, v1, colour, z});
}

// A map object or unit whose shadow kind, selection, last hit, side colour and player the test sets.
template <class Base>
class CMarked : public Base {
 public:
  int GetDrawKind() const override { return kind; }
  int IsHighlighted() const override { return selected; }
  // lastHit is unsigned so that a test can set a tick from before the counter wrapped; the cast
  // passes the same 32 bits through the signed interface.
  int GetLastHitTick() const override { return static_cast<int>(lastHit); }
  uint8_t GetSideColour() const override { return colour; }
  CPlayerGroup* GetPlayer() const override { return side; }
  // The base class depends on the template parameter, so its member model is found only through
  // this->.
  void DrawnBy(CObjectModel* m) { this->model = m; }

  int kind = 0;
  int selected = 0;
  uint32_t lastHit = 0;
  uint8_t colour = 3;
  CPlayerGroup* side = nullptr;
};
using CTestObject = CMarked<CMapObject>;
using CTestUnit = CMarked<CUnitBase>;

class ObjectPassesTest : public vt_test::SceneFixture {
 protected:
  // The base SetUp runs first and the hooks go in after it, so that the base cannot overwrite
  // them. The switches for mesh shadows and mesh spots start on; tests turn them off to check that
  // the passes obey.
  void SetUp() override {
    SceneFixture::SetUp();
    BuildMathTables();
    RendererOps.RenderTerrainDecal = Decal;
    RendererOps.RenderTerrainDecalColored = DecalColoured;
    RendererOps.RenderTerrainDecalEx = DecalEx;
    RendererOps.RenderDrawBuffers = DrawBuffers;
    RendererOps.RenderTriangleFog = TriangleFog;
    RendererOps.RenderQuad = Quad;
    g_decals.clear(), g_triangles.clear(), g_drawnBuffers.clear(), g_quads.clear();
    g_nextBuffer = 0;
    GetSceneNeighbours().gameFlow = &flow;
    GetSceneNeighbours().arcade = &arcade;
    flow.options.meshShadows = 1;
    flow.options.meshSpots = 1;
    RendererOps.sunDirection[2] = 0.5f;
    DayLight.sunHeadingStep = 0;
    DayLight.sunLengthFactor = 1.0f;
    DayLight.step = 1;
    // Ids restart at 0 for each test, so an id left over from an earlier test would be mistaken
    // for a new one.
    ClearShadowDecalBuffers();
    mesh = std::make_unique<CMeshObject>();
    vt_test::SetUnitSquare(&mesh->root, 1.0f);
    SetExtents(-0.5f, 0.25f, -0.375f, 0.5f);
  }
  void TearDown() override {
    // The model is cleared before the reference is released, because the objects don't own it: it
    // is the fixture's shared mesh or, in the light test, a local of the test body that is already
    // gone by now.
    for (CMapObject* object : made) {
      object->model = nullptr;
      ReleasePersistentRef(object);
    }
    // The draw list holds plain pointers to the objects just released, so it must be emptied
    // before another test walks it.
    WorldDrawLists.meshes.SetSize(0, -1, 1);
    ShadowDecalBuffers.SetSize(0, -1, 1);
    GetSceneNeighbours().gameFlow = nullptr;
    GetSceneNeighbours().arcade = nullptr;
    PlayerTable.gameMode = nullptr;
    GameState = kGameStateNothingLoaded;
    GameTick = 0;
    DayLight = CDayLight{};
    TerrainVertexState.records.SetSize(0, -1, 1);
    vt_test::RemoveFakeCamera();
    mesh.reset();
    SceneFixture::TearDown();
  }

  // Stores the box as magnitudes in 1/256 units, in the order minY, maxY, maxX, minX. The signs
  // are dropped, so the box must contain the origin. The fixture's box (-0.5, 0.25, -0.375, 0.5)
  // becomes 96, 128, 64, 128.
  void SetExtents(float minX, float maxX, float minY, float maxY) {
    mesh->extents[0] = static_cast<int16_t>(std::fabs(minY) * 256);
    mesh->extents[1] = static_cast<int16_t>(std::fabs(maxY) * 256);
    mesh->extents[2] = static_cast<int16_t>(std::fabs(maxX) * 256);
    mesh->extents[3] = static_cast<int16_t>(std::fabs(minX) * 256);
  }
  // Creates an object without listing it for drawing, as the helicopter tests need. Positions are
  // fixed point with 8 fraction bits: 40.5 is stored as 10368, and x and y must stay below 256 to
  // fit 16 bits. The level goes into z from bit 13 up, so level 1 gives 8192 + 256 = 8448.
  template <class T = CTestObject>
  T* Make(float x, float y, int kind, uint8_t heading = 0, int level = 0) {
    auto* object = new T;
    object->x = static_cast<uint16_t>(x * 256);
    object->y = static_cast<uint16_t>(y * 256);
    object->z = static_cast<uint16_t>(level << 13 | 256);
    object->heading = heading;
    object->kind = kind;
    object->DrawnBy(mesh.get());
    made.push_back(object);
    return object;
  }
  // The list gets the same pointer that made holds; TearDown releases it through made, so emptying
  // the list between cases destroys nothing.
  template <class T = CTestObject>
  T* List(float x, float y, int kind, uint8_t heading = 0, int level = 0) {
    T* object = Make<T>(x, y, kind, heading, level);
    WorldDrawLists.meshes.Add(object);
    return object;
  }

  // Declared before flow and arcade, which take its address: members are constructed in this order
  // and destroyed in reverse, so the log outlives both.
  vt_test::NeighbourLog neighbourLog;
  vt_test::CRecordingSceneGameFlow flow{&neighbourLog};
  vt_test::CRecordingSceneArcade arcade{&neighbourLog};
  std::unique_ptr<CMeshObject> mesh;
  std::vector<CMapObject*> made;
};

TEST_F(ObjectPassesTest, FootprintShadowsAtQuarterHeadingsOnTheSurfaceBlobsEverywhere) {
  // Kinds 1 and 9 cast a footprint only at quarter headings on level 0, turned by 192 - heading
  // modulo 256: heading 64 gives 128, heading 192 gives 0. Kinds 2 and 5 cast a blob on any level
  // shown here, with angle 0 even at heading 77. Kinds 6 and 8 leave no decal in this pass.
  struct Case {
    int kind, heading, level;
    const char* op;  // null: no decal
    int angle;
  } cases[] = {
      {1, 32, 0, nullptr, 0}, {1, 64, 0, "white", 128}, {1, 0, 0, "white", 192}, {9, 128, 0, "white", 64},
      {9, 192, 0, "white", 0}, {1, 64, 1, nullptr, 0},  {9, 0, 1, nullptr, 0},   {2, 0, 1, "lit", 0},
      {5, 77, 0, "lit", 0},   {8, 0, 0, nullptr, 0},    {6, 0, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    g_decals.clear();
    WorldDrawLists.meshes.SetSize(0);
    List(40.5f, 50.5f, c.kind, static_cast<uint8_t>(c.heading), c.level);
    DrawObjectShadows();
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " heading " << c.heading << " level " << c.level);
    if (!c.op) {
      EXPECT_TRUE(g_decals.empty());
      // The loop never clears the buffer list itself. A count of 0 straight after a case that left
      // one buffer therefore also checks that DrawObjectShadows starts the list afresh.
      EXPECT_EQ(ShadowDecalBuffers.GetSize(), 0);
      continue;
    }
    ASSERT_EQ(g_decals.size(), 1u);
    const CDecalCall& d = g_decals[0];
    EXPECT_STREQ(d.op, c.op);
    EXPECT_EQ(d.angle, c.angle);
    ASSERT_EQ(ShadowDecalBuffers.GetSize(), 1);
    if (c.kind == 2 || c.kind == 5) {
      // The blob's square of 0.48 around the object; its corner (-0.24, 0.24) turned by heading 0.
      EXPECT_EQ(d.x0, 40);
      // The square runs from 40.26 to 40.74 in x and from 50.26 to 50.74 in y, inside a single
      // cell, so the bounds are one apart on both axes.
      EXPECT_EQ(d.x1, 41);
      EXPECT_EQ(d.y0, 50);
      EXPECT_EQ(d.y1, 51);
      EXPECT_NEAR(d.originX, 40.74f, 1e-4);
      EXPECT_NEAR(d.originY, 50.74f, 1e-4);
      EXPECT_FLOAT_EQ(d.span[0], -0.24f);
      EXPECT_FLOAT_EQ(d.span[3], 0.24f);
      EXPECT_FLOAT_EQ(d.alpha, 255.0f);
      EXPECT_EQ(d.fog, 1);
    }
  }
}

CTextureImage* g_boundImage = nullptr;
void KeepBoundImage(CTextureImage* image) { g_boundImage = image; }

// Kinds 2 to 5 take frames 0 to 3 of the blob texture, that is kind - 2. The object is badly
// damaged on purpose: its hit points must not influence the frame.
TEST_F(ObjectPassesTest, ABlobBindsTheFrameOfItsKind) {
  PutTexture("Textures\\TreeShadows.tex", 0x80000000, 4);
  Mount();
  CTexture* blobs = LoadTexture("Textures\\TreeShadows.tex", 0);
  ASSERT_NE(blobs, nullptr);
  WorldRendererResources.treeShadows = blobs;
  // Both binding hooks record into the same variable, so the test holds whichever of them the pass
  // uses; the last bind wins.
  RendererOps.RenderBindTextureStates = KeepBoundImage;
  RendererOps.RenderSelectTextureMemory = KeepBoundImage;
  for (int kind = 2; kind <= 5; ++kind) {
    WorldDrawLists.meshes.SetSize(0);
    CTestObject* object = List(10.5f, 10.5f, kind);
    object->maxHp = 100, object->hp = 10;  // damage level 14 in the key's set bits
    // Reset for each kind, so that a pass which binds nothing fails instead of passing on the
    // previous kind's image.
    g_boundImage = nullptr;
    DrawObjectShadows();
    EXPECT_EQ(g_boundImage, GetTextureImage(blobs, static_cast<uint32_t>(kind - 2))) << kind;
  }
  // The shared pointer is cleared before the reference is given up, so later tests cannot reach
  // this texture through it.
  WorldRendererResources.treeShadows = nullptr;
  ReleaseTexture(blobs);
}

// The eight corners of form 1 as the object's transform places them.
struct CExpectedCorners {
  float base[4][3], shifted[4][3];
};
// Reads modelMatrix, so SetObjectTransform must have run for the object first. The corners come in
// the order LT, RT, RB, LB, with y negated against the extents: for the fixture's box LT is (-0.5,
// 0.375) and RB is (0.25, -0.5).
CExpectedCorners FormOneCorners(float minX, float maxX, float minY, float maxY, float ox, float oy) {
  const float x[4] = {minX, maxX, maxX, minX}, y[4] = {-minY, -minY, -maxY, -maxY};
  CExpectedCorners e;
  auto place = [](float cx, float cy, float* out) {
    const auto& m = modelMatrix;
    // The 1.125 enlargement applies after the offset is added, so it stretches the shadow's length
    // as well as the box.
    cx *= 1.125f, cy *= 1.125f;
    ProjectMapPoint(cx * m[0][0] + cy * m[1][0] + 0.05f * m[2][0] + m[3][0],
                    cx * m[0][1] + cy * m[1][1] + 0.05f * m[2][1] + m[3][1],
                    cx * m[0][2] + cy * m[1][2] + 0.05f * m[2][2] + m[3][2], out);
  };
  for (int i = 0; i < 4; ++i) {
    place(x[i], y[i], e.base[i]);
    place(x[i] + ox, y[i] + oy, e.shifted[i]);
  }
  return e;
}

// The shadow is the outline swept by the box as it moves along the sun offset: six of the eight
// corners bound it, and four triangles fill it. Which corners those are depends on the quarter the
// offset points into, hence four sun steps 64 apart.
TEST_F(ObjectPassesTest, FormOneCoversTheHexagonInEachOffsetCase) {
  vt_test::PlaceFakeCamera(20.5f, 30.5f, 0, 40, 12);
  // Vertex (20, 30) carries fog 77.
  VisibleRect = {18, 22, 28, 32};
  TerrainVertexState.rowStride = 5;
  TerrainVertexState.records.SetSize(25);
  for (int i = 0; i < 25; ++i) TerrainVertexState.records[i].fog = 200;
  // The records cover x 18 to 22 and y 28 to 32, five to a row, so vertex (20, 30) is row 2,
  // column 2, record 12. The other records hold 200, so reading a wrong vertex shows up.
  TerrainVertexState.records[2 * 5 + 2].fog = 77;
  mesh->collisionHeights[5] = 512;  // 2 units high: a shadow of 2 x k
  DayLight.sunLengthFactor = 0.5f;
  enum { LT, RT, RB, LB };
  // A corner of the expected triangles: s picks the shifted box over the base one, c the corner
  // within it.
  struct Ref {
    bool s;
    int c;
  };
  // In each row the first two triangles are one half of the base box and the opposite half of the
  // shifted one, and the last two fill the band between them. For step 224 the halves are base LT
  // RT RB and shifted LT RB LB, joined by the band from the diagonal LT-RB to its shifted copy.
  struct Case {
    int sunStep;  // with heading 0 the offset's angle
    Ref triangles[4][3];
  } cases[] = {
      {224, {{{0, LT}, {0, RT}, {0, RB}}, {{1, LT}, {1, RB}, {1, LB}}, {{1, LT}, {0, LT}, {0, RB}}, {{1, LT}, {0, RB}, {1, RB}}}},
      {32, {{{1, LB}, {1, LT}, {1, RT}}, {{0, LB}, {0, RT}, {0, RB}}, {{1, LB}, {1, RT}, {0, RT}}, {{1, LB}, {0, RT}, {0, LB}}}},
      {160, {{{0, LT}, {0, RT}, {0, LB}}, {{1, LB}, {1, RT}, {1, RB}}, {{0, LB}, {0, RT}, {1, LB}}, {{1, LB}, {0, RT}, {1, RT}}}},
      {96, {{{1, RT}, {1, RB}, {1, LT}}, {{0, LT}, {0, RB}, {0, LB}}, {{0, LT}, {1, LT}, {1, RB}}, {{0, LT}, {1, RB}, {0, RB}}}},
  };
  CTestObject* object = List(20.5f, 30.5f, 6);
  // Texture coordinates stay 1/64 of the texture inside its edges. They depend on the corner
  // alone, so a base corner and its shifted copy share them.
  float t = RendererOps.texCoordScale, lo = t / 64, hi = 63 * t / 64;
  const float u[4] = {hi, lo, lo, hi}, v[4] = {hi, hi, lo, lo};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sunStep);
    g_triangles.clear();
    DayLight.sunHeadingStep = c.sunStep;
    DrawShadowDecals();
    ASSERT_EQ(g_triangles.size(), 4u);
    // Set again after the draw, because the expected corners are computed from modelMatrix and
    // must not rely on what the pass left there.
    SetObjectTransform(object->x, object->y, object->z, 0, 0, 0);
    float length = 2.0f * 0.5f;
    // The offset has length 2 x 0.5 = 1 and runs along (-cos, sin) of the sun step, in the same
    // negated y as the corners.
    CExpectedCorners e = FormOneCorners(-0.5f, 0.25f, -0.375f, 0.5f, -CosTable[c.sunStep] * length,
                                        SinTable[c.sunStep] * length);
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 3; ++i) {
        const Ref& r = c.triangles[k][i];
        const CCorner& got = g_triangles[k][i];
        const float* want = r.s ? e.shifted[r.c] : e.base[r.c];
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(got.pos[a], want[a], 1e-3) << k << " " << i;
        EXPECT_FLOAT_EQ(got.u, u[r.c]);
        EXPECT_FLOAT_EQ(got.v, v[r.c]);
        // All twelve corners carry the fog of the object's own vertex, even those that fall over
        // other vertices.
        EXPECT_FLOAT_EQ(got.fog, 77.0f);
        EXPECT_FLOAT_EQ(got.colour, RendererOps.colourScale);
      }
  }
  // Off the visible rectangle the shadow is at full strength.
  WorldDrawLists.meshes.SetSize(0);
  List(60.5f, 30.5f, 6);
  g_triangles.clear();
  DrawShadowDecals();
  ASSERT_EQ(g_triangles.size(), 4u);
  EXPECT_FLOAT_EQ(g_triangles[0][0].fog, 255.0f);
}

TEST_F(ObjectPassesTest, AHelicopterShadowLiesAlongTheSunWhateverItsHeight) {
  DayLight.sunLengthFactor = 2.0f;  // the offset: 64 / 256 x 2 = 0.5 along y
  // Made but not listed: the pass can reach it only through the arcade slot, so the single decal
  // below comes from the player's helicopter.
  CTestObject* helicopter = Make(70.5f, 80.5f, 0, 16);
  arcade.slots.push_back(CArcadePlayerSlot{});
  arcade.slots[0].helicopter = helicopter;
  // The expected values are the same for both heights, which shows that the helicopter's offset
  // takes no account of the mesh's collision height.
  for (int16_t height : {0, 5000}) {
    g_decals.clear();
    mesh->collisionHeights[0] = height;
    DrawObjectShadows();
    ASSERT_EQ(g_decals.size(), 1u);
    const CDecalCall& d = g_decals[0];
    SetObjectTransform(helicopter->x, helicopter->y, helicopter->z, 16, 0, 0);
    // The decal's origin is the low corner of the rotated box's bounding rectangle. The least x
    // and the least y are sought separately, as they may belong to different corners.
    float minX = 1e9f, minY = 1e9f;
    for (float cx : {-0.5f, 0.25f})
      for (float cy : {-0.375f, 0.5f}) {
        minX = std::min(minX, cx * modelMatrix[0][0] + cy * modelMatrix[1][0] + modelMatrix[3][0]);
        minY = std::min(minY, cx * modelMatrix[0][1] + cy * modelMatrix[1][1] + modelMatrix[3][1]);
      }
    EXPECT_STREQ(d.op, "coloured");
    EXPECT_NEAR(d.originX, minX, 1e-4) << height;
    EXPECT_NEAR(d.originY, minY + 0.5f, 1e-4) << height;
    EXPECT_EQ(d.x0, static_cast<int>(minX));
    EXPECT_EQ(d.y0, static_cast<int>(minY + 0.5f));
    EXPECT_EQ(d.angle, 48);
    // The spans carry the 1.125 enlargement while the origin above is taken from the box as it is:
    // 0.25 becomes 0.28125 and 0.375 becomes 0.421875.
    const float span[4] = {0.25f * 1.125f, 0.375f * 1.125f, -0.5f * 1.125f, -0.5f * 1.125f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(d.span[i], span[i]) << i;
    EXPECT_EQ(d.rgba[0] + d.rgba[1] + d.rgba[2], 0.0f);
    EXPECT_EQ(d.rgba[3], RendererOps.colourScale);
    EXPECT_EQ(d.fog, 1);
  }
}

TEST_F(ObjectPassesTest, TheDecalBuffersDrawInOrderOnlyWhileMeshShadowsAreOn) {
  DrawShadowDecals();
  EXPECT_TRUE(g_drawnBuffers.empty()) << "no casters, nothing drawn";
  EXPECT_TRUE(g_triangles.empty());
  // Kinds 3 and 12 each leave a decal buffer, while kind 6 leaves none and is drawn directly as
  // triangles by DrawShadowDecals. That gives two buffers from three casters.
  List(10.5f, 10.5f, 3);
  List(12.5f, 10.5f, 12);
  List(14.5f, 10.5f, 6);
  DrawObjectShadows();
  ASSERT_EQ(ShadowDecalBuffers.GetSize(), 2);
  // Forgets the calls made while the buffers were built, so the first and last wrap calls checked
  // below belong to DrawShadowDecals.
  recorder.ClearCalls();
  DrawShadowDecals();
  EXPECT_EQ(g_drawnBuffers, (std::vector<int>{0, 1}));
  std::vector<std::string> wraps = recorder.CallsNamed({"RenderSetTextureWrap"});
  ASSERT_FALSE(wraps.empty());
  EXPECT_EQ(wraps.front(), "RenderSetTextureWrap(0)") << "clamped while the shadows draw";
  EXPECT_EQ(wraps.back(), "RenderSetTextureWrap(1)") << "wrapping again after them";
  EXPECT_EQ(g_triangles.size(), 4u) << "the kind 6 object after the buffers";

  // The three casters stay listed, so the switch alone accounts for the empty logs.
  flow.options.meshShadows = 0;
  g_drawnBuffers.clear(), g_decals.clear(), g_triangles.clear();
  DrawObjectShadows();
  DrawShadowDecals();
  EXPECT_TRUE(g_decals.empty());
  EXPECT_TRUE(g_drawnBuffers.empty());
  EXPECT_TRUE(g_triangles.empty());
  ClearShadowDecalBuffers();
  EXPECT_EQ(ShadowDecalBuffers.GetSize(), 0);
}

TEST_F(ObjectPassesTest, KindElevenStandsHigherOnRaisedCells) {
  vt_test::PlaceFakeCamera(30.5f, 30.5f, 0, 40, 12);
  CTestObject* object = List(30.5f, 30.5f, 11);
  // Redraws the shadow with another kind in the cell under the object, (30, 30), and returns the
  // second coordinate of its first corner. With the object and camera unchanged, equal placement
  // gives the identical float, so exact comparison is sound. at(0) throws if nothing was drawn.
  auto depthOfFirstCorner = [&](int cellKind) {
    CellWordTable[30][30] = static_cast<uint32_t>(cellKind);
    g_triangles.clear();
    DrawShadowDecals();
    return g_triangles.at(0)[0].pos[1];
  };
  float plain = depthOfFirstCorner(0);
  for (int kind : {8, 9, 10}) EXPECT_NE(depthOfFirstCorner(kind), plain) << kind;
  EXPECT_EQ(depthOfFirstCorner(11), plain);
  // The cell table is global, so the changed cell is put back for later tests.
  CellWordTable[30][30] = 0;
  (void)object;
}

// A model that counts its light drawings and keeps the frames it saw.
class CLightCounter : public CMeshObject {
 public:
  void DrawLightsA(CPersistentObject*) override { log.push_back('A'); }
  void DrawLightsB(CPersistentObject*) override {
    log.push_back('B');
    heading = drawHeading;
    frame = currentFrames[2];
  }
  std::string log;
  int heading = -1, frame = -1;
};

TEST_F(ObjectPassesTest, LightSpotsOfMeshesAndHelicoptersFollowMeshSpots) {
  CLightCounter lights;
  CTestObject* building = List(5.5f, 5.5f, 0, 40);
  building->animFrames[2] = 9;
  // The list entry keeps its shared mesh only until here; lights is a local that dies before
  // TearDown, which clears the pointer without following it.
  building->model = &lights;
  // Not listed, so the first pass must leave it alone: the log gains one "AB" from the building,
  // then a second one from the helicopter in the player pass.
  CTestObject* helicopter = Make(7.5f, 5.5f, 0);
  helicopter->model = &lights;
  arcade.slots.push_back(CArcadePlayerSlot{});
  arcade.slots[0].helicopter = helicopter;
  DrawMeshLightSpots();
  EXPECT_EQ(lights.log, "AB");
  EXPECT_EQ(lights.heading, 40);
  EXPECT_EQ(lights.frame, 9);
  DrawPlayerLightSpots();
  EXPECT_EQ(lights.log, "ABAB");
  flow.options.meshSpots = 0;
  DrawMeshLightSpots();
  DrawPlayerLightSpots();
  EXPECT_EQ(lights.log, "ABAB");
}

// A type record whose flags cell holds the word.
std::unique_ptr<CParamRecord> RecordWithFlags(uint32_t flags) {
  constexpr int kCells = kIndicatorFlagsCell + 1;
  std::vector<uint8_t> bytes(12 + kCells, 0);  // no name, no research, the count, number cells
  bytes[8] = kCells;
  for (int i = 0; i < kCells; ++i) {
    uint32_t value = i == kIndicatorFlagsCell ? flags : 0;
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(value >> 8 * b));
  }
  auto record = std::make_unique<CParamRecord>();
  CParamReader reader(bytes.data(), static_cast<int32_t>(bytes.size()));
  // A non-fatal check, because the fatal ASSERT form returns without a value and cannot be used in
  // a function that returns one.
  EXPECT_TRUE(record->Load(reader));
  return record;
}

class ObjectIndicatorsTest : public ObjectPassesTest {
 protected:
  void SetUp() override {
    ObjectPassesTest::SetUp();
    vt_test::PlaceFakeCamera(50.5f, 50.5f, 0, 60, 10);
    RendererOps.projScaleX = 400, RendererOps.projScaleY = 400;  // lines ceil(1.0) = 1 thick
    RendererOps.screenYDown = 1;
    // The two groups differ just in their side bit; measured against the viewing mask 1, the first
    // counts as a friend and the second as an enemy.
    friendly.SetSideBit(1);
    enemy.SetSideBit(2);
    controller.viewingAllyMask = 1;
    PlayerTable.gameMode = &controller;
    flow.options.dynamicSelection = 1;
    GameState = kGameStateMission;
    GameTick = 1000;
  }
  void TearDown() override {
    // The records belong to this fixture, so the objects let go of them before the base TearDown
    // releases the objects.
    for (CMapObject* object : made) object->record = nullptr;
    ObjectPassesTest::TearDown();
  }
  // Places the object where the fake camera is set, so that it projects onto the screen. The
  // records are held by pointer, so their addresses survive the vector's growth while objects
  // still refer to them.
  template <class T = CTestObject>
  T* Listed(uint32_t flags, CPlayerGroup* side = nullptr) {
    T* object = List<T>(50.5f, 50.5f, 0);
    object->side = side;
    records.push_back(RecordWithFlags(flags));
    object->record = records.back().get();
    return object;
  }

  CPlayerGroup friendly, enemy;
  CGameController controller;
  std::vector<std::unique_ptr<CParamRecord>> records;
};

TEST_F(ObjectIndicatorsTest, WhoShowsWhatAndHow) {
  enum Who { eFriend, eEnemy, eNoSide };
  // Brackets take 8 quads and a bar 2, so 10 means both. Flags combine: 0xC00 is 0x400, brackets
  // after a hit, with 0x800, a bar after a hit. A picked object that isn't selected is drawn at
  // half alpha, 0x80FFFFFF. The hit display lasts through tick 59 and is gone at 60.
  struct Case {
    const char* name;
    uint32_t flags;
    Who who;
    int selected, picked, editor;
    int hitAgo;  // -1 never hit
    size_t quads;
    uint32_t colour;
  } cases[] = {
      {"friend, always-brackets", 0x1000, eFriend, 0, 0, 0, -1, 0, 0},
      {"enemy, always-brackets", 0x1000, eEnemy, 0, 0, 0, -1, 8, 0xFFFFFFFF},
      {"enemy, always-bar", 0x2000, eEnemy, 0, 0, 0, -1, 2, 0xFFFFFFFF},
      {"picked", 0x100, eFriend, 0, 1, 0, -1, 8, 0x80FFFFFF},
      {"picked and selected", 0x100, eFriend, 1, 1, 0, -1, 8, 0xFFFFFFFF},
      {"selected without the flags", 0x400, eFriend, 1, 0, 0, -1, 0, 0},
      {"editor, no flags", 0, eNoSide, 0, 1, 1, -1, 10, 0x80FFFFFF},
      {"hit 59 ago", 0x400, eFriend, 0, 0, 0, 59, 8, 0xFFFFFFFF},
      {"hit 60 ago", 0x400, eFriend, 0, 0, 0, 60, 0, 0},
      {"hit 59 ago, bar", 0xC00, eNoSide, 0, 0, 0, 59, 10, 0xFFFFFFFF},
  };
  for (uint32_t tick : {1000u, 30u}) {  // 30: the hit cases again with the hit before the wrap
    for (const Case& c : cases) {
      if (tick == 30 && c.hitAgo < 0) continue;
      SCOPED_TRACE(testing::Message() << c.name << " at tick " << tick);
      g_quads.clear();
      WorldDrawLists.meshes.SetSize(0);
      GameTick = tick;
      GameState = c.editor ? kGameStateEditor : kGameStateMission;
      CTestObject* object = Listed(c.flags, c.who == eFriend ? &friendly : c.who == eEnemy ? &enemy : nullptr);
      object->selected = c.selected;
      // Unsigned subtraction carries the hit across the wrap: at tick 30, 59 ago is 0xFFFFFFE3,
      // and 30 minus that is 59 again. An object never hit gets 500 ticks ago, well past the limit
      // of 60.
      object->lastHit = tick - static_cast<uint32_t>(c.hitAgo < 0 ? 500 : c.hitAgo);
      object->maxHp = 100, object->hp = 50;
      DrawObjectIndicators(c.picked ? object : nullptr);
      ASSERT_EQ(g_quads.size(), c.quads);
      for (const CQuadCall& q : g_quads) {
        EXPECT_EQ(q.colour, c.colour);
        EXPECT_FLOAT_EQ(q.z, 0.001f);
      }
    }
  }
  g_quads.clear();
  WorldDrawLists.meshes.SetSize(0);
  flow.options.dynamicSelection = 0;
  // The same flag and pick that gave 8 quads in the table, now with dynamic selection off.
  CTestObject* picked = Listed(0x100);
  DrawObjectIndicators(picked);
  EXPECT_TRUE(g_quads.empty()) << "no dynamic selection";
}

TEST_F(ObjectIndicatorsTest, BracketsHugTheProjectedRectangle) {
  CTestObject* object = Listed(0x100);
  object->colour = 5;
  object->selected = 1;
  DrawObjectIndicators(nullptr);
  ASSERT_EQ(g_quads.size(), 8u);
  const CQuadCall* q = g_quads.data();
  // The rectangle is read back from the quads themselves, and all eight are then checked against
  // it. The quads come in pairs, a horizontal arm then a vertical one, for lower left, upper left,
  // lower right and upper right.
  float left = q[0].x0, right = q[4].x1, top = q[2].y0, bottom = q[0].y1, th = q[0].y1 - q[0].y0;
  EXPECT_EQ(th, 1.0f);
  EXPECT_LT(left, right);
  EXPECT_LT(top, bottom);
  // Arms are a quarter of the side, rounded up across and down along the height: a 30 by 30
  // rectangle would have arms of 8 and 7 pixels. The vertical arms lie just outside the rectangle,
  // the horizontal ones inside it.
  float ax = std::ceil((right - left) / 4), ay = std::floor((bottom - top) / 4);
  const float want[8][4] = {
      {left, left + ax, bottom - th, bottom},   {left - th, left, bottom - ay, bottom},
      {left, left + ax, top, top + th},         {left - th, left, top, top + ay},
      {right - ax, right, bottom - th, bottom}, {right, right + th, bottom - ay, bottom},
      {right - ax, right, top, top + th},       {right, right + th, top, top + ay},
  };
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(q[i].x0, want[i][0]) << i;
    EXPECT_EQ(q[i].x1, want[i][1]) << i;
    EXPECT_EQ(q[i].y0, want[i][2]) << i;
    EXPECT_EQ(q[i].y1, want[i][3]) << i;
    // Side colour 5 samples the middle of texel 5 in a 64-wide strip; equal u at both ends gives
    // the whole quad one colour.
    EXPECT_FLOAT_EQ(q[i].u0, 5.5f / 64);
    EXPECT_FLOAT_EQ(q[i].u1, 5.5f / 64);
    EXPECT_FLOAT_EQ(q[i].v0, 0.4453125f);
  }
  // The rectangle lies around the projected origin, in whole pixels.
  SetObjectTransform(object->x, object->y, object->z, 0, 0, 0);
  float origin[3] = {modelMatrix[3][0], modelMatrix[3][1], modelMatrix[3][2]};
  CProjectedPoint p = ProjectWorldPoint(origin);
  EXPECT_LT(left, p.sx);
  EXPECT_GT(right, p.sx);
  EXPECT_LT(top, p.sy);
  EXPECT_GT(bottom, p.sy);
  EXPECT_EQ(left, std::floor(left));
}

// Group digits grow leftwards from the last one, so 123 is drawn as 3, 2, 1 and 40 as 0, 4. A
// group of -1 draws nothing.
TEST_F(ObjectIndicatorsTest, GroupDigitsLeastSignificantFirstAndAFullBar) {
  struct Case {
    int group;
    std::vector<int> digits;
  } cases[] = {{7, {7}}, {123, {3, 2, 1}}, {40, {0, 4}}, {-1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    g_quads.clear();
    WorldDrawLists.meshes.SetSize(0);
    CTestUnit* unit = Listed<CTestUnit>(0x200);
    unit->selected = 1;
    unit->editorSlot = static_cast<int8_t>(c.group);
    // Flag 0x200 also brings the bar, as the second half of this test shows; with no maximum hit
    // points the bar is left out and the quads counted are digits alone.
    unit->maxHp = 0;
    DrawObjectIndicators(nullptr);
    ASSERT_EQ(g_quads.size(), c.digits.size());
    for (size_t k = 0; k < c.digits.size(); ++k) {
      int n = c.digits[k];
      // Each digit takes 6 texels of a 64-wide strip, starting half a texel in: digit 3 spans
      // 18.5/64 to 24.5/64.
      EXPECT_FLOAT_EQ(g_quads[k].u0, (6 * n + 0.5f) / 64);
      EXPECT_FLOAT_EQ(g_quads[k].u1, (6 * n + 6.5f) / 64);
      EXPECT_FLOAT_EQ(g_quads[k].v1, 0.16129032f);
      if (k > 0) EXPECT_FLOAT_EQ(g_quads[k].x1, g_quads[k - 1].x0) << "each digit left of the last";
    }
  }
  // A full bar: background then a fill as wide, 40 texels of the strip.
  g_quads.clear();
  WorldDrawLists.meshes.SetSize(0);
  // A plain map object rather than a unit, so no group digits join the two quads of the bar.
  CTestObject* full = Listed(0x200);
  full->selected = 1;
  full->maxHp = full->hp = 250;
  DrawObjectIndicators(nullptr);
  ASSERT_EQ(g_quads.size(), 2u);
  EXPECT_FLOAT_EQ(g_quads[0].u1, 0.625f);
  EXPECT_FLOAT_EQ(g_quads[1].u0, 1 / 64.0f);
  EXPECT_FLOAT_EQ(g_quads[1].u1, 40 / 64.0f);
  EXPECT_FLOAT_EQ(g_quads[1].x1 - g_quads[1].x0, g_quads[0].x1 - g_quads[0].x0);
  EXPECT_FLOAT_EQ(g_quads[1].v0, 0.1875f);
  full->hp = 125;
  g_quads.clear();
  DrawObjectIndicators(nullptr);
  // The fill ends at texel 1 + 39 x hp / maxHp: 250 of 250 gives 40, and 125 of 250 gives 20.5.
  EXPECT_FLOAT_EQ(g_quads[1].u1, 20.5f / 64.0f);
}

}  // namespace
