// The arcade mode's game-mode object and its mission end.
#include "arcade/arcade_mode.h"

#include "game/game_flow.h"
#include "scriptapi/script_neighbour_stand_ins.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/player.h"
#include "world/track_network.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

// The HUD, camera and pictures do not exist yet: those entries answer as with nothing there.
class CArcadeScriptServices : public CNoScriptArcade {
 public:
  void ArcadeBeginMissionEnd(int spare) override { ::ArcadeBeginMissionEnd(spare); }
  void CreateArcadeMode(CPlayer* player, int slot) override { ::CreateArcadeMode(player, slot); }
};

}  // namespace

// The track of the slot's world starts under the world's own grid, binding the units that stand
// on its first segment. Nothing moves the position without an aircraft to steer it, so they stay
// bound.
void StartWorldTrack(int slot) {
  if (slot < 0 || slot >= kWorldSlots) return;
  CWorld* world = WorldSlots.slots[slot];
  if (!world || !world->trackNetwork) return;
  CCurrentWorld current(world);
  world->trackNetwork->Start();
}

void CreateArcadeMode(CPlayer* player, int slot) {
  if (!PlayerTable.gameMode) PlayerTable.gameMode = new CGameController;
  CGameController& mode = *PlayerTable.gameMode;
  mode.viewingSideBits = player ? player->GetSideBit() : 0;
  mode.viewingAllyMask = player ? player->GetAllies() : 0;
  StartWorldTrack(slot);
}

void ArcadeBeginMissionEnd(int) {
  if (CGameController* mode = GameModeObject()) mode->missionEnding = 1;
}

void ArcadeInterfaceStep() {
  CGameController* mode = GameModeObject();
  if (!mode || !mode->missionEnding) return;
  mode->missionEnding = 0;
  AnswerMissionEnd();
}

void InstallArcadeMode() {
  // Made once and never destroyed: clean-ups at exit may still reach it.
  static CArcadeScriptServices* services = new CArcadeScriptServices;
  SetScriptArcade(services);
  GameFlowHooks().gameModeInterfaceStep = ArcadeInterfaceStep;
}

void RemoveArcadeMode() {
  SetScriptArcade(nullptr);
  GameFlowHooks().gameModeInterfaceStep = nullptr;
}
