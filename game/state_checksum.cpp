// The state checksum over the worlds, their grid and objects, the players, the game's counters,
// the campaign, the mission hosts and the script frames.
#include "game/state_checksum.h"

#include <cinttypes>
#include <unordered_map>

#include "core/console.h"
#include "game/saved_game.h"
#include "objects/movable.h"
#include "script/script_instance.h"
#include "script/script_program.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/mission_host.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/player.h"
#include "world/world.h"

namespace {

// Folds the game's state into one 64-bit number by feeding it, in a fixed order, through a running
// byte hash. ComputeStateChecksum drives the walk: the worlds with their grids and map objects,
// the players, the counters and generator seeds, and last the script frames. Each step depends on
// the hash so far, so adding, dropping or reordering an item gives checksums that no longer
// compare with earlier ones. World, player and host slots are preceded by a 0 or 1, and the
// campaign's and hosts' lists by their size, to keep neighbouring data apart. Pointers in script
// frames are replaced by walk positions, which do not depend on where objects lie in memory.
class CHash {
 public:
  // Takes the low bytes of the value, lowest first, by shifting instead of reading memory, so the
  // machine's byte order has no effect: Add(0x1234, 2) mixes in 0x34, then 0x12. A negative
  // argument is widened with its sign, and the bytes beyond the count are dropped.
  void Add(uint64_t value, int bytes) {
    for (int n = 0; n < bytes; ++n) {
      m_hash ^= (value >> (8 * n)) & 0xFF;
      m_hash *= 0x100000001B3ull;
    }
  }
  void Dword(uint32_t value) { Add(value, 4); }
  template <class Table>
  void Cells(const Table& table, const CGridRect& a) {
    // Right and bottom are exclusive: an area from 0 to 64 reads cells 0 to 63. The table's
    // element type sets the bytes hashed, so changing that type changes the checksum.
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) Add(table[y][x], sizeof table[y][x]);
  }
  template <class Text>
  void String(const Text& text) {
    // The length goes in first so that the texts "ab", "c" and "a", "bc", one after the other,
    // hash differently.
    Dword(static_cast<uint32_t>(text.GetLength()));
    for (int n = 0; n < text.GetLength(); ++n) Add(static_cast<uint32_t>(text[n]), sizeof text[n]);
  }
  uint64_t Value() const { return m_hash; }

 private:
  uint64_t m_hash = 0xCBF29CE484222325ull;
};

// Every live object of the world's area: its squares in order (rows outer), each list in order.
template <class Visit>
void ForEachMapObject(const CWorld& world, Visit visit) {
  const CGridRect& a = world.area;
  if (a.right <= a.left || a.bottom <= a.top) return;
  // Area edges count cells and a square is 4 cells wide, so cells 0 to 63 fall in squares 0 to 15.
  // The lists are indexed by map square, not relative to the area.
  for (int sy = a.top / 4; sy < a.bottom / 4; ++sy) {
    for (int sx = a.left / 4; sx < a.right / 4; ++sx) {
      const CSquareObjectList* list = SquareObjectLists[sy][sx];
      for (int i = 0; list && i < list->GetSize(); ++i) {
        CGameObject* object = (*list)[i];
        // CObjectPlaces, AddWorld and AddScripts all walk through this filter, so they agree on
        // which objects count and in what order.
        if (object && (object->GetFlags() & kObjectActive)) visit(object);
      }
    }
  }
}

// Each field has a fixed width: positions and hit points go in as their low 16 bits, angles as
// their low 8. The comma operator runs the calls left to right, so their order is fixed.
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
  // The edges are already hashed here, so a world with an empty area still counts through its
  // twelve words, but no table is read.
  if (a.right <= a.left || a.bottom <= a.top) return;
  h.Cells(TerrainHeights, a);
  h.Cells(LevelHeights[0], a);
  h.Cells(LevelHeights[1], a);
  h.Cells(LiquidLevelMap, a);
  h.Cells(ResourceMap, a);
  h.Cells(TerrainKindMap, a);
  h.Cells(LowerLevelMap, a);
  h.Cells(CellWordTable, a);
  // CloudMap holds one value per square, so its bounds are the cell bounds divided by 4.
  const CGridRect squares{a.left / 4, a.top / 4, a.right / 4, a.bottom / 4};
  h.Cells(CloudMap, squares);
  ForEachMapObject(world, [&h](const CGameObject* object) { AddObject(h, *object); });
}

void AddPlayer(CHash& h, const CPlayer& p) {
  for (int32_t v : {p.GetNumber(), static_cast<int32_t>(p.GetSideBit()), static_cast<int32_t>(p.GetAllies()),
                    static_cast<int32_t>(p.GetFriends()), static_cast<int32_t>(p.GetFoes()),
                    static_cast<int32_t>(p.GetEnemyMask()), p.GetRace(), p.GetKind(), p.GetPlayerFlags(),
                    p.GetScriptDataSize()})
    h.Dword(static_cast<uint32_t>(v));
}

// Every world, host, player, player's part and live object on the map by its place in the walk,
// so a frame word that points at one counts the same in every run.
class CObjectPlaces {
 public:
  // The order of these calls decides each place, so it must follow from the state alone: the world
  // slots, each with its host and then its objects, and after them the players with their parts.
  CObjectPlaces() {
    for (CWorld* world : WorldSlots.slots) {
      if (!world) continue;
      Enter(world);
      Enter(world->GetMissionHost());
      ForEachMapObject(*world, [this](CGameObject* object) { Enter(object); });
    }
    for (CPlayer* player : PlayerTable.players) {
      if (!player) continue;
      Enter(player);
      for (int slot = 0; slot < kWorldSlots; ++slot) Enter(player->GetPart(slot));
    }
  }
  // The word's place, or 0 for a word that names none of them.
  uint32_t PlaceOf(uint32_t word) const {
    auto found = m_places.find(word);
    return found == m_places.end() ? 0 : found->second;
  }

 private:
  void Enter(const void* object) {
    // Keys are addresses cut to 32 bits, the width of a frame word. Places start at 1 because
    // PlaceOf returns 0 for no match. An object entered twice keeps its first place and the map
    // does not grow, so the numbers have no gaps; a null takes no number.
    if (object) m_places.emplace(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)), m_places.size() + 1);
  }
  std::unordered_map<uint32_t, uint32_t> m_places;
};

// Below this, or not on a word boundary, a frame word is taken for a number.
constexpr uint32_t kLowestAddress = 0x100000;
// Goes in ahead of a known object's place, so that a pointer to place 5 hashes differently from
// the number 5.
constexpr uint32_t kAddressTag = 0xADD0000;

// The wait counter, the state index and the variables; word 1 is left out, since only a new
// instance sets it (a loaded one gets it back only when its script stores it).
void AddInstance(CHash& h, const CScriptInstance* instance, const CObjectPlaces& places) {
  h.Dword(instance && instance->program ? 1 : 0);
  if (!instance || !instance->program) return;
  h.Dword(static_cast<uint32_t>(instance->waitCounter));
  const uint32_t* frame = instance->Frame();
  const uint32_t words = instance->program->GetFrameSize() / 4;
  for (uint32_t n = 0; n < words; ++n) {
    if (n == 1) continue;
    const uint32_t word = frame[n];
    // The lookup comes before the address test below, since a known object must count by its place
    // and not just as some address.
    if (uint32_t place = places.PlaceOf(word)) {
      h.Dword(kAddressTag), h.Dword(place);
    } else {
      // An unmatched 0x200000 goes in as the tag alone, while 0x200001 is off a word boundary and
      // 12 is below the limit, so both go in as they are.
      h.Dword(word >= kLowestAddress && (word & 3) == 0 ? kAddressTag : word);
    }
  }
}

void AddCampaign(CHash& h, const CObjectPlaces& places) {
  const CCampaignState& c = Campaign();
  for (int32_t v : {c.currentMission, c.optionWord, c.pendingEvent, c.endRequested, c.endFromPanel, c.startParam,
                    c.screenStyle, c.lastResult, c.autosaveRequested})
    h.Dword(static_cast<uint32_t>(v));
  h.Dword(c.worldSlotMask), h.Dword(c.campaignFlags);
  for (uint32_t period : c.timerPeriods) h.Dword(period);
  for (int32_t mission : c.slotMission) h.Dword(static_cast<uint32_t>(mission));
  h.Dword(static_cast<uint32_t>(c.missionTable.GetSize()));
  for (int n = 0; n < c.missionTable.GetSize(); ++n) {
    const CMissionRecord& r = c.missionTable[n];
    h.String(r.scriptName), h.String(r.levelName), h.String(r.description);
    for (int32_t v : {static_cast<int32_t>(r.flags), static_cast<int32_t>(r.groupMask), r.longitude, r.latitude})
      h.Dword(static_cast<uint32_t>(v));
    for (int32_t v : r.values) h.Dword(static_cast<uint32_t>(v));
    for (int32_t v : r.links) h.Dword(static_cast<uint32_t>(v));
  }
  h.Dword(static_cast<uint32_t>(c.loadQueue.GetSize()));
  for (int n = 0; n < c.loadQueue.GetSize(); ++n) {
    const CMissionLoadRequest& q = c.loadQueue[n];
    h.Dword(static_cast<uint32_t>(q.worldSlot)), h.Dword(static_cast<uint32_t>(q.mission));
    h.Dword(static_cast<uint32_t>(q.mode));
  }
  AddInstance(h, c.instance, places);
}

void AddMissionHost(CHash& h, const CWorld& world, const CObjectPlaces& places) {
  // The cast gives null for a host of another type too, which then counts the same as a world
  // without a host.
  const auto* host = dynamic_cast<const CMissionHost*>(world.GetMissionHost());
  h.Dword(host ? 1 : 0);
  if (!host) return;
  h.Dword(static_cast<uint32_t>(host->hasTicked)), h.Dword(static_cast<uint32_t>(host->result));
  for (uint32_t period : host->timerPeriods) h.Dword(period);
  h.Dword(static_cast<uint32_t>(host->goals.GetSize()));
  for (int n = 0; n < host->goals.GetSize(); ++n) {
    const CTextEntry& goal = host->goals[n];
    h.String(goal.text), h.Dword(static_cast<uint32_t>(goal.state)), h.Dword(static_cast<uint32_t>(goal.enabled));
  }
  h.Dword(static_cast<uint32_t>(host->briefing.GetSize()));
  for (int n = 0; n < host->briefing.GetSize(); ++n) h.String(host->briefing[n]);
  AddInstance(h, host->instance, places);
}

void AddScripts(CHash& h) {
  // Covers all slots before the first frame is hashed, since a frame may point at an object of a
  // later slot. It holds raw addresses, so it must be built anew for each checksum.
  const CObjectPlaces places;
  AddCampaign(h, places);
  for (const CWorld* world : WorldSlots.slots) {
    h.Dword(world ? 1 : 0);
    if (!world) continue;
    AddMissionHost(h, *world, places);
    ForEachMapObject(*world, [&](CGameObject* object) {
      // An object that is not a movable adds nothing, while a movable without a script still adds
      // a 0 through AddInstance.
      if (const auto* movable = dynamic_cast<const CMovable*>(object)) AddInstance(h, movable->GetScript(), places);
    });
  }
}

}  // namespace

uint64_t ComputeStateChecksum() {
  CHash h;
  for (const CWorld* world : WorldSlots.slots) {
    // The 0 for an empty slot makes a world in slot 1 count differently from the same world in
    // slot 2.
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
  AddScripts(h);
  return h.Value();
}

namespace {

void PrintChecksumCommand() {
  // Without a console nothing is computed or printed.
  if (GetConsole()) GetConsole()->Print("checksum %u %016" PRIx64, static_cast<unsigned>(GameTick), ComputeStateChecksum());
}

}  // namespace

void RegisterStateChecksumConsoleEntry() {
  CConsoleEntry entry;
  RegisterConsoleEntry(entry.InitCommand("Game.Checksum", PrintChecksumCommand));
}
