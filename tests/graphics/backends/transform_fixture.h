// A fixed view for the transform tests: camera space is world space (screen x = x / z, y = y / z
// around the origin), a 640 x 480 screen, depth range 0..1, identity model matrix, vertex arrays
// of both writers and the clip records sized, nothing published by the terrain.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/backends/vertex_transform.h"
#include "graphics/backends/vertex_writers.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "tests/support/world_inputs_fake.h"

namespace vt_test {

// A part whose vertices are each their own master and have their own normal.
inline std::unique_ptr<CMeshPart> MakePart(const std::vector<std::vector<float>>& positions) {
  auto part = std::make_unique<CMeshPart>();
  int n = static_cast<int>(positions.size());
  part->SetSize(n);
  part->vertexCount = n;
  for (int i = 0; i < n; ++i) {
    MeshVertex& v = (*part)[i];
    for (int c = 0; c < 3; ++c) v.position[c] = positions[i][c];
    v.normal[2] = 1.0f;
    v.tangent[0] = v.binormal[1] = v.tangentCrossBinormal[2] = 1.0f;
    v.u = 0.1f * static_cast<float>(i);
    v.v = 0.2f * static_cast<float>(i);
    v.sameNormal = kNoMeshVertex;
    v.positionMaster = static_cast<uint16_t>(i);
    v.nextMaster = i + 1 < n ? static_cast<uint16_t>(i + 1) : kNoMeshVertex;
  }
  return part;
}

class TransformFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRendererOps();
    ResetTerrainFrameRecords();
    memset(viewMatrix, 0, sizeof viewMatrix);
    viewMatrix[0] = viewMatrix[5] = viewMatrix[10] = viewMatrix[15] = 1.0f;
    viewFocal = 1.0f;
    currentPreset = {};
    currentCamera = {};
    currentCamera.distance = 10.0f;  // the eye straight above the origin at height 10
    pickX = pickY = -10000.0f;
    currentPresetIndex = 0;
    memset(modelMatrix, 0, sizeof modelMatrix);
    modelMatrix[0][0] = modelMatrix[1][1] = modelMatrix[2][2] = modelMatrix[3][3] = 1.0f;
    RendererOps.screenWidthF = 640.0f;
    RendererOps.screenHeightF = 480.0f;
    RendererOps.depthNear = 0.0f;
    RendererOps.depthFar = 1.0f;
    RendererOps.texCoordScale = 1.0f;
    RendererOps.colourScale = 1.0f;
    RendererOps.bumpLightLength = 1.0f;
    RendererOps.bumpHalfLength = 0.8f;
    glDepthScale = 1.0f;
    glDepthOffset = 0.0f;
    ClipRecords.SetSize(64);
    d3dVertices.SetSize(64);
    glVertices.SetSize(64);
  }
  void TearDown() override {
    ClipRecords.SetSize(0, -1, 1);
    d3dVertices.SetSize(0, -1, 1);
    glVertices.SetSize(0, -1, 1);
    ResetTerrainFrameRecords();
    ResetRendererOps();
  }

  // The Direct3D form works in the colour unit 255, the OpenGL form in 1.
  static void UseDirect3D() { RendererOps.colourScale = 255.0f; }
  static void UseOpenGL() { RendererOps.colourScale = 1.0f; }

  // A texture of one image whose fourth file word is the specular strength.
  std::unique_ptr<CTexture> MakeTexture(uint32_t drawFlags, uint32_t specularStrength = 0) {
    auto texture = std::make_unique<CTexture>();
    texture->drawFlags = drawFlags;
    image.rect[3] = specularStrength;
    // The fixture owns the image; each texture holds one more reference, dropped when it goes.
    if (image.refCount == 0) image.refCount = 1;
    ++image.refCount;
    texture->images.Add(&image);
    return texture;
  }

  FakeWorldInputs world;
  CTextureImage image{};
};

}  // namespace vt_test
