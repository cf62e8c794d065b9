// The game flow's least answers to the script interface.
#include "game/script_game_flow.h"

#include "game/game_flow.h"
#include "game/front_end.h"
#include "game/mission_loading.h"
#include "game/saved_game.h"
#include "graphics/renderer_ops.h"
#include "scriptapi/script_neighbour_stand_ins.h"
#include "world/game_flow_state.h"

namespace {

constexpr uint32_t kDayLength = 0x4000;
constexpr uint32_t kPhaseLength = 64;
constexpr uint32_t kGameFlagQuitOnMenu = 0x200000;

class CLeastScriptGameFlow : public CNoScriptGameFlow {
 public:
  // The interface as the start-up builds it: the cursor on the new screen.
  void InitInterface(int width, int height, const char*, int) override { ::InitInterface(width, height); }
  void GetScreenSize(int* width, int* height) override {
    *width = static_cast<int>(RendererOps.screenWidthF);
    *height = static_cast<int>(RendererOps.screenHeightF);
  }
  void PauseSimulation(int pause) override {
    if (GameFlowHooks().pauseSimulation) GameFlowHooks().pauseSimulation(pause);
  }
  void RequestQuitOnMenu(int) override { GameFlags |= kGameFlagQuitOnMenu; }
  int LoadMissionIntoWorld(const CFileLocation& location, CScriptInstance* instance, int loadFlags, int slot,
                           int mode) override {
    return ::LoadMissionIntoWorld(location, instance, loadFlags, slot, mode);
  }
  void RemoveWorlds(CWorld* world, int value) override { ::RemoveWorlds(world, value); }
  void MakeStartAutosave() override { ::MakeStartAutosave(); }
  void SaveAtMissionEnd(int mission) override { ::SaveAtMissionEnd(mission); }
  // Phase t of the current day, or of the next one when the clock is already there or past it.
  void SetDayClockPhase(int32_t t) override {
    uint32_t target = (DayClock & ~(kDayLength - 1)) + kPhaseLength * static_cast<uint32_t>(t);
    if (DayClock >= target) target += kDayLength;
    DayClock = target;
  }
};

}  // namespace

void InstallScriptGameFlow() {
  // Made once and never destroyed: clean-ups at exit may still reach it.
  static CLeastScriptGameFlow* flow = new CLeastScriptGameFlow;
  SetScriptGameFlow(flow);
}
