// The steps every back end's mesh and effect transforms share: the projection with its
// off-screen test, the terrain light sample, and the count of the vertices last transformed.
#pragma once

#include <cstdint>

class CMeshPart;

// The vertex count of the part transformed last; 0 when its vertices did not fit the clip
// records or the vertex array. Triangle walks skip a triangle with an index at or beyond it.
extern int32_t TransformedVertexCount;

// The count the transforms work on: the part's, or 0 (recorded as above) when it exceeds the
// part's own array, the clip records or the back end's `capacity`.
int AcceptTransformVertexCount(const CMeshPart* part, int capacity);

constexpr float kMeshNearDepth = 0.001f;
constexpr float kEffectNearDepth = 0.0f;

// The terrain vertex state interpolated at a world position; with nothing published: light 0,
// shade `colourScale`, fog 255.
struct CTerrainLightSample {
  float light[3];
  float shade;
  float fog;
};
enum class ETerrainIndexing { eMesh, eEffect };
CTerrainLightSample SampleTerrainLight(float wx, float wy, ETerrainIndexing indexing);

// dst = (src, colourScale): an opaque colour from a colour without alpha.
float* SetRenderW(float* dst, const float* src);
