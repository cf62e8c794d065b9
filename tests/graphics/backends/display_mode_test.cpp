// The full-screen display mode on the main window, made on demand and released with the
// Direct3D object.
#include "graphics/backends/display_mode.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/main_window_service.h"
#include "platform/window.h"
#include "tests/support/test_main_window.h"

namespace {

// The main window is a window of the test's own.
using vt_test::TestMainWindow;

// Switches the full-screen mode through SwitchDisplayMode and checks the holder in
// DisplayModeObject and the window's own switched state. The fixture installs its main window as
// the global service before each test, because a switch fails without one. The holder is global
// too, so TearDown releases it and the next test starts from null.
class DisplayMode : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mainWindow.window, nullptr);
    SetMainWindowService(&mainWindow);
  }
  void TearDown() override {
    // The mode is given back while the window is still alive and registered; the service pointer
    // is cleared only afterwards.
    ReleaseDirect3D();
    SetMainWindowService(nullptr);
  }
  TestMainWindow mainWindow;
};

TEST_F(DisplayMode, TheFirstSwitchMakesTheHolderAndTheNextReusesIt) {
  EXPECT_EQ(DisplayModeObject, nullptr);
  ASSERT_EQ(SwitchDisplayMode(640, 480, 32), 1);
  ASSERT_NE(DisplayModeObject, nullptr);
  CDisplayModeHolder* first = DisplayModeObject.get();
  EXPECT_TRUE(mainWindow.window->DisplayModeSwitched());
  ASSERT_EQ(SwitchDisplayMode(800, 600, 16), 1);
  EXPECT_EQ(DisplayModeObject.get(), first);
  EXPECT_EQ(first->window, mainWindow.window.get());
}

TEST_F(DisplayMode, ReleasingGivesTheDesktopModeBack) {
  ASSERT_EQ(SwitchDisplayMode(640, 480, 16), 1);
  ReleaseDirect3D();
  EXPECT_EQ(DisplayModeObject, nullptr);
  EXPECT_FALSE(mainWindow.window->DisplayModeSwitched());
  ReleaseDirect3D();  // with nothing held it does nothing
  ASSERT_EQ(SwitchDisplayMode(640, 480, 16), 1);
  EXPECT_NE(DisplayModeObject, nullptr);
  EXPECT_TRUE(mainWindow.window->DisplayModeSwitched());
}

TEST_F(DisplayMode, ASwitchFailsWithoutAMainWindowOrForADepthOfNoClass) {
  // The same size succeeds at 16 and 32 bits in the other tests, so the depth of 8 alone makes
  // this return 0.
  EXPECT_EQ(SwitchDisplayMode(640, 480, 8), 0);
  EXPECT_FALSE(mainWindow.window->DisplayModeSwitched());
  SetMainWindowService(nullptr);
  ReleaseDirect3D();
  EXPECT_EQ(SwitchDisplayMode(640, 480, 32), 0);
  EXPECT_EQ(DisplayModeObject, nullptr);
}

}  // namespace
