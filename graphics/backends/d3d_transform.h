// The Direct3D back end's transform slots: the shared transforms over its vertex writer, and the
// skinning operations only it has.
#pragma once

class CMeshPart;
class CTexture;
struct MeshTriangle;
template <class T>
class CGrowableArray;

int Direct3DTransformMeshWorld(CMeshPart* part);
int Direct3DTransformMeshPlain(CMeshPart* part);
int Direct3DTransformEffect(CMeshPart* part, const float* rgba, float alphaOverride);
void Direct3DSetMeshUV(CMeshPart* part, float uOffset, float uScale, float vOffset, float vScale);

// Adds the bone-weighted positions of the root's vertices under the current model matrix into
// the vertices, and lights the root's vertices as the plain transform does. 1.
int Direct3DSkinMesh(CMeshPart* root, CMeshPart* bone);
// Projects vertex records first..end - 1, taking their x, y, z as world positions; the depth
// bounds apply to the mapped depth.
void Direct3DProjectVertices(CTexture* unused0, CGrowableArray<MeshTriangle>* unused1, int unused2, int first,
                             int end);
// Zero bytes into vertex records first..end - 1.
void Direct3DClearVertices(int first, int end);
