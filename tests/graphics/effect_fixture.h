// The effect drawing tests' fixture: the recording renderer with the triangle and decal slots
// captured as numbers, a fake carrier, a recording scene, a plain view and a step counter.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/effect_drawing.h"
#include "graphics/effect_object.h"
#include "graphics/mesh_object.h"
#include "graphics/model_object_access.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_services.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "platform/str_printf.h"
#include "tests/support/effect_builder.h"
#include "tests/support/graphics_fixture.h"

namespace vt_test {

// A world object as the effect drawing reads it.
struct FakeCarrier : CPersistentObject {
  int x = 0, y = 0;
  uint16_t z = 0;
  uint8_t heading = 0, pitch = 0, roll = 0;
  // With these defaults the life has started and no time is left, so a test that wants a carrier
  // part way through its life must set timeLeft and lifetime itself.
  int lifetime = 1, timeLeft = 0, started = 1;
  bool hasTarget = false;
  uint16_t target[3] = {};
};

// Answers the drawing code's questions straight from the FakeCarrier fields, so a test steers the
// drawing by writing to its carrier. SetUp installs it as the model object access.
class FakeCarrierAccess : public CModelObjectAccess {
 public:
  // The cast is unchecked: an object handed to the drawing code under this fixture has to be a
  // FakeCarrier.
  static FakeCarrier* Of(CPersistentObject* o) { return static_cast<FakeCarrier*>(o); }
  void GetPosition(CPersistentObject* o, int* x, int* y) override { *x = Of(o)->x, *y = Of(o)->y; }
  uint8_t GetHeading(CPersistentObject* o) override { return Of(o)->heading; }
  uint16_t GetHeightWord(CPersistentObject* o) override { return Of(o)->z; }
  int GetLifetime(CPersistentObject* o) override { return Of(o)->lifetime; }
  int GetTimeLeft(CPersistentObject* o) override { return Of(o)->timeLeft; }
  int IsLifeStarted(CPersistentObject* o) override { return Of(o)->started; }
  uint8_t GetPitch(CPersistentObject* o) override { return Of(o)->pitch; }
  uint8_t GetRoll(CPersistentObject* o) override { return Of(o)->roll; }
  void GetTargetPoint(CPersistentObject* o, uint16_t point[3]) override {
    // Without a target the caller's array is left as it was, so whatever the drawing code put
    // there beforehand stays in force.
    if (Of(o)->hasTarget) memcpy(point, Of(o)->target, sizeof Of(o)->target);
  }
};

// Keeps the light calls as text in the order they came. %g drops trailing zeros, so a colour of
// 1.0, 0.5, 0 at 3,4,5 reads "Around(3,4,5,1,0.5,0)", and expected strings must be written that
// way.
class RecordingTerrainLight : public CGraphicsSceneServices {
 public:
  void LightTerrainAround(int x, int y, int z, const float c[3]) override {
    calls.push_back(pal::StrPrintf("Around(%d,%d,%d,%g,%g,%g)", x, y, z, c[0], c[1], c[2]));
  }
  void LightTerrainLine(int x0, int y0, int x1, int y1, const float c[3]) override {
    calls.push_back(pal::StrPrintf("Line(%d,%d,%d,%d,%g,%g,%g)", x0, y0, x1, y1, c[0], c[1], c[2]));
  }
  std::vector<std::string> calls;
};

// Holds copies of the position and colour, because the renderer call passes pointers that need not
// stay valid once it returns.
struct EffectCorner {
  float pos[3];
  float rgba[4];
  float u, v, fog;
};
using EffectTriangle = std::array<EffectCorner, 3>;

// One decal call with its arguments.
struct DecalCall {
  bool coloured;
  CTexture* texture;
  int frame, x0, y0, x1, y1;
  float originX, originY;
  int angle;
  float spans[4];
  float rgba[4];  // the alpha alone for the plain decal
  int fog;
};

// The renderer slots are plain function pointers with no object argument, so the capture functions
// are static and reach the current test through the static lists and the recorder pointer.
class EffectFixture : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    BuildMathTables();
    // The recorder fills the table first and the three capture functions replace its entries
    // afterwards; in the other order FillTable could overwrite them.
    renderer.FillTable();
    // The lists are static and outlive a test, so they would still hold the previous test's calls.
    triangles().clear();
    decals().clear();
    RendererOps.RenderTriangleRgbaFog = CaptureTriangle;
    RendererOps.RenderTerrainDecalColored = CaptureColoured;
    RendererOps.RenderTerrainDecalEx = CapturePlain;
    recorder() = &renderer;
    SetIdentity();
    matrixStackDepth = 0;
    drawHeading = 0;
    currentCamera = CCamera{};
    currentPreset = CCameraPreset{};
    // Screen x, y = world x, y; depth 10 everywhere.
    memset(viewMatrix, 0, sizeof viewMatrix);
    // With focal length 10 and a constant depth of 10 the perspective division cancels out: x = 3
    // gives 3 * 10 / 10 = 3. World z has no weight in the depth, as its matrix entry stays 0.
    viewMatrix[0] = viewMatrix[5] = 1.0f;
    viewMatrix[14] = 10.0f;
    viewFocal = 10.0f;
    SetModelObjectAccess(&access);
    SetGraphicsSceneServices(&scene);
    SetGameStepSource(&step);
    ResetVisibleRect();
  }
  void TearDown() override {
    // The step source, access and scene are members of this fixture, so the global pointers to
    // them must be cleared before it is destroyed.
    SetGameStepSource(nullptr);
    SetModelObjectAccess(nullptr);
    SetGraphicsSceneServices(nullptr);
    // Undoes SetFogGrid: records, count and row stride are emptied together so that they never
    // disagree in a later test.
    TerrainVertexState.records.SetSize(0, -1, 1);
    TerrainVertexState.count = TerrainVertexState.rowStride = 0;
    ResetVisibleRect();
    matrixStack.SetSize(0, -1, 1);
    matrixStackDepth = 0;
    recorder() = nullptr;
    GraphicsFixture::TearDown();
  }

  static std::vector<EffectTriangle>& triangles() {
    static std::vector<EffectTriangle> list;
    return list;
  }
  static std::vector<DecalCall>& decals() {
    static std::vector<DecalCall> list;
    return list;
  }
  static RecordingRenderer*& recorder() {
    static RecordingRenderer* r = nullptr;
    return r;
  }
  static EffectCorner Corner(const float* p, const float* c, float u, float v, float f) {
    return {{p[0], p[1], p[2]}, {c[0], c[1], c[2], c[3]}, u, v, f};
  }
  static void CaptureTriangle(const float* p0, const float* c0, float u0, float v0, float f0, const float* p1,
                              const float* c1, float u1, float v1, float f1, const float* p2, const float* c2,
                              float u2, float v2, float f2) {
    triangles().push_back(
        {Corner(p0, c0, u0, v0, f0), Corner(p1, c1, u1, v1, f1), Corner(p2, c2, u2, v2, f2)});
    // The numbers go to the list and the bare name to the renderer's log, where its order among
    // the other recorded calls can be checked.
    if (recorder()) recorder()->log.Record("Triangle");
  }
  static void Decal(DecalCall call) {
    decals().push_back(call);
    if (recorder()) recorder()->log.Record(call.coloured ? "DecalColored" : "DecalEx");
  }
  static int CaptureColoured(CTexture* t, int frame, int x0, int y0, int x1, int y1, float ox, float oy,
                             int angle, float s0, float s1, float s2, float s3, const float* rgba, int fog) {
    Decal({true,
           t,
           frame,
           x0,
           y0,
           x1,
           y1,
           ox,
           oy,
           angle,
           {s0, s1, s2, s3},
           {rgba[0], rgba[1], rgba[2], rgba[3]},
           fog});
    return 1;
  }
  static int CapturePlain(CTexture* t, int frame, int x0, int y0, int x1, int y1, float ox, float oy,
                          int angle, float s0, float s1, float s2, float s3, float alpha, int fog) {
    // The single alpha lands in rgba[0], not in rgba[3], and the other three are 0.
    Decal({false, t, frame, x0, y0, x1, y1, ox, oy, angle, {s0, s1, s2, s3}, {alpha, 0, 0, 0}, fog});
    return 1;
  }

  static void SetIdentity() {
    static const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    memcpy(modelMatrix, identity, sizeof modelMatrix);
  }
  static void SetTranslation(float x, float y, float z) {
    // Only the translation row is written; the rotation part keeps its value, so call SetIdentity
    // first when a pure translation is wanted.
    modelMatrix[3][0] = x, modelMatrix[3][1] = y, modelMatrix[3][2] = z;
  }
  // The calls whose text starts with one of the names.
  std::vector<std::string> CallsNamed(std::initializer_list<const char*> names) const {
    return renderer.CallsNamed(names);
  }
  // Vertices x0..x1, y0..y1 with fog 100, 101, ... row by row.
  static void SetFogGrid(int x0, int x1, int y0, int y1) {
    VisibleRect = {x0, x1, y0, y1};
    // Both bounds are inclusive. For x 0..2 and y 5..6 the width is 3 and the count 6, and vertex
    // (1,6) has index 1 * 3 + 1 = 4, so its fog is 104.
    int width = x1 - x0 + 1, count = width * (y1 - y0 + 1);
    TerrainVertexState.records.SetSize(count);
    TerrainVertexState.count = count;
    TerrainVertexState.rowStride = width;
    for (int i = 0; i < count; ++i)
      TerrainVertexState.records[i] = TerrainVertexRecord{{}, 0, 0, 100.0f + i, 0};
  }

  RecordingRenderer renderer;
  FakeCarrierAccess access;
  RecordingTerrainLight scene;
  // SetUp hands out the address of this counter, so a test moves the game time on by assigning to
  // it.
  uint32_t step = 0;
};

}  // namespace vt_test
