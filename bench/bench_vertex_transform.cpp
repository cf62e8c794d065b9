// RenderTransformMeshWorld on a 5000-vertex part through each back end's writer: 2500 shared
// positions and 1000 normals, plain, with the specular highlight and with bump vectors, and the
// same part with every vertex its own master. Reported per vertex.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "graphics/backends/d3d_transform.h"
#include "graphics/backends/vertex_writers.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "tests/support/test_textures.h"

namespace {

// Vertex indices are stored in 16 bits with kNoMeshVertex reserved as the end mark, which limits
// how far this can grow.
constexpr int kVertices = 5000;

enum Lighting { kPlainLight, kSpecular, kBump };

// Builds a part whose position masters form a chain through nextMaster, starting at vertex 0. With
// `shared`, vertices pair up and there are 2500 masters; without it, each of the 5000 is its own.
std::unique_ptr<CMeshPart> MakePart(bool shared) {
  auto part = std::make_unique<CMeshPart>();
  part->SetSize(kVertices);
  part->vertexCount = kVertices;
  int previousMaster = -1;
  for (int i = 0; i < kVertices; ++i) {
    MeshVertex& v = (*part)[i];
    // Clearing the low bit pairs neighbours: 6 and 7 both get master 6.
    int master = shared ? i & ~1 : i;
    float a = static_cast<float>(master) * 0.01f;
    v.position[0] = cosf(a) * 0.3f;
    v.position[1] = sinf(a) * 0.3f;
    v.position[2] = 0.5f + 0.0001f * static_cast<float>(master % 100);
    v.normal[0] = cosf(a);
    v.normal[2] = 0.5f;
    v.tangent[0] = v.binormal[1] = v.tangentCrossBinormal[2] = 1.0f;
    // The first 1000 vertices own their normals and later ones refer back to them: vertex 2345
    // uses 345. The index is always lower than the vertex's own, so a forward pass has met it
    // already.
    v.sameNormal = i < 1000 ? kNoMeshVertex : static_cast<uint16_t>(i % 1000);
    v.positionMaster = static_cast<uint16_t>(master);
    v.nextMaster = 0;
    // Links the previous master to this one, giving 0, 2, 4 and so on when shared. Vertices that
    // are not masters keep 0 and stay off the chain.
    if (master == i) {
      if (previousMaster >= 0) (*part)[previousMaster].nextMaster = static_cast<uint16_t>(i);
      previousMaster = i;
    }
  }
  (*part)[previousMaster].nextMaster = kNoMeshVertex;
  return part;
}

void SetUpView() {
  memset(viewMatrix, 0, sizeof viewMatrix);
  memset(modelMatrix, 0, sizeof modelMatrix);
  // Sets both diagonals to make identity matrices; the flat view matrix has its diagonal at 0, 5,
  // 10 and 15.
  for (int k = 0; k < 4; ++k) viewMatrix[k * 4 + k] = modelMatrix[k][k] = 1.0f;
  viewFocal = 300.0f;
  currentPreset.centreX = 320.0f;
  currentPreset.centreY = 240.0f;
  currentCamera.distance = 10.0f;
  RendererOps.screenWidthF = 640.0f;
  RendererOps.screenHeightF = 480.0f;
  RendererOps.depthFar = 1.0f;
  RendererOps.texCoordScale = 1.0f;
  RendererOps.bumpLightLength = RendererOps.bumpHalfLength = 0.8f;
  RendererOps.sunDirection[0] = 0.6f;
  RendererOps.sunDirection[2] = 0.8f;
  RendererOps.sunColour[0] = RendererOps.sunColour[1] = RendererOps.sunColour[2] = 0.7f;
  glDepthScale = 1.0f;
  // A lit terrain under the model, as in a world frame.
  static TerrainVertexRecord records[16 * 16];
  for (int k = 0; k < 16 * 16; ++k) records[k] = {{0.1f, 0.2f, 0.3f}, 0.9f, k % 4, 200.0f, 0};
  // Spans -8 to 7 on both axes, 16 x 16 records. The records are static because this keeps a
  // pointer to them after the function returns.
  PublishedTerrainRect = {16, 16, records, 7, -8, 7, -8};
  ClipRecords.SetSize(50000);
  // Both back ends' vertex arrays are sized, so the set-up is the same whichever transform runs.
  d3dVertices.SetSize(kVertices);
  glVertices.SetSize(kVertices);
}

void Transform(benchmark::State& state, int (*transform)(CMeshPart*), float colourScale, Lighting lighting,
               bool shared) {
  SetUpView();
  RendererOps.colourScale = colourScale;
  vt_test::TestTexture owner(1, 32, vt_test::TexturePattern::kFlat);
  owner.Image(0)->rect[3] = 200;
  CTexture& texture = *owner.get();
  // Specular and bump each need a mark on the texture and a bit in renderFlags. All three fields
  // are assigned in every case, so nothing carries over from the run before.
  texture.drawFlags = lighting == kSpecular ? kTextureSpecular : 0;
  texture.layerMask = lighting == kBump ? 1 : 0;
  RendererOps.renderFlags = lighting == kSpecular ? 1 : lighting == kBump ? 2 : 0;
  auto part = MakePart(shared);
  part->texture = &texture;
  for (auto _ : state) benchmark::DoNotOptimize(transform(part.get()));
  // Seconds per vertex, shown as e.g. "25n".
  state.counters["per_vertex"] =
      benchmark::Counter(kVertices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The texture belongs to `owner`, so the part drops its pointer before it is destroyed, which
  // happens ahead of `owner`.
  part->texture = nullptr;
}

BENCHMARK_CAPTURE(Transform, Direct3D_Plain, Direct3DTransformMeshWorld, 255.0f, kPlainLight, true);
BENCHMARK_CAPTURE(Transform, Direct3D_Specular, Direct3DTransformMeshWorld, 255.0f, kSpecular, true);
BENCHMARK_CAPTURE(Transform, Direct3D_Bump, Direct3DTransformMeshWorld, 255.0f, kBump, true);
// Twice the masters for the same vertex count; set against Direct3D_Plain it shows what shared
// positions save.
BENCHMARK_CAPTURE(Transform, Direct3D_Plain_EveryVertexAMaster, Direct3DTransformMeshWorld, 255.0f, kPlainLight, false);
BENCHMARK_CAPTURE(Transform, OpenGL_Plain, OpenGLTransformMeshWorld, 1.0f, kPlainLight, true);
BENCHMARK_CAPTURE(Transform, OpenGL_Specular, OpenGLTransformMeshWorld, 1.0f, kSpecular, true);
BENCHMARK_CAPTURE(Transform, OpenGL_Bump, OpenGLTransformMeshWorld, 1.0f, kBump, true);
BENCHMARK_CAPTURE(Transform, OpenGL_Plain_EveryVertexAMaster, OpenGLTransformMeshWorld, 1.0f, kPlainLight, false);

}  // namespace
