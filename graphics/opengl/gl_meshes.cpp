// The OpenGL mesh-triangle slots: transformed parts drawn in immediate mode (with the four
// register-combiner passes of bump lighting), translucent triangles deferred and flushed, and the
// pick.
#include "graphics/backends/mesh_triangle_walk.h"
#include "graphics/gl_binding.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/texture.h"

namespace {

const float* GLPosition(int i) { return &glVertices[i].x; }

// Corners i0, i2, i1: the order OpenGL's upward y needs for the mesh's winding.
void DrawCorner(const GLVertex& v) {
  glTexCoord2fv(&v.u);
  glFogCoordfEXT(v.fog);
  glColor4f(v.r, v.g, v.b, v.a);
  glSecondaryColor3fEXT(v.sr, v.sg, v.sb);
  glVertex3fv(&v.x);
}

void DrawTriangle(const MeshTriangle& t) {
  ++RendererOps.trianglesDrawn;
  glBegin(GL_TRIANGLES);
  DrawCorner(glVertices[t.index[0]]);
  DrawCorner(glVertices[t.index[2]]);
  DrawCorner(glVertices[t.index[1]]);
  glEnd();
}

void DrawPass(const MeshTriangleList& list, int partMask) {
  ForEachFacingTriangle(list, partMask, 0, GLPosition, DrawTriangle);
}

void Defer(CTexture* texture, const MeshTriangle& t) { DeferTriangle(texture, t, glVertices, glDeferredVertices); }

void DrawBumpPasses(CTexture* texture, const MeshTriangleList& list, int partMask) {
  int frame = RendererOps.textureFrame;
  BindTexture(texture, frame | kBumpLayerKey, 4096);
  SetupBumpDiffuseCombiners();
  DrawPass(list, partMask);
  BindTexture(texture, frame, 4096);
  SetupBaseTextureCombiners();
  DrawPass(list, partMask);
  BindTexture(texture, frame | kBumpLayerKey, 4096);
  SetupSpecularCombiners();
  DrawPass(list, partMask);
  SetupFogCombiners();  // the bump map stays bound
  DrawPass(list, partMask);
  glDisable(GL_REGISTER_COMBINERS_NV);
}

void DrawFlushedCorner(const GLVertex& v) {
  glTexCoord2fv(&v.u);
  glFogCoordfEXT(v.fog);
  glColor3f(v.r, v.g, v.b);
  glVertex3fv(&v.x);
}

}  // namespace

void OpenGLMeshTriangles(CTexture* texture, MeshTriangleList* triangles, int partMask) {
  DrawMeshTriangles(
      texture, *triangles, partMask, 0, GLPosition, [&](const MeshTriangle& t) { Defer(texture, t); },
      [&] { DrawBumpPasses(texture, *triangles, partMask); }, [&] { DrawPass(*triangles, partMask); });
}

// One bind per run of entries with the same texture and frame.
void OpenGLFlushTriangles() {
  ForEachDeferredRun(glDeferredVertices, [](int first, int end) {
    for (int n = first; n < end; ++n) {
      ++RendererOps.trianglesDrawn;
      glBegin(GL_TRIANGLES);
      DrawFlushedCorner(glDeferredVertices[3 * n]);
      DrawFlushedCorner(glDeferredVertices[3 * n + 2]);
      DrawFlushedCorner(glDeferredVertices[3 * n + 1]);
      glEnd();
    }
  });
}

int OpenGLPickTriangles(MeshTriangleList* triangles) { return PickTriangle(*triangles, 0, GLPosition); }
