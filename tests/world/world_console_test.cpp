// The world's console entries through the console: their echoes, defaults and ranges, the
// start points and margin of the current world, and the refused margin.
#include "world/world_console.h"

#include <gtest/gtest.h>

#include <string>

#include "core/console.h"
#include "tests/world/world_fixture.h"
#include "world/path_search.h"

namespace {

// A global because the output callback is a lambda without captures, which has no test object to
// write into.
std::string g_output;

// Each test runs lines through a console of its own and compares all that a line printed, its echo
// included.
class WorldConsole : public vt_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    CreateConsole();
    GetConsole()->SetOutput(
        [](const char16_t* text) {
          for (; *text; ++text) g_output += static_cast<char>(*text);
        },
        nullptr);
    ASSERT_EQ(RegisterWorldConsoleEntries(), 1);
    g_output.clear();
  }
  // The tuning values outlive the console, so they are put back here; otherwise a stored 256 would
  // reach the next test.
  void TearDown() override {
    DestroyConsole();
    ResetWorldConsoleValues();
    WorldTest::TearDown();
  }
  std::string Run(const char* line) {
    g_output.clear();
    GetConsole()->Execute(line);
    return g_output;
  }
};

TEST_F(WorldConsole, TuningValuesHaveTheirDefaultsAndRanges) {
  struct Case {
    const char* line;
    const char* echo;
  } cases[] = {
      {"Private.JoinDiff", "Private.JoinDiff = 160\n"},
      {"Private.JoinXYDiff 256", "Private.JoinXYDiff = 256\n"},
      {"Private.AngleDiff 257", "Value not in range\n"},
      {"Private.RockAngle", "Private.RockAngle = 179\n"},
      {"Private.DeepWater 8192", "Private.DeepWater = 8192\n"},
      {"Private.DeepWater -1", "Value not in range\n"},
      {"Private.InfoType -5", "Private.InfoType = -5\n"},
      {"Private.HeightScale 33", "Value not in range\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.echo) << c.line;
  // The values are read after all the lines have run, so DeepWater at 8192 also shows that the
  // refused -1 stored nothing.
  EXPECT_EQ(GetJoinXYDiff(), 256);
  EXPECT_EQ(GetDeepWater(), 8192);
  EXPECT_EQ(GetInfoType(), -5);
  EXPECT_EQ(GetRockAngle(), 179);
  EXPECT_EQ(WorldConsoleEntriesRegistered(), 1);
  EXPECT_EQ(RegisterWorldConsoleEntries(), 0) << "the names are taken: registration stops";
  EXPECT_EQ(WorldConsoleEntriesRegistered(), 0);
}

TEST_F(WorldConsole, MarginAndHeightScaleReadOrStoreInTheCurrentWorld) {
  world->margin = 4;
  // An argument of 0 only reads the margin, a fitting one is stored and answered, and one too
  // large leaves the old value: 32 on both sides would leave 64 - 2 * 32 = 0 cells, so the 16
  // stays.
  EXPECT_EQ(Run("World.Margin 0"), "World.Margin(0) -> 4\n");
  EXPECT_EQ(Run("World.Margin 8"), "World.Margin(8) -> 8\n");
  EXPECT_EQ(world->margin, 8);
  EXPECT_EQ(Run("World.Margin"), "World.Margin(16) -> 16\n") << "the default argument";
  // The area is 64 cells wide: a margin of 32 would leave nothing inside.
  EXPECT_EQ(Run("World.Margin 32"), "World.Margin(32) -> 16\n");
  EXPECT_EQ(world->margin, 16);
  EXPECT_EQ(Run("Private.HeightScale 0"), "Private.HeightScale(0) -> 16\n");
  EXPECT_EQ(Run("Private.HeightScale 20"), "Private.HeightScale(20) -> 20\n");
  EXPECT_EQ(world->heightScale, 20);
}

TEST_F(WorldConsole, StartingPointsPrintTheSetPointsInsideTheArea) {
  const std::string echo = "World.StartingPoints() -> \n";
  EXPECT_EQ(Run("World.StartingPoints"), echo) << "no point set";
  // Only points with bit 0 of the third number set are printed, as with 1 and 0x1D. The area
  // starts at cell 16, which is added: 5 and 6 come out as 0x15 and 0x16.
  world->levelInfo.startPoints[2] = {5, 6, 1};
  world->levelInfo.startPoints[3] = {7, 8, 2};  // bit 0 clear
  world->levelInfo.startPoints[15] = {0, 1, 0x1D};
  EXPECT_EQ(Run("World.StartingPoints"), "Player 0x02 - 0x15, 0x16\nPlayer 0x0f - 0x10, 0x11\n" + echo);
}

TEST_F(WorldConsole, TestFillsTheCostMapOverTheArea) {
  PathCostMap[16][16] = PathCostMap[80][80] = 0xABCD;
  PathCostMap[79][79] = 0xABCD;
  Run("Private.Test");
  EXPECT_EQ(PathCostMap[80][80], 0xABCD) << "outside the area";
  // Fails only if both inner corners still hold the mark, so one of them may come out as 0xABCD by
  // chance.
  EXPECT_NE(PathCostMap[16][16] == 0xABCD && PathCostMap[79][79] == 0xABCD, true);
}

TEST_F(WorldConsole, WithoutACurrentWorldNothingIsPrintedOrStored) {
  world->levelInfo.startPoints[0] = {1, 1, 1};
  WorldSlots.current = nullptr;
  EXPECT_EQ(Run("World.StartingPoints"), "World.StartingPoints() -> \n");
  // Without a world the call answers 0, and the margin of 4 that the fixture's world has stays.
  EXPECT_EQ(Run("World.Margin 8"), "World.Margin(8) -> 0\n");
  EXPECT_EQ(world->margin, 4);
  EXPECT_EQ(Run("Private.Test"), "Private.Test() -> 0\n");
}

}  // namespace
