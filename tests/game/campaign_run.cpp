// A campaign played in process over the program's start-up rows.
#include "tests/game/campaign_run.h"

#include "arcade/arcade_mode.h"
#include "arcade/arcade_stand_ins.h"
#include "core/console.h"
#include "core/debug_screen.h"
#include "core/language_file.h"
#include "core/math_tables.h"
#include "core/text_map.h"
#include "game/game_flow.h"
#include "game/game_flow_stand_ins.h"
#include "game/saved_game.h"
#include "game/script_game_flow.h"
#include "graphics/object_model.h"
#include "objects/constructions/construction_tools.h"
#include "objects/movement/route_search.h"
#include "objects/objects_setup.h"
#include "objects/order_kinds.h"
#include "script/native_table.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "script/script_services.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/script_neighbours.h"
#include "scriptapi/scriptapi_setup.h"
#include "tests/support/silent_sounds.h"
#include "tools/worldrun/demo_models.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/grid_regions.h"
#include "world/level_grid.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/resource_cache.h"
#include "world/terrain_file.h"
#include "world/world_setup.h"
#include "world/world_slots.h"

namespace vt_test {
namespace {

// The hooks StartStop and Pause are static and receive only a flag, so they find their run through
// this pointer. It is set first in the constructor and cleared last in the destructor, which
// allows one live run at a time: a second would take the hooks over from the first.
CCampaignRun* g_run = nullptr;

// What a fresh process starts with.
void ResetProcessCounters() {
  GameState = kGameStateNothingLoaded;
  GameTick = DayClock = 0;
  GameFlags = 0;
  // The same seed for each generator makes two runs in one process draw the same numbers.
  for (CRandom* generator : SavedGenerators) generator->SetSeed(1);
  ClearResourceCacheFlag();
  // A terrain kept from an earlier run would skip the tile fix-up's draws, so every run loads
  // its level's terrain as a fresh process does.
  ResetLoadedTerrain();
}

}  // namespace

CCampaignRun::CCampaignRun(CCampaignTrace* trace)
    : m_trace(trace), m_models(std::make_unique<CDemoModels>()), m_sounds(std::make_unique<CSilentSounds>()) {
  g_run = this;
  ResetProcessCounters();
  // The static start-up rows the game data rests on, in their order.
  CreateConsole();
  BuildMathTables();
  RegisterWorldClasses();
  InstallWorldHooks();
  RegisterObjectClasses();
  RegisterScriptProgramClass();
  RegisterScriptInterfaceClasses();
  BindScriptInterfaceNatives();
  CreateCampaignState();
  InstallScriptServices();
  InstallGameFlowStandIns();
  InstallArcadeStandIns();
  InstallArcadeMode();
  InstallScriptGameFlow();
  InstallScriptGraphics();
  if (trace) {
    // The tracing flow wraps whichever flow is installed at this point, so InstallScriptGameFlow
    // must already have run; the setter below then puts the wrapper in its place.
    m_flow = std::make_unique<CTracingScriptGameFlow>(&ScriptGameFlow(), trace);
    m_sound = std::make_unique<CTracingScriptSound>(trace);
    m_scene = std::make_unique<CTracingScriptScene>(trace);
    m_gui = std::make_unique<CTracingScriptGui>(trace);
    SetScriptGameFlow(m_flow.get());
    SetScriptSound(m_sound.get());
    SetScriptScene(m_scene.get());
    SetScriptGui(m_gui.get());
  }
  CGameFlowHooks& hooks = GameFlowHooks();
  // Requests to start, stop or pause end up in m_running and m_paused, which Frame reads.
  hooks.startStopSimulation = StartStop;
  hooks.pauseSimulation = Pause;
  hooks.resetRouteSearchBudget = ResetRouteSearchBudget;
  hooks.advanceRouteSearchBudget = AdvanceRouteSearchBudget;
  RegisterGameFlowConsoleEntries();
  // The models answer as the demo meshes do, the sounds are silent.
  SetModelServices(m_models.get());
  SetSoundServices(m_sounds.get());
  // The entry point: the hash tables, the language, then the game data.
  GetTextMap().InitHashTable(1511);
  CreateParamHashTables(199, 101);
  LoadLanguage();
  // A failed read does not stop the set-up; the caller has to ask Ready().
  m_ready = LoadParameterDatabase() != 0;
  InitCampaignGameData();
  RegisterScriptLibrary();
  BuildOrderKindTable();
  // Started last, so the set-up above runs before the trace does.
  if (trace) trace->Start();
}

CCampaignRun::~CCampaignRun() {
  if (m_trace) m_trace->Stop();
  // The game data's shutdown, then the start-up rows' clean-ups in reverse.
  ShutdownCampaignGameData();
  ClearRunningGame();
  FreeParameterDatabase();
  UnregisterScriptLibrary();
  // These setters were given raw pointers to objects the run owns. Members are destroyed only
  // after this body, so clearing the pointers here keeps them from outliving their objects.
  SetSoundServices(nullptr);
  SetModelServices(nullptr);
  GameFlowHooks() = CGameFlowHooks();
  SetScriptGui(nullptr);
  SetScriptScene(nullptr);
  SetScriptSound(nullptr);
  SetScriptGameFlow(nullptr);
  SetScriptGraphics(nullptr);
  RemoveArcadeMode();
  RemoveScriptServices();
  DestroyCampaignState();
  RemoveScriptInterfaceHooks();
  ReleaseConstructionToolLists();
  CleanUpWorldObjects();
  FreeSquareObjectLists();
  ReleaseRegionLists();
  TerrainTileLibrary.Clear();
  ClearClassRegistry();
  ReleaseNativeRegistryHolders();
  ResetNativeTable();
  DestroyTextMap();
  DestroyConsole();
  ClearDebugScreen();
  WorldSlots = CWorldSlots();
  ResetProcessCounters();
  g_run = nullptr;
}

bool CCampaignRun::Begin(const char* campaign, int32_t param) { return BeginCampaign(campaign, param) != 0; }

void CCampaignRun::Frame() {
  pal::WaitAny({&m_frame});
  InterfaceStep(0);
  // The flags are read after the interface step, so a start or pause made during that step already
  // counts in this frame.
  if (m_running && !m_paused) GameStep(0);
  m_frame.Release();
  if (m_trace) m_trace->AfterFrame();
}

bool CCampaignRun::RunUntil(const std::function<bool()>& done, int most) {
  // The condition is tested only after a frame: if it holds beforehand, one frame still runs, and
  // with `most` 0 the answer is false without asking.
  for (int i = 0; i < most; ++i) {
    Frame();
    if (done()) return true;
  }
  return false;
}

bool CCampaignRun::Load(int number) {
  pal::WaitAny({&m_frame});
  bool loaded = LoadGame(number) != 0;
  m_frame.Release();
  // Done after a failed load too.
  if (m_trace) m_trace->Resync();
  return loaded;
}

int CCampaignRun::StartStop(int flag) {
  // Any nonzero flag means start, and 1 is returned only for a change: on a stopped run,
  // StartStop(5) returns 1 and a following StartStop(1) returns 0.
  if (!g_run || g_run->m_running == (flag != 0)) return 0;
  g_run->m_running = flag != 0;
  return 1;
}

int CCampaignRun::Pause(int flag) {
  if (!g_run || g_run->m_paused == (flag != 0)) return 0;
  // Pausing is kept apart from running, so a run paused while stopped stays paused once started.
  g_run->m_paused = flag != 0;
  return 1;
}

}  // namespace vt_test
