// The demo scene of the back-end tests.
#include "tests/support/demo_scene.h"

#include <cstring>

#include "core/math_tables.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/effect_drawing.h"
#include "graphics/model_object_access.h"
#include "graphics/mesh/mesh_text.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture_service.h"
#include "tests/support/effect_builder.h"

namespace vt_test {

namespace {

void SetVertex(MeshVertex& v, const float* position, const float* normal, float u, float vv, int master) {
  memcpy(v.position, position, sizeof v.position);
  memcpy(v.normal, normal, sizeof v.normal);
  v.tangent[0] = v.binormal[1] = v.tangentCrossBinormal[2] = 1.0f;
  v.u = u;
  v.v = vv;
  v.sameNormal = kNoMeshVertex;
  v.positionMaster = static_cast<uint16_t>(master);
  v.nextMaster = 0;
}

// Links the masters in index order: each vertex that is its own master.
void ChainMasters(CMeshPart& part) {
  int previous = -1;
  for (int i = 0; i < part.vertexCount; ++i) {
    if (part[i].positionMaster != i) continue;
    if (previous >= 0) part[previous].nextMaster = static_cast<uint16_t>(i);
    previous = i;
  }
  if (previous >= 0) part[previous].nextMaster = kNoMeshVertex;
}

// The laser's carrier: its place and its target in 1/256 map units, alive.
struct DemoCarrier : CPersistentObject {
  int x = 34 * 256, y = 52 * 256;
  uint16_t z = 11 * 256;
  uint16_t target[3] = {44 * 256, 51 * 256, 10 * 256};
};

class DemoCarrierAccess : public CModelObjectAccess {
 public:
  static DemoCarrier* Of(CPersistentObject* o) { return static_cast<DemoCarrier*>(o); }
  void GetPosition(CPersistentObject* o, int* x, int* y) override { *x = Of(o)->x, *y = Of(o)->y; }
  uint16_t GetHeightWord(CPersistentObject* o) override { return Of(o)->z; }
  uint8_t GetHeading(CPersistentObject*) override { return 64; }  // the band's width across the beam
  void GetTargetPoint(CPersistentObject* o, uint16_t point[3]) override {
    for (int i = 0; i < 3; ++i) point[i] = Of(o)->target[i];
  }
};

}  // namespace

std::unique_ptr<CMeshPart> MakeCubePart(float size) {
  auto part = std::make_unique<CMeshPart>();
  part->SetSize(24);
  part->vertexCount = 24;
  // Corner c has x = bit 0, y = bit 1, z = bit 2; each face lists its corners counter-clockwise
  // seen from outside, with its normal.
  struct Face {
    int corners[4];
    float normal[3];
  } faces[6] = {{{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}, {{0, 1, 5, 4}, {0, -1, 0}},
                {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}}};
  int firstOfCorner[8];
  for (int& f : firstOfCorner) f = -1;
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  part->triangles.SetSize(12);
  for (int f = 0; f < 6; ++f) {
    for (int k = 0; k < 4; ++k) {
      int c = faces[f].corners[k], i = 4 * f + k;
      const float p[3] = {(c & 1 ? 1 : -1) * size, (c & 2 ? 1 : -1) * size, (c & 4 ? 1 : -1) * size};
      if (firstOfCorner[c] < 0) firstOfCorner[c] = i;
      SetVertex((*part)[i], p, faces[f].normal, uv[k][0], uv[k][1], firstOfCorner[c]);
    }
    uint16_t b = static_cast<uint16_t>(4 * f);
    part->triangles[2 * f] = {{b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2)}, 1};
    part->triangles[2 * f + 1] = {{b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)}, 1};
  }
  ChainMasters(*part);
  return part;
}

std::unique_ptr<CMeshPart> MakeSquarePart(float size) {
  auto part = std::make_unique<CMeshPart>();
  part->SetSize(4);
  part->vertexCount = 4;
  const float xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, up[3] = {0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    const float p[3] = {xy[i][0] * size, xy[i][1] * size, 0};
    SetVertex((*part)[i], p, up, (xy[i][0] + 1) / 2, (xy[i][1] + 1) / 2, i);
  }
  part->triangles.SetSize(2);
  part->triangles[0] = {{0, 1, 2}, 1};
  part->triangles[1] = {{0, 2, 3}, 1};
  ChainMasters(*part);
  return part;
}

// The parts' u and v in the open back end's texture units, as the mesh readers store them.
DemoScene::DemoScene(TestTerrain& t) : terrain(t) {
  BuildMathTables();
  for (CMeshPart* part : {cube.get(), glass.get(), spark.get()}) ScaleMeshTexCoords(part, RendererOps.texCoordScale);
  laser = NewEffect(eEffectLaser);
  laser->halfWidth = 0.3f;
  laser->additive = 1;
  GetTextureService().AddTextureRef(beam.get());  // the effect holds a counted reference
  laser->texture = beam.get();
}

DemoScene::~DemoScene() {
  for (int n = 0; n < DeferredTriangles.GetSize(); ++n) SetDeferredTriangle(DeferredTriangles[n], nullptr, 0);
  TerrainBatches().ReleaseAll();  // the batches hold references to the shadow and the terrain's textures
  laser.reset();                   // its reference to the beam's texture goes before the texture
}

void DemoScene::PlaceModel(float x, float y, float z) {
  memset(modelMatrix, 0, sizeof modelMatrix);
  modelMatrix[0][0] = modelMatrix[1][1] = modelMatrix[2][2] = modelMatrix[3][3] = 1.0f;
  modelMatrix[3][0] = x;
  modelMatrix[3][1] = y;
  modelMatrix[3][2] = z;
}

void DemoScene::DrawSky() {
  CRendererOps& r = RendererOps;
  r.RenderSetTexture(0);
  r.RenderBlendOff();
  r.RenderSetDepthTest(0);
  r.RenderQuad(0, r.screenWidthF, 0, r.screenHeightF / 2, 0, 1, 0, 1, 0xFF804020u, r.depthFar - 0.001f);
}

// The overlay, then the shadow decal's quads (appended, as the scene's decals are, before -1
// closes the batches' blocks), then the layer sets.
void DemoScene::DrawTerrain() {
  CRendererOps& r = RendererOps;
  TerrainBatches().ResetBatchCount();
  r.RenderSetDepthTest(1);
  r.RenderSetDepthWrite(1);
  SetFog(1);  // every back end fogs the terrain alike, whatever fog state its frame begins with
  r.RenderTerrainOverlay(1, 1, 0, 1);
  const float k = kShadowDarkness * r.colourScale, dark[4] = {k, k, k, r.colourScale};
  m_shadowChain = r.RenderTerrainDecalColored(shadow.get(), 0, kShadowX0, kShadowY0, kShadowX1, kShadowY1, kShadowX1,
                                              kShadowY1, 0, -2.0f, -2.0f, 2.0f, 2.0f, dark, 0);
  for (int set : {-1, -2, -6, -3, -5, -4}) r.RenderDrawBuffers(set);
  SetFog(0);
}

// The scene's fog colour, bluish grey, and fog on or off.
void DemoScene::SetFog(int on) {
  CRendererOps& r = RendererOps;
  const float fog[3] = {r.colourScale * 0.6f, r.colourScale * 0.6f, r.colourScale * 0.7f};
  r.RenderSetFogColor(fog);
  r.RenderEnableFog(on);
}

void DemoScene::DrawBackground() {
  SetLights();
  DrawSky();
  DrawTerrain();
}

// The shadow: the alpha picture darkened and blended over the ground, one picture across the
// decal from its far corner; then a white decal drawn at once, without a texture.
void DemoScene::DrawDecals() {
  CRendererOps& r = RendererOps;
  r.RenderBlendAlpha();
  r.RenderSetDepthWrite(0);
  if (m_shadowChain >= 0) r.RenderDrawBuffers(m_shadowChain);
  r.RenderBlendOff();
  r.RenderSetTexture(0);
  r.RenderTerrainDecal(nullptr, 0, kWhiteX0, kWhiteY0, kWhiteX1, kWhiteY1, (kWhiteX0 + kWhiteX1) / 2.0f,
                       (kWhiteY0 + kWhiteY1) / 2.0f, 0, -2.0f, -2.0f, 2.0f, 2.0f);
  r.RenderSetDepthWrite(1);
}

// The interface in front of everything: a lit panel and a half-transparent one.
void DemoScene::DrawPanels() {
  CRendererOps& r = RendererOps;
  r.RenderSetTexture(0);
  r.RenderSetDepthTest(0);
  float w = r.screenWidthF, h = r.screenHeightF;
  r.interfaceAmbient[0] = r.interfaceAmbient[1] = r.interfaceAmbient[2] = 0.5f;
  r.interfaceLight1 = {0.1f, 0.9f, 0.1f, {1.0f, 1.0f, 0.5f}};
  r.RenderQuadLit(0, w / 4, h - h / 8, h, 0, 1, 0, 1, 0xFFC0C0C0u, 0.001f);
  r.RenderBlendAlpha();
  r.RenderQuad(w - w / 4, w, h - h / 8, h, 0, 1, 0, 1, 0x8000FF00u, 0.001f);
  r.RenderBlendOff();
}

void DemoScene::DrawFoggedTriangles() {
  CRendererOps& r = RendererOps;
  const float rgb[3] = {r.colourScale * 0.8f, r.colourScale * 0.2f, r.colourScale * 0.2f};
  SetFog(1);
  r.RenderSetTexture(0);
  r.RenderSetDepthTest(0);
  float y0 = r.screenYDown ? r.screenHeightF - 40 : 40, y1 = r.screenYDown ? y0 - 80 : y0 + 80;
  for (int k = 0; k < 4; ++k) {
    float x = 20.0f + 120.0f * static_cast<float>(k), f = 255.0f - 85.0f * static_cast<float>(k);
    const float p0[3] = {x, y0, 0.3f}, p1[3] = {x + 100, y0, 0.3f}, p2[3] = {x, y1, 0.3f};
    r.RenderTriangleFog(p0, rgb, 0, 0, f, p1, rgb, 1, 0, f, p2, rgb, 0, 1, f);
  }
  SetFog(0);
}

// The sun and the ambient light, before anything lit: the water and the parts read them.
void DemoScene::SetLights() {
  CRendererOps& r = RendererOps;
  r.sunDirection[0] = 0.36f;
  r.sunDirection[1] = 0.48f;
  r.sunDirection[2] = 0.8f;
  r.sunColour[0] = r.sunColour[1] = r.sunColour[2] = 0.7f;
  r.ambientColour[0] = r.ambientColour[1] = r.ambientColour[2] = 0.3f;
}

void DemoScene::DrawParts() {
  CRendererOps& r = RendererOps;
  r.RenderSetDepthTest(1);
  r.RenderSetDepthWrite(1);
  // The lit cube on the hill, textured with a ground frame.
  cube->texture = terrain.ground.get();
  r.textureFrame = 3;
  PlaceModel(TestTerrain::kHillX, TestTerrain::kHillY, 12.0f);
  r.RenderTransformMeshWorld(cube.get());
  r.RenderMeshTriangles(cube->texture, &cube->triangles, 1);
  // The translucent square over the lake, deferred and flushed after the opaque parts.
  glass->texture = terrain.water.get();
  r.textureFrame = 5;
  PlaceModel((TestTerrain::kLakeX0 + TestTerrain::kLakeX1) / 2.0f, (TestTerrain::kLakeY0 + TestTerrain::kLakeY1) / 2.0f, 8.5f);
  r.RenderTransformMeshWorld(glass.get());
  r.RenderMeshTriangles(glass->texture, &glass->triangles, 1);
  r.RenderBlendAlpha();
  r.RenderSetDepthWrite(0);
  r.RenderFlushTriangles();
  r.deferredTriangleCount = 0;
  // An additive spark without texture.
  r.RenderSetTexture(0);
  r.RenderBlendAdditive();
  const float spark[4] = {r.colourScale * 0.5f, r.colourScale * 0.3f, r.colourScale * 0.1f, r.colourScale};
  PlaceModel(44.0f, 50.0f, 10.0f);
  r.RenderTransformEffect(this->spark.get(), spark, 255.0f);
  r.RenderMeshTriangles(nullptr, &this->spark->triangles, 1);
  r.RenderBlendOff();
  r.RenderSetDepthWrite(1);
  cube->texture = glass->texture = nullptr;
}

// The laser through the effect drawing, as the scene's object drawing calls it for a carrier.
void DemoScene::DrawBeam() {
  static const uint32_t step = 0;
  DemoCarrier carrier;
  DemoCarrierAccess access;
  SetModelObjectAccess(&access);
  SetGameStepSource(&step);
  RendererOps.RenderSetDepthTest(1);
  laser->Draw(&carrier, 0, 0);
  SetGameStepSource(nullptr);
  SetModelObjectAccess(nullptr);
}

void DemoScene::Draw() {
  int before = RendererOps.trianglesSubmitted;
  DrawBackground();
  DrawDecals();
  DrawFoggedTriangles();
  DrawParts();
  DrawBeam();
  DrawPanels();
  m_submitted = RendererOps.trianglesSubmitted - before;
}

}  // namespace vt_test
