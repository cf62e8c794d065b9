// The renderer operations table that the open back end fills, its no-op fillers, the clip records
// and the deferred-triangle list.
#pragma once

#include <cstdint>

#include "core/array.h"

class CTexture;
class CTextureImage;
class CMeshPart;
struct MeshTriangle;
using MeshTriangleList = CGrowableArray<MeshTriangle>;

// The shapes that several slots share: a triangle's corners (position, colour, u, v, and the fog
// value in the fog forms) and a quad's edges, texture coordinates, colour and depth.
using TriangleOp = void (*)(const float* pos0, const float* colour0, float u0, float v0,  //
                            const float* pos1, const float* colour1, float u1, float v1,  //
                            const float* pos2, const float* colour2, float u2, float v2);
using TriangleFogOp = void (*)(const float* pos0, const float* colour0, float u0, float v0, float fog0,
                               const float* pos1, const float* colour1, float u1, float v1, float fog1,
                               const float* pos2, const float* colour2, float u2, float v2, float fog2);
using QuadOp = void (*)(float xA, float xB, float yA, float yB, float uA, float uB, float vA, float vB,
                        uint32_t colour, float z);

// The operation slots, in the order of their groups. Every argument is 32 bits wide. A back end
// stores its functions here when it opens; a slot it does not fill keeps what it held.
struct CRendererSlots {
  // Frame.
  int (*RenderBeginFrame)(const float* clearColour, int clear);
  int (*RenderEndFrame)(int present);

  // States.
  void (*RenderBlendOff)();
  void (*RenderBlendAlpha)();
  void (*RenderBlendAdditive)();
  void (*RenderSetDepthWrite)(int on);
  void (*RenderSetDepthTest)(int on);
  void (*RenderSetTextureWrap)(int wrap);
  void (*RenderSetTextureFilter)(int linear, int mipmapped);
  void (*RenderSetDithering)(int on);
  void (*RenderSetSpecular)(int on);
  void (*RenderEnableFog)(int on);
  void (*RenderSetFogColor)(const float* rgb);
  int (*RenderSupportsVertexFog)();
  void (*RenderSetGamma)(float red, float green, float blue);
  void (*RenderSetDepthRange)(float nearDepth, float farDepth);

  // Textures.
  void (*RenderSetTexture)(int handle);
  void (*RenderBindTextureStates)(CTextureImage* image);
  int (*RenderCreateTexture)(CTextureImage* image);
  void (*RenderDestroyTexture)(CTextureImage* image);
  void (*RenderSelectTextureMemory)(CTextureImage* image);
  int (*RenderAllocTextureMemory)(CTextureImage* image);
  void (*RenderFreeTextureMemory)(CTextureImage* image);

  // Primitives: per corner a position (x, y, z) and a colour (rgb or rgba) by pointer.
  TriangleOp RenderTriangle;
  TriangleFogOp RenderTriangleFog;
  TriangleFogOp RenderTriangleFogCulled;
  TriangleOp RenderTriangleRgba;
  TriangleFogOp RenderTriangleRgbaFog;
  TriangleFogOp RenderTriangleRgbaFogCulled;
  // Nothing draws through the two Alt forms: one alpha for the triangle, and a specular colour
  // per corner.
  void (*RenderTriangleFogAlt)(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                               const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                               const float* pos2, const float* rgb2, float u2, float v2, float fog2,
                               float alpha);
  void (*RenderTriangleRgbaFogAlt)(const float* pos0, const float* rgba0, const float* specular0, float u0,
                                   float v0, float fog0,  //
                                   const float* pos1, const float* rgba1, const float* specular1, float u1,
                                   float v1, float fog1,  //
                                   const float* pos2, const float* rgba2, const float* specular2, float u2,
                                   float v2, float fog2);
  // Screen-aligned rectangles in quad coordinates (y down); colour 0xAABBGGRR.
  QuadOp RenderQuad;
  QuadOp RenderQuadLit;

  // Meshes and effects. RenderTransformMesh is a copy of the world or the plain transform.
  int (*RenderTransformMesh)(CMeshPart* part);
  int (*RenderTransformMeshWorld)(CMeshPart* part);
  int (*RenderTransformMeshPlain)(CMeshPart* part);
  int (*RenderTransformEffect)(CMeshPart* part, const float* rgba, float alphaOverride);
  void (*RenderSetMeshUV)(CMeshPart* part, float uOffset, float uScale, float vOffset, float vScale);
  void (*RenderMeshTriangles)(CTexture* texture, MeshTriangleList* triangles, int partMask);
  int (*RenderPickTriangles)(MeshTriangleList* triangles);
  void (*RenderFlushTriangles)();
  int (*RenderSkinMesh)(CMeshPart* root, CMeshPart* bone);
  void (*RenderProjectVertices)(CTexture* texture, MeshTriangleList* triangles, int unused, int first,
                                int end);
  void (*RenderClearVertices)(int first, int end);

  // Terrain.
  void (*RenderTerrainOverlay)(int drawGround, int showArrows, int showTerrainKinds, int showResources);
  int (*RenderTerrainDecal)(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                            float originY, int angle, float spanX0, float spanY0, float spanX1, float spanY1);
  int (*RenderTerrainDecalColored)(CTexture* texture, int frame, int x0, int y0, int x1, int y1,
                                   float originX, float originY, int angle, float spanX0, float spanY0,
                                   float spanX1, float spanY1, const float* rgba, int fog);
  int (*RenderTerrainDecalEx)(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                              float originY, int angle, float spanX0, float spanY0, float spanX1,
                              float spanY1, float alpha, int fog);
  void (*RenderDrawBuffers)(int set);

  // Display, memory and read-back.
  void (*RenderReserveVertices)(int vertexCount, int deferredVertexCount);
  void (*RenderReadPixels)(int x0, int y0, int x1, int y1, uint32_t* out);
  void (*RenderReadBackBuffer)(int x0, int y0, int x1, int y1, const uint32_t* pixels);
  // Callers test the next three for null before calling.
  void (*RenderSetCursorPosition)(float x, float y);
  void (*RenderActivateDisplay)();
  void (*RenderDeactivateDisplay)();
  void (*RenderSetDisplayActive)(int on);
  void (*RenderBlendGlideAlt)();
};

// One point light of the interface: position and radius in units of the screen size.
struct InterfaceLight {
  float x, y;
  float radius;
  float colour[3];
};

// The shared fields, written by the open back end and the device open, read by everything that
// draws. Colours are red, green, blue.
struct CRendererFields {
  int32_t deviceType;  // 0 none, 1 OpenGL, 2 Glide, 3 Direct3D
  int32_t deviceOpen;
  int32_t fullScreen;
  int32_t screenWidth, screenHeight;
  float screenWidthF, screenHeightF;
  float projScaleX, projScaleY;
  float screenCentreX, screenCentreY;
  int32_t screenYDown;  // projected y grows downward
  float depthNear, depthFar;
  float colourScale;    // 255 Direct3D and Glide, 1 OpenGL
  float texCoordScale;  // 256 Glide, else 1
  float bumpLightLength, bumpHalfLength;
  int32_t additiveBlendAvailable;
  int32_t dot3Available;
  int32_t gammaAvailable;
  float gammaRed, gammaGreen, gammaBlue;
  int32_t katmai;
  float adjustXYLeft, adjustXYRight, adjustUVLeft, adjustUVRight;
  float adjustBluredXYLeft, adjustBluredXYRight, adjustBluredUVLeft, adjustBluredUVRight;
  int32_t trianglesSubmitted, trianglesDrawn;
  int32_t frameStamp;
  int32_t textureUseThisFrame;
  int32_t textureFrame;
  int32_t meshAnimPhase;
  int32_t snowTextureFrame;
  int32_t renderFlags;  // 1 high-detail lighting, 2 per-pixel bump lighting
  int32_t deferredTriangleCount;

  // Scene lights.
  float environmentAmbient[3];
  float ambientColour[3];
  float underwaterAmbient[3];
  float underwaterSunColour[3];
  float sunColour[3];
  float sunDirection[3];

  // Interface lights, read by RenderQuadLit.
  InterfaceLight interfaceLight1, interfaceLight2, interfaceLight3;
  float interfaceAmbient[3];
};

struct CRendererOps : CRendererSlots, CRendererFields {};

// The one table; zero at program start (every slot null, every field 0).
extern CRendererOps RendererOps;

// Puts the table back to its program-start state.
void ResetRendererOps();

// The do-nothing filler of a slot of any signature: an int result is 0.
template <class R, class... A>
R EmptyCallback(A...) {
  return R();
}

// The filler that reads no argument and returns 1.
template <class R, class... A>
R ReturnOne(A...) {
  return R{1};
}

template <class R, class... A>
void FillEmpty(R (*&slot)(A...)) {
  slot = &EmptyCallback<R, A...>;
}

template <class R, class... A>
void FillReturnOne(R (*&slot)(A...)) {
  slot = &ReturnOne<R, A...>;
}

// One clip record per transformed vertex, index-parallel to the back end's vertex array.
struct ClipRecord {
  int32_t offScreen;  // nonzero: triangles using the vertex are skipped
  float light[3];     // terrain light sampled for the vertex
  float shade;
  float fog;
  float diffuse;  // normal dotted with the light direction
  float screenX, screenY, depth;
};
static_assert(sizeof(ClipRecord) == 40);

extern CGrowableArray<ClipRecord> ClipRecords;

// A translucent triangle waiting for RenderFlushTriangles; the back end keeps its corners at the
// same index.
struct DeferredTriangle {
  CTexture* texture;  // counted; null in a new entry
  int32_t textureFrame;
};
static_assert(sizeof(DeferredTriangle) == 8);

// Entries dropped by the list release their texture references.
struct CDeferredTriangleElements {
  static void Release(DeferredTriangle* entries, int n);
};

using CDeferredTriangleList = CArrayBase<DeferredTriangle, CDeferredTriangleElements>;
extern CDeferredTriangleList DeferredTriangles;

// Stores a new reference to the texture and the frame in the entry, releasing the texture the
// entry held.
void SetDeferredTriangle(DeferredTriangle& entry, CTexture* texture, int32_t textureFrame);
