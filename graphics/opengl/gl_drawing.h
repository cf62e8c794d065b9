// The OpenGL back end's drawing, state, texture, read-back and terrain operations, which the open
// stores in the renderer table.
#pragma once

#include <cstdint>

#include "graphics/renderer_ops.h"

// Triangles.
void OpenGLTriangle(const float* pos0, const float* rgb0, float u0, float v0, const float* pos1,
                    const float* rgb1, float u1, float v1, const float* pos2, const float* rgb2, float u2,
                    float v2);
void OpenGLTriangleFog(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                       const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                       const float* pos2, const float* rgb2, float u2, float v2, float fog2);
void OpenGLTriangleFogCulled(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                             const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                             const float* pos2, const float* rgb2, float u2, float v2, float fog2);
void OpenGLTriangleFogAlt(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                          const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                          const float* pos2, const float* rgb2, float u2, float v2, float fog2, float alpha);
void OpenGLTriangleRgba(const float* pos0, const float* rgba0, float u0, float v0, const float* pos1,
                        const float* rgba1, float u1, float v1, const float* pos2, const float* rgba2,
                        float u2, float v2);
void OpenGLTriangleRgbaFog(const float* pos0, const float* rgba0, float u0, float v0, float fog0,
                           const float* pos1, const float* rgba1, float u1, float v1, float fog1,
                           const float* pos2, const float* rgba2, float u2, float v2, float fog2);
void OpenGLTriangleRgbaFogCulled(const float* pos0, const float* rgba0, float u0, float v0, float fog0,
                                 const float* pos1, const float* rgba1, float u1, float v1, float fog1,
                                 const float* pos2, const float* rgba2, float u2, float v2, float fog2);
void OpenGLTriangleRgbaFogAlt(const float* pos0, const float* rgba0, const float* specular0, float u0,
                              float v0, float fog0, const float* pos1, const float* rgba1,
                              const float* specular1, float u1, float v1, float fog1, const float* pos2,
                              const float* rgba2, const float* specular2, float u2, float v2, float fog2);

// Quads.
void OpenGLQuad(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB,
                uint32_t colour, float z);
void OpenGLQuadLit(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB,
                   uint32_t colour, float z);

// Meshes.
void OpenGLMeshTriangles(CTexture* texture, MeshTriangleList* triangles, int partMask);
int OpenGLPickTriangles(MeshTriangleList* triangles);
void OpenGLFlushTriangles();
int OpenGLTransformMeshWorld(CMeshPart* part);
int OpenGLTransformMeshPlain(CMeshPart* part);
int OpenGLTransformEffect(CMeshPart* part, const float* rgba, float alphaOverride);
void OpenGLSetMeshUV(CMeshPart* part, float uOffset, float uScale, float vOffset, float vScale);

// Textures; the 1.0 upload serves a library without texture objects.
void OpenGLSetTexture(int handle);
void OpenGLBindTextureStates(CTextureImage* image);
int OpenGLCreateTexture(CTextureImage* image);
int OpenGL10CreateTexture(CTextureImage* image);
// Off the main thread the name is queued; the main thread deletes queued names at its next frame
// begin or texture call.
void OpenGLDestroyTexture(CTextureImage* image);
// The thread that owns the context: the one that opened the device.
void SetOpenGLThread();
void DeleteQueuedTextureNames();

// States.
void OpenGLBlendOff();
void OpenGLBlendAdditive();
void OpenGLBlendAlpha();
void OpenGLSetDepthWrite(int on);
void OpenGLSetDepthTest(int on);
void OpenGLSetTextureWrap(int wrap);
void OpenGLSetTextureFilter(int linear, int mipmapped);
void OpenGLSetDithering(int on);
void OpenGLEnableFog(int on);
void OpenGLSetFogColor(const float* rgb);
// The depth range of every later vertex: z x (far - near) + near.
void OpenGLSetDepthRange(float nearDepth, float farDepth);
// 1 while the extension set holds "GL_EXT_fog_coord".
int OpenGLSupportsVertexFog();
void OpenGLSetGamma(float red, float green, float blue);
// One channel's 256 entries for the gamma: (i / 255)^(1 / gamma) x 65535 with the low byte clear.
void BuildGammaRamp(float gamma, uint16_t* ramp);

// Buffers and read-back.
void OpenGLDrawBuffers(int set);
void OpenGLReadPixels(int x0, int y0, int x1, int y1, uint32_t* out);
// Sizes the transformed vertices and the deferred corners: a count of 0 or more sets the size (0
// frees the array), a negative count leaves it.
void OpenGLReserveVertices(int vertexCount, int deferredVertexCount);

// Terrain.
void OpenGLTerrainOverlay(int drawGround, int showArrows, int showTerrainKinds, int showResources);
int OpenGLTerrainDecal(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                       float originY, int angle, float spanX0, float spanY0, float spanX1, float spanY1);
int OpenGLTerrainDecalColored(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                              float originY, int angle, float spanX0, float spanY0, float spanX1,
                              float spanY1, const float* rgba, int fog);
int OpenGLTerrainDecalEx(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                         float originY, int angle, float spanX0, float spanY0, float spanX1, float spanY1,
                         float alpha, int fog);
