// What meshes answer besides drawing: slot positions, the barrel angle, terrain lights, beams
// and flares, shadow masks and textures, and the skin set-up.
#include <gtest/gtest.h>

#include "graphics/texture.h"
#include "tests/graphics/mesh_fixture.h"

namespace vt_test {
namespace {

class MeshQueryTest : public MeshFixture {};

TEST_F(MeshQueryTest, SlotPositionTurnsThePointByTheBaseOrientation) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  model.root.flags = kPartMissileFlag1 << 1;
  SetAttachPoint(model, 5, 300, 100, 50);
  int16_t out[3] = {1, 2, 3};
  ASSERT_EQ(model.GetSlotPosition(0, 0, 0, 0, 5, out), 1);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], -300);
  EXPECT_EQ(out[2], 50);
  // Slots outside 4..7 and slots no part carries answer 0 and write nothing.
  int16_t untouched[3] = {1, 2, 3};
  EXPECT_EQ(model.GetSlotPosition(0, 0, 0, 0, 3, untouched), 0);
  EXPECT_EQ(model.GetSlotPosition(0, 0, 0, 0, 6, untouched), 0);
  EXPECT_EQ(untouched[0], 1);
  EXPECT_EQ(matrixStackDepth, 0);
}

TEST_F(MeshQueryTest, SlotPositionFollowsANestedPartAtItsFrame) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  CMeshPart* arm = AppendMeshPart(model, kPartOpensLevel | (kPartMissileFlag1 << 2));
  SetTripleKeys(arm->translationKeys, {{0, 0, 0}, {1, 2, 0}});
  model.closeCount = 2;
  SetAttachPoint(model, 6, 256, 0, 0);
  int16_t out[3];
  ASSERT_EQ(model.GetSlotPosition(1, 0, 0, 0, 6, out), 1);
  // Key (1, 2, 0) then the point (1, 0, 0), both turned by the base rows (0, -1), (1, 0).
  EXPECT_EQ(out[0], 2 * 256);
  EXPECT_EQ(out[1], -2 * 256);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(matrixStackDepth, 0);
}

TEST_F(MeshQueryTest, MeshSlotPositionByDepth) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  CMeshPart* turret = AppendMeshPart(model, kPartOpensLevel | (kPartMissileFlag1 << 0), {1, 2, 0.5f});
  AppendMeshPart(model, 1 | (kPartMissileFlag1 << 1));  // back at depth 0
  model.closeCount = 1;
  SetAttachPoint(model, 4, 100, 20, 30);
  SetAttachPoint(model, 5, 100, 20, 30);
  int16_t out[3];
  // Depth 1 at angle 0: t1 = x, t2 = z.
  GetMeshSlotPosition(&model, out, 0, 0);
  EXPECT_EQ(out[0], 20 + 512);
  EXPECT_EQ(out[1], -(256 + 100));
  EXPECT_EQ(out[2], 30 + 128);
  // Angle 64 turns x into -z: t1 = -30, t2 = 100.
  GetMeshSlotPosition(&model, out, 0, 64);
  EXPECT_EQ(out[1], -(256 - 30));
  EXPECT_EQ(out[2], 100 + 128);
  GetMeshSlotPosition(&model, out, 1, 64);
  EXPECT_EQ(out[0], 20);
  EXPECT_EQ(out[1], -100);
  EXPECT_EQ(out[2], 30);
  GetMeshSlotPosition(&model, out, 2, 0);
  EXPECT_EQ(out[0], -32768);
  EXPECT_EQ(out[2], -32768);
  (void)turret;
}

TEST_F(MeshQueryTest, BarrelAngleOfTheFirstBarrelPart) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  AppendMeshPart(model, kPartOpensLevel | kPartRotor)->barrelAngle = 9;
  EXPECT_EQ(HasMeshFlag200(&model), 0);
  AppendMeshPart(model, kPartOpensLevel | kPartBarrel)->barrelAngle = 40;
  AppendMeshPart(model, kPartOpensLevel | kPartBarrel)->barrelAngle = 50;
  EXPECT_EQ(HasMeshFlag200(&model), 40);
}

// A model with spot light 1 at (1, 2) and omni light 1 at (1, 2), both points in use.
void AddLights(CMeshObject& model) {
  SpotLight& spot = model.spotLights[0];
  spot.position[0] = 1;
  spot.position[1] = 2;
  spot.colour[0] = 1;
  spot.reach = 2;
  spot.strength = 2;
  SetAttachPoint(model, 12, 0, 0, 0);
  OmniLight& omni = model.omniLights[0];
  omni.position[0] = 1;
  omni.position[1] = 2;
  omni.colour[1] = 1;
  omni.strength = 3;
  SetAttachPoint(model, 16, 0, 0, 0);
}

TEST_F(MeshQueryTest, TerrainLightsAroundTheObject) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  AddLights(model);
  FakeObject object;
  object.x = 1000;
  object.y = 2000;
  object.lights = 0x11;
  // Heading 0, spot heading 0: j = 192, the beam's reach 512 along -y.
  model.LightTerrainA(&object);
  currentCamera.underground = 1;
  model.LightTerrainA(&object);
  currentCamera.underground = 0;
  object.heading = 64;
  model.LightTerrainB(&object);
  object.lights = 0x01;
  model.LightTerrainB(&object);  // omni switches all off: nothing
  object.lights = 0;
  model.LightTerrainA(&object);
  ASSERT_EQ(scene.calls.size(), 3u);
  EXPECT_EQ(scene.calls[0], "Around(1512,1232,1,0,0,3)");
  EXPECT_EQ(scene.calls[1], "Small(1512,1488,1,0,0,3)");
  EXPECT_EQ(scene.calls[2], "Around(1256,2512,0,1,0,3)");
}

TEST_F(MeshQueryTest, BeamAndFlareStatesInOrder) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  AddLights(model);
  model.spotLights[0].cone = 0.5f;
  RendererOps.texCoordScale = 2.0f;
  FakeObject object;
  object.lights = 0x01;
  // drawHeading 128: the light faces the viewer.
  drawHeading = 128;
  model.DrawLightsA(&object);
  std::vector<std::string> calls = CallsNamed({"RenderBlend", "RenderSetDepthWrite", "RenderSetTextureWrap",
                                               "RenderTriangle("});
  std::vector<std::string> names;
  for (const std::string& c : calls) names.push_back(c.substr(0, c.find('(')) + (c.find("(0)") != std::string::npos ? "0" : ""));
  std::vector<std::string> expected = {"RenderBlendAdditive", "RenderSetDepthWrite0", "RenderSetTextureWrap0",
                                       "RenderTriangle", "RenderBlendOff", "RenderSetDepthWrite",
                                       "RenderSetTextureWrap", "RenderSetDepthWrite0", "RenderTriangle",
                                       "RenderTriangle", "RenderTriangle", "RenderTriangle", "RenderSetDepthWrite"};
  EXPECT_EQ(names, expected);
  ASSERT_GE(calls.size(), 4u);
  // The beam's texture coordinates times the scale, and half the light colour.
  EXPECT_NE(calls[3].find(" 2 0;"), std::string::npos) << calls[3];
  EXPECT_NE(calls[3].find(" -0.5 0.5;"), std::string::npos) << calls[3];
  EXPECT_NE(calls[3].find(" 1.5 2.5)"), std::string::npos) << calls[3];
  EXPECT_NE(calls[3].find("(127.5,0,0)"), std::string::npos) << calls[3];
  // Turned away: the beam without its flare; omni flares only with their switch.
  renderer.ClearCalls();
  drawHeading = 0;
  model.DrawLightsA(&object);
  EXPECT_EQ(CallsNamed({"RenderTriangle("}).size(), 1u);
  renderer.ClearCalls();
  model.DrawLightsB(&object);
  EXPECT_TRUE(CallsNamed({"RenderTriangle("}).empty());
  object.lights = 0x10;
  model.DrawLightsB(&object);
  EXPECT_EQ(CallsNamed({"RenderTriangle("}).size(), 4u);
}

// The covered cells of a mask, as rows of '#' and '.' for columns 0..31.
std::vector<std::string> MaskRows(const ShadowRecord& r) {
  std::vector<std::string> rows;
  for (uint32_t bits : r.mask) {
    std::string row;
    for (int c = 0; c < 32; ++c) row += (bits >> c & 1) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST_F(MeshQueryTest, ShadowMaskOfAUnitSquareAndATriangle) {
  ShadowRecord square{};
  square.minX = square.minY = 0;
  square.maxX = square.maxY = 1;
  const float p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  RasterizeShadowTriangle(square, p[0], p[1], p[2]);
  RasterizeShadowTriangle(square, p[0], p[2], p[3]);
  std::string full = "..#############################.";
  for (int r = 0; r < 32; ++r) EXPECT_EQ(MaskRows(square)[r], r >= 2 && r <= 30 ? full : std::string(32, '.')) << r;

  ShadowRecord half = square;
  memset(half.mask, 0, sizeof half.mask);
  RasterizeShadowTriangle(half, p[0], p[1], p[3]);  // below the diagonal x + y = 1
  for (int r = 2; r <= 30; ++r)
    for (int c = 2; c <= 30; ++c) {
      bool set = half.mask[r] >> c & 1;
      if (c + r < 31) EXPECT_TRUE(set) << r << "," << c;   // wholly inside
      if (c + r > 33) EXPECT_FALSE(set) << r << "," << c;  // wholly outside
    }
}

TEST_F(MeshQueryTest, ShadowTextureRebuiltOnlyForANewStamp) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  SetUnitSquare(&model.root, 1.0f);
  RendererOps.sunDirection[2] = 0.5f;  // e = 1, straight down: no shift
  float minX, maxX, minY, maxY;
  CTexture* first = model.GetShadowTexture(2, 7, &minX, &maxX, &minY, &maxY);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->refCount, 2);
  EXPECT_FLOAT_EQ(minX, 0.0f);
  EXPECT_FLOAT_EQ(maxY, 1.0f);
  const uint32_t* pixels = static_cast<const uint32_t*>(GetTextureImage(first, 0)->pixels);
  uint32_t covered = static_cast<uint32_t>(1.0 * 0.4 * 4278190080.0) & 0xff000000u;
  EXPECT_EQ(pixels[5 * 32 + 10], covered);
  EXPECT_EQ(pixels[5 * 32 + 30], 0u);  // the border stays clear
  EXPECT_EQ(pixels[1 * 32 + 10], 0u);
  EXPECT_EQ(model.GetShadowTexture(2, 7, &minX, &maxX, &minY, &maxY), first);
  EXPECT_EQ(first->refCount, 3);
  ReleaseTexture(first);
  // A sun from the side shifts the projection by z; a new stamp makes a new texture.
  RendererOps.sunDirection[0] = 0.5f;
  CTexture* second = model.GetShadowTexture(1, 8, &minX, &maxX, &minY, &maxY);
  EXPECT_FLOAT_EQ(minX, -0.5f);
  ReleaseTexture(second);
  CTexture* rebuilt = model.GetShadowTexture(2, 9, &minX, &maxX, &minY, &maxY);
  EXPECT_NE(rebuilt, first);
  EXPECT_EQ(first->refCount, 1);  // only ours is left
  ReleaseTexture(first);
  ReleaseTexture(rebuilt);
  EXPECT_EQ(model.GetShadowTexture(4, 9, &minX, &maxX, &minY, &maxY), nullptr);
}

TEST_F(MeshQueryTest, OverheadShadowOfFlatAndEmptyExtents) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  SetUnitSquare(&model.root);
  model.ComputeMeshBounds();
  ASSERT_NE(model.overheadShadow, nullptr);
  const uint32_t* pixels = static_cast<const uint32_t*>(GetTextureImage(model.overheadShadow, 0)->pixels);
  EXPECT_EQ(pixels[10 * 32 + 10], 0x40000000u);
  // All points on one x: an empty mask, still a texture.
  SetPartGeometry(&model.root, {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}, {{0, 1, 2}});
  model.ComputeMeshBounds();
  pixels = static_cast<const uint32_t*>(GetTextureImage(model.overheadShadow, 0)->pixels);
  for (int i = 0; i < 32 * 32; ++i) ASSERT_EQ(pixels[i], 0u) << i;
}

TEST_F(MeshQueryTest, PrepareSkinExpandsWeightsAndStoresBindInverses) {
  auto owned = NewMesh();
  CMeshObject& model = *owned;
  SetUnitSquare(&model.root);
  // Root vertices 0..3 made from file positions 5, 6, 5, 7: position 5 made two vertices.
  MeshRootVertexKeys.SetSize(0);
  for (auto [p, v] : {std::pair{5, 0}, std::pair{6, 1}, std::pair{5, 2}, std::pair{7, 3}, std::pair{8, 9}})
    MeshRootVertexKeys.Add(MeshVertexKey{p, 0, 0, v});
  CMeshPart* bone = AppendMeshPart(model, kPartOpensLevel | kPartHasWeights, {2, 0, 0});
  model.closeCount = 2;
  // Position 5 twice over, 7 once, 8 (a vertex past the root) and 4 (no vertex) dropped.
  const int positions[] = {5, 7, 8, 4};
  const float weights[] = {0.5f, 0.25f, 1.0f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    bone->weightVertices.Add(positions[i]);
    bone->weights.Add(weights[i]);
  }
  ASSERT_EQ(model.PrepareSkin(), 1);
  ASSERT_EQ(bone->weightVertices.GetSize(), 3);
  EXPECT_EQ(bone->weightVertices[0], 0);
  EXPECT_EQ(bone->weightVertices[1], 3);
  EXPECT_EQ(bone->weightVertices[2], 2);
  EXPECT_FLOAT_EQ(bone->weights[2], 0.5f);
  EXPECT_FLOAT_EQ(bone->bindInverse[3][0], -2.0f);
  EXPECT_EQ(MeshRootVertexKeys.GetSize(), 0);
  EXPECT_EQ(matrixStackDepth, 0);
  // A flattened part has no inverse.
  SetTripleKeys(bone->scaleKeys, {{0, 1, 1}});
  EXPECT_EQ(model.PrepareSkin(), 0);
  EXPECT_EQ(matrixStackDepth, 0);
}

}  // namespace
}  // namespace vt_test
