// The slots the Direct3D open stores, the vertex arrays and the fog, depth-range, cursor and gamma
// operations.
#include <cmath>

#include "graphics/backends/d3d_transform.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/d3d8/d3d_textures.h"
#include "graphics/renderer_ops.h"

using namespace pal::d3d;

// Connects the renderer's slot table to the Direct3D functions and keeps the small pieces of state
// that other drawing code reads later. StoreDirect3DSlots must run before anything draws through
// RendererOps. Direct3DReserveVertices then sizes the vertex and index arrays that the transform
// and mesh code fill. Fog colour and depth range are remembered as well as applied, because the
// bump passes and the terrain read them back. Operations that need the device do nothing to it
// while there is none.
CGrowableArray<D3DVertex> d3dDeferredVertices;
CGrowableArray<uint16_t> d3dIndices;

void StoreDirect3DSlots() {
  CRendererSlots& s = RendererOps;
  s.RenderBeginFrame = Direct3DBeginFrame;
  s.RenderEndFrame = Direct3DEndFrame;
  s.RenderCreateTexture = Direct3DCreateTexture;
  s.RenderDestroyTexture = Direct3DDestroyTexture;
  s.RenderTransformMeshWorld = Direct3DTransformMeshWorld;
  s.RenderTransformMeshPlain = Direct3DTransformMeshPlain;
  s.RenderTransformEffect = Direct3DTransformEffect;
  // Copies the slot stored just above, so it has to come after RenderTransformMeshWorld is set.
  s.RenderTransformMesh = s.RenderTransformMeshWorld;
  s.RenderSetMeshUV = Direct3DSetMeshUV;
  s.RenderSkinMesh = Direct3DSkinMesh;
  s.RenderProjectVertices = Direct3DProjectVertices;
  s.RenderClearVertices = Direct3DClearVertices;
  s.RenderReserveVertices = Direct3DReserveVertices;
  s.RenderSetFogColor = Direct3DSetFogColor;
  s.RenderSetDepthRange = Direct3DSetDepthRange;
  s.RenderSupportsVertexFog = Direct3DSupportsVertexFog;
  s.RenderTriangle = Direct3DTriangle;
  s.RenderTriangleFog = Direct3DTriangleFog;
  s.RenderTriangleFogAlt = Direct3DTriangleFogAlt;
  s.RenderTriangleFogCulled = Direct3DTriangleFogCulled;
  s.RenderTriangleRgba = Direct3DTriangleRgba;
  s.RenderTriangleRgbaFog = Direct3DTriangleRgbaFog;
  s.RenderTriangleRgbaFogAlt = Direct3DTriangleRgbaFogAlt;
  s.RenderTriangleRgbaFogCulled = Direct3DTriangleRgbaFogCulled;
  s.RenderQuad = Direct3DQuad;
  s.RenderQuadLit = Direct3DQuadLit;
  s.RenderBlendOff = Direct3DBlendOff;
  s.RenderBlendAdditive = Direct3DBlendAdditive;
  s.RenderBlendAlpha = Direct3DBlendAlpha;
  s.RenderSetDepthWrite = Direct3DSetDepthWrite;
  s.RenderSetDepthTest = Direct3DSetDepthTest;
  s.RenderSetTextureWrap = Direct3DSetTextureWrap;
  s.RenderSetTextureFilter = Direct3DSetTextureFilter;
  s.RenderEnableFog = Direct3DEnableFog;
  s.RenderSetSpecular = Direct3DSetSpecular;
  s.RenderSetDithering = Direct3DSetDithering;
  s.RenderSetTexture = Direct3DSetTexture;
  s.RenderBindTextureStates = Direct3DBindTextureStates;
  s.RenderReadPixels = Direct3DReadPixels;
  s.RenderReadBackBuffer = Direct3DReadBackBuffer;
  s.RenderMeshTriangles = Direct3DMeshTriangles;
  s.RenderFlushTriangles = Direct3DFlushTriangles;
  s.RenderPickTriangles = Direct3DPickTriangles;
  s.RenderDrawBuffers = Direct3DDrawBuffers;
  s.RenderTerrainOverlay = Direct3DTerrainOverlay;
  s.RenderTerrainDecal = Direct3DTerrainDecal;
  s.RenderTerrainDecalColored = Direct3DTerrainDecalColored;
  s.RenderTerrainDecalEx = Direct3DTerrainDecalEx;
}

void Direct3DReserveVertices(int vertexCount, int deferredVertexCount) {
  // A negative count leaves that array as it is, so a caller can resize one without the other. The
  // index array goes back to its fixed size either way.
  if (vertexCount >= 0) d3dVertices.SetSize(vertexCount, -1, 1);
  if (deferredVertexCount >= 0) d3dDeferredVertices.SetSize(deferredVertexCount, -1, 1);
  d3dIndices.SetSize(kD3DIndexCount, -1, 1);
}

void Direct3DSetFogColor(const float* rgb) {
  // Kept even without a device: the bump passes overwrite the device's fog colour and take it from
  // here again.
  for (int i = 0; i < 3; ++i) d3dFogColour[i] = rgb[i];
  // Truncates toward zero, so {128.7, 64, 32} packs to 0x804020. The channels are expected in
  // 0..255, since the sum below has no clamp.
  auto c = [&](int i) { return static_cast<uint32_t>(static_cast<int32_t>(rgb[i])); };
  if (d3dDevice)
    D3DCall(d3dDevice->SetRenderState(RenderState::kFogColor, (c(0) << 16) + (c(1) << 8) + c(2)));
}

void Direct3DSetDepthRange(float nearDepth, float farDepth) {
  // No device call is made here; the terrain encoder reads both values when it builds its depth
  // map.
  RendererOps.depthFar = farDepth;
  RendererOps.depthNear = nearDepth;
}

int Direct3DSupportsVertexFog() { return d3dVertexFog; }

void Direct3DSetCursorPosition(float x, float y) {
  if (d3dDevice)
    d3dDevice->SetCursorPosition(static_cast<int32_t>(x), static_cast<int32_t>(y), kCursorImmediateUpdate);
}

void Direct3DSetGamma(float red, float green, float blue) {
  if (!d3dDevice) return;
  pal::GammaRamp ramp;
  d3dDevice->GetGammaRamp(&ramp);
  // Maps x in 0..1 to a 16-bit ramp value by x^(1/gamma), with 65280 (255 * 256) as full
  // intensity. With gamma 2, entry 64 comes out near 32700, about half, where gamma 1 gives a
  // quarter.
  auto entry = [](float x, float gamma) {
    float v = powf(x, 1.0f / gamma) * 65280.0f;
    // Written as !(v > 0) so that a NaN also becomes 0; the upper clamp keeps the conversion to 16
    // bits in range.
    return static_cast<uint16_t>(!(v > 0.0f) ? 0.0f : v > 65280.0f ? 65280.0f : v);
  };
  for (int i = 0; i < 256; ++i) {
    // The factor is 1/255, so entry 255 reaches full intensity.
    float x = static_cast<float>(i) * 0.003921569f;
    ramp.red[i] = entry(x, red);
    ramp.green[i] = entry(x, green);
    ramp.blue[i] = entry(x, blue);
  }
  d3dDevice->SetGammaRamp(kGammaNoCalibration, ramp);
}
