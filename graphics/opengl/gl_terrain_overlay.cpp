// The OpenGL terrain overlay and decals: the shared passes over the OpenGL depth range, y up,
// colours and texture coordinates in units of 1, decal quads without a texture in immediate mode.
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/backends/terrain_decals_impl.h"
#include "graphics/backends/terrain_overlay.h"
#include "graphics/gl_binding.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/opengl/gl_terrain_storage.h"

namespace {

// Tells the shared overlay and decal passes how OpenGL wants its vertices, and draws the quads
// they hand over one at a time. It adds no fields of its own, so one instance serves every call
// below.
class CGLTerrainEncoder : public CTerrainOverlayEncoder {
 public:
  // Read on every call rather than stored, so a changed depth range takes effect at the next pass.
  CDepthMap DepthMap() const override { return {glDepthScale, glDepthOffset}; }
  int ScreenYDown() const override { return 0; }
  float TexCoordScale() const override { return 1.0f; }
  float ColourScale() const override { return 1.0f; }
  // Red, green and blue only: the decal's alpha is not passed on.
  void DrawDecalQuad(const TerrainBatchVertex* corners, int diagonal) override {
    // Both orders split the quad into two triangles: kPlain along the edge 0-3, kDiagonal along
    // 1-2. Each pair runs its shared edge in opposite directions, so both triangles keep the same
    // winding.
    static const int kPlain[6] = {0, 2, 3, 1, 0, 3};
    static const int kDiagonal[6] = {0, 2, 1, 1, 2, 3};
    const int* order = diagonal ? kDiagonal : kPlain;
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < 6; ++j) {
      const TerrainBatchVertex& v = corners[order[j]];
      // Inverts the fog byte as CGLTerrainQuadWriter does: 255 gives 0, 51 gives 0.8, 0 gives 1.
      glFogCoordfEXT((255.0f - v.fog) / 255.0f);
      glColor3f(v.rgba[0], v.rgba[1], v.rgba[2]);
      glTexCoord2f(v.u, v.v);
      // Must come last: glVertex3f emits the corner with the fog, colour and texture coordinate
      // current at that moment.
      glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
  }
};

CGLTerrainEncoder glTerrainEncoder;

}  // namespace

void OpenGLTerrainOverlay(int drawGround, int showArrows, int showTerrainKinds, int showResources) {
  RenderTerrainOverlay(glTerrainEncoder, drawGround, showArrows, showTerrainKinds, showResources);
}

int OpenGLTerrainDecal(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX, float originY,
                       int angle, float spanX0, float spanY0, float spanX1, float spanY1) {
  // Filled by position, so the values must stay in the field order of CTerrainDecal.
  CTerrainDecal d{texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1, spanY1};
  // White takes no colour; fog is fixed at 1.
  return RenderTerrainDecalWith<CGLTerrainQuadWriter>(glTerrainEncoder, d, eDecalWhite, nullptr, 0.0f, 1);
}

int OpenGLTerrainDecalColored(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                              float originY, int angle, float spanX0, float spanY0, float spanX1, float spanY1,
                              const float* colour, int fog) {
  CTerrainDecal d{texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1, spanY1};
  // The alpha argument stays 0 here, since the caller's colour goes through the pointer.
  return RenderTerrainDecalWith<CGLTerrainQuadWriter>(glTerrainEncoder, d, eDecalColoured, colour, 0.0f, fog);
}

int OpenGLTerrainDecalEx(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX, float originY,
                         int angle, float spanX0, float spanY0, float spanX1, float spanY1, float alpha, int fog) {
  CTerrainDecal d{texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1, spanY1};
  // The lit kind passes alpha alone, with a null colour.
  return RenderTerrainDecalWith<CGLTerrainQuadWriter>(glTerrainEncoder, d, eDecalLit, nullptr, alpha, fog);
}
