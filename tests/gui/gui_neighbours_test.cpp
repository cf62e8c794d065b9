// The answers of the GUI's neighbours when the program installs none.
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
  CGuiServices& services = GetGuiServices();
  EXPECT_EQ(services.GetSoundSample("Click"), nullptr);
  EXPECT_EQ(services.KeyState(0x1D), 0);
  EXPECT_EQ(services.InputButtonFlags(), 0);
  float x = 5, y = 5;
  services.InputCursor(&x, &y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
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
}

}  // namespace
