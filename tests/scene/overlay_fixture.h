// A scene test of the screen overlays: the texture registry over a test archive, the recording
// neighbours, a frame counter the test sets, and every screen triangle and quad captured with
// the image bound when it was drawn.
#pragma once

#include <string>
#include <vector>

#include "core/frame_state.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/neighbour_recorders.h"

namespace vt_test {

struct CapturedCorner {
  float x, y, z;
  float rgb[3];
  float u, v;
  float fog;  // 0 in the forms without fog
};

// The form decides which members count: triangles fill corner and leave quad and colour 0, quads
// do the reverse. depth is the quad's z or the first corner's z. image serves to compare identity;
// its width and texels are copied because the image may not last.
struct CapturedShape {
  std::string op;  // "fog", "plain" or "quad"
  CapturedCorner corner[3];
  float quad[8];  // xA, xB, yA, yB, uA, uB, vA, vB
  uint32_t colour;
  float depth;
  const CTextureImage* image;
  uint32_t imageWidth;  // of the image bound, read at the bind (pattern textures go at once)
  uint32_t texels[2];   // its first two texels
};

class OverlayFixture : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // The hooks are lambdas without captures, so they find the running fixture through this static
    // pointer; it must be set before anything draws.
    g_capture = this;
    FrameStateSources.frameCounter = [] { return g_frame; };
    g_frame = 0;
    // With unit scales, values multiplied by them reach the capture unchanged.
    RendererOps.colourScale = 1;
    RendererOps.texCoordScale = 1;
    RendererOps.screenYDown = 1;
    RendererOps.RenderTriangleFog = [](const float* p0, const float* c0, float u0, float v0, float f0,
                                       const float* p1, const float* c1, float u1, float v1, float f1,
                                       const float* p2, const float* c2, float u2, float v2, float f2) {
      g_capture->Add("fog", {Corner(p0, c0, u0, v0, f0), Corner(p1, c1, u1, v1, f1), Corner(p2, c2, u2, v2, f2)});
    };
    RendererOps.RenderTriangle = [](const float* p0, const float* c0, float u0, float v0, const float* p1,
                                    const float* c1, float u1, float v1, const float* p2, const float* c2, float u2,
                                    float v2) {
      g_capture->Add("plain", {Corner(p0, c0, u0, v0, 0), Corner(p1, c1, u1, v1, 0), Corner(p2, c2, u2, v2, 0)});
    };
    RendererOps.RenderQuadLit = [](float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB,
                                   uint32_t colour, float z) {
      CapturedShape s{"quad", {}, {xA, xB, yA, yB, uA, uB, vA, vB}, colour, z, g_capture->bound};
      g_capture->Stamp(s);
      g_capture->shapes.push_back(s);
    };
    RendererOps.RenderBindTextureStates = [](CTextureImage* image) {
      g_capture->bound = image;
      g_capture->boundWidth = image->width;
      // The texels are read now, while the image surely exists. Without pixels both read as 0, and
      // an image one texel wide has no second texel in its row.
      const auto* pixels = static_cast<const uint32_t*>(image->pixels);
      g_capture->boundTexels[0] = pixels ? pixels[0] : 0;
      g_capture->boundTexels[1] = pixels && image->width > 1 ? pixels[1] : 0;
    };
    // Whatever argument it gets, this hook drops the recorded binding, so shapes drawn after it
    // have a null image and width 0.
    RendererOps.RenderSetTexture = [](int) {
      g_capture->bound = nullptr;
      g_capture->boundWidth = 0;
    };
  }
  void TearDown() override {
    FrameStateSources.frameCounter = nullptr;
    // The drawing hooks dereference this pointer, so nothing may draw through them from here on.
    g_capture = nullptr;
    SceneFixture::TearDown();
  }

  static void SetFrame(uint32_t frame) { g_frame = frame; }
  // Picks the image the texture shows at the given frame, for comparison with a shape's image
  // pointer.
  static const CTextureImage* Frame(CTexture* texture, uint32_t frame) {
    return GetTextureImage(texture, SelectTextureImage(texture, frame));
  }
  // The pointers refer into shapes, so they become invalid once another draw makes the vector
  // grow; collect them after the drawing is done.
  std::vector<const CapturedShape*> Drawn(const std::string& op) const {
    std::vector<const CapturedShape*> out;
    for (const CapturedShape& s : shapes)
      if (s.op == op) out.push_back(&s);
    return out;
  }

  CRecordingNeighbours neighbours;
  std::vector<CapturedShape> shapes;
  const CTextureImage* bound = nullptr;

 private:
  static CapturedCorner Corner(const float* p, const float* c, float u, float v, float fog) {
    return {p[0], p[1], p[2], {c[0], c[1], c[2]}, u, v, fog};
  }
  // Takes at most three corners, the size of the array it fills.
  void Add(const char* op, std::initializer_list<CapturedCorner> corners) {
    CapturedShape s{op, {}, {}, 0, 0, bound};
    int i = 0;
    for (const CapturedCorner& c : corners) s.corner[i++] = c;
    s.depth = s.corner[0].z;
    Stamp(s);
    shapes.push_back(s);
  }

  // The texels are those of the latest bind, even after it was dropped, so they describe the shape
  // only where image is not null.
  void Stamp(CapturedShape& s) const {
    s.imageWidth = bound ? boundWidth : 0;
    s.texels[0] = boundTexels[0];
    s.texels[1] = boundTexels[1];
  }

  uint32_t boundWidth = 0;
  uint32_t boundTexels[2] = {};
  // Inline statics let the header define its own storage however many tests include it. There is
  // one current fixture, so two cannot capture at the same time.
  static inline OverlayFixture* g_capture = nullptr;
  static inline uint32_t g_frame = 0;
};

}  // namespace vt_test
