// The headless world run over the demo data, its stand-ins for models, unit scripts and sounds.
#include "tools/worldrun/world_run.h"

#include <filesystem>
#include <vector>

#include "core/file_system.h"
#include "core/math_tables.h"
#include "core/memory_stream.h"
#include "game/game_flow.h"
#include "game/mission_loading.h"
#include "game/saved_game.h"
#include "game/state_checksum.h"
#include "objects/movement/route_search.h"
#include "objects/objects_setup.h"
#include "objects/units/unit.h"
#include "script/script_program.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/scriptapi_setup.h"
#include "tests/support/idle_scripts.h"
#include "tests/support/silent_sounds.h"
#include "tools/ecobuilder/eco_builder.h"
#include "tools/worldrun/demo_models.h"
#include "tools/sourcetext/tool_file_system.h"
#include "world/class_registry.h"
#include "world/editor_state.h"
#include "world/game_object.h"
#include "world/order.h"
#include "world/unit_search.h"
#include "world/game_flow_players.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/resource_cache.h"
#include "world/world.h"
#include "world/game_flow_state.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/world_setup.h"

namespace {

// The unit scripts' stand-in: the units wake, their weapons search for targets and each side
// advances diagonally toward the other, player 1 north-east and player 2 south-west, to fronts
// two cells apart. A saved unit keeps no region path and replans from its first step, so the
// save falls after the routes are planned (from about step 400 on), not while they start.
constexpr int kAdvance = 5;
// A move that gives up after so many blocked replans, so no unit waits for ever in the crowd.
constexpr int kMoveWithRetries = 10;
constexpr int kRetries = 3;

bool IsFirstSide(const CGameObject& object) {
  const CPlayerGroup* group = object.GetPlayer();
  return group && group->GetPlayer() == GetTablePlayer(1);
}

// The other side's unit nearest to the object (the first of equals in square order), or null.
CGameObject* NearestEnemyUnit(const CGameObject& object) {
  CGameObject* nearest = nullptr;
  int best = 0;
  ForEachWorldObject(WorldSlots.slots[0]->area, [&](CGameObject* other) {
    if (!IsKindOf(*other, kClassIdUnit) || !other->IsAlive() || IsFirstSide(*other) == IsFirstSide(object)) return;
    int distance = OctagonalDistance(other->x - object.x, other->y - object.y);
    if (!nearest || distance < best) nearest = other, best = distance;
  });
  return nearest;
}

// The mission's two players, allied as new computer players are, made enemies.
void SetSidesApart() {
  CPlayer* first = GetTablePlayer(1);
  CPlayer* second = GetTablePlayer(2);
  if (!first || !second) return;
  first->BreakAlliance(second->GetSideBit());
  first->SetEnemy(2, 1);
  second->SetEnemy(1, 1);
}

void OrderUnitsToAttack() {
  std::vector<CUnit*> units;
  ForEachWorldObject(WorldSlots.slots[0]->area, [&](CGameObject* object) {
    if (IsKindOf(*object, kClassIdUnit)) units.push_back(static_cast<CUnit*>(object));
  });
  for (CUnit* unit : units) {
    unit->SetActivationBits(1);  // as the mission's track areas wake them
    unit->SetWeaponsFireMode(-1, 1);
    int toward = IsFirstSide(*unit) ? kAdvance : -kAdvance;
    unit->SetCommandAtPointWithValue(kMoveWithRetries, (unit->x >> 8) + toward, (unit->y >> 8) - toward, 0, kRetries);
  }
}

// Each side's buildings take order 8 (attack) at the nearest enemy unit, their guns searching on.
void OrderBuildingsToAttack() {
  std::vector<CUnitBase*> buildings;
  ForEachWorldObject(WorldSlots.slots[0]->area, [&](CGameObject* object) {
    if (IsKindOf(*object, kClassIdBuilding)) buildings.push_back(static_cast<CUnitBase*>(object));
  });
  for (CUnitBase* building : buildings) {
    building->SetWeaponsFireMode(-1, 1);
    CGameObject* target = NearestEnemyUnit(*building);
    if (!target) continue;
    COrder order(eOrderAttack);
    order.SetTarget(target);
    building->ExecuteOrder(&order);
  }
}

// Both parts start from the same game: cleared, the counters and generators at fixed values, and
// the resource cache to run again with the mission's first object, as the game's mission loads
// have it.
bool StartDemoMission(std::string* error) {
  ClearRunningGame();
  ClearResourceCacheFlag();
  GameTick = DayClock = 0;
  for (CRandom* generator : SavedGenerators) generator->SetSeed(1);
  ResetRouteSearchBudget();
  CFileLocation mission;
  if (!GetFileSystem()->Lookup("Levels\\Demo.mis", &mission, nullptr) ||
      !LoadMissionIntoWorld(mission, nullptr, 15, 0, 0)) {
    *error = "the demo mission \"Levels\\Demo.mis\" cannot be loaded";
    return false;
  }
  GameState = kGameStateMission;
  // Weather over the middle of the level, so clouds, gusts and strikes run through the save.
  CWorld* world = WorldSlots.slots[0];
  world->Storm(32, 32, 16, 30, 2000, 30, 5, 4, 5, nullptr);
  world->Wind(20, 2000, 20, 6, 64);
  SetSidesApart();
  OrderUnitsToAttack();
  OrderBuildingsToAttack();
  return true;
}

// Saves the game and loads it, then saves and loads the loaded game: true when written and read
// both times; `same` when the second file holds the bytes of the first. (A load cuts the stored
// route words of standing units, so the first file may differ from a later one in those.)
bool SaveAndLoadTwice(bool* same) {
  if (!SaveGame(1) || !LoadGame(1) || !SaveGame(2) || !LoadGame(2) || !SaveGame(3)) return false;
  std::string first, third;
  *same = ReadSavedGameBody(2, &first) && ReadSavedGameBody(3, &third) && !first.empty() && first == third;
  return true;
}

void Steps(int count, CFightCounters* counters) {
  for (int n = 0; n < count; ++n) {
    GameStep(0);
    if (counters) counters->AfterStep();
  }
}

}  // namespace

const char* const kSavedFormRules[] = {
    "A flying unit's flight state is not stored: a reloaded flying unit starts its flight again. "
    "The demo mission has no flying units.",
    "The running position on a world's track network is not stored. The demo mission's train runs "
    "on its rail pieces, not on the track network.",
    "Debris drift is not stored; only flying units set it.",
    "The source an area effect credits its kills to is not stored. The state checksum leaves area "
    "effects out.",
    "A unit's region path is not stored and a loaded unit keeps only the route step under way (a "
    "standing unit none): a save while the units plan their first routes continues otherwise, so "
    "the save falls after them (step 400 on), and the first save after a load may differ from the "
    "loaded file in standing units' route words. The check compares the second and third saves. "
    "In the demo run the fight's own replanning lasts to about step 300; the check saves at 1500.",
    "A projectile's fuel is not stored (a loaded flight has a full tank); the demo's shells fly "
    "straight and use none.",
    "A weapon's reload mode is not stored (1 after a load); the demo's weapons regenerate.",
    "A player's enemy mask is not stored; a load rebuilds it from the stored enemy list.",
    "The cells' tile pictures are not stored: a load chooses them again over the whole area, where "
    "play chose them only around a change (a building's collapse). The cells' splits are stored "
    "and kept, so the ground the units stand and move on is the same.",
    "A weapon's rounds and target are not in the state checksum (no world-level reading gives "
    "them); they are in the saved game.",
    nullptr,
};

CDemoGame::CDemoGame(const std::string& data)
    : m_files(std::make_unique<CToolFileSystem>("worldrun")),
      m_models(std::make_unique<CDemoModels>()),
      m_sounds(std::make_unique<vt_test::CSilentSounds>()),
      m_scripts(std::make_unique<vt_test::CIdleScripts>()) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(data) / "WDFiles", ignored))
    if (entry.path().extension() == ".wd") m_files->Mount(entry.path().string());
  BuildMathTables();
  ClearClassRegistry();
  RegisterWorldClasses();
  RegisterObjectClasses();
  RegisterScriptProgramClass();
  RegisterScriptInterfaceClasses();
  InstallWorldHooks();
  ResetRouteSearchBudget();
  CreateCampaignState();
  SetModelServices(m_models.get());  // the demo meshes' facts, without the graphics layer
  SetSoundServices(m_sounds.get());
  SetScriptServices(m_scripts.get());  // the unit scripts are stood in for
  m_loaded = LoadParameterDatabase() != 0;
}

CDemoGame::~CDemoGame() {
  ClearRunningGame();
  GameState = kGameStateNothingLoaded;
  DestroyCampaignState();
  FreeParameterDatabase();
  SetScriptServices(nullptr);
  SetSoundServices(nullptr);
  SetModelServices(nullptr);
  ClearClassRegistry();
}

bool CDemoGame::StartMission(std::string* error) { return StartDemoMission(error); }

void CDemoGame::OrderToAttack() {
  OrderUnitsToAttack();
  OrderBuildingsToAttack();
}

void CDemoGame::Step(int count) { Steps(count, nullptr); }

CWorldRunResult RunWorld(const CWorldRunOptions& options) {
  CWorldRunResult result;
  CDemoGame game(options.data);
  if (!game.Loaded()) {
    result.error = "the parameter files of " + options.data + " cannot be read";
  } else if (game.StartMission(&result.error)) {
    CFightCounters counters;
    counters.Start();
    Steps(options.steps, &counters);
    result.fight = counters.Counts();
    result.straight = ComputeStateChecksum();
    if (game.StartMission(&result.error)) {
      game.Step(options.saveAt);
      if (!SaveAndLoadTwice(&result.savedAgainSame)) {
        result.error = "the saved game could not be written and read back";
      } else {
        game.Step(options.steps - options.saveAt);
        result.reloaded = ComputeStateChecksum();
      }
    }
  }
  return result;
}
