// A scene test of the passes that draw cells themselves: a 64 x 64 synthetic world seen straight
// down by the fake camera, the terrain textures loaded, and every triangle and bind of the
// per-triangle operations captured with the image bound at the time.
#pragma once

#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/environment_file.h"
#include "scene/lava_surface.h"
#include "scene/terrain_light.h"
#include "scene/terrain_preparation.h"
#include "scene/terrain_textures.h"
#include "scene/tunnels/tunnel_file.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/fake_camera.h"
#include "tests/support/synthetic_level.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace vt_test {

// Prepares a small flat world with loaded terrain textures and a fake camera, then replaces
// renderer operations with functions that store what they are given. A test adjusts the level,
// calls Prepare, runs a drawing pass and asks Drawn or At for the triangles of one operation.
// Binds and triangles arrive separately, so the last bound image is remembered and copied into
// each triangle as it is stored. Much of the state is global, which is why teardown puts back so
// many variables.
struct CapturedTriangle {
  std::string op;
  float pos[3][3];
  float colour[3][4];  // alpha 0 in the forms without it
  float u[3], v[3];
  float fog[3];
  const CTextureImage* image;
};

class TerrainPassFixture : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    ResetTunnelStyles();
    PutTexture("Terrains\\Lava.tex", 0xFF0000A0, 16);
    PutTexture("Textures\\TunnelWall.tex", 0xFF303030, 64);
    PutTexture("Textures\\TunnelFloor.tex", 0xFF404040, 64);
    PutTexture("Textures\\TunnelForbidden.tex", 0xFF800000);
    PutTexture("Textures\\TunnelAllowed.tex", 0xFF008000);
    PutTexture("Textures\\Symbolic.tex", 0xFF000080, 64);
    PutTexture("Textures\\Arrows.tex", 0xFF808000, 16);
    // The order is to write the files, mount them and then load: the LoadTexture calls below name
    // files written above.
    Mount();
    CSceneTerrainTextures& t = SceneTerrainTextures;
    t.lava = LoadTexture("Terrains\\Lava.tex", 1);
    t.tunnelWall = LoadTexture("Textures\\TunnelWall.tex", 1);
    t.tunnelFloor = LoadTexture("Textures\\TunnelFloor.tex", 1);
    t.tunnelForbidden = LoadTexture("Textures\\TunnelForbidden.tex", 1);
    t.tunnelAllowed = LoadTexture("Textures\\TunnelAllowed.tex", 1);
    TerrainLayerTextures.symbols = LoadTexture("Textures\\Symbolic.tex", 1);
    TerrainTexturesLoaded = 1;
    WorldSlots.current = &world;
    ViewingSide = 1;
    RendererOps.colourScale = 255;
    RendererOps.texCoordScale = 1;
    for (int c = 0; c < 3; ++c) {
      RendererOps.ambientColour[c] = 0.2f;
      RendererOps.sunColour[c] = 0.5f;
    }
    DayLight.sunDirection[2] = 1;
    DayLight.fogScale = 0;
    DayLight.fogExponent = 1;
    FogSmoothPasses = 0;
    // The factors are computed from the heights as they stand now. A test that changes heights
    // later must call this again if the slopes are to follow.
    RecomputeSlopeFactors({0, 0, 64, 64}, 0);
    PlaceFakeCamera(32, 32, 0, 0, 40);
    Capture();
  }
  void TearDown() override {
    // Cleared first, so that an operation called during the rest of the teardown is ignored and
    // not stored in this object.
    g_capture = nullptr;
    ReleaseVisibleArea();
    FreeLavaColours();
    RemoveFakeCamera();
    // Building a level without a world clears the global grids, so the next test does not inherit
    // this one's terrain.
    CSyntheticLevel clear(nullptr);
    ResetTunnelStyles();
    TerrainTexturesLoaded = 0;
    WorldSlots.current = nullptr;
    ViewingSide = 0;
    GameTick = 0;
    VisibleRect = {-1, -2, -1, -2};
    TerrainLight.SetSize(0, -1, 1);
    TerrainVertexState.records.SetSize(0, -1, 1);
    TerrainScreenVertices.SetSize(0, -1, 1);
    WaterLight.SetSize(0, -1, 1);
    PublishedTerrainRect = {};
    TerrainPick = {};
    SceneFixture::TearDown();
  }

  // A fresh view prepared as the world frame does it.
  void Prepare() {
    // x1 below x0 makes the rectangle empty, so no earlier view is left to build on.
    VisibleRect = {-1, -2, -1, -2};
    // A failed ASSERT leaves only Prepare; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_EQ(PrepareTerrainFrame(), 1);
    ComputeTerrainFog();
    // Emptied last, so that the lists hold only what the test draws after this call. The
    // remembered bound image is kept.
    triangles.clear();
    blends.clear();
  }
  // Position of a vertex in the arrays stored row by row over VisibleRect. Both ends of the
  // rectangle belong to it, hence the + 1: with x 10 to 20 and y 30 to 40, vertex (12, 33) is 3 *
  // 11 + 2 = 35.
  static int Index(int x, int y) {
    return (y - VisibleRect.y0) * (VisibleRect.x1 - VisibleRect.x0 + 1) + x - VisibleRect.x0;
  }
  // Gives the image pointer to compare with a captured triangle's image, which tells which frame
  // was bound.
  static const CTextureImage* Frame(CTexture* texture, uint32_t frame) {
    return GetTextureImage(texture, SelectTextureImage(texture, frame));
  }
  // The pointers refer into triangles. Drawing more can move its elements and Prepare empties it,
  // so use the result before doing either.
  std::vector<const CapturedTriangle*> Drawn(const std::string& op) const {
    std::vector<const CapturedTriangle*> out;
    for (const CapturedTriangle& t : triangles)
      if (t.op == op) out.push_back(&t);
    return out;
  }
  // The triangles whose first corner lies at the screen position of map point (x, y, h).
  std::vector<const CapturedTriangle*> At(const std::string& op, float x, float y, float h) const {
    // Projected with the camera as it is at this call, so the camera must not have moved since the
    // triangles were drawn.
    float p[3];
    ProjectAt(x, y, h, p);
    std::vector<const CapturedTriangle*> out;
    for (const CapturedTriangle* t : Drawn(op))
      if (Near(t->pos[0], p)) out.push_back(t);
    return out;
  }
  static void ProjectAt(float x, float y, float h, float* out) {
    const float w[3] = {x, y, h};
    CProjectedPoint p = ProjectWorldPoint(w);
    out[0] = p.sx;
    out[1] = p.sy;
    out[2] = p.Z;
  }
  // The pick point at the screen position of map point (x, y, h).
  static void PlaceCursorAt(float x, float y, float h) {
    float p[3];
    ProjectAt(x, y, h, p);
    pickX = p[0];
    pickY = p[1];
  }
  // Compares x, y and depth one by one, each within 0.001, so two points at the same place on
  // screen but at different depths do not match.
  static bool Near(const float* a, const float* b) {
    for (int i = 0; i < 3; ++i)
      if (a[i] - b[i] > 1e-3f || b[i] - a[i] > 1e-3f) return false;
    return true;
  }

  // Must stay declared before level, which takes its address and writes to it while being
  // constructed.
  CWorld world;
  CSyntheticLevel level{&world, {0, 0, 64, 64}};
  std::vector<CapturedTriangle> triangles;
  std::vector<std::string> blends;
  const CTextureImage* bound = nullptr;

 private:
  // The installed lambdas capture no variables and find the fixture through this pointer, so only
  // one fixture can record at a time.
  static inline TerrainPassFixture* g_capture = nullptr;

  // kChannels is the number of floats read from each colour: 3, or 4 where the operation passes
  // alpha.
  template <int kChannels>
  static void Record(const char* op, const float* p0, const float* c0, float u0, float v0, float f0,
                     const float* p1, const float* c1, float u1, float v1, float f1, const float* p2,
                     const float* c2, float u2, float v2, float f2) {
    if (!g_capture) return;
    // The empty braces zero the positions and colours, which is what leaves alpha at 0 when only
    // three channels are copied.
    CapturedTriangle t{op, {}, {}, {u0, u1, u2}, {v0, v1, v2}, {f0, f1, f2}, g_capture->bound};
    const float* p[3] = {p0, p1, p2};
    const float* c[3] = {c0, c1, c2};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < kChannels; ++i) {
        // A position has three parts while the loop may run to four; without this test the fourth
        // step would read and write past the end of a row.
        if (i < 3) t.pos[k][i] = p[k][i];
        t.colour[k][i] = c[k][i];
      }
    g_capture->triangles.push_back(t);
  }
  void Capture() {
    g_capture = this;
    RendererOps.RenderTriangleFog = [](const float* p0, const float* c0, float u0, float v0, float f0,
                                       const float* p1, const float* c1, float u1, float v1, float f1,
                                       const float* p2, const float* c2, float u2, float v2, float f2) {
      Record<3>("fog", p0, c0, u0, v0, f0, p1, c1, u1, v1, f1, p2, c2, u2, v2, f2);
    };
    RendererOps.RenderTriangleFogCulled = [](const float* p0, const float* c0, float u0, float v0, float f0,
                                             const float* p1, const float* c1, float u1, float v1, float f1,
                                             const float* p2, const float* c2, float u2, float v2, float f2) {
      Record<3>("culled", p0, c0, u0, v0, f0, p1, c1, u1, v1, f1, p2, c2, u2, v2, f2);
    };
    RendererOps.RenderTriangleRgbaFogCulled = [](const float* p0, const float* c0, float u0, float v0, float f0,
                                                 const float* p1, const float* c1, float u1, float v1, float f1,
                                                 const float* p2, const float* c2, float u2, float v2, float f2) {
      Record<4>("rgba culled", p0, c0, u0, v0, f0, p1, c1, u1, v1, f1, p2, c2, u2, v2, f2);
    };
    RendererOps.RenderBindTextureStates = [](CTextureImage* image) {
      if (g_capture) g_capture->bound = image;
    };
    // The argument is ignored: after any call of this operation, triangles are stored with a null
    // image until the next bind.
    RendererOps.RenderSetTexture = [](int) {
      if (g_capture) g_capture->bound = nullptr;
    };
    RendererOps.RenderBlendAlpha = [] {
      if (g_capture) g_capture->blends.push_back("alpha");
    };
    RendererOps.RenderBlendOff = [] {
      if (g_capture) g_capture->blends.push_back("off");
    };
  }
};

}  // namespace vt_test
