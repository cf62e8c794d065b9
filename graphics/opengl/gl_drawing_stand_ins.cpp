// Stand-ins of the OpenGL drawing, state, texture, read-back and terrain operations, until they
// are built: each draws nothing and answers so that a frame stays valid. Every operation the
// open stores that is not yet built is here and nowhere else.
#include <cstring>

#include "graphics/opengl/gl_drawing.h"

void OpenGLTriangle(const float*, const float*, float, float, const float*, const float*, float, float,
                    const float*, const float*, float, float) {}
void OpenGLTriangleFog(const float*, const float*, float, float, float, const float*, const float*, float,
                       float, float, const float*, const float*, float, float, float) {}
void OpenGLTriangleFogCulled(const float*, const float*, float, float, float, const float*, const float*,
                             float, float, float, const float*, const float*, float, float, float) {}
void OpenGLTriangleFogAlt(const float*, const float*, float, float, float, const float*, const float*, float,
                          float, float, const float*, const float*, float, float, float, float) {}
void OpenGLTriangleRgba(const float*, const float*, float, float, const float*, const float*, float, float,
                        const float*, const float*, float, float) {}
void OpenGLTriangleRgbaFog(const float*, const float*, float, float, float, const float*, const float*, float,
                           float, float, const float*, const float*, float, float, float) {}
void OpenGLTriangleRgbaFogCulled(const float*, const float*, float, float, float, const float*, const float*,
                                 float, float, float, const float*, const float*, float, float, float) {}
void OpenGLTriangleRgbaFogAlt(const float*, const float*, const float*, float, float, float, const float*,
                              const float*, const float*, float, float, float, const float*, const float*,
                              const float*, float, float, float) {}

void OpenGLQuad(float, float, float, float, float, float, float, float, uint32_t, float) {}
void OpenGLQuadLit(float, float, float, float, float, float, float, float, uint32_t, float) {}

void OpenGLMeshTriangles(CTexture*, MeshTriangleList*, int) {}
int OpenGLPickTriangles(MeshTriangleList*) { return 0; }
void OpenGLFlushTriangles() {}

// An image counts as uploaded, so the texture layer never evicts for it.
void OpenGLSetTexture(int) {}
void OpenGLBindTextureStates(CTextureImage*) {}
int OpenGLCreateTexture(CTextureImage*) { return 1; }
int OpenGL10CreateTexture(CTextureImage*) { return 1; }
void OpenGLDestroyTexture(CTextureImage*) {}

void OpenGLBlendOff() {}
void OpenGLBlendAdditive() {}
void OpenGLBlendAlpha() {}
void OpenGLSetDepthWrite(int) {}
void OpenGLSetDepthTest(int) {}
void OpenGLSetTextureWrap(int) {}
void OpenGLSetTextureFilter(int, int) {}
void OpenGLSetDithering(int) {}
void OpenGLEnableFog(int) {}
void OpenGLSetFogColor(const float*) {}
void OpenGLSetGamma(float, float, float) {}

void OpenGLDrawBuffers(int) {}

// Black pixels, so a screenshot writes what it was given.
void OpenGLReadPixels(int x0, int y0, int x1, int y1, uint32_t* out) {
  if (!out || x1 < x0 || y1 < y0) return;
  memset(out, 0, sizeof(uint32_t) * static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1));
}

void OpenGLTerrainOverlay(int, int, int, int) {}
int OpenGLTerrainDecal(CTexture*, int, int, int, int, int, float, float, int, float, float, float, float) {
  return -1;
}
int OpenGLTerrainDecalColored(CTexture*, int, int, int, int, int, float, float, int, float, float, float,
                              float, const float*, int) {
  return -1;
}
int OpenGLTerrainDecalEx(CTexture*, int, int, int, int, int, float, float, int, float, float, float, float,
                         float, int) {
  return -1;
}
