// The Direct3D transform slots and its skinning operations.
#include "graphics/backends/d3d_transform.h"

#include <cstring>

#include "graphics/backends/vertex_transform_impl.h"
#include "graphics/backends/vertex_writers.h"
#include "graphics/matrix.h"

using namespace vertex_transform;

// Binds the shared vertex transforms to Direct3D's vertex records and adds skinning on top. The
// first four functions only make a writer and hand it on. Skinning sums positions in the records
// themselves, so a mesh needs Direct3DClearVertices first, then Direct3DSkinMesh for each bone,
// then Direct3DProjectVertices, which turns the summed world positions into screen positions in
// place.
int Direct3DTransformMeshWorld(CMeshPart* part) {
  CD3DVertexWriter out = Direct3DVertexWriter();
  return TransformMeshWorld(part, out);
}

int Direct3DTransformMeshPlain(CMeshPart* part) {
  CD3DVertexWriter out = Direct3DVertexWriter();
  return TransformMeshPlain(part, out);
}

int Direct3DTransformEffect(CMeshPart* part, const float* rgba, float alphaOverride) {
  CD3DVertexWriter out = Direct3DVertexWriter();
  return TransformEffect(part, rgba, alphaOverride, out);
}

void Direct3DSetMeshUV(CMeshPart* part, float uOffset, float uScale, float vOffset, float vScale) {
  CD3DVertexWriter out = Direct3DVertexWriter();
  SetMeshUV(part, uOffset, uScale, vOffset, vScale, out);
}

int Direct3DSkinMesh(CMeshPart* root, CMeshPart* bone) {
  CD3DVertexWriter out = Direct3DVertexWriter();
  int n = AcceptTransformVertexCount(root, out.Capacity());
  const MeshVertex* verts = root->GetData();
  // The two lists run in parallel; the shorter one bounds the walk, so an unpaired entry is
  // ignored.
  int pairs = bone->weightVertices.GetSize() < bone->weights.GetSize() ? bone->weightVertices.GetSize()
                                                                        : bone->weights.GetSize();
  for (int k = 0; k < pairs; ++k) {
    int j = bone->weightVertices[k];
    if (j < 0 || j >= n) continue;
    float weight = bone->weights[k];
    float boneMatrix[4][4];
    // Works on a copy so that the current model matrix stays as it was for later calls.
    memcpy(boneMatrix, modelMatrix, sizeof boneMatrix);
    MatrixMultiply(&boneMatrix[0][0], &bone->bindInverse[0][0]);
    const float* p = verts[j].position;
    ClipRecord& clip = ClipRecords[j];
    // Points are row vectors with the translation in row 3. The clip record serves here as scratch
    // for this bone's unweighted position.
    clip.screenX = p[0] * boneMatrix[0][0] + p[1] * boneMatrix[1][0] + p[2] * boneMatrix[2][0] + boneMatrix[3][0];
    clip.screenY = p[0] * boneMatrix[0][1] + p[1] * boneMatrix[1][1] + p[2] * boneMatrix[2][1] + boneMatrix[3][1];
    clip.depth = p[0] * boneMatrix[0][2] + p[1] * boneMatrix[1][2] + p[2] * boneMatrix[2][2] + boneMatrix[3][2];
    D3DVertex& v = out.At(j);
    // Adds instead of storing: bones weighted 0.75 and 0.25 that put x at 10 and 14 give 7.5 + 3.5
    // = 11.
    v.x += weight * clip.screenX;
    v.y += weight * clip.screenY;
    v.z += weight * clip.depth;
    v.specular = 255u << 24;
  }
  uint32_t flags = DrawFlagsOf(root);
  bool bump = UsesBumpPath(root->texture);
  CModelSpaceLights lights = ModelSpaceLights();
  CSceneLights sceneLights = SceneLights();
  for (int i = 0; i < n; ++i) {
    // On the bump path the factor comes from the clip record, which this function does not fill.
    float nl = bump ? ClipRecords[i].diffuse : DiffuseFactor(verts, i, n, lights.light);
    WritePlainColour(out, i, nl, flags, sceneLights);
    out.TexCoords(i, verts[i].u, verts[i].v);
  }
  return 1;
}

void Direct3DProjectVertices(CTexture*, CGrowableArray<MeshTriangle>*, int, int first, int end) {
  CD3DVertexWriter out = Direct3DVertexWriter();
  if (first < 0) first = 0;
  if (end > out.Capacity()) end = out.Capacity();
  // Both the vertex and its clip record are written, so the range is cut to the smaller of the two
  // stores.
  if (end > ClipRecords.GetSize()) end = ClipRecords.GetSize();
  for (int i = first; i < end; ++i) {
    D3DVertex& v = out.At(i);
    // Copied before Position overwrites the record; projecting the same vertex twice would take
    // screen values for world ones.
    float w[3] = {v.x, v.y, v.z};
    CProjectedPoint p = ProjectWorldPoint(w);
    float z = p.Z * out.depthScale + out.depthOffset;
    out.Position(i, p.sx, p.sy, z);
    ClipRecords[i].offScreen = OffScreenWord(p.sx, p.sy, z, kMeshNearDepth);
  }
}

void Direct3DClearVertices(int first, int end) {
  if (first < 0) first = 0;
  if (end > d3dVertices.GetSize()) end = d3dVertices.GetSize();
  // Without this test an inverted range would turn into a huge unsigned byte count.
  if (end > first) memset(static_cast<void*>(d3dVertices.GetData() + first), 0, sizeof(D3DVertex) * (end - first));
}
