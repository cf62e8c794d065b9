// The Direct3D mesh passes on the layer's recorder: the shared buffers appended and restarted with
// discard, translucent triangles drawn only at the flush in runs, the bump passes, the pick, and a
// part or a run larger than the shared buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/backends/vertex_transform.h"
#include "graphics/camera.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/mesh_object.h"
#include "tests/graphics/d3d8/d3d_fixture.h"
#include "tests/support/test_textures.h"

namespace {

using namespace pal::d3d;
using vt_test::TestTexture;
using vt_test::TexturePattern;

class Direct3DMeshes : public vt_test::D3DFixture {
 protected:
  void SetUp() override {
    D3DFixture::SetUp();
    ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
    const float black[4] = {0, 0, 0, 255};
    ASSERT_EQ(RendererOps.RenderBeginFrame(black, 1), 1);
  }
  void TearDown() override {
    ReleaseDeferred();
    D3DFixture::TearDown();
  }
  // The deferred entries hold references: dropped before a test's textures go.
  static void ReleaseDeferred() {
    for (int n = 0; n < DeferredTriangles.GetSize(); ++n)
      SetDeferredTriangle(DeferredTriangles[n], nullptr, 0);
    DeferredTriangles.SetSize(0);
    RendererOps.deferredTriangleCount = 0;
  }
  // A transformed part: vertex 3j at (10, 10), 3j + 1 at (10, 30), 3j + 2 at (30, 10), so that
  // triangle (3j, 3j + 1, 3j + 2) faces the viewer on a screen with y down.
  void Transform(int vertices) {
    d3dVertices.SetSize(vertices);
    ClipRecords.SetSize(vertices);
    TransformedVertexCount = vertices;
    for (int i = 0; i < vertices; ++i) {
      float x = i % 3 == 2 ? 30.0f : 10.0f, y = i % 3 == 1 ? 30.0f : 10.0f;
      d3dVertices[i] = {x, y, 0.5f, 2.0f, 0xFFFFFFFFu, 0xFF000000u, 0, 0};
      ClipRecords[i] = {};
    }
  }
  static void Triangles(MeshTriangleList& list, int count, int vertices, bool backFacing = false,
                        uint16_t flags = 1) {
    list.SetSize(count);
    for (int k = 0; k < count; ++k) {
      uint16_t b = static_cast<uint16_t>((3 * k) % (vertices - vertices % 3));
      list[k] = {{b, static_cast<uint16_t>(backFacing ? b + 2 : b + 1),
                  static_cast<uint16_t>(backFacing ? b + 1 : b + 2)},
                 flags};
    }
  }
  // The shared buffers' locks as "offset size flags".
  std::vector<std::string> Locks(uint32_t elementBytes) const {
    std::vector<std::string> out;
    for (const std::string& line : hooks->Calls()) {
      size_t at = line.find(" Lock ");
      if (at == std::string::npos || !line.starts_with(elementBytes == 32 ? "vb" : "ib")) continue;
      out.push_back(line.substr(at + 6));
    }
    return out;
  }
  int Draws() const { return static_cast<int>(CallsStartingWith("device DrawIndexedPrimitive ").size()); }

  vt_test::CountingTextureService textures;
};

TEST_F(Direct3DMeshes, APartAppendsToTheSharedBuffersAndRestartsWithDiscard) {
  Transform(15000);
  MeshTriangleList list;
  Triangles(list, 100, 15000);
  Record();
  RendererOps.RenderMeshTriangles(nullptr, &list, 1);
  RendererOps.RenderMeshTriangles(nullptr, &list, 1);
  EXPECT_EQ(Locks(32), (std::vector<std::string>{"0 480000 NoOverwrite", "0 480000 Discard"}))
      << Joined(hooks->Calls());
  EXPECT_EQ(Locks(2), (std::vector<std::string>{"0 600 NoOverwrite", "600 600 NoOverwrite"}));
  EXPECT_EQ(Draws(), 2);
  EXPECT_EQ(RendererOps.trianglesDrawn, 200);
  // A mask that selects nothing locks nothing.
  Record();
  RendererOps.RenderMeshTriangles(nullptr, &list, 2);
  EXPECT_TRUE(Locks(32).empty());
}

TEST_F(Direct3DMeshes, TranslucentTrianglesWaitForTheFlushOneDrawPerRun) {
  TestTexture glass(2, 8, TexturePattern::kAlphaRamp, kTextureHasAlpha),
      smoke(1, 8, TexturePattern::kAlphaRamp, kTextureHasAlpha);
  Transform(30);
  MeshTriangleList list;
  Triangles(list, 4, 30);
  Record();
  RendererOps.textureFrame = 0;
  RendererOps.RenderMeshTriangles(glass.get(), &list, 1);
  RendererOps.textureFrame = 1;
  RendererOps.RenderMeshTriangles(glass.get(), &list, 1);
  RendererOps.textureFrame = 0;
  RendererOps.RenderMeshTriangles(smoke.get(), &list, 1);
  EXPECT_EQ(Draws(), 0);
  EXPECT_EQ(RendererOps.deferredTriangleCount, 12);
  RendererOps.RenderFlushTriangles();
  EXPECT_EQ(Draws(), 3);
  EXPECT_EQ(RendererOps.trianglesDrawn, 12);
  ReleaseDeferred();
}

TEST_F(Direct3DMeshes, BumpLightingTakesFivePassesAndOnlyWithItsFlag) {
  TestTexture bumpy(1, 8, TexturePattern::kFlat);
  bumpy.get()->layerMask = 1;
  Transform(30);
  MeshTriangleList list;
  Triangles(list, 2, 30);
  for (int flags : {2, 0}) {
    RendererOps.renderFlags = flags;
    Record();
    RendererOps.RenderMeshTriangles(bumpy.get(), &list, 1);
    EXPECT_EQ(Draws(), flags ? 5 : 1) << flags;
    EXPECT_EQ(Called("device SetRenderState TextureFactor 0x00000000") || !flags, true);
  }
  RendererOps.renderFlags = 0;
}

TEST_F(Direct3DMeshes, PickIgnoresTheMaskAndBackFacesAndEdgesMiss) {
  Transform(30);
  struct Case {
    const char* name;
    float x, y;
    bool backFacing;
    int hit;
  } cases[] = {{"inside, mask ignored", 15, 15, false, 1},
               {"back face", 15, 15, true, 0},
               {"on the edge x = 10", 10, 15, false, 0},
               {"outside", 40, 40, false, 0}};
  for (const Case& c : cases) {
    MeshTriangleList list;
    Triangles(list, 1, 30, c.backFacing, 0);
    pickX = c.x;
    pickY = c.y;
    EXPECT_EQ(RendererOps.RenderPickTriangles(&list), c.hit) << c.name;
  }
}

// Larger than the shared buffers: a part of 20001 vertices is drawn from the vertex array, and a
// run of 7000 translucent triangles in two pieces.
TEST_F(Direct3DMeshes, APartOrARunBeyondTheSharedBuffersIsDrawnWithoutOverrunningThem) {
  Transform(20001);
  MeshTriangleList list;
  Triangles(list, 6667, 20001);
  Record();
  RendererOps.RenderMeshTriangles(nullptr, &list, 1);
  EXPECT_TRUE(Locks(32).empty());
  EXPECT_EQ(CallsStartingWith("device DrawIndexedPrimitiveUP").size(), 1u);
  TestTexture glass(1, 8, TexturePattern::kAlphaRamp, kTextureHasAlpha);
  Transform(30);
  MeshTriangleList many;
  Triangles(many, 7000, 30);
  RendererOps.RenderMeshTriangles(glass.get(), &many, 1);
  ASSERT_EQ(RendererOps.deferredTriangleCount, 7000);
  Record();
  RendererOps.RenderFlushTriangles();
  EXPECT_EQ(Locks(32), (std::vector<std::string>{"0 639936 NoOverwrite", "0 32064 Discard"}));
  EXPECT_EQ(Draws(), 2);
  ReleaseDeferred();
}

}  // namespace
