// The mesh and effect transforms over a back end's vertex writer: each back end instantiates
// them with its own writer, so every back end computes the same values in the same order.
#pragma once

#include <xmmintrin.h>

#include "graphics/backends/vertex_transform.h"
#include "graphics/backends/vertex_writers.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "graphics/world_inputs.h"

// 1 when the point lies outside the screen margin of 200 pixels or the depth lies outside
// nearBound..1; a NaN compares as inside.
inline int32_t OffScreenWord(float sx, float sy, float depth, float nearBound) {
  const float margin = 200.0f;
  return sx < -margin || sy < -margin || sx > RendererOps.screenWidthF + margin ||
         sy > RendererOps.screenHeightF + margin || depth > 1.0f || depth < nearBound;
}

namespace vertex_transform {

inline float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The square root without the library call that errno handling brings.
inline float SquareRoot(float v) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(v))); }

inline void Normalise(float* v) {
  float length = SquareRoot(Dot(v, v));
  for (int c = 0; c < 3; ++c) v[c] /= length;
}

inline float Clamp01(float v) {
  if (v > 1.0f) v = 1.0f;
  return v < 0.0f ? 0.0f : v;
}

// A model-space point in world space: p x M.
inline void ToWorld(const float* p, float* w) {
  const float(&M)[4][4] = modelMatrix;
  for (int c = 0; c < 3; ++c) w[c] = p[0] * M[0][c] + p[1] * M[1][c] + p[2] * M[2][c] + M[3][c];
}

// A model-space direction turned by the rotation rows of M.
inline void RotateToWorld(const float* d, float* w) {
  const float(&M)[4][4] = modelMatrix;
  for (int c = 0; c < 3; ++c) w[c] = d[0] * M[0][c] + d[1] * M[1][c] + d[2] * M[2][c];
}

// A world direction in model space: turned by the transposed rotation.
inline void RotateToModel(const float* d, float* m) {
  const float(&M)[4][4] = modelMatrix;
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

// Clip word 6 of vertex i: the normal dotted with the model-space light, once per normal (a
// vertex naming an earlier one with its normal takes that one's).
inline float DiffuseFactor(const MeshVertex* verts, int i, int n, const float* light) {
  uint16_t same = verts[i].sameNormal;
  float factor;
  if (same == kNoMeshVertex || same >= n) {
    float d = Dot(verts[i].normal, light);
    factor = d > 0.0f ? d : 0.0f;
  } else {
    factor = ClipRecords[same].diffuse;
  }
  ClipRecords[i].diffuse = factor;
  return factor;
}

// The animated u of a vertex; the effect transform lets both animations apply.
struct CUAnimation {
  float quarterStep = 0.0f, scroll = 0.0f;
};

inline CUAnimation UAnimation(uint32_t drawFlags, bool both) {
  int phase = RendererOps.meshAnimPhase;
  float scale = RendererOps.texCoordScale;
  CUAnimation a;
  if (drawFlags & kTextureQuarterStepU) a.quarterStep = static_cast<float>((phase >> 3) & 3) * scale * 0.25f;
  if ((drawFlags & kTextureScrollU) && (both || !(drawFlags & kTextureQuarterStepU)))
    a.scroll = static_cast<float>(phase & 63) * scale / 64.0f;
  return a;
}

// The water height over the model's origin, in map units relative to it.
inline float WaterHeightAtModel() {
  const CCamera* camera = GetPresetCamera(-1);
  if (camera && camera->underground) return -100.0f;
  const float(&M)[4][4] = modelMatrix;
  return WaterLevelAt(RoundHalfEven(M[3][0]), RoundHalfEven(M[3][1])) - M[3][2];
}

// Step 7: the strength of the specular highlight at a vertex, 0 below the threshold.
inline float Highlight(const MeshVertex& vx, const CModelSpaceLights& lights, float strength) {
  float d[3], h[3];
  for (int c = 0; c < 3; ++c) d[c] = lights.eye[c] - vx.position[c];
  Normalise(d);
  for (int c = 0; c < 3; ++c) h[c] = lights.light[c] + d[c];
  float nh = Dot(vx.normal, h);
  float cosine = nh * nh / Dot(h, h);
  if (cosine < 0.917f) return 0.0f;
  for (int k = 0; k < 6; ++k) cosine *= cosine;  // cosine^64
  return strength * cosine;
}

// The table's light colours, copied once per call: the vertex stores cannot change them.
struct CSceneLights {
  float sunColour[3], ambientColour[3], underwaterSunColour[3], underwaterAmbient[3];
  float colourScale;
};

inline CSceneLights SceneLights() {
  const CRendererFields& f = RendererOps;
  CSceneLights s;
  for (int c = 0; c < 3; ++c) {
    s.sunColour[c] = f.sunColour[c];
    s.ambientColour[c] = f.ambientColour[c];
    s.underwaterSunColour[c] = f.underwaterSunColour[c];
    s.underwaterAmbient[c] = f.underwaterAmbient[c];
  }
  s.colourScale = f.colourScale;
  return s;
}

// Step 8 of the world transform: sun, ambient and under-water light by the vertex's depth d
// below the water, times the master's shade.
template <class W>
void WriteWorldColour(W& out, int i, const ClipRecord& master, float nl, float d, uint32_t drawFlags,
                      const CSceneLights& f) {
  if (drawFlags & kTextureSelfLit) {
    float grey = master.shade * (d > 0.0f ? Clamp01(1.0f - d) : 1.0f) * 1.0f;
    out.Colour(i, grey, grey, grey);
    return;
  }
  float rgb[3];
  for (int c = 0; c < 3; ++c) {
    float v = d > 0.0f ? (f.sunColour[c] + d * (f.underwaterSunColour[c] - f.sunColour[c])) * nl +
                             f.ambientColour[c] + d * (f.underwaterAmbient[c] - f.ambientColour[c]) + master.light[c]
                       : f.sunColour[c] * nl + f.ambientColour[c] + master.light[c];
    rgb[c] = master.shade * Clamp01(v);
  }
  out.Colour(i, rgb[0], rgb[1], rgb[2]);
}

// Sun and ambient only, in the colour unit: the model preview and skinned meshes.
template <class W>
void WritePlainColour(W& out, int i, float nl, uint32_t drawFlags, const CSceneLights& f) {
  if (drawFlags & kTextureSelfLit) {
    float grey = f.colourScale * 1.0f;
    out.Colour(i, grey, grey, grey);
    return;
  }
  float rgb[3];
  for (int c = 0; c < 3; ++c) rgb[c] = f.colourScale * Clamp01(f.sunColour[c] * nl + f.ambientColour[c]);
  out.Colour(i, rgb[0], rgb[1], rgb[2]);
}

// Step 9: the light and half vectors in the vertex's tangent frame, packed around the centre.
// The world form has light length `bumpLightLength` and the fog as alpha; the plain form a unit
// light and an opaque alpha.
template <class W>
void WriteBumpVectors(W& out, int i, const MeshVertex& vx, const CModelSpaceLights& lights, float fog, bool world) {
  const CRendererFields& f = RendererOps;
  float k0 = f.colourScale * 0.5f;
  float k1 = f.colourScale * (world ? 0.49609375f : 0.3175f);
  float frame[3][3];
  RotateToWorld(vx.tangent, frame[0]);
  RotateToWorld(vx.binormal, frame[1]);
  RotateToWorld(vx.tangentCrossBinormal, frame[2]);
  float a[3], rgb[3], half[3], d[3], h[3];
  for (int c = 0; c < 3; ++c) a[c] = Dot(f.sunDirection, frame[c]);
  float s = (world ? f.bumpLightLength : 1.0f) / SquareRoot(Dot(a, a));
  for (int c = 0; c < 3; ++c) rgb[c] = k0 + k1 * s * a[c];
  for (int c = 0; c < 3; ++c) d[c] = lights.eye[c] - vx.position[c];
  Normalise(d);
  for (int c = 0; c < 3; ++c) h[c] = lights.light[c] + d[c];
  Normalise(h);
  for (int c = 0; c < 3; ++c) a[c] = Dot(h, frame[c]);
  float s2 = f.bumpHalfLength / SquareRoot(Dot(a, a));
  for (int c = 0; c < 3; ++c) half[c] = k0 + k1 * s2 * a[c];
  float alpha = world ? f.colourScale * fog * 0.003921569f : f.colourScale * 1.0f;
  out.Bump(i, rgb, alpha, half);
}

// Step 2: the masters projected, each handed to `onMaster` with its world position.
template <class OnMaster>
void ProjectMasters(const MeshVertex* verts, int n, OnMaster onMaster) {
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
}

// Steps 3 to 9 in one pass over the vertices in index order: place each at its master, fog,
// texture coordinates, and the lighting of the form.
template <class W>
void WriteMeshVertices(W& out, const CMeshPart* part, int n, bool world) {
  const MeshVertex* verts = part->GetData();
  uint32_t flags = DrawFlagsOf(part);
  CUAnimation anim = UAnimation(flags, false);
  CModelSpaceLights lights = ModelSpaceLights();
  bool bump = UsesBumpPath(part->texture);
  bool highlight = world && !bump && (flags & kTextureSpecular) && (RendererOps.renderFlags & 1);
  float strength = highlight ? SpecularStrength(part->texture) : 0.0f;
  float waterHeight = world ? WaterHeightAtModel() : 0.0f;
  CSceneLights sceneLights = SceneLights();
  ClipRecord* clips = ClipRecords.GetData();
  for (int i = 0; i < n; ++i) {
    const MeshVertex& vx = verts[i];
    const ClipRecord& m = clips[MasterOf(verts, i, n)];
    out.Position(i, m.screenX, m.screenY, m.depth * out.depthScale + out.depthOffset);
    clips[i].offScreen = m.offScreen;
    float fog = world ? m.fog : 255.0f;
    out.Fog(i, fog);
    out.TexCoords(i, vx.u + anim.quarterStep + anim.scroll, vx.v);
    if (bump) {
      WriteBumpVectors(out, i, vx, lights, fog, world);
      continue;
    }
    float nl = DiffuseFactor(verts, i, n, lights.light);
    if (highlight) out.Highlight(i, Highlight(vx, lights, strength));
    if (world)
      WriteWorldColour(out, i, m, nl, waterHeight - vx.position[2], flags, sceneLights);
    else
      WritePlainColour(out, i, nl, flags, sceneLights);
  }
}

template <class W>
int TransformMeshWorld(CMeshPart* part, W& out) {
  int n = AcceptTransformVertexCount(part, out.Capacity());
  float minX = 10000.0f, minY = 10000.0f, maxX = -10000.0f, maxY = -10000.0f;
  ProjectMasters(part->GetData(), n, [&](ClipRecord& clip, const float* w) {
    CTerrainLightSample s = SampleTerrainLight(w[0], w[1], ETerrainIndexing::eMesh);
    for (int c = 0; c < 3; ++c) clip.light[c] = s.light[c] * 0.5f;
    clip.shade = s.shade;
    clip.fog = s.fog;
    if (clip.screenX < minX) minX = clip.screenX;
    if (clip.screenX > maxX) maxX = clip.screenX;
    if (clip.screenY < minY) minY = clip.screenY;
    if (clip.screenY > maxY) maxY = clip.screenY;
  });
  WriteMeshVertices(out, part, n, true);
  return minX <= pickX && pickX <= maxX && minY <= pickY && pickY <= maxY;
}

template <class W>
int TransformMeshPlain(CMeshPart* part, W& out) {
  int n = AcceptTransformVertexCount(part, out.Capacity());
  ProjectMasters(part->GetData(), n, [](ClipRecord&, const float*) {});
  WriteMeshVertices(out, part, n, false);
  return 1;
}

template <class W>
int TransformEffect(CMeshPart* part, const float* rgba, float alphaOverride, W& out) {
  int n = AcceptTransformVertexCount(part, out.Capacity());
  const MeshVertex* verts = part->GetData();
  CUAnimation anim = UAnimation(DrawFlagsOf(part), true);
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
    out.TexCoords(i, verts[i].u + anim.quarterStep + anim.scroll, verts[i].v);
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
