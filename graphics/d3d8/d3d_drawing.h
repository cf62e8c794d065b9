// The Direct3D operations the open stores in the renderer table, the vertex arrays and the
// texture-stage presets of the bump-lit mesh passes.
#pragma once

#include "core/array.h"
#include "graphics/backends/vertex_writers.h"

// Translucent triangles' corners, three per deferred entry, and the collected indices.
extern CGrowableArray<D3DVertex> d3dDeferredVertices;
extern CGrowableArray<uint16_t> d3dIndices;
constexpr int kD3DIndexCount = 50000;

// Every operation of the table that the Direct3D back end provides.
void StoreDirect3DSlots();
// The drawing operations not built yet (graphics/d3d8/d3d_drawing_stand_ins.cpp).
void StoreDirect3DDrawingStandIns();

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
