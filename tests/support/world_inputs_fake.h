// World inputs held in memory, for tests of the back ends: every grid writable, installed for
// the fake's lifetime.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/world_inputs.h"

namespace vt_test {

// Backs the CWorldInputs getters with public vectors and fields, so a test writes a grid in place
// and the code under test reads that same memory. The constructor hands the object to
// SetWorldInputs and the destructor hands over null, not an earlier object, so one fake should
// live at a time. The vectors start zeroed.
class FakeWorldInputs : public CWorldInputs {
 public:
  FakeWorldInputs() { SetWorldInputs(this); }
  ~FakeWorldInputs() override { SetWorldInputs(nullptr); }
  // A copy would not run the registering constructor, yet its destructor would still clear the
  // installed inputs.
  FakeWorldInputs(const FakeWorldInputs&) = delete;
  FakeWorldInputs& operator=(const FakeWorldInputs&) = delete;

  int HasCurrentWorld() override { return worldCurrent; }
  const uint16_t* GroundAltitudes() override { return altitude.data(); }
  const uint16_t* WaterLevels() override { return water.data(); }
  const uint32_t* CellTiles() override { return tiles.data(); }
  const uint32_t* CellWords() override { return cellWords.data(); }
  const uint8_t* Resources() override { return resources.data(); }
  const uint16_t* UnexploredMasks() override { return unexplored.data(); }
  uint16_t ViewingSideBit() override { return viewingSide; }

  // Row-major position: (3, 2) is 2 * kWorldGridSize + 3. It does not fit unexplored, which has
  // its own side length.
  static int Index(int x, int y) { return y * kWorldGridSize + x; }

  int worldCurrent = 1;
  uint16_t viewingSide = 1;
  std::vector<uint16_t> altitude = std::vector<uint16_t>(kWorldGridSize * kWorldGridSize);
  std::vector<uint16_t> water = std::vector<uint16_t>(kWorldGridSize * kWorldGridSize);
  std::vector<uint32_t> tiles = std::vector<uint32_t>(kWorldGridSize * kWorldGridSize);
  std::vector<uint32_t> cellWords = std::vector<uint32_t>(kWorldGridSize * kWorldGridSize);
  std::vector<uint8_t> resources = std::vector<uint8_t>(kWorldGridSize * kWorldGridSize);
  std::vector<uint16_t> unexplored = std::vector<uint16_t>(kUnexploredGridSize * kUnexploredGridSize);
};

}  // namespace vt_test
