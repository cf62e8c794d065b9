// The game flow the GUI sees when none is installed.
#include "gui/gui_game_flow.h"

namespace {

// Gives the GUI fixed answers and ignores its requests while no game flow is installed, so callers
// need no null test.
class CNoGuiGameFlow : public CGuiGameFlow {
 public:
  int GameState() override { return 5; }
  uint32_t GameFlags() override { return 0; }
  int HasGameModeObject() override { return 0; }
  uint32_t GameTickCounter() override { return 0; }
  void SetGamePaused(int) override {}
  void HideWorldViews(int) override {}
  void CloseHelpWindow() override {}
  void InterfaceFrameSelectors(uint32_t selectors[2]) override { selectors[0] = selectors[1] = 0; }
};

CNoGuiGameFlow g_noFlow;
CGuiGameFlow* g_flow = nullptr;

}  // namespace

// Chosen anew on each call, so a flow installed later is picked up.
CGuiGameFlow& GetGuiGameFlow() { return g_flow ? *g_flow : g_noFlow; }

void SetGuiGameFlow(CGuiGameFlow* flow) { g_flow = flow; }
