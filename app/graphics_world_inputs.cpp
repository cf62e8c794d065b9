// The back ends' world inputs over the world model's process-wide tables.
#include "app/graphics_world_inputs.h"

#include "graphics/world_inputs.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/player.h"

namespace {

// The tables are [y][x], so their rows are the inputs' y x 256 + x.
class CProgramWorldInputs : public CWorldInputs {
 public:
  int HasCurrentWorld() override { return WorldSlots.current != nullptr; }
  const uint16_t* GroundAltitudes() override { return &TerrainHeights[0][0]; }
  const uint16_t* WaterLevels() override { return &LiquidLevelMap[0][0]; }
  const uint32_t* CellTiles() override { return &TerrainTileMap[0][0]; }
  const uint32_t* CellWords() override { return &CellWordTable[0][0]; }
  const uint8_t* Resources() override { return &ResourceMap[0][0]; }
  const uint16_t* UnexploredMasks() override { return &SquareExploredMasks[0][0][0]; }
  uint16_t ViewingSideBit() override { return ViewingSide; }
};

static_assert(kGridCells == kWorldGridSize && kGridSquares == kUnexploredGridSize);

CProgramWorldInputs g_inputs;

}  // namespace

CWorldInputs& ProgramWorldInputs() { return g_inputs; }

void InstallGraphicsWorldInputs() { SetWorldInputs(&g_inputs); }

void RemoveGraphicsWorldInputs() {
  if (&GetWorldInputs() == &g_inputs) SetWorldInputs(nullptr);
}
