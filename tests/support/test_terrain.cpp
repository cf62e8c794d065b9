// The in-memory test terrain.
#include "tests/support/test_terrain.h"

#include <cstdlib>
#include <cstring>

#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"

namespace vt_test {

TestTerrain::TestTerrain() {
  FillWorld();
  FillFrameRecords();
  SetView();
  for (TestTexture* t : {&ground, &water, &symbols, &arrows, &resources}) textures.AddTextureRef(t->get());
  TerrainLayerTextures = {ground.get(), water.get(), symbols.get(), arrows.get(), resources.get()};
}

TestTerrain::~TestTerrain() { ResetTerrainFrameRecords(); }

void TestTerrain::FillWorld() {
  world.viewingSide = kViewingSide;
  for (int y = 0; y < kWorldGridSize; ++y) {
    for (int x = 0; x < kWorldGridSize; ++x) {
      int k = FakeWorldInputs::Index(x, y);
      int distance = abs(x - kHillX) + abs(y - kHillY);
      world.altitude[k] = static_cast<uint16_t>(2048 + (distance < 8 ? (8 - distance) * 128 : 0));
      // Every orientation along x, both diagonals along y, sixteen tile frames.
      world.tiles[k] = static_cast<uint32_t>((x + y) % 16) | static_cast<uint32_t>(x % 8) << 9 |
                       (y % 2 ? 0x8000u : 0u);
    }
  }
  // The lake with a shore ring of half-wet vertices around it.
  for (int y = kLakeY0 - 1; y <= kLakeY1 + 1; ++y) {
    for (int x = kLakeX0 - 1; x <= kLakeX1 + 1; ++x) {
      int k = FakeWorldInputs::Index(x, y);
      bool inside = x >= kLakeX0 && x <= kLakeX1 && y >= kLakeY0 && y <= kLakeY1;
      world.altitude[k] = static_cast<uint16_t>(inside ? 1024 : 2040);
      world.water[k] = 0xE000 | 2048;  // flag bits the drawing ignores
    }
  }
  // Arrows (link bits 4-7) on a row, symbols (bits 22-26) on another, resources on a square.
  for (int x = kX0; x <= kX1; ++x) {
    world.cellWords[FakeWorldInputs::Index(x, 34)] |= static_cast<uint32_t>(1 + x % 15) << 4;
    world.cellWords[FakeWorldInputs::Index(x, 36)] |= static_cast<uint32_t>(1 + x % 31) << 22;
  }
  for (int y = kResourceY; y < kResourceY + 4; ++y)
    for (int x = kResourceX; x < kResourceX + 4; ++x) world.resources[FakeWorldInputs::Index(x, y)] = static_cast<uint8_t>(10 * (x - kResourceX + 1));
  // The viewing side has not explored the squares of the rectangle's right quarter.
  for (int sy = kY0 / 4; sy <= kY1 / 4; ++sy)
    for (int sx = 56 / 4; sx <= kX1 / 4; ++sx) world.unexplored[sy * kUnexploredGridSize + sx] = kViewingSide | 0x0001;
}

namespace {

// Fog values 128 ... 240 in steps of 16, rising and falling across the columns: no jump within
// a cell, since a back end that fogs per pixel from an interpolated fog coordinate (Glide's
// table) and one that interpolates the fog value (Direct3D) only agree where it changes gently.
float Fog(int x) {
  int phase = x % 14;
  return static_cast<float>(128 + 16 * (phase < 7 ? phase : 14 - phase));
}

}  // namespace

void TestTerrain::FillFrameRecords() {
  ResetTerrainFrameRecords();
  // The shade and the water's alpha are in the open back end's colour unit (1 without one).
  float unit = RendererOps.colourScale > 0.0f ? RendererOps.colourScale : 1.0f;
  VisibleRect = {kX0, kX1, kY0, kY1};
  int n = Width() * Rows();
  TerrainVertexState.records.SetSize(n);
  TerrainVertexState.count = n;
  TerrainVertexState.rowStride = Width();
  TerrainLight.SetSize(n);
  TerrainScreenVertices.SetSize(n);
  for (int y = kY0; y <= kY1; ++y) {
    for (int x = kX0; x <= kX1; ++x) {
      int k = (y - kY0) * Width() + (x - kX0);
      int w = FakeWorldInputs::Index(x, y);
      uint16_t level = world.water[w] & 0x1FFF, altitude = world.altitude[w] & 0x1FFF;
      uint8_t flags = altitude >= level ? kVertexVisibleDry : level - altitude > 256 ? kVertexVisibleDeep : kVertexVisibleWet;
      TerrainVertexFlag(x, y) = flags;
      TerrainVertexRecord& r = TerrainVertexState.records[k];
      r = {{0.0f, 0.0f, 0.0f}, unit, static_cast<int32_t>(k % 4), Fog(x), 10.0f};
      TerrainLight[k] = {0.5f + 0.01f * static_cast<float>(x - kX0), 0.6f, 0.4f + 0.01f * static_cast<float>(y - kY0)};
    }
  }
  TerrainPick = {0, 1000.0f, -1, -1, 0};
  WaterColour[0] = WaterColour[1] = WaterColour[2] = 1.0f;
  WaterColour[3] = unit;
  for (int s = 0; s < kSymbolCount; ++s) SymbolFrameTable[s] = s % 64;
  PublishedTerrainRect = {Rows(), Width(), TerrainVertexState.records.GetData(), kY1, kY0, kX1, kX0};
}

// Straight down on the rectangle's centre: screen x = (x - 48) x 20 / depth + 320, screen y =
// (y - 44) x 20 / depth + 240 (mirrored where screen y grows downward, so that every back end
// shows the same picture with the same windings), depth 1 - z / 64.
void TestTerrain::SetView() {
  float ySign = RendererOps.screenYDown ? -1.0f : 1.0f;
  memset(viewMatrix, 0, sizeof viewMatrix);
  viewMatrix[0] = 1.0f;
  viewMatrix[5] = ySign;
  viewMatrix[10] = -1.0f / 64.0f;
  viewMatrix[12] = -48.0f;
  viewMatrix[13] = -44.0f * ySign;
  viewMatrix[14] = 1.0f;
  viewMatrix[15] = 1.0f;
  viewFocal = 20.0f;
  currentPreset.centreX = 320.0f;
  currentPreset.centreY = 240.0f;
  for (int y = kY0; y <= kY1; ++y) {
    for (int x = kX0; x <= kX1; ++x) {
      float z = static_cast<float>(world.altitude[FakeWorldInputs::Index(x, y)] & 0x1FFF) / 256.0f;
      float depth = 1.0f - z / 64.0f;
      ProjectedTerrainVertex& p = TerrainScreenVertices[(y - kY0) * Width() + (x - kX0)];
      p = {(static_cast<float>(x) - 48.0f) * 20.0f / depth + 320.0f, ySign * (static_cast<float>(y) - 44.0f) * 20.0f / depth + 240.0f,
           depth, 1.0f};
    }
  }
}

}  // namespace vt_test
