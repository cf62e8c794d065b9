// A crowd for the search benchmarks: units of eight sides placed at random over the whole grid
// of a current world; sides 0-3 are friends, as are sides 4-7.
#pragma once

#include <vector>

#include "core/random.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/player_group.h"
#include "world/unit_base.h"
#include "world/unit_search.h"

namespace vt_bench {

template <class Unit>
struct CCrowd {
  static constexpr int kSides = 8;
  CPlayerGroup groups[kSides];
  std::vector<Unit*> units;

  explicit CCrowd(int count) {
    ClearLevelGrid();
    static char world;
    WorldSlots.current = reinterpret_cast<CWorld*>(&world);
    MapHooks().worldArea = [](const CWorld*, CGridRect* area) {
      *area = {0, 0, kGridCells, kGridCells};
      return 1;
    };
    for (int n = 0; n < kSides; ++n) {
      groups[n].SetSideBit(static_cast<uint16_t>(1u << n));
      groups[n].SetFriends(n < 4 ? 0x0F : 0xF0);
      groups[n].SetWorld(WorldSlots.current);
    }
    CRandom random(11);
    for (int i = 0; i < count; ++i) {
      auto* unit = new Unit;
      unit->Init(-1);
      unit->SetPlayer(&groups[i % kSides]);
      unit->PlaceAtCell(random.Next() & 0xFF, random.Next() & 0xFF, 0, 0, 1);
      units.push_back(unit);
    }
  }
  ~CCrowd() {
    FreeCandidateList();
    ClearLevelGrid();
    for (Unit* unit : units) ReleasePersistentRef(unit);
    MapHooks() = CMapHooks();
    WorldSlots = CWorldSlots();
  }
};

}  // namespace vt_bench
