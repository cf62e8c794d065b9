// Mesh drawing on the recording renderer: the part walk's matrices, rotors, viewer-facing parts,
// the snow pass, equipment with its children, the pick, the stack's bounds and destruction.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/texture.h"
#include "tests/graphics/mesh_fixture.h"

namespace vt_test {
namespace {

using Matrix = std::array<float, 16>;

// Moves m by (x, y, z) along its own axes, not the world's. Rows 0 to 2 are the axes and elements
// 12 to 14 the position, so with axes (0, -1) and (1, 0) a step of x = 2 lowers element 13 by 2.
// Element 15 stays as it was.
Matrix Translated(const Matrix& m, float x, float y, float z) {
  Matrix out = m;
  for (int c = 0; c < 3; ++c) out[12 + c] += x * m[c] + y * m[4 + c] + z * m[8 + c];
  return out;
}

void ExpectNear(const Matrix& actual, const Matrix& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

class MeshDrawTest : public MeshFixture {};

TEST_F(MeshDrawTest, PartsAtDepthZeroUseTheCallersMatrix) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  SetUnitSquare(&model.root);
  SetUnitSquare(AppendMeshPart(model, 0));
  SetUnitSquare(AppendMeshPart(model, 0));
  // In these models closeCount is the number of levels still open at the end plus one: 1 here,
  // where no part opens a level, and 2 once a single nested part is open.
  model.closeCount = 1;
  // An offset unlike the identity, so a part drawn with a reset matrix would fail the comparison.
  modelMatrix[3][0] = 5.0f;
  Matrix caller = CurrentMatrix();
  model.Draw(nullptr, 0, 0);
  ASSERT_EQ(transforms().size(), 3u);
  for (const TransformCall& call : transforms()) ExpectNear(call.matrix, caller);
  EXPECT_EQ(CallsNamed({"RenderMeshTriangles"}).size(), 3u);
  for (const std::string& call : CallsNamed({"RenderMeshTriangles"})) EXPECT_EQ(call.back(), ')') << call;
  EXPECT_EQ(matrixStackDepth, 0);
}

TEST_F(MeshDrawTest, NestedPartFollowsTheTranslationKeyOfItsAnimation) {
  struct Case {
    int frame;
    float expectedX;
  };
  // A frame past the keys uses the last key.
  for (Case c : {Case{0, 1.0f}, Case{1, 2.0f}, Case{9, 3.0f}}) {
    transforms().clear();
    auto owned = NewMesh();
    CMeshObject& model = *owned;
    // The pivot (7, 7, 7) must not appear in the result: where a part has translation keys, the
    // key takes the pivot's place.
    CMeshPart* child = AppendMeshPart(model, kPartOpensLevel, {7, 7, 7});
    // Selects the entry of currentFrames that this part reads, which is why the frame is stored at
    // index 2 below.
    child->animation = 2;
    SetTripleKeys(child->translationKeys, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    model.closeCount = 2;
    model.currentFrames[2] = static_cast<uint16_t>(c.frame);
    SetIdentity();
    modelMatrix[3][1] = 4.0f;
    Matrix caller = CurrentMatrix();
    model.Draw(nullptr, 0, 0);
    ASSERT_EQ(transforms().size(), 2u);
    ExpectNear(transforms()[0].matrix, caller);
    ExpectNear(transforms()[1].matrix, Translated(caller, c.expectedX, 0, 0));
    // The phase keeps the raw frame. In the last case it is 9, although the key used is the one at
    // index 2.
    EXPECT_EQ(RendererOps.meshAnimPhase, c.frame);
    ExpectNear(CurrentMatrix(), caller);  // the levels were left
    EXPECT_EQ(matrixStackDepth, 0);
  }
}

TEST_F(MeshDrawTest, RootTranslationKeyIsAddedUnturnedBeforeTheWalk) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  SetTripleKeys(model.root.translationKeys, {{0, 0, 0}, {1, 2, 3}});
  // Entry 1 is the one the root reads here. With entry 0 the key would be (0, 0, 0) and the
  // position would not move.
  model.currentFrames[1] = 1;
  // Added along the model's axes, the key's x of 1 would arrive as 2 in element 12.
  modelMatrix[0][0] = 2.0f;  // a scaled axis must not scale the root key
  model.Draw(nullptr, 0, 0);
  ASSERT_EQ(transforms().size(), 1u);
  EXPECT_FLOAT_EQ(transforms()[0].matrix[12], 1.0f);
  EXPECT_FLOAT_EQ(transforms()[0].matrix[13], 2.0f);
  EXPECT_FLOAT_EQ(transforms()[0].matrix[14], 3.0f);
}

TEST_F(MeshDrawTest, TwoRotorPartsTurnOppositeWays) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  AppendMeshPart(model, kPartOpensLevel | kPartRotor);
  // The low bits of the flags say how many levels to close before the part is placed. Without the
  // 1 this part would be a child of the first rotor and inherit its turn.
  AppendMeshPart(model, kPartOpensLevel | kPartRotor | 1);  // a sibling: leaves the first one's level
  model.closeCount = 2;
  drawRotor = 16;
  model.Draw(nullptr, 0, 0);
  ASSERT_EQ(transforms().size(), 3u);
  // Row 0 of the identity turned by r becomes (sin r, -cos r), row 1 (cos r, sin r).
  for (auto [index, r] : {std::pair{1, 16}, std::pair{2, 240}}) {
    const Matrix& m = transforms()[index].matrix;
    EXPECT_NEAR(m[0], SinTable[r], 1e-6f);
    EXPECT_NEAR(m[1], -CosTable[r], 1e-6f);
    EXPECT_NEAR(m[4], CosTable[r], 1e-6f);
    EXPECT_NEAR(m[5], SinTable[r], 1e-6f);
  }
  // Each rotor part flips the sign after its turn, so the second one gets 256 - 16 = 240. An odd
  // number of rotor parts would leave the angle negated.
  EXPECT_EQ(drawRotor, 16);  // negated twice
}

TEST_F(MeshDrawTest, ViewerFacedPartIgnoresAllButItsScaleKeys) {
  // Builds a root with one viewer-facing child. The caller owns the returned model and has to
  // delete it.
  auto facing = [](uint32_t extraFlags, bool keys) {
    auto* model = new CMeshObject;
    CMeshPart* part = AppendMeshPart(*model, kPartOpensLevel | kPartViewerFaced | extraFlags, {1, 2, 3});
    SetTripleKeys(part->scaleKeys, {{2, 3, 4}});
    if (keys) {
      SetTripleKeys(part->translationKeys, {{9, 9, 9}});
      part->rotationKeys.SetSize(1);  // all zero: would flatten M
    }
    model->closeCount = 2;
    return model;
  };
  currentCamera.headingStep = 40;
  currentCamera.pitchStep = 20;
  drawHeading = 10;
  drawBarrel = 50;
  drawRotor = 30;
  CMeshObject* plain = facing(0, false);
  // Barrel and rotor flags, a translation key and a rotation key are all added here, and the
  // matrix must still equal the plain part's.
  CMeshObject* loaded = facing(kPartBarrel | kPartRotor, true);
  plain->Draw(nullptr, 0, 0);
  loaded->Draw(nullptr, 0, 0);
  // Each model gives two calls, root then child, so the children are at indexes 1 and 3.
  ASSERT_EQ(transforms().size(), 4u);
  ExpectNear(transforms()[3].matrix, transforms()[1].matrix);
  // An ordinary rotor part would have flipped the sign. A single one is drawn here, so a flip
  // could not cancel out.
  EXPECT_EQ(drawRotor, 30);
  EXPECT_FLOAT_EQ(transforms()[1].matrix[12], 1.0f);  // the pivot, not the key
  // Row 0 of the viewer-facing turn, scaled by 2: (cos b sin a, -cos a cos b, -sin b).
  float a = 30 * 0.0245436728f - 1.5707951f, b = 20 * 0.0245436728f - 1.5707951f;
  // The 30 in a equals headingStep 40 less drawHeading 10, and the 20 in b is pitchStep. The
  // factor 2 is the x of the scale key (2, 3, 4).
  EXPECT_NEAR(transforms()[1].matrix[0], 2 * cosf(b) * sinf(a), 1e-5f);
  EXPECT_NEAR(transforms()[1].matrix[2], -2 * sinf(b), 1e-5f);
  delete plain;
  delete loaded;
}

TEST_F(MeshDrawTest, SnowPassOnlyOnOpaqueTextures) {
  struct Case {
    uint32_t drawFlags;
    int snowLayer;
    bool snow;
  };
  // The first case meets both conditions, and each later one breaks a single condition: alpha,
  // scrolling, or no snow layer.
  for (Case c : {Case{0, 1, true}, Case{kTextureHasAlpha, 1, false}, Case{kTextureScrollU, 1, false},
                 Case{0, 0, false}}) {
    renderer.ClearCalls();
    transforms().clear();
    auto owned = NewMesh();
    CMeshObject& model = *owned;
    model.root.texture = CreateBlankTexture(1, 1, 1, c.drawFlags, "Snowy", -1);
    model.root.texture->drawFlags = c.drawFlags;
    SetUnitSquare(&model.root);
    MeshSnowLayer = c.snowLayer;
    // The two frames differ so that a snow frame left behind in textureFrame would show as 5 in
    // the check at the end of the loop.
    RendererOps.snowTextureFrame = 5;
    RendererOps.textureFrame = 3;
    model.Draw(nullptr, 0, 0);
    std::vector<std::string> snow = CallsNamed({"RenderSetMeshUV", "RenderMeshTriangles"});
    // With snow the sequence is the base triangles, new texture coordinates, then the triangles
    // again. Without it just the base triangles remain.
    ASSERT_EQ(snow.size(), c.snow ? 3u : 1u) << c.drawFlags;
    if (c.snow) {
      EXPECT_NE(snow[1].find(",0,1,0,1)"), std::string::npos) << snow[1];
      EXPECT_NE(snow[2].find(",2)"), std::string::npos) << snow[2];
    }
    EXPECT_EQ(RendererOps.textureFrame, 3);
  }
}

struct EquipmentScene {
  std::unique_ptr<CMeshObject> carrierModel = NewMesh(), weaponModel = NewMesh(), childModel = NewMesh();
  // Members are initialised in declaration order, so the owning pointers above must stay ahead of
  // the references bound to their targets.
  CMeshObject &carrier = *carrierModel, &weapon = *weaponModel, &child = *childModel;
  FakeObject unit, gun, pod;
};

// A carrier whose root carries missile slot 2 at (512, 256, 0), a weapon with point table
// entries 1..4 and a pod attached to it.
void BuildEquipment(EquipmentScene& s) {
  // The shift of 1, attach point 5 (4 + 1) and equipment index 1 all name the same slot and have
  // to change together.
  s.carrier.root.flags = kPartMissileFlag1 << 1;
  SetUnitSquare(&s.carrier.root);
  // Attach points count 256 to one model unit, so this is (2, 1, 0) in the matrix.
  SetAttachPoint(s.carrier, 5, 512, 256, 0);
  SetUnitSquare(&s.weapon.root);
  for (int e = 0; e < 4; ++e) s.weapon.pointTable1[e][0] = static_cast<float>(e + 1);
  SetUnitSquare(&s.child.root);
  s.unit.equipment[1] = &s.gun;
  s.gun.model = &s.weapon;
  s.gun.heading = 192;  // j = 0: the weapon's axes are (0, -1), (1, 0)
  s.gun.hp = 50;
  s.gun.maxHp = 100;
  s.gun.colour = 3;
  s.gun.frames[0] = 7;
  // FakeObject answers with this pod for every attached index, so one pod is drawn at four places.
  s.gun.attached = &s.pod;
  s.pod.model = &s.child;
  s.pod.heading = 192;
}

TEST_F(MeshDrawTest, EquipmentGetsItsColourAndDamageFrameAndChildrenAtThePointTable) {
  EquipmentScene s;
  BuildEquipment(s);
  RendererOps.textureFrame = 11;
  s.carrier.Draw(&s.unit, 0, 0);
  // The carrier, the weapon, then the pod once per attached index.
  ASSERT_EQ(transforms().size(), 6u);
  EXPECT_EQ(transforms()[0].textureFrame, 11);
  // Dividing by maxHp + 1 keeps full health at 1600 / 101 = 15, within four bits. Here 800 / 101
  // gives 7.
  int damage = (50 * 16) / 101;
  // Colour 3 sits below the damage step: 3 | 7 << 12 is 28675, and the outer shift makes it
  // 117452800.
  EXPECT_EQ(transforms()[1].textureFrame, (3 | damage << 12) << 12);
  // The equipment's own frame must not leak into what the caller draws next.
  EXPECT_EQ(RendererOps.textureFrame, 11);
  // Drawing copies the object's animation frames into its model, so a model shared by several
  // objects holds those of the last one drawn.
  EXPECT_EQ(s.weapon.currentFrames[0], 7);
  const Matrix& weapon = transforms()[1].matrix;
  EXPECT_FLOAT_EQ(weapon[12], 2.0f);
  EXPECT_FLOAT_EQ(weapon[13], 1.0f);
  EXPECT_NEAR(weapon[0], 0.0f, 1e-6f);
  EXPECT_NEAR(weapon[1], -1.0f, 1e-6f);
  for (int a = 0; a < 4; ++a) {
    EXPECT_EQ(transforms()[2 + a].part, &s.child.root);
    // Entry a + 1 of the weapon's table along the weapon's first axis (0, -1).
    EXPECT_NEAR(transforms()[2 + a].matrix[12], 2.0f, 1e-5f) << a;
    // The weapon stands at (2, 1), so its entries 1 to 4 put the pod at y = 0, -1, -2 and -3 while
    // x stays 2.
    EXPECT_NEAR(transforms()[2 + a].matrix[13], 1.0f - (a + 1), 1e-5f) << a;
  }
  EXPECT_EQ(matrixStackDepth, 0);
}

TEST_F(MeshDrawTest, PickResultCoversPartsAndEquipment) {
  EquipmentScene s;
  BuildEquipment(s);
  // Without the pod just two parts are left, which fixes the expected number of picks.
  s.gun.attached = nullptr;
  renderer.pickResult = 1;
  EXPECT_NE(s.carrier.Draw(&s.unit, 0, 0), 0);
  // The carrier's hit does not end the search: the weapon is asked as well.
  EXPECT_EQ(CallsNamed({"RenderPickTriangles"}).size(), 2u);  // the carrier's part and the weapon's
  // No part reached the screen: no pick is asked for.
  renderer.ClearCalls();
  transformResult() = 0;
  EXPECT_EQ(s.carrier.Draw(&s.unit, 0, 0), 0);
  EXPECT_TRUE(CallsNamed({"RenderPickTriangles"}).empty());
  // The value is static and SetUp does not reset it, so leaving 0 here would carry over into later
  // tests.
  transformResult() = 1;
  renderer.pickResult = 0;
  EXPECT_EQ(s.carrier.Draw(&s.unit, 0, 0), 0);
}

TEST_F(MeshDrawTest, CloseCountsBeyondTheDepthStayInsideTheStack) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  AppendMeshPart(model, kPartOpensLevel, {1, 0, 0});
  // The 40 closes stop at the level where Draw began, so this part is placed from the caller's
  // matrix and not from its sibling's.
  AppendMeshPart(model, kPartOpensLevel | 40, {0, 1, 0});  // far more closes than levels open
  model.closeCount = 200;
  // Never popped here; the fixture's TearDown puts the depth back to 0.
  PushModelMatrix();  // the caller's own level survives
  modelMatrix[3][2] = 6.0f;
  Matrix caller = CurrentMatrix();
  model.Draw(nullptr, 0, 0);
  EXPECT_EQ(matrixStackDepth, 1);
  ExpectNear(CurrentMatrix(), caller);
  ASSERT_EQ(transforms().size(), 3u);
  ExpectNear(transforms()[2].matrix, Translated(caller, 0, 1, 0));
}

TEST_F(MeshDrawTest, DeepChainGrowsTheStackAndIsDestroyedWithoutRecursion) {
  int registered = TextureRegistry.GetSize();
  {
    auto owned = NewMesh();
    CMeshObject& model = *owned;
    for (int i = 0; i < 20000; ++i) {
      CMeshPart* part = AppendMeshPart(model, kPartOpensLevel, {0, 0, 0.001f});
      // Gives 20 of the 20000 parts a texture, spread along the chain, so that a release stopping
      // partway down would be noticed.
      if (i % 1000 == 0) part->texture = CreateBlankTexture(1, 1, 1, 0, "Deep", -1);
    }
    model.closeCount = 20001;
    model.Draw(nullptr, 0, 0);
    EXPECT_EQ(matrixStackDepth, 0);
    EXPECT_GE(matrixStack.GetSize(), 20000);
    // 20000 steps of 0.001 add up to 20. The wide tolerance allows for float rounding piling up
    // along the chain.
    EXPECT_NEAR(transforms().back().matrix[14], 20.0f, 0.01f);
    float minX, maxX, minY, maxY;
    CTexture* shadow = model.GetShadowTexture(0, 1, &minX, &maxX, &minY, &maxY);
    ASSERT_NE(shadow, nullptr);
    // GetShadowTexture hands out a reference of the caller's own. Kept, it would hold the texture
    // past the model and break the last check.
    ReleaseTexture(shadow);
    model.ComputeMeshBounds();
    // Shows that textures are registered at this point, so the equality after the scope closes is
    // not true by default.
    EXPECT_GT(TextureRegistry.GetSize(), registered);
  }
  EXPECT_EQ(TextureRegistry.GetSize(), registered);  // every part and shadow texture released
}

TEST_F(MeshDrawTest, SkinnedDrawingClearsProjectsAndDrawsTheRootOnce) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  SetUnitSquare(&model.root);
  AppendMeshPart(model, kPartOpensLevel);
  model.closeCount = 2;
  model.DrawParts(nullptr, 0, 0);
  std::vector<std::string> calls = CallsNamed({"RenderClearVertices", "RenderSkinMesh", "RenderProjectVertices",
                                               "RenderMeshTriangles"});
  // Four vertices are cleared, each of the two parts is skinned, the result is projected once and
  // drawn once, and the vertices are cleared again.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0], "RenderClearVertices(0,4)");
  EXPECT_EQ(calls[1].rfind("RenderSkinMesh", 0), 0u);
  EXPECT_EQ(calls[2].rfind("RenderSkinMesh", 0), 0u);
  EXPECT_EQ(calls[3].rfind("RenderProjectVertices", 0), 0u);
  EXPECT_EQ(calls[4].rfind("RenderMeshTriangles", 0), 0u);
  EXPECT_EQ(calls[5], "RenderClearVertices(0,4)");
}

}  // namespace
}  // namespace vt_test
