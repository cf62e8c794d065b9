// The arcade mode's stand-ins.
#include "arcade/arcade_stand_ins.h"

#include "scene/scene_neighbours.h"
#include "world/game_flow_state.h"

namespace {

// Answers the scene's arcade calls with neutral values, except for the player slots, which are
// read from the current game mode at each call.
constexpr uint32_t kWhite = 0xFFFFFF;

class CStandInSceneArcade : public CSceneArcade {
 public:
  uint32_t ArcadeHudPulseColour(float) override { return kWhite; }
  void DrawHud() override {}
  CMapObject* GetAutoTarget(int) override { return nullptr; }
  int GetNukeRounds(int) override { return 0; }
  int IsEnemyReloading(CMapObject*) override { return 0; }
  int GetEnemyReloadPercent(CMapObject*) override { return 0; }
  CObjectModel* GetEnemyReloadModel() override { return nullptr; }
  // The game mode's slots, which only the arcade mode fills.
  int GetPlayerSlots(const CArcadePlayerSlot** slots) override {
    // Without a game mode the result is a null array with a count of 0.
    CGameController* mode = GameModeObject();
    *slots = mode ? mode->playerSlots : nullptr;
    return mode ? mode->playerSlotCount : 0;
  }
};

}  // namespace

void InstallArcadeStandIns() {
  // Created on the first call and never deleted; later calls install the same object.
  static CStandInSceneArcade* arcade = new CStandInSceneArcade;
  GetSceneNeighbours().arcade = arcade;
}
