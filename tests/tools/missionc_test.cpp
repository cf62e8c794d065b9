// missionc: the text description of missions, and the command that makes a mission on the demo
// archives with the game's mission writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/file_header.h"
#include "core/file_system.h"
#include "tests/support/temp_folder.h"
#include "tools/missionc/mission_source.h"
#include "tools/wdpack/wd_pack.h"

namespace {

// First reads a text that uses every keyword the parser is shown to accept, then runs a table of
// faults through the same parser.
TEST(MissionText, DescriptionGivesTheMissionAndFaultsAreRefusedWithTheirLine) {
  // A segment line carries twelve coordinates, four points of x y z, and then a number and flags,
  // here 3 and 4. The unit lines after it belong to that segment.
  const char* text =
      "level \"Demo\"  # the level\n"
      "player 1 1\nstart 1 10 12\npoint 7 -1\n"
      "segment 0 0 2048 256 0 2048 512 0 2048 768 0 2048 3 4\nunit 20 41 0\nunit 255 0 7\n"
      "object \"5, 6, 0, 64, 1, 100, 0, 0, -1 HARROW_TANK\"\n";
  CMissionSource mission;
  std::string error;
  ASSERT_TRUE(ParseMissionText(text, &mission, &error)) << error;
  EXPECT_EQ(mission.level, "Demo");
  ASSERT_EQ(mission.players.size(), 1u);
  EXPECT_EQ(mission.starts[0].y, 12);
  // Map points are pairs of key and value. The value is held unsigned, so the -1 of the text reads
  // back as 0xFFFFFFFF.
  EXPECT_EQ(mission.mapPoints[0].second, 0xFFFFFFFFu);
  ASSERT_EQ(mission.segments.size(), 1u);
  // The x of the fourth point, the tenth number on the segment line.
  EXPECT_EQ(mission.segments[0].points[3][0], 768);
  EXPECT_EQ(mission.segments[0].flags, 4);
  ASSERT_EQ(mission.segments[0].units.size(), 2u);
  EXPECT_EQ(mission.segments[0].units[0].y, 41);
  EXPECT_EQ(mission.segments[0].units[1].x, 255);
  EXPECT_EQ(mission.segments[0].units[1].level, 7);
  // The placement line is kept as text, without its outer quotes.
  EXPECT_EQ(mission.lines[0], "5, 6, 0, 64, 1, 100, 0, 0, -1 HARROW_TANK");

  struct Case {
    const char* text;  // after the level line
    const char* error;
  };
  const Case cases[] = {
      {"level \"Other\"\n", "\"level\" comes once and takes the quoted name of a level file, without folder or extension"},
      {"player 16 1\n", "\"player\" takes a slot 0..15 and a race 0..15"},
      {"start 1 256 0\n", "\"start\" takes a slot 0..15 and a cell x y of 0..255"},
      {"point 1\n", "\"point\" takes a key and a value"},
      {"segment 0 0 0 0 0 0 0 0 0 65536 0 0 1 0\n",
       "\"segment\" takes four points x y z of 0..65535, a number and flags"},
      {"object \"not a line\"\n", "\"object\" takes one quoted placement line"},
      {"object 5\n", "\"object\" takes one quoted placement line"},
      {"zone 1\n", "unknown keyword \"zone\""},
      {"unit 1 2\n", "\"unit\" takes a cell x y of 0..255 and a level 0..7"},
      {"unit 256 2 0\n", "\"unit\" takes a cell x y of 0..255 and a level 0..7"},
      {"unit 1 2 8\n", "\"unit\" takes a cell x y of 0..255 and a level 0..7"},
      {"unit 1 2 0\n", "\"unit\" follows the segment it belongs to"},
  };
  // The mission object is shared by all cases and already holds a level name. Every text opens
  // with a level line that must still be accepted, so "comes once" counts within one text and not
  // across parses.
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseMissionText(std::string("level \"Demo\"\n") + c.text, &mission, &error)) << c.text;
    EXPECT_EQ(error, std::string("line 2: ") + c.error) << c.text;
  }
  // A level name that leads through a folder is refused; only the refusal is checked, not its
  // message.
  EXPECT_FALSE(ParseMissionText("level \"..\\\\Demo\"\n", &mission, &error));
  // The mission still carries a level from earlier parses, yet the text has to name one itself.
  EXPECT_FALSE(ParseMissionText("point 1 2\n", &mission, &error));
  EXPECT_EQ(error, "no \"level\" line");
}

// The command on the demo build's archives: a mission file of the mission kind under the
// output's stem; an unknown type refuses the mission and writes nothing.
TEST(MissioncCommand, WritesAMissionOnTheDemoArchivesAndRefusesFaults) {
  vt_test::TempFolder dir;
  // Writes the source to mission.txt, then passes it, the three demo archives and the output path
  // to the program. Each run replaces both mission.txt and messages.txt, so the messages are those
  // of the last run.
  auto run = [&](const std::string& source, const std::string& output) {
    dir.WriteFile("mission.txt", source);
    std::string archives;
    for (const char* name : {"LevelsDemo.wd", "Terrains.wd", "Parameters.wd"})
      archives += std::string(" ") + DEMO_DATA "/WDFiles/" + name;
    return std::system((std::string(MISSIONC_PROGRAM) + " " + dir.Native("mission.txt") + archives + " " +
                        dir.Native(output) + " 2> " + dir.Native("messages.txt"))
                           .c_str());
  };
  ASSERT_EQ(run("level \"Demo\"\nplayer 1 1\nobject \"20, 20, 0, 0, 1, 100, 0, 0, -1 HARROW_TANK\"\n", "Skirmish.mis"), 0)
      << dir.ReadFile("messages.txt");
  CWdMember written;
  std::string error;
  ASSERT_TRUE(MemberFromFile(dir.Native("Skirmish.mis"), "Levels\\Skirmish.mis", false, &written, &error)) << error;
  EXPECT_EQ(written.kind, kMissionFileKind);
  EXPECT_EQ(written.headerName, "Skirmish");

  // The placement line parses, but its type is in no parameter file, so the message quotes the
  // line as a whole.
  EXPECT_NE(run("level \"Demo\"\nobject \"1, 1, 0, 0, 0, 100, 0, 0, -1 NO_SUCH_TYPE\"\n", "Bad.mis"), 0);
  EXPECT_EQ(dir.ReadFile("messages.txt"),
            "missionc: the type of \"1, 1, 0, 0, 0, 100, 0, 0, -1 NO_SUCH_TYPE\" is not in the parameter files\n");
  EXPECT_FALSE(dir.Exists("Bad.mis"));
  // The bare level name is expanded to the archive path Levels\Nowhere.lnd, which the archives do
  // not hold.
  EXPECT_NE(run("level \"Nowhere\"\n", "Lost.mis"), 0);
  EXPECT_EQ(dir.ReadFile("messages.txt"), "missionc: cannot read the level Levels\\Nowhere.lnd\n");
}

// The demo build's mission: of the mission kind under its description's identity, so the demo
// archives come out the same on every build.
TEST(MissioncCommand, TheDemoMissionCarriesItsDescribedIdentity) {
  std::string error;
  CWdMember demo;
  // Reads the mission file from the demo data folder, so the demo build has to have produced it
  // before this test runs.
  ASSERT_TRUE(MemberFromFile(DEMO_DATA "/Levels/Demo.mis", "Levels\\Demo.mis", false, &demo, &error)) << error;
  EXPECT_EQ(demo.kind, kMissionFileKind);
  ASSERT_TRUE(demo.hasIdentity);
  EXPECT_EQ(CFileSystem::IdentityToText(demo.identity), "6a7e2c10-3b41-4f0e-9d2a-b7a0c5e30002");
}

}  // namespace
