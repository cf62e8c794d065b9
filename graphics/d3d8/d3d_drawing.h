// The Direct3D operations the open stores in the renderer table, the vertex arrays and the
// texture-stage presets of the bump-lit mesh passes.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "graphics/backends/vertex_writers.h"
#include "graphics/renderer_ops.h"
#include "platform/d3d_types.h"

class CTextureImage;

// Translucent triangles' corners, three per deferred entry, and the collected indices.
extern CGrowableArray<D3DVertex> d3dDeferredVertices;
extern CGrowableArray<uint16_t> d3dIndices;
constexpr int kD3DIndexCount = 50000;

class CTerrainBatchStorage;

// Every operation of the table that the Direct3D back end provides.
void StoreDirect3DSlots();

// Single triangles (counted, culled where the form says, dropped outside the screen box, at
// whole pixels) and screen quads, drawn at once.
void Direct3DTriangle(const float* pos0, const float* rgb0, float u0, float v0, const float* pos1,
                      const float* rgb1, float u1, float v1, const float* pos2, const float* rgb2, float u2,
                      float v2);
void Direct3DTriangleFog(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                         const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                         const float* pos2, const float* rgb2, float u2, float v2, float fog2);
void Direct3DTriangleFogCulled(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                               const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                               const float* pos2, const float* rgb2, float u2, float v2, float fog2);
void Direct3DTriangleFogAlt(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                            const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                            const float* pos2, const float* rgb2, float u2, float v2, float fog2,
                            float alpha);
void Direct3DTriangleRgba(const float* pos0, const float* rgba0, float u0, float v0, const float* pos1,
                          const float* rgba1, float u1, float v1, const float* pos2, const float* rgba2,
                          float u2, float v2);
void Direct3DTriangleRgbaFog(const float* pos0, const float* rgba0, float u0, float v0, float fog0,
                             const float* pos1, const float* rgba1, float u1, float v1, float fog1,
                             const float* pos2, const float* rgba2, float u2, float v2, float fog2);
void Direct3DTriangleRgbaFogCulled(const float* pos0, const float* rgba0, float u0, float v0, float fog0,
                                   const float* pos1, const float* rgba1, float u1, float v1, float fog1,
                                   const float* pos2, const float* rgba2, float u2, float v2, float fog2);
void Direct3DTriangleRgbaFogAlt(const float* pos0, const float* rgba0, const float* specular0, float u0,
                                float v0, float fog0, const float* pos1, const float* rgba1,
                                const float* specular1, float u1, float v1, float fog1, const float* pos2,
                                const float* rgba2, const float* specular2, float u2, float v2, float fog2);
void Direct3DQuad(float x1, float x2, float y1, float y2, float uA, float uB, float vA, float vB,
                  uint32_t colour, float z);
void Direct3DQuadLit(float x1, float x2, float y1, float y2, float uA, float uB, float vA, float vB,
                     uint32_t colour, float z);

// One render state, one texture-stage state, or blending on with its two factors; nothing
// without a device.
void SetDeviceState(pal::d3d::RenderState state, uint32_t value);
void SetStageState(uint32_t stage, pal::d3d::StageState state, uint32_t value);
void SetBlend(uint32_t source, uint32_t destination);

// Mesh triangles through the shared dynamic buffers, translucent ones deferred and flushed in
// runs, and the pick.
void Direct3DMeshTriangles(CTexture* texture, MeshTriangleList* triangles, int partMask);
void Direct3DFlushTriangles();
int Direct3DPickTriangles(MeshTriangleList* triangles);

// The terrain: the batch store's Direct3D storage, RenderDrawBuffers, the overlay and the decals.
CTerrainBatchStorage& Direct3DTerrainBatchStorage();
void Direct3DDrawBuffers(int set);
void Direct3DTerrainOverlay(int drawGround, int showArrows, int showTerrainKinds, int showResources);
int Direct3DTerrainDecal(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                         float originY, int angle, float spanX0, float spanY0, float spanX1, float spanY1);
int Direct3DTerrainDecalColored(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                                float originY, int angle, float spanX0, float spanY0, float spanX1,
                                float spanY1, const float* colour, int fog);
int Direct3DTerrainDecalEx(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                           float originY, int angle, float spanX0, float spanY0, float spanX1, float spanY1,
                           float alpha, int fog);

// States and texture binding.
void Direct3DBlendOff();
void Direct3DBlendAdditive();
void Direct3DBlendAlpha();
void Direct3DSetDepthWrite(int on);
void Direct3DSetDepthTest(int on);
void Direct3DSetTextureWrap(int on);
void Direct3DSetTextureFilter(int linear, int second);
void Direct3DEnableFog(int on);
void Direct3DSetSpecular(int on);
void Direct3DSetDithering(int on);
void Direct3DSetTexture(int handle);
void Direct3DBindTextureStates(CTextureImage* image);

// Back-buffer rectangles (inclusive) as pixels with red in the low byte, each channel's top bits
// at the top of its byte.
void Direct3DReadPixels(int left, int top, int right, int bottom, uint32_t* out);
void Direct3DReadBackBuffer(int left, int top, int right, int bottom, const uint32_t* pixels);
// One back-buffer pixel of the format at `raw` as red | green << 8 | blue << 16; 0 for a format
// that is not a back-buffer one.
uint32_t PixelFromBackBuffer(uint32_t format, const uint8_t* raw);

void Direct3DReserveVertices(int vertexCount, int deferredVertexCount);
void Direct3DSetFogColor(const float* rgb);
void Direct3DSetDepthRange(float nearDepth, float farDepth);
int Direct3DSupportsVertexFog();
void Direct3DSetCursorPosition(float x, float y);
// Ramps of x^(1 / gamma) x 65280 per channel.
void Direct3DSetGamma(float red, float green, float blue);

// Texture-stage presets: states of stages 0 to 2 and the blending of each pass.
void ResetTextureStages();
void SetBumpDiffuseStages();
void SetBumpAmbientStages();
void SetBumpBaseStages();
void SetBumpSpecularStages2();
void SetBumpSpecularStages3();
void SetBumpFogStages();
// Takes the three-stage specular preset when the device validates it, else the two-stage one;
// with neither it stays the current preset and tries again at the next bump-lit mesh.
void ChooseBumpSpecularStages();
