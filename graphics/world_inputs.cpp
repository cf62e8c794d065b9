// The installed world inputs, and the empty ones of a program without a world.
#include "graphics/world_inputs.h"

namespace {

// Keeps one pointer to the world tables in use and reads the water height through it. The pointer
// starts at an object whose grids are all zero and returns to it on null, so readers index the
// grids without a null test.
class CNoWorldInputs : public CWorldInputs {
 public:
  int HasCurrentWorld() override { return 0; }
  const uint16_t* GroundAltitudes() override { return m_words; }
  const uint16_t* WaterLevels() override { return m_words; }
  const uint32_t* CellTiles() override { return m_longs; }
  const uint32_t* CellWords() override { return m_longs; }
  const uint8_t* Resources() override { return m_bytes; }
  const uint16_t* UnexploredMasks() override { return m_words; }
  uint16_t ViewingSideBit() override { return 0; }

 private:
  static inline const uint16_t m_words[kWorldGridSize * kWorldGridSize] = {};
  static inline const uint32_t m_longs[kWorldGridSize * kWorldGridSize] = {};
  static inline const uint8_t m_bytes[kWorldGridSize * kWorldGridSize] = {};
};

CNoWorldInputs g_noWorld;
CWorldInputs* g_inputs = &g_noWorld;

// A coordinate of -3 becomes 0 and 300 becomes 255.
int ClampToGrid(int v) { return v < 0 ? 0 : v >= kWorldGridSize ? kWorldGridSize - 1 : v; }

}  // namespace

CWorldInputs& GetWorldInputs() { return *g_inputs; }

// Only the pointer is kept, so the caller's object must outlive its use here.
void SetWorldInputs(CWorldInputs* inputs) { g_inputs = inputs ? inputs : &g_noWorld; }

float WaterLevelAt(int x, int y) {
  uint16_t level = g_inputs->WaterLevels()[ClampToGrid(y) * kWorldGridSize + ClampToGrid(x)];
  // A word of 0x0180 gives 384 / 256 = 1.5.
  return static_cast<float>(level & 0x1FFF) / 256.0f;
}
