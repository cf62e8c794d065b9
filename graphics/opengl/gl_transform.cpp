// The OpenGL transform slots: the shared transforms writing glVertices.
#include "graphics/backends/vertex_transform_impl.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/opengl/gl_vertex_writer.h"

using namespace vertex_transform;

// Each function builds a new writer over glVertices and passes it to the shared transform, whose
// result it returns where there is one. The writer copies the array's data pointer, size and depth
// mapping, so it must not outlive a resize of glVertices.
int OpenGLTransformMeshWorld(CMeshPart* part) {
  CGLVertexWriter out = OpenGLVertexWriter();
  return TransformMeshWorld(part, out);
}

int OpenGLTransformMeshPlain(CMeshPart* part) {
  CGLVertexWriter out = OpenGLVertexWriter();
  return TransformMeshPlain(part, out);
}

int OpenGLTransformEffect(CMeshPart* part, const float* rgba, float alphaOverride) {
  CGLVertexWriter out = OpenGLVertexWriter();
  return TransformEffect(part, rgba, alphaOverride, out);
}

void OpenGLSetMeshUV(CMeshPart* part, float uOffset, float uScale, float vOffset, float vScale) {
  CGLVertexWriter out = OpenGLVertexWriter();
  SetMeshUV(part, uOffset, uScale, vOffset, vScale, out);
}
