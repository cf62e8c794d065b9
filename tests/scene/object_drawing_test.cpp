// Object drawing on synthetic levels: what a view collects, the distance order, the level of
// detail, the texture key, picking, equipment transforms and the effect layers.
#include "scene/object_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/effect_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "scene/world_renderer.h"
#include "tests/support/fake_camera.h"
#include "tests/support/fake_object_model.h"
#include "tests/support/neighbour_recorders.h"
#include "tests/support/plain_models.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_object.h"

namespace {

using vt_test::CFakeObjectModel;
using vt_test::CModelDraw;

// Footprints straight from the model's words.
class CFootprintModels : public vt_test::CPlainModels {
 public:
  // The mask wraps any sector into the four words, sector 5 reading word 1. A test therefore
  // chooses the held cells by filling the words itself.
  uint32_t GetFootprint(const CObjectModel* model, int sector) override {
    return static_cast<uint32_t>(model->footprintWords[sector & 3]);
  }
};

// A map object whose side test, point visibility, class, hit points and shake the test sets.
class CTestObject : public CMapObject {
 public:
  uint32_t GetClassId() const override { return classId; }
  // A set bit in `hiddenFrom` hides the object from the sides whose mask holds that bit; 0 shows
  // it to all.
  int IsVisibleTo(uint16_t sideMask) const override { return (sideMask & hiddenFrom) == 0; }
  int IsPointVisible() const override { return pointVisible; }
  uint8_t GetSideColour() const override { return sideColour; }
  int GetCameraEffectLevel() const override { return shake; }
  CGameObject* GetEquipment(int slot) const override { return slot >= 0 && slot < 4 ? equipment[slot] : nullptr; }

  uint32_t classId = kClassIdMapObject;
  uint16_t hiddenFrom = 0;
  int pointVisible = 1;
  uint8_t sideColour = 0;
  int shake = 0;
  // Plain pointers that take no reference; the objects belong to the fixture's `made` list.
  CGameObject* equipment[4] = {};
};

class CTestEffect : public CEffectObject {};

class ObjectDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sine and cosine tables must be filled before a test builds a transform, as HeadingMatrix
    // reads them too.
    BuildMathTables();
    SetModelServices(&models);
    // The collection stamp is read through this pointer, so Collect can start a new query by
    // raising the member.
    BindQueryCounter(0, &stamp);
    ClearLevelGrid();
    std::memset(TerrainVertexFlags, 0, sizeof TerrainVertexFlags);
    VisibleRect = {0, 255, 0, 255};
    ViewingSide = 1;
    WorldFrameShared = CWorldFrameShared();
    WorldFrameShared.cursorInView = 1;
    WorldRendererSettings = CWorldRendererSettings();
    // The eye stands 10 units above (100.5, 100.5). The distance, level of detail and picking
    // tests compute their expected values from this point.
    vt_test::PlaceFakeCamera(100.5f, 100.5f, 0, 0, 10);
  }
  void TearDown() override {
    ClearLevelGrid();
    if (picked) ReleasePersistentRef(picked);
    for (CTestObject* object : made) {
      // Some models are locals of a test body and are already gone here, so the objects must
      // forget them before the release that may destroy them.
      object->model = object->model2 = nullptr;
      ReleasePersistentRef(object);
    }
    WorldDrawLists.meshes.SetSize(0, -1, 1);
    for (auto& layer : WorldDrawLists.layers) layer.SetSize(0, -1, 1);
    DeferredTriangles.SetSize(0, -1, 1);
    RendererOps.deferredTriangleCount = 0;
    vt_test::RemoveFakeCamera();
    // The bound counter is a member of the fixture and must not outlive it in the global binding.
    BindQueryCounter(0, nullptr);
    SetModelServices(nullptr);
  }

  // An active object at the position (units), held by the test only.
  CTestObject* Make(float x, float y, int level = 0, CObjectModel* model = nullptr, float height = 0) {
    auto* object = new CTestObject;
    object->SetFlags(kObjectActive | kObjectAlive);
    // Positions count 256 steps to the unit and drop the rest: 100.5 becomes 25728.
    object->x = static_cast<uint16_t>(x * 256);
    object->y = static_cast<uint16_t>(y * 256);
    // The level sits above bit 13 and the height fills the 13 bits below, so level 1 at height 1
    // is 8192 + 256 = 8448. A height of 32 or more would run into the level bits.
    object->z = static_cast<uint16_t>(level << 13 | static_cast<int>(height * 256));
    object->model = model ? model : &mesh;
    made.push_back(object);
    return object;
  }
  // The same, listed in its square.
  CTestObject* Place(float x, float y, int level = 0, CObjectModel* model = nullptr) {
    CTestObject* object = Make(x, y, level, model);
    AddToCellList(object, -1, -1);
    return object;
  }
  static void See(int x, int y) { TerrainVertexFlag(x, y) = kVertexVisibleDry; }
  void Collect(int level = 0) {
    // An object is collected once per stamp, so without a new value the second collection of a
    // test would pass over everything already found.
    ++stamp;
    CollectVisibleObjects(level);
  }
  static std::vector<CMapObject*> Meshes() {
    auto& list = WorldDrawLists.meshes;
    return std::vector<CMapObject*>(list.GetData(), list.GetData() + list.GetSize());
  }

  CFootprintModels models;
  uint32_t stamp = 1;
  std::vector<CTestObject*> made;
  std::vector<CModelDraw> draws;
  CFakeObjectModel mesh{&draws, "mesh"};
  CFakeObjectModel far{&draws, "far"};
  CPersistentObject* picked = nullptr;
};

// Each of the other objects fails one condition: another level, no visible corner, or a side it is
// hidden from. The second collection finds only the object of level 1, which also shows that the
// lists are refilled and not added to.
TEST_F(ObjectDrawingTest, CollectsWhatTheViewSeesOnItsLevelAndSide) {
  See(10, 10);
  See(40, 40);
  CTestObject* seen = Place(10.5f, 10.5f);
  CTestObject* below = Place(40.5f, 40.5f, 1);
  Place(80.5f, 80.5f);  // no visible corner
  Place(10.2f, 10.7f)->hiddenFrom = 1;
  Collect(0);
  EXPECT_EQ(Meshes(), std::vector<CMapObject*>{seen});
  EXPECT_GT(mesh.terrainLights, 0) << "the models light the terrain of what they collect";
  Collect(1);
  EXPECT_EQ(Meshes(), std::vector<CMapObject*>{below});
}

TEST_F(ObjectDrawingTest, ACornerOfTheCellIsEnoughAndAFootprintReachesFurther) {
  See(21, 21);  // the far corner of cell (20, 20)
  CTestObject* corner = Place(20.5f, 20.5f);
  CFakeObjectModel wide(&draws, "wide");
  // Cells (0..3, 0) held, anchored at column 0: dx 0..3 on the object's row.
  for (int32_t& word : wide.footprintWords) word = static_cast<int32_t>(0xF000u);
  See(62, 60);  // a corner of cell (62, 60), two cells east of the object's
  CTestObject* spread = Place(60.5f, 60.5f, 0, &wide);
  spread->pointVisible = 0;
  // With its point visible an object is judged by its own cell only. The corners of cell (60, 60)
  // are all unseen, so this one is left out although its footprint equals that of `spread`.
  CTestObject* point = Place(60.6f, 60.4f, 0, &wide);
  point->pointVisible = 1;
  Collect();
  EXPECT_EQ(Meshes(), (std::vector<CMapObject*>{corner, spread}));
}

TEST_F(ObjectDrawingTest, DeadEntriesLeaveTheListAndAnObjectInTwoSquaresComesOnce) {
  See(30, 30);
  CTestObject* twice = Place(30.5f, 30.5f);
  // Squares are 4 cells wide, so the object's own square is 30 / 4 = 7 on both axes and (8, 8) is
  // a second one. The scan meets the object twice, and the stamp lets only the first meeting
  // count.
  AddToCellList(twice, 8, 8);
  CTestObject* gone = Place(30.6f, 30.6f);
  gone->SetFlags(0);
  Collect();
  EXPECT_EQ(Meshes(), std::vector<CMapObject*>{twice});
  // Collecting also tidies the square: the entry without the active flag is removed while the live
  // one stays.
  EXPECT_EQ(SquareObjectLists[30 / 4][30 / 4]->GetSize(), 1);
  Collect();
  EXPECT_EQ(Meshes(), std::vector<CMapObject*>{twice}) << "a new stamp sees it again";
}

TEST_F(ObjectDrawingTest, NothingVisibleLeavesTheListsAlone) {
  See(5, 5);
  Place(5.5f, 5.5f);
  Collect();
  // A maximum below its minimum is an empty rectangle. The collection then returns before it
  // empties the lists, so the mesh from the first run is still there.
  VisibleRect = {-1, -2, -1, -2};
  Collect();
  EXPECT_EQ(WorldDrawLists.meshes.GetSize(), 1);
}

TEST_F(ObjectDrawingTest, EffectModelsAndAttachedEffectsGoToTheirLayers) {
  See(50, 50);
  CTestEffect effect;
  // The effect lives on the stack, so a high count keeps any release from being the last one.
  effect.refCount = 1000;
  effect.layer = 7;
  CTestObject* smoke = Place(50.5f, 50.5f, 0, &effect);
  CTestObject* trail = Place(50.6f, 50.6f);
  // This object has an ordinary mesh as its model; its class alone sends it to layer 0 rather than
  // to the mesh list.
  trail->classId = kClassIdAttachedEffect;
  Collect();
  EXPECT_EQ(WorldDrawLists.meshes.GetSize(), 0);
  ASSERT_EQ(WorldDrawLists.layers[7].GetSize(), 1);
  EXPECT_EQ(WorldDrawLists.layers[7][0], smoke);
  ASSERT_EQ(WorldDrawLists.layers[0].GetSize(), 1);
  EXPECT_EQ(WorldDrawLists.layers[0][0], trail);
  // The effect ends with this body, but TearDown clears the grid before it drops the models, so
  // the pointer has to go now.
  smoke->model = nullptr;
}

// In these rows the x difference counts in full, y by half and height by a quarter, in raw steps
// of 1/256: 4 units in x give 1024, 2 in y give 512 / 2 = 256, and 1 in height gives 256 / 4 = 64.
TEST_F(ObjectDrawingTest, TheDistanceKeyWeighsTheAxesAndSortsFarToNear) {
  // The eye is at (100.5, 100.5, 10): raw (25728, 25728, 2560).
  struct Case {
    float x, y, height;
    int32_t key;
  } cases[] = {
      {100.5f, 100.5f, 10, 0},
      {104.5f, 100.5f, 10, 1024},
      {104.5f, 102.5f, 10, 1024 + 256},
      {104.5f, 102.5f, 9, 1024 + 256 + 64},
  };
  // This object sits at the eye and has key 0, so comparing it with another object returns the
  // other one's key. It is never put in the list.
  CTestObject* origin = Make(100.5f, 100.5f, 0, nullptr, 10);
  std::vector<CMapObject*> list;
  float ex, ey, ez;
  GetEyePosition(&ex, &ey, &ez);
  ASSERT_FLOAT_EQ(ez, 10);
  for (const Case& c : cases) {
    CTestObject* object = Make(c.x, c.y, 0, nullptr, c.height);
    list.push_back(object);
  }
  WorldDrawLists.meshes.SetSize(0);
  for (CMapObject* object : list) WorldDrawLists.meshes.Add(object);
  DrawWorldObjects(&picked);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(CompareObjectDistance(origin, list[i]), cases[i].key) << i;
  ASSERT_EQ(draws.size(), 4u);
  // The cases are listed with rising keys, so the drawing order is the list read backwards.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(draws[i].object, list[3 - i]) << "far to near";
}

TEST_F(ObjectDrawingTest, TheSecondModelDrawsBeyondTheLowResDistance) {
  // The eye is 10 above (100.5, 100.5); objects on the ground at squared distances 100 + dx^2.
  struct Case {
    float dx;
    // The limit of 400 is a squared distance that includes the eye's height: 18 gives 324 + 100 =
    // 424 and the second model, 5 gives only 125. The first row aims at 400 itself and lands just
    // short of it, as the position is cut to 1/256.
    const CObjectModel* drawn;
  } cases[] = {{std::sqrt(300.0f), &mesh}, {18.0f, &far}, {5.0f, &mesh}};
  WorldRendererSettings.lowResDistance = 400.0f;
  for (const Case& c : cases) {
    draws.clear();
    CTestObject* object = Make(100.5f + c.dx, 100.5f);
    object->model2 = &far;
    WorldDrawLists.meshes.SetSize(0);
    WorldDrawLists.meshes.Add(object);
    DrawWorldObjects(&picked);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].model, c.drawn) << c.dx;
  }
}

TEST_F(ObjectDrawingTest, EachObjectStartsFromTheDaysDiffuseColour) {
  const float day[3] = {0.3f, 0.4f, 0.5f};
  std::copy(day, day + 3, RendererOps.environmentAmbient);
  std::vector<float> seen;
  // A model whose lights brighten the working colour while it draws.
  mesh.hits = [&seen](CPersistentObject*) {
    seen.push_back(RendererOps.ambientColour[0]);
    // Unless the colour is set back between objects, the second one would record 0.9 instead of
    // the day's 0.3.
    RendererOps.ambientColour[0] = 0.9f;
    return 0;
  };
  RendererOps.ambientColour[0] = 0.3f;
  WorldDrawLists.meshes.Add(Make(101, 101));
  WorldDrawLists.meshes.Add(Make(102, 102));
  DrawWorldObjects(&picked);
  EXPECT_EQ(seen, (std::vector<float>{0.3f, 0.3f}));
  EXPECT_EQ(RendererOps.ambientColour[0], 0.3f);
  // The callback holds a reference to the local `seen`, so it must not stay in the model after
  // this body.
  mesh.hits = nullptr;
  for (float* rgb : {RendererOps.environmentAmbient, RendererOps.ambientColour}) std::fill(rgb, rgb + 3, 0.0f);
}

TEST_F(ObjectDrawingTest, TheTextureKeyCarriesVariantSideColourAndDamage) {
  struct Case {
    uint8_t variant, colour;
    uint16_t hp, maxHp;
    uint32_t key;
  } cases[] = {
      {2, 0, 0, 0, 2},
      {1, 5, 100, 100, 1 | 5 << 12},
      {0, 3, 0, 100, 3 << 12 | 15u << 24},
      {3, 1, 50, 99, 3 | 1 << 12 | 7u << 24},
  };
  for (const Case& c : cases) {
    CTestObject* object = Make(10, 10);
    object->variant = c.variant;
    object->sideColour = c.colour;
    object->hp = c.hp;
    object->maxHp = c.maxHp;
    EXPECT_EQ(ObjectTextureKey(object), c.key);
  }
}

TEST_F(ObjectDrawingTest, TheNearestHitIsPickedOnlyWithTheCursorInTheView) {
  mesh.hits = [](CPersistentObject*) { return 1; };
  CTestObject* low = Make(100.5f, 100.5f, 0, nullptr, 1);
  CTestObject* high = Make(100.5f, 100.5f, 0, nullptr, 5);
  CTestObject* hidden = Make(100.6f, 100.5f, 0, nullptr, 6);
  auto depthOf = [](CTestObject* object) {
    // The mask takes off the level bits, leaving the height that the projection needs.
    const float w[3] = {object->x / 256.0f, object->y / 256.0f, (object->z & 0x1FFF) / 256.0f};
    return ProjectWorldPoint(w).Z;
  };
  ASSERT_NE(depthOf(low), depthOf(high));
  // The nearer object is worked out from the projected depth, so the test does not depend on which
  // way the camera looks.
  CTestObject* nearer = depthOf(low) < depthOf(high) ? low : high;
  for (CTestObject* object : {low, high}) WorldDrawLists.meshes.Add(object);
  DrawWorldObjects(&picked);
  EXPECT_EQ(picked, nearer);
  // One reference is the test's own and the other the slot's, which TearDown gives back.
  EXPECT_EQ(nearer->GetRefCount(), 2) << "the slot holds a reference";

  WorldFrameShared.cursorInView = 0;
  WorldDrawLists.meshes.SetSize(0);
  WorldDrawLists.meshes.Add(hidden);
  DrawWorldObjects(&picked);
  EXPECT_EQ(picked, nearer) << "a hit outside the view picks nothing";
}

TEST_F(ObjectDrawingTest, AFarFirstHitIsStillTaken) {
  vt_test::PlaceFakeCamera(100.5f, 100.5f, 0, 0, 20000);
  mesh.hits = [](CPersistentObject*) { return 1; };
  CTestObject* object = Make(100.5f, 100.5f);
  const float w[3] = {100.5f, 100.5f, 0};
  // Confirms that the depth really is large: the first hit has to be taken whatever its depth, not
  // only when it beats some fixed starting value.
  ASSERT_GE(std::fabs(ProjectWorldPoint(w).Z), 10000.0f);
  WorldDrawLists.meshes.Add(object);
  DrawWorldObjects(&picked);
  EXPECT_EQ(picked, object);
}

// The rotation rows of heading h (pitch and roll 0) and the translation, row vectors.
void HeadingMatrix(int h, float x, float y, float z, float out[4][4]) {
  // A full turn has 256 steps and the mask wraps larger sums, so 200 + 64 = 264 reads entry 8. At
  // heading 0 the model's y axis points to world +x, and at 64 the rotation is the identity.
  float sh = SinTable[h & 255], ch = CosTable[h & 255];
  const float m[4][4] = {{sh, -ch, 0, 0}, {ch, sh, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}};
  std::memcpy(out, m, sizeof m);
}

// With row vectors `a` is applied first and `b` second. `out` must be a different matrix from
// both, because it is written while they are still being read.
void Multiply(const float a[4][4], const float b[4][4], float out[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      out[r][c] = 0;
      for (int k = 0; k < 4; ++k) out[r][c] += a[r][k] * b[k][c];
    }
}

TEST_F(ObjectDrawingTest, EquipmentDrawsAtTheAttachmentPointsWithItsSubPart) {
  CFakeObjectModel turret(&draws, "turret"), gun(&draws, "gun");
  mesh.attachPoints[1] = {};
  // Attachment points use 256 steps to the unit, so this one is (1, -0.5, 2) in the expected
  // matrix below, and 384 on the turret is 1.5.
  mesh.attachPoints[1].x = 256, mesh.attachPoints[1].y = -128, mesh.attachPoints[1].z = 512;
  turret.attachPoints[0] = {};
  turret.attachPoints[0].x = 384;
  CTestObject* tank = Make(100.5f, 100.5f);
  tank->heading = 32;
  // The equipment's own position does not enter the expected matrices; its place comes from the
  // slot's attachment point on the parent.
  CTestObject* top = Make(0, 0, 0, &turret);
  top->heading = 16;
  top->pitch = 9;
  CTestObject* barrel = Make(0, 0, 0, &gun);
  barrel->heading = 200;
  tank->equipment[1] = top;
  top->equipment[0] = barrel;
  WorldDrawLists.meshes.Add(tank);
  DrawWorldObjects(&picked);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[1].model, &turret);
  EXPECT_EQ(draws[1].heading, 16);
  // The pitch reaches the model as the elevation and leaves the matrix alone, as the expected one
  // is built from the heading only.
  EXPECT_EQ(draws[1].elevation, 9);
  EXPECT_EQ(draws[2].model, &gun);

  float parent[4][4], local[4][4], part[4][4], subLocal[4][4], sub[4][4];
  HeadingMatrix(32, 100.5f, 100.5f, 0, parent);
  // Equipment turns relative to its parent, and the extra quarter turn makes heading 0 mean
  // straight along with it: HeadingMatrix(64) is the identity rotation.
  HeadingMatrix(16 + 64, 1.0f, -0.5f, 2.0f, local);
  Multiply(local, parent, part);
  HeadingMatrix(200 + 64, 1.5f, 0, 0, subLocal);
  // The barrel hangs on the turret's finished matrix, so the tank's transform reaches it through
  // `part`.
  Multiply(subLocal, part, sub);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(draws[0].matrix[r][c], parent[r][c], 1e-4f);
      EXPECT_NEAR(draws[1].matrix[r][c], part[r][c], 1e-4f) << r << c;
      EXPECT_NEAR(draws[2].matrix[r][c], sub[r][c], 1e-4f) << r << c;
    }
  tank->equipment[1] = nullptr;
  top->equipment[0] = nullptr;
}

TEST_F(ObjectDrawingTest, TheObjectTransformFollowsPitchAndRoll) {
  // The raw position is (2, 3) with level 1 and height 1; only the low 13 bits of z may reach the
  // matrix.
  SetObjectTransform(512, 768, 1 << 13 | 256, 0, 0, 0);
  EXPECT_FLOAT_EQ(modelMatrix[1][0], 1.0f) << "the model's y axis points to world +x";
  EXPECT_FLOAT_EQ(modelMatrix[2][2], 1.0f);
  EXPECT_FLOAT_EQ(modelMatrix[3][0], 2.0f);
  EXPECT_FLOAT_EQ(modelMatrix[3][1], 3.0f);
  EXPECT_FLOAT_EQ(modelMatrix[3][2], 1.0f) << "the level bits are not height";
  SetObjectTransform(0, 0, 0, 0, 64, 0);  // a quarter turn of pitch
  EXPECT_NEAR(modelMatrix[0][2], 1.0f, 1e-6f);
  SetObjectTransform(0, 0, 0, 0, 0, 64);  // a quarter turn of roll
  EXPECT_NEAR(modelMatrix[1][2], -1.0f, 1e-6f);
  EXPECT_NEAR(modelMatrix[2][0], 1.0f, 1e-6f);
}

TEST_F(ObjectDrawingTest, TheTriangleListGrowsBeforeItRunsShort) {
  DeferredTriangles.SetSize(20000);
  struct Case {
    int used;
    // The list grows by 10000 when fewer than 10000 entries are free. 10000 used of 20000 leaves
    // just enough, 10001 does not. The cases build on each other: the third starts from 30000
    // entries, has 5000 free and ends at 40000.
    int size;
  } cases[] = {{10000, 20000}, {10001, 30000}, {25000, 40000}};
  WorldDrawLists.meshes.Add(Make(100.5f, 100.5f));
  for (const Case& c : cases) {
    RendererOps.deferredTriangleCount = c.used;
    DrawWorldObjects(&picked);
    EXPECT_EQ(DeferredTriangles.GetSize(), c.size) << c.used;
  }
}

TEST_F(ObjectDrawingTest, EffectLayersDrawFarToNearAndTransientsShakeTheCamera) {
  CTestEffect flash;
  flash.refCount = 1000;
  CTestObject* nearBang = Make(101, 100.5f);
  CTestObject* farBang = Make(110, 100.5f);
  CTestObject* quiet = Make(105, 100.5f);
  for (CTestObject* bang : {nearBang, farBang}) bang->classId = kClassIdExplosion;
  nearBang->shake = 3;
  farBang->shake = 6;
  quiet->shake = 9;  // not a transient
  for (CTestObject* object : {nearBang, farBang, quiet}) WorldDrawLists.layers[5].Add(object);
  DrawEffectGroups(4, 8);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].object, farBang);
  EXPECT_EQ(draws[1].object, quiet);
  EXPECT_EQ(draws[2].object, nearBang);
  // The strongest shake wins, not the sum of 9 nor the last one drawn, which would be 3. The 9 of
  // `quiet` does not count because its class is no explosion.
  EXPECT_EQ(WorldFrameShared.shakeAccumulator, 6);
  draws.clear();
  // Layer 5 still holds its objects but lies outside this range, so nothing is drawn.
  DrawEffectGroups(0, 4);
  EXPECT_TRUE(draws.empty());
}

// The arcade helicopters, drawn after the mesh list from the game mode's player slots.
class HelicopterDrawingTest : public ObjectDrawingTest {
 protected:
  void TearDown() override {
    // The power-up models are locals of the tests, so the global table must not keep their
    // addresses.
    for (CObjectModel*& model : WorldRendererResources.powerUps) model = nullptr;
    ObjectDrawingTest::TearDown();
  }
  CArcadePlayerSlot& AddHelicopter(uint16_t hp, uint16_t maxHp) {
    CTestObject* helicopter = Place(100.5f, 100.5f);
    // The second model stands for the damaged state here, so the two fakes tell which one was
    // chosen.
    helicopter->model2 = &far;
    helicopter->hp = hp;
    helicopter->maxHp = maxHp;
    CArcadePlayerSlot& slot = fakes.arcade.slots.emplace_back();
    slot.helicopter = helicopter;
    return slot;
  }
  // The helicopter or enemy itself is drawn as well, so the tests count the draws of one model
  // instead of the whole list.
  int DrawsOf(const CObjectModel* model) const {
    int n = 0;
    for (const CModelDraw& d : draws) n += d.model == model;
    return n;
  }

  vt_test::CRecordingNeighbours fakes;
};

TEST_F(HelicopterDrawingTest, HelicoptersAreLeftOutOfTheListsAndDrawnByHitPoints) {
  See(100, 100);
  CArcadePlayerSlot& whole = AddHelicopter(50, 50);
  Collect();
  EXPECT_EQ(WorldDrawLists.meshes.GetSize(), 0);
  struct Case {
    uint16_t hp;
    const CObjectModel* drawn;
  } cases[] = {{50, &mesh}, {49, &far}};
  for (const Case& c : cases) {
    draws.clear();
    static_cast<CTestObject*>(whole.helicopter)->hp = c.hp;
    DrawWorldObjects(&picked);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].model, c.drawn) << c.hp;
  }
}

TEST_F(HelicopterDrawingTest, TheLevelEditorDrawsNoHelicopters) {
  AddHelicopter(50, 50);
  GameState = kGameStateEditor;
  // No collection is needed in this test, as helicopters are drawn from the player slots and not
  // from the mesh list.
  DrawWorldObjects(&picked);
  EXPECT_TRUE(draws.empty());
  GameState = kGameStateMission;
  DrawWorldObjects(&picked);
  EXPECT_EQ(DrawsOf(&mesh), 1);
  // The state is global and would otherwise carry over into the next test.
  GameState = kGameStateNothingLoaded;
}

TEST_F(HelicopterDrawingTest, APowerUpRunningOutBlinks) {
  CFakeObjectModel shield(&draws, "shield");
  WorldRendererResources.powerUps[2] = &shield;
  CArcadePlayerSlot& slot = AddHelicopter(10, 10);
  // Bit 2 of the mask, entry 2 of the model table and entry 2 of the times all belong to the same
  // power-up.
  slot.powerUpMask = 1 << 2;
  struct Case {
    int32_t timeLeft;
    int32_t stamp;
    int shown;
  } cases[] = {{100, 3, 0}, {100, 7, 1}, {101, 3, 1}, {101, 7, 1}};
  for (const Case& c : cases) {
    draws.clear();
    slot.powerUpTime[2] = c.timeLeft;
    RendererOps.frameStamp = c.stamp;
    DrawWorldObjects(&picked);
    EXPECT_EQ(DrawsOf(&shield), c.shown) << c.timeLeft << " at " << c.stamp;
  }
  RendererOps.frameStamp = 0;
}

TEST_F(HelicopterDrawingTest, AReloadingEnemyShowsItsReloadModelBlinkingNearTheEnd) {
  CFakeObjectModel reload(&draws, "reload");
  fakes.arcade.reloadModel = &reload;
  CTestObject* enemy = Make(100.5f, 100.5f);
  enemy->classId = kClassIdArcadeEnemy;
  fakes.arcade.reloadingEnemy = enemy;
  // Unlike the helicopters, the enemy goes through the mesh list; the reload model is drawn along
  // with the object that the game mode names as reloading.
  WorldDrawLists.meshes.Add(enemy);
  struct Case {
    int percent, stamp, shown;
  } cases[] = {{50, 3, 1}, {80, 3, 1}, {81, 5, 0}, {81, 6, 1}};
  for (const Case& c : cases) {
    draws.clear();
    fakes.arcade.reloadPercent = c.percent;
    RendererOps.frameStamp = c.stamp;
    DrawWorldObjects(&picked);
    EXPECT_EQ(DrawsOf(&reload), c.shown) << c.percent << " at " << c.stamp;
  }
  RendererOps.frameStamp = 0;
}

}  // namespace
