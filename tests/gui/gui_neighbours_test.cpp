// The answers of the GUI's game flow when the program installs none, and the services, which the
// program must install.
#include <gtest/gtest.h>

#include "gui/gui_game_flow.h"
#include "gui/gui_services.h"
#include "tests/support/gui_recorders.h"

namespace {

TEST(GuiNeighbours, WithoutInstalledOnesNothingIsLoaded) {
  CGuiGameFlow& flow = GetGuiGameFlow();
  EXPECT_EQ(flow.GameState(), 5);
  EXPECT_EQ(flow.GameFlags(), 0u);
  EXPECT_EQ(flow.HasGameModeObject(), 0);
  EXPECT_EQ(flow.GameTickCounter(), 0u);
  // Services the program has not installed are a start-up fault: the first use ends it and says so.
  EXPECT_EQ(HasGuiServices(), 0);
  EXPECT_DEATH(GetGuiServices().KeyState(0x1D), "GUI services used before any were installed");
}

TEST(GuiNeighbours, RecordersInstallThemselvesForTheirLifetime) {
  {
    vt_test::RecordingGuiGameFlow flow;
    vt_test::RecordingGuiServices services;
    flow.state = 0;
    EXPECT_EQ(GetGuiGameFlow().GameState(), 0);
    GetGuiGameFlow().HideWorldViews(1);
    GetGuiServices().PlayInterfaceSound(nullptr);
    EXPECT_EQ(flow.log, (vt_test::GuiLog{"HideWorldViews(1)"}));
    EXPECT_EQ(services.log, (vt_test::GuiLog{"PlayInterfaceSound(none)"}));
  }
  EXPECT_EQ(GetGuiGameFlow().GameState(), 5);
  EXPECT_EQ(HasGuiServices(), 0);
}

}  // namespace
