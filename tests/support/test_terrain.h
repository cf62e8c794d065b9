// A terrain for the terrain, decal, scene and cross-back-end tests, all in memory: the world
// inputs (a plain, a hill, a lake deeper than 512 with its shores, every tile orientation and
// both diagonals, arrows, symbols, resources, unexplored squares), the scene's frame records over
// the visible rectangle with the rectangle published, a fixed view looking down on it, and the
// five layer textures made in code.
#pragma once

#include <memory>

#include "tests/support/test_textures.h"
#include "tests/support/world_inputs_fake.h"

namespace vt_test {

class TestTerrain {
 public:
  // The visible rectangle: vertices kX0..kX1, kY0..kY1.
  static constexpr int kX0 = 32, kX1 = 63, kY0 = 32, kY1 = 55;
  // The hill's top, the lake's cells (ground 1024, water 2048) and the resource square.
  static constexpr int kHillX = 40, kHillY = 40;
  static constexpr int kLakeX0 = 50, kLakeX1 = 57, kLakeY0 = 44, kLakeY1 = 51;
  static constexpr int kResourceX = 36, kResourceY = 48;
  static constexpr uint16_t kViewingSide = 0x0002;

  // Fills the inputs and installs them; fills the records (in the open back end's colour unit),
  // the view and the layer textures.
  TestTerrain();
  // Releases the layer textures and empties the records.
  ~TestTerrain();
  TestTerrain(const TestTerrain&) = delete;
  TestTerrain& operator=(const TestTerrain&) = delete;

  int Width() const { return kX1 - kX0 + 1; }
  int Rows() const { return kY1 - kY0 + 1; }

  CountingTextureService textures;
  FakeWorldInputs world;
  TestTexture ground{16, 32, TexturePattern::kFlat};
  TestTexture water{24, 64, TexturePattern::kAlphaRamp, kTextureHasAlpha};
  TestTexture symbols{64, 32, TexturePattern::kFlat};
  TestTexture arrows{16, 32, TexturePattern::kAlphaRamp, kTextureHasAlpha};
  TestTexture resources{1, 256, TexturePattern::kFlat};

 private:
  void FillWorld();
  void FillFrameRecords();
  void SetView();
};

}  // namespace vt_test
