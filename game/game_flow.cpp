// The least game flow: its steps, the campaign start and its console command.
#include "game/game_flow.h"

#include <cstdlib>
#include <string>

#include "core/console.h"
#include "game/front_end.h"
#include "game/place_object.h"
#include "game/saved_game.h"
#include "game/show_level.h"
#include "game/state_checksum.h"
#include "scene/world_frame.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/script_neighbours.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/player.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

constexpr uint32_t kCampaignStartTime = 0x1800;
constexpr uint32_t kMapPanelPeriod = 11;

CGameFlowHooks g_hooks;
uint32_t g_stepCount = 0;

void TickGameMode() {
  if (g_hooks.tickGameMode) g_hooks.tickGameMode();
}

void BeginCampaignCommand(const char* argument) {
  std::string line = argument ? argument : "";
  size_t blank = line.find(' ');
  std::string name = line.substr(0, blank);
  int32_t param = blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
  if (!BeginCampaign(name.c_str(), param) && GetConsole())
    GetConsole()->Print("Game.BeginCampaign: no campaign %s", name.c_str());
}

// The detail level a profile keeps, until profiles exist: a level applies it, no argument
// switches it as the arcade HUD does.
void DetailLevelCommand(const char* argument) {
  if (!argument || !*argument) {
    ToggleDetailLevel();
    return;
  }
  char* end = nullptr;
  long level = std::strtol(argument, &end, 10);
  if (*end == 0)
    SetDetailLevel(static_cast<int>(level));
  else if (GetConsole())
    GetConsole()->Print("Game.DetailLevel: %s is not a level", argument);
}

}  // namespace

CGameFlowHooks& GameFlowHooks() { return g_hooks; }

void GameStep(int argument) {
  if (GameState >= kGameStateEditor) {
    TickGameMode();
    return;
  }
  ++GameTick;
  RunPendingMissionAction();
  CampaignTick();
  if (g_hooks.advanceRouteSearchBudget) g_hooks.advanceRouteSearchBudget();
  for (CPlayer* player : PlayerTable.players) {
    if (player) player->Tick(argument);
  }
  for (CWorld* world : WorldSlots.slots) {
    if (!world) continue;
    CCurrentWorld current(world);
    world->Tick(argument);
  }
  TickGameMode();
  // The later game flow grows here: the in-game windows' steps.
  if (++g_stepCount % kMapPanelPeriod == 0 && g_hooks.refreshMapPanel) g_hooks.refreshMapPanel();
}

void InterfaceStep(int argument) {
  StepInterfaceInput();
  if (g_hooks.gameModeInterfaceStep) g_hooks.gameModeInterfaceStep();
  RunQueuedMissionLoads();
  RunPendingShowLevel();
  RunPendingSavedGameLoad();
  RunPendingPlacements();
}

void AnswerMissionEnd() {
  // The campaign ends only the world of slot 0, and only when there is one.
  CWorld* ending = WorldSlots.slots[0];
  SignalMissionEnd();
  CampaignTick();
  if (ending && GetConsole()) GetConsole()->Print("Mission ended: result %d", Campaign().lastResult);
  ScriptGameFlow().PauseSimulation(0);
}

int BeginCampaign(const char* name, int32_t param, int arcadePlayers) {
  ResetCampaign();
  if (!StartCampaign(name, param)) return 0;
  GameTick = kCampaignStartTime;
  DayClock = kCampaignStartTime;
  ScriptArcade().SetArcadePlayerCount(arcadePlayers);
  GameState = kGameStateMission;
  if (g_hooks.startStopSimulation) g_hooks.startStopSimulation(1);
  return 1;
}

void InitCampaignGameData() {
  if (g_hooks.resetRouteSearchBudget) g_hooks.resetRouteSearchBudget();
}

void ShutdownCampaignGameData() {
  // The worlds still shown (a level shown alone keeps its world) end while their objects' pools
  // and the sound they hold are still there.
  RemoveAllWorlds();
  DeleteGameModeObject();
  ResetCampaign();
  ClearCampaign();
  ClearCampaignQueue();
}

void RegisterGameFlowConsoleEntries() {
  CConsoleEntry entry;
  RegisterConsoleEntry(entry.InitCommandString("Game.BeginCampaign", BeginCampaignCommand));
  CConsoleEntry detail;
  RegisterConsoleEntry(detail.InitCommandString("Game.DetailLevel", DetailLevelCommand).SetDefaultArgument(""));
  RegisterSavedGameConsoleEntries();
  RegisterStateChecksumConsoleEntry();
  RegisterShowLevelCommand();
  RegisterPlaceObjectCommand();
}
