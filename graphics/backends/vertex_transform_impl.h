// The mesh and effect transforms over a back end's vertex writer: each back end instantiates
// them with its own writer, so every back end computes the same values in the same order.
#pragma once

#include <cmath>

#include "graphics/backends/vertex_transform.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "graphics/world_inputs.h"

namespace vertex_transform {

inline float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void Normalise(float* v) {
  float length = sqrtf(Dot(v, v));
  for (int c = 0; c < 3; ++c) v[c] /= length;
}

inline float Clamp01(float v) {
  if (v > 1.0f) v = 1.0f;
  return v < 0.0f ? 0.0f : v;
}

// A model-space point in world space: p x M.
inline void ToWorld(const float* p, float* w) {
  const Matrix4& M = modelMatrix;
  for (int c = 0; c < 3; ++c) w[c] = p[0] * M[0][c] + p[1] * M[1][c] + p[2] * M[2][c] + M[3][c];
}

// A model-space direction turned by the rotation rows of M.
inline void RotateToWorld(const float* d, float* w) {
  const Matrix4& M = modelMatrix;
  for (int c = 0; c < 3; ++c) w[c] = d[0] * M[0][c] + d[1] * M[1][c] + d[2] * M[2][c];
}

// A world direction in model space: turned by the transposed rotation.
inline void RotateToModel(const float* d, float* m) {
  const Matrix4& M = modelMatrix;
  for (int r = 0; r < 3; ++r) m[r] = Dot(d, M[r]);
}

// The light and the eye in model space, once per call.
struct CModelSpaceLights {
  float light[3];
  float eye[3];
};

inline CModelSpaceLights ModelSpaceLights() {
  CModelSpaceLights s;
  RotateToModel(RendererOps.sunDirection, s.light);
  float e[3];
  GetEyePosition(&e[0], &e[1], &e[2]);
  for (int c = 0; c < 3; ++c) e[c] -= modelMatrix[3][c];
  RotateToModel(e, s.eye);
  return s;
}

inline uint32_t DrawFlagsOf(const CMeshPart* part) { return part->texture ? part->texture->drawFlags : 0; }

inline bool UsesBumpPath(const CTexture* texture) {
  return texture && texture->layerMask && (RendererOps.renderFlags & 2);
}

// The strength of the highlight: the fourth file word of the image that key 0 selects.
inline float SpecularStrength(const CTexture* texture) {
  int index = SelectTextureImage(texture, 0);
  if (index < 0 || index >= texture->images.GetSize() || !texture->images[index]) return 0.0f;
  return static_cast<float>(texture->images[index]->rect[3]);
}

inline uint16_t MasterOf(const MeshVertex* verts, int i, int n) {
  uint16_t m = verts[i].positionMaster;
  return m < n ? m : static_cast<uint16_t>(i);
}

// Visits the master chain from vertex 0; a link outside the part, or a chain longer than the
// part, ends it.
template <class Visit>
void ForEachMaster(const MeshVertex* verts, int n, Visit visit) {
  int m = n > 0 ? 0 : kNoMeshVertex;
  for (int steps = 0; m < n && steps < n; ++steps) {
    visit(m);
    m = verts[m].nextMaster;
  }
}

// Clip word 6 of every vertex: the normal dotted with the model-space light, once per normal.
inline void DiffuseFactors(const MeshVertex* verts, int n, const float* light) {
  for (int i = 0; i < n; ++i) {
    uint16_t same = verts[i].sameNormal;
    if (same == kNoMeshVertex || same >= n) {
      float d = Dot(verts[i].normal, light);
      ClipRecords[i].diffuse = d > 0.0f ? d : 0.0f;
    } else {
      ClipRecords[i].diffuse = ClipRecords[same].diffuse;
    }
  }
}

// The animated u of a vertex; the effect transform lets both animations apply.
inline float AnimatedU(float u, uint32_t drawFlags, bool both) {
  int phase = RendererOps.meshAnimPhase;
  float scale = RendererOps.texCoordScale;
  if (drawFlags & kTextureQuarterStepU) {
    u += static_cast<float>((phase >> 3) & 3) * scale * 0.25f;
    if (!both) return u;
  }
  if (drawFlags & kTextureScrollU) u += static_cast<float>(phase & 63) * scale / 64.0f;
  return u;
}

template <class W>
void WriteTexCoords(W& out, const MeshVertex* verts, int n, uint32_t drawFlags) {
  for (int i = 0; i < n; ++i) out.TexCoords(i, AnimatedU(verts[i].u, drawFlags, false), verts[i].v);
}

// The water height over the model's origin, in map units relative to it.
inline float WaterHeightAtModel() {
  if (currentCamera.underground) return -100.0f;
  const Matrix4& M = modelMatrix;
  return WaterLevelAt(RoundHalfEven(M[3][0]), RoundHalfEven(M[3][1])) - M[3][2];
}

// Step 7: the specular highlight of the world transform.
template <class W>
void WriteHighlights(W& out, const MeshVertex* verts, int n, const CModelSpaceLights& lights, float strength) {
  for (int i = 0; i < n; ++i) {
    float d[3], h[3];
    for (int c = 0; c < 3; ++c) d[c] = lights.eye[c] - verts[i].position[c];
    Normalise(d);
    for (int c = 0; c < 3; ++c) h[c] = lights.light[c] + d[c];
    float nh = Dot(verts[i].normal, h);
    float cosine = nh * nh / Dot(h, h);
    if (cosine < 0.917f) {
      out.Highlight(i, 0.0f);
      continue;
    }
    float p = cosine;
    for (int k = 0; k < 6; ++k) p *= p;  // cosine^64
    out.Highlight(i, strength * p);
  }
}

// Step 8 of the world transform: sun, ambient and under-water light by the vertex's depth
// below the water.
template <class W>
void WriteWorldColours(W& out, const MeshVertex* verts, int n, uint32_t drawFlags, float waterHeight) {
  const CRendererFields& f = RendererOps;
  for (int i = 0; i < n; ++i) {
    const ClipRecord& m = ClipRecords[MasterOf(verts, i, n)];
    float d = waterHeight - verts[i].position[2];
    if (drawFlags & kTextureSelfLit) {
      float t = d > 0.0f ? Clamp01(1.0f - d) : 1.0f;
      float grey = m.shade * t * 1.0f;
      out.Colour(i, grey, grey, grey);
      continue;
    }
    float nl = ClipRecords[i].diffuse, rgb[3];
    for (int c = 0; c < 3; ++c) {
      float v = d > 0.0f ? (f.sunColour[c] + d * (f.underwaterSunColour[c] - f.sunColour[c])) * nl +
                               f.ambientColour[c] + d * (f.underwaterAmbient[c] - f.ambientColour[c]) + m.light[c]
                         : f.sunColour[c] * nl + f.ambientColour[c] + m.light[c];
      rgb[c] = m.shade * Clamp01(v);
    }
    out.Colour(i, rgb[0], rgb[1], rgb[2]);
  }
}

// Sun and ambient only, in the colour unit: the model preview and skinned meshes.
template <class W>
void WritePlainColours(W& out, const MeshVertex* verts, int n, uint32_t drawFlags) {
  const CRendererFields& f = RendererOps;
  for (int i = 0; i < n; ++i) {
    if (drawFlags & kTextureSelfLit) {
      float grey = f.colourScale * 1.0f;
      out.Colour(i, grey, grey, grey);
      continue;
    }
    float rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = f.colourScale * Clamp01(f.sunColour[c] * ClipRecords[i].diffuse + f.ambientColour[c]);
    out.Colour(i, rgb[0], rgb[1], rgb[2]);
  }
}

// Step 9: the light and half vectors in the vertex's tangent frame, packed around the centre.
// `world` selects the world form (light length `bumpLightLength`, alpha the fog) over the plain
// one (unit light, alpha opaque).
template <class W>
void WriteBumpVectors(W& out, const MeshVertex* verts, int n, const CModelSpaceLights& lights, bool world) {
  const CRendererFields& f = RendererOps;
  float k0 = f.colourScale * 0.5f;
  float k1 = f.colourScale * (world ? 0.49609375f : 0.3175f);
  for (int i = 0; i < n; ++i) {
    const MeshVertex& vx = verts[i];
    float frame[3][3];
    RotateToWorld(vx.tangent, frame[0]);
    RotateToWorld(vx.binormal, frame[1]);
    RotateToWorld(vx.tangentCrossBinormal, frame[2]);
    float a[3], rgb[3], half[3], d[3], h[3];
    for (int c = 0; c < 3; ++c) a[c] = Dot(f.sunDirection, frame[c]);
    float s = (world ? f.bumpLightLength : 1.0f) / sqrtf(Dot(a, a));
    for (int c = 0; c < 3; ++c) rgb[c] = k0 + k1 * s * a[c];
    for (int c = 0; c < 3; ++c) d[c] = lights.eye[c] - vx.position[c];
    Normalise(d);
    for (int c = 0; c < 3; ++c) h[c] = lights.light[c] + d[c];
    Normalise(h);
    for (int c = 0; c < 3; ++c) a[c] = Dot(h, frame[c]);
    float s2 = f.bumpHalfLength / sqrtf(Dot(a, a));
    for (int c = 0; c < 3; ++c) half[c] = k0 + k1 * s2 * a[c];
    float alpha = world ? f.colourScale * ClipRecords[MasterOf(verts, i, n)].fog * 0.003921569f : f.colourScale * 1.0f;
    out.Bump(i, rgb, alpha, half);
  }
}

// Steps 2 and 3 shared by the world and plain forms: the masters projected (with the terrain
// light for the world form), every vertex placed at its master.
template <class W, class OnMaster>
void ProjectMasters(W& out, const MeshVertex* verts, int n, OnMaster onMaster) {
  ForEachMaster(verts, n, [&](int m) {
    float w[3];
    ToWorld(verts[m].position, w);
    CProjectedPoint p = ProjectWorldPoint(w);
    ClipRecord& clip = ClipRecords[m];
    clip.offScreen = OffScreenWord(p.sx, p.sy, p.Z, kMeshNearDepth);
    clip.screenX = p.sx;
    clip.screenY = p.sy;
    clip.depth = p.Z;
    onMaster(clip, w);
  });
  for (int i = 0; i < n; ++i) {
    const ClipRecord& m = ClipRecords[MasterOf(verts, i, n)];
    out.Position(i, m.screenX, m.screenY, m.depth * out.depthScale + out.depthOffset);
    ClipRecords[i].offScreen = m.offScreen;
  }
}

template <class W>
int TransformMeshWorld(CMeshPart* part, W& out) {
  int n = AcceptTransformVertexCount(part, out.Capacity());
  const MeshVertex* verts = part->GetData();
  float minX = 10000.0f, minY = 10000.0f, maxX = -10000.0f, maxY = -10000.0f;
  ProjectMasters(out, verts, n, [&](ClipRecord& clip, const float* w) {
    CTerrainLightSample s = SampleTerrainLight(w[0], w[1], ETerrainIndexing::eMesh);
    for (int c = 0; c < 3; ++c) clip.light[c] = s.light[c] * 0.5f;
    clip.shade = s.shade;
    clip.fog = s.fog;
    minX = fminf(minX, clip.screenX);
    maxX = fmaxf(maxX, clip.screenX);
    minY = fminf(minY, clip.screenY);
    maxY = fmaxf(maxY, clip.screenY);
  });
  for (int i = 0; i < n; ++i) out.Fog(i, ClipRecords[MasterOf(verts, i, n)].fog);
  uint32_t flags = DrawFlagsOf(part);
  WriteTexCoords(out, verts, n, flags);
  float waterHeight = WaterHeightAtModel();
  CModelSpaceLights lights = ModelSpaceLights();
  if (UsesBumpPath(part->texture)) {
    WriteBumpVectors(out, verts, n, lights, true);
  } else {
    DiffuseFactors(verts, n, lights.light);
    if ((flags & kTextureSpecular) && (RendererOps.renderFlags & 1))
      WriteHighlights(out, verts, n, lights, SpecularStrength(part->texture));
    WriteWorldColours(out, verts, n, flags, waterHeight);
  }
  return minX <= pickX && pickX <= maxX && minY <= pickY && pickY <= maxY;
}

template <class W>
int TransformMeshPlain(CMeshPart* part, W& out) {
  int n = AcceptTransformVertexCount(part, out.Capacity());
  const MeshVertex* verts = part->GetData();
  ProjectMasters(out, verts, n, [](ClipRecord&, const float*) {});
  for (int i = 0; i < n; ++i) out.Fog(i, 255.0f);
  uint32_t flags = DrawFlagsOf(part);
  WriteTexCoords(out, verts, n, flags);
  CModelSpaceLights lights = ModelSpaceLights();
  if (UsesBumpPath(part->texture)) {
    WriteBumpVectors(out, verts, n, lights, false);
  } else {
    DiffuseFactors(verts, n, lights.light);
    WritePlainColours(out, verts, n, flags);
  }
  return 1;
}

template <class W>
int TransformEffect(CMeshPart* part, const float* rgba, float alphaOverride, W& out) {
  int n = AcceptTransformVertexCount(part, out.Capacity());
  const MeshVertex* verts = part->GetData();
  uint32_t flags = DrawFlagsOf(part);
  for (int i = 0; i < n; ++i) {
    float w[3];
    ToWorld(verts[i].position, w);
    CProjectedPoint p = ProjectWorldPoint(w);
    out.Position(i, p.sx, p.sy, p.Z * out.depthScale + out.depthOffset);
    ClipRecords[i].offScreen = OffScreenWord(p.sx, p.sy, p.Z, kEffectNearDepth);
    CTerrainLightSample s = SampleTerrainLight(w[0], w[1], ETerrainIndexing::eEffect);
    ClipRecords[i].shade = s.shade;
    out.Fog(i, alphaOverride > 0.0f ? alphaOverride : s.fog);
    out.EffectColour(i, rgba);
    out.TexCoords(i, AnimatedU(verts[i].u, flags, true), verts[i].v);
  }
  return 1;
}

template <class W>
void SetMeshUV(CMeshPart* part, float uOffset, float uScale, float vOffset, float vScale, W& out) {
  int n = part->vertexCount;
  if (n < 0 || n > part->GetSize() || n > out.Capacity()) return;
  float T = RendererOps.texCoordScale;
  const MeshVertex* verts = part->GetData();
  for (int i = 0; i < n; ++i)
    out.TexCoords(i, T * uOffset + T * uScale * verts[i].position[0], T * vOffset + T * vScale * verts[i].position[1]);
}

}  // namespace vertex_transform
