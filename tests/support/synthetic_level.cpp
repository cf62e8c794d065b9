// The synthetic level's writers.
#include "tests/support/synthetic_level.h"

#include <algorithm>
#include <cstring>

#include "core/random.h"
#include "scene/terrain_light.h"
#include "world/game_flow_state.h"
#include "world/player.h"
#include "world/world.h"

namespace vt_test {

namespace {

// Writes rectangles of values straight into the global level tables through setters that chain.
// Constructing a CSyntheticLevel clears the grid and the explored masks, so a second one wipes
// what the first wrote. The setters go through ForCells, which clips to kGridCells or kGridSquares
// and visits nothing for an empty or inverted rectangle.
template <class Visit>
void ForCells(const CGridRect& r, int limit, Visit visit) {
  for (int y = std::max(0, r.top); y < std::min(limit, r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(limit, r.right); ++x) visit(x, y);
}

}  // namespace

CSyntheticLevel::CSyntheticLevel(CWorld* world, CGridRect area) : m_world(world) {
  ClearLevelGrid();
  memset(SquareExploredMasks, 0, sizeof SquareExploredMasks);
  if (m_world) m_world->SetAreaRect(area);
}

CSyntheticLevel& CSyntheticLevel::Heights(const CGridRect& cells, uint16_t height) {
  ForCells(cells, kGridCells, [&](int x, int y) { TerrainHeights[y][x] = height; });
  return *this;
}

CSyntheticLevel& CSyntheticLevel::Liquid(const CGridRect& cells, uint16_t level) {
  ForCells(cells, kGridCells, [&](int x, int y) {
    // The upper three bits keep what they held. A level above 8191 wraps, so 8192 is stored as 0.
    LiquidLevelMap[y][x] = static_cast<uint16_t>((LiquidLevelMap[y][x] & ~0x1FFFu) | (level & 0x1FFFu));
  });
  return *this;
}

CSyntheticLevel& CSyntheticLevel::LiquidKind(uint8_t kind) {
  if (m_world) m_world->levelInfo.landKind = kind;
  return *this;
}

CSyntheticLevel& CSyntheticLevel::CellKind(const CGridRect& cells, int kind) {
  ForCells(cells, kGridCells, [&](int x, int y) {
    // Bits above the nibble survive, so those set earlier by CellBits stay; a kind of 17 is stored
    // as 1.
    CellWordTable[y][x] = (CellWordTable[y][x] & ~0xFu) | (static_cast<uint32_t>(kind) & 0xFu);
  });
  return *this;
}

CSyntheticLevel& CSyntheticLevel::CellBits(const CGridRect& cells, uint32_t bits) {
  ForCells(cells, kGridCells, [&](int x, int y) { CellWordTable[y][x] |= bits; });
  return *this;
}

CSyntheticLevel& CSyntheticLevel::Tunnel(const CGridRect& cells, uint8_t number) {
  ForCells(cells, kGridCells, [&](int x, int y) {
    LowerLevelMap[y][x] = number;
    CellWordTable[y][x] |= kLowerLevelOpen;
  });
  return *this;
}

CSyntheticLevel& CSyntheticLevel::Hidden(int level, const CGridRect& squares, uint16_t playerMask) {
  if (level < 0 || level > 1) return *this;
  // Masks add up over calls: mask 1 and then mask 2 on one square leave 3.
  ForCells(squares, kGridSquares, [&](int x, int y) { SquareExploredMasks[level][y][x] |= playerMask; });
  return *this;
}

CSyntheticLevel& CSyntheticLevel::Clouds(const CGridRect& squares, uint8_t density) {
  ForCells(squares, kGridSquares, [&](int x, int y) { CloudMap[y][x] = density; });
  return *this;
}

void BuildHillyLevel(CWorld* world) {
  CSyntheticLevel level(world, {0, 0, 256, 256});
  CRandom random(7);
  for (int y = 0; y < 256; y += 8)
    for (int x = 0; x < 256; x += 8)
      level.Heights({x, y, x + 8, y + 8}, static_cast<uint16_t>(1024 + random.Next() % 1536));
  // Cells 20 to 89 each way get the surface; blocks higher than 1800 still stand out of it.
  level.Liquid({20, 20, 90, 90}, 1800);
  WorldSlots.current = world;
  // Runs last because slopes follow from the heights written above.
  RecomputeSlopeFactors({0, 0, 256, 256}, 0);
}

}  // namespace vt_test
