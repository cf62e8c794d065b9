// The state checksum over the worlds, their grid and objects, the players and the game's counters.
#include "game/state_checksum.h"

#include <cinttypes>

#include "core/console.h"
#include "game/saved_game.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/player.h"
#include "world/world.h"

namespace {

class CHash {
 public:
  void Add(uint64_t value, int bytes) {
    for (int n = 0; n < bytes; ++n) {
      m_hash ^= (value >> (8 * n)) & 0xFF;
      m_hash *= 0x100000001B3ull;
    }
  }
  void Dword(uint32_t value) { Add(value, 4); }
  template <class Table>
  void Cells(const Table& table, const CGridRect& a) {
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) Add(table[y][x], sizeof table[y][x]);
  }
  uint64_t Value() const { return m_hash; }

 private:
  uint64_t m_hash = 0xCBF29CE484222325ull;
};

void AddObject(CHash& h, const CGameObject& object) {
  h.Dword(object.GetClassId());
  h.Dword(static_cast<uint32_t>(object.typeId));
  h.Add(object.x, 2), h.Add(object.y, 2), h.Add(object.z, 2);
  h.Add(object.heading, 1), h.Add(object.pitch, 1), h.Add(object.roll, 1);
  h.Add(object.GetHP(), 2);
  h.Dword(object.GetFlags());
}

void AddWorld(CHash& h, const CWorld& world) {
  const CGridRect& a = world.area;
  for (int32_t v : {a.left, a.top, a.right, a.bottom, world.wind[0], world.wind[1], world.wind[2], world.gust[0],
                    world.gust[1], world.gust[2], world.daylightValue, world.tickCount})
    h.Dword(static_cast<uint32_t>(v));
  if (a.right <= a.left || a.bottom <= a.top) return;
  h.Cells(TerrainHeights, a);
  h.Cells(LevelHeights[0], a);
  h.Cells(LevelHeights[1], a);
  h.Cells(LiquidLevelMap, a);
  h.Cells(ResourceMap, a);
  h.Cells(TerrainKindMap, a);
  h.Cells(LowerLevelMap, a);
  h.Cells(CellWordTable, a);
  const CGridRect squares{a.left / 4, a.top / 4, a.right / 4, a.bottom / 4};
  h.Cells(CloudMap, squares);
  for (int sy = squares.top; sy < squares.bottom; ++sy) {
    for (int sx = squares.left; sx < squares.right; ++sx) {
      const CSquareObjectList* list = SquareObjectLists[sy][sx];
      for (int i = 0; list && i < list->GetSize(); ++i) {
        const CGameObject* object = (*list)[i];
        if (object && (object->GetFlags() & kObjectActive)) AddObject(h, *object);
      }
    }
  }
}

void AddPlayer(CHash& h, const CPlayer& p) {
  for (int32_t v : {p.GetNumber(), static_cast<int32_t>(p.GetSideBit()), static_cast<int32_t>(p.GetAllies()),
                    static_cast<int32_t>(p.GetFriends()), static_cast<int32_t>(p.GetFoes()),
                    static_cast<int32_t>(p.GetEnemyMask()), p.GetRace(), p.GetKind(), p.GetPlayerFlags(),
                    p.GetScriptDataSize()})
    h.Dword(static_cast<uint32_t>(v));
}

}  // namespace

uint64_t ComputeStateChecksum() {
  CHash h;
  for (const CWorld* world : WorldSlots.slots) {
    h.Dword(world ? 1 : 0);
    if (world) AddWorld(h, *world);
  }
  for (const CPlayer* player : PlayerTable.players) {
    h.Dword(player ? 1 : 0);
    if (player) AddPlayer(h, *player);
  }
  h.Dword(GameTick);
  h.Dword(DayClock);
  for (const CRandom* generator : SavedGenerators) h.Dword(generator->GetSeed());
  return h.Value();
}

namespace {

void PrintChecksumCommand() {
  if (GetConsole()) GetConsole()->Print("checksum %u %016" PRIx64, static_cast<unsigned>(GameTick), ComputeStateChecksum());
}

}  // namespace

void RegisterStateChecksumConsoleEntry() {
  CConsoleEntry entry;
  RegisterConsoleEntry(entry.InitCommand("Game.Checksum", PrintChecksumCommand));
}
