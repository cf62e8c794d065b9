// The demo scene of the back-end tests: one frame drawn in code only through the renderer
// table, on the test terrain's view and textures: a sky quad, the terrain overlay (which covers
// the screen), a textured shadow decal and a white decal, fogged single triangles, a textured lit
// cube, a translucent part deferred and flushed, an additive effect part, a laser beam, and panel
// quads (one alpha-blended) in front. Every back end draws the same.
#pragma once

#include <memory>

#include "graphics/effect_object.h"
#include "graphics/mesh_object.h"
#include "tests/support/test_terrain.h"

namespace vt_test {

// A cube of half size `size` around the origin: 24 vertices (four per face with their own u, v
// and normal) sharing 8 masters, 12 triangles with part flag 1, wound to face outwards.
std::unique_ptr<CMeshPart> MakeCubePart(float size);
// A flat square in the xy plane with its normal up.
std::unique_ptr<CMeshPart> MakeSquarePart(float size);

class DemoScene {
 public:
  explicit DemoScene(TestTerrain& terrain);
  // The deferred entries keep their texture references until overwritten; the scene's go here,
  // before the terrain's textures.
  ~DemoScene();
  // Draws the frame between RenderBeginFrame and RenderEndFrame(0); the caller reads it back.
  void Draw();
  // The sky and the terrain alone, as the frame draws them first: what the other items change.
  void DrawBackground();

  int SubmittedTriangles() const { return m_submitted; }

  TestTerrain& terrain;
  std::unique_ptr<CMeshPart> cube = MakeCubePart(1.5f);
  std::unique_ptr<CMeshPart> glass = MakeSquarePart(2.0f);
  std::unique_ptr<CMeshPart> spark = MakeSquarePart(1.0f);
  // A laser beam from a carrier over the far left corner of the terrain towards the hill, drawn
  // by the effect drawing, additive.
  std::unique_ptr<CEffectObject> laser;
  TestTexture beam{1, 32, TexturePattern::kFlat};
  // The shadow's picture: clear at its left edge, opaque at its right.
  TestTexture shadow{1, 32, TexturePattern::kAlphaRamp, kTextureHasAlpha};
  static constexpr float kShadowDarkness = 0.2f;  // the picture's colour times this

  // The decals' cells: x0..x1 - 1, y0..y1 - 1, on flat ground; the shadow's picture spans its
  // four columns, clear on the left.
  static constexpr int kShadowX0 = 44, kShadowY0 = 39, kShadowX1 = 48, kShadowY1 = 43;
  static constexpr int kWhiteX0 = 58, kWhiteY0 = 38, kWhiteX1 = 61, kWhiteY1 = 41;

 private:
  void SetLights();
  void DrawSky();
  void SetFog(int on);
  void DrawTerrain();
  void DrawDecals();
  void DrawPanels();
  void DrawFoggedTriangles();
  void DrawParts();
  void DrawBeam();
  void PlaceModel(float x, float y, float z);

  int m_submitted = 0;
  int m_shadowChain = -1;
};

}  // namespace vt_test
