// The OpenGL terrain overlay: the shared pass over the OpenGL depth range, y up, colours and
// texture coordinates in units of 1.
#include "graphics/backends/terrain_overlay.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"

namespace {

class CGLTerrainEncoder : public CTerrainOverlayEncoder {
 public:
  float MapDepth(float raw) const override { return raw * glDepthScale + glDepthOffset; }
  int ScreenYDown() const override { return 0; }
  float TexCoordScale() const override { return 1.0f; }
  float ColourScale() const override { return 1.0f; }
};

CGLTerrainEncoder glTerrainEncoder;

}  // namespace

void OpenGLTerrainOverlay(int drawGround, int showArrows, int showTerrainKinds, int showResources) {
  RenderTerrainOverlay(glTerrainEncoder, drawGround, showArrows, showTerrainKinds, showResources);
}
