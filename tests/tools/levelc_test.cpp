// levelc: the text description of levels, and the command the demo build runs, which makes the
// level on a terrain archive and writes it with the game's level writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/archive.h"
#include "core/file_header.h"
#include "core/file_system.h"
#include "tests/support/temp_folder.h"
#include "tools/levelc/level_source.h"
#include "tools/terrainc/terrain_source.h"
#include "tools/wdpack/wd_pack.h"

namespace {

const char kRequired[] = "identity 01020304-0506-0708-090a-0b0c0d0e0f10\nname \"Isle\"\nsize 64 32\n";

// Parses one text that uses each optional keyword once. The margin and the base go into fields of
// their own, while the other five lines become entries of one feature list, in the order of the
// text.
TEST(LevelText, DescriptionGivesTheLevelAndItsFeatures) {
  // Most values sit on the edge of their range: cell 63 31 is the last one of a 64 by 32 level,
  // and the rectangle 0 0 64 32 covers all of it because the right and bottom edges are exclusive.
  // The margin line also ends in a comment and a carriage return, neither of which may reach its
  // value.
  const std::string text = std::string(kRequired) +
                           "margin 8   # a comment\r\n"
                           "base 1900\n"
                           "hill 63 31 5 -300\n"
                           "kinds 0 0 64 32 7\n"
                           "resources 1 2 3 4 255\n"
                           "water 10 10 11 11 8191\n"
                           "tunnel 2 3 6 4 63\n";
  CLevelSource level;
  std::string error;
  ASSERT_TRUE(ParseLevelText(text, &level, &error)) << error;
  EXPECT_EQ(CFileSystem::IdentityToText(level.identity), "01020304-0506-0708-090a-0b0c0d0e0f10");
  EXPECT_EQ(level.name, "Isle");
  EXPECT_EQ(level.width, 64);
  EXPECT_EQ(level.height, 32);
  EXPECT_EQ(level.margin, 8);
  EXPECT_EQ(level.baseLevel, 1900);
  // Asserted rather than expected, because the checks below index the list up to entry 4.
  ASSERT_EQ(level.features.size(), 5u);
  EXPECT_EQ(level.features[0].kind, CLevelFeature::kHill);
  // The values keep the order of the line, so index 3 of a hill is its height, after x, y and
  // radius. For the rectangle keywords the four edges come first and index 4 holds the last
  // number.
  EXPECT_EQ(level.features[0].values[3], -300);
  EXPECT_EQ(level.features[1].kind, CLevelFeature::kKinds);
  EXPECT_EQ(level.features[2].kind, CLevelFeature::kResources);
  EXPECT_EQ(level.features[3].kind, CLevelFeature::kWater);
  EXPECT_EQ(level.features[3].values[4], 8191);
  EXPECT_EQ(level.features[4].kind, CLevelFeature::kTunnel);
  EXPECT_EQ(level.features[4].values[2], 6);

  // The same level object is parsed into again. It still holds margin 8 and base 1900 from the
  // first text, so getting 16 and 2048 here shows that a parse starts from the defaults and not
  // from what the object held.
  std::string small = "identity 01020304-0506-0708-090a-0b0c0d0e0f10\nname \"S\"\nsize 48 48\n";
  ASSERT_TRUE(ParseLevelText(small, &level, &error)) << error;
  EXPECT_EQ(level.margin, 16);
  EXPECT_EQ(level.baseLevel, 2048);
}

TEST(LevelText, FaultsAreRefusedWithTheirLine) {
  struct Case {
    const char* text;  // after the required lines 1 to 3
    const char* error;
  };
  const char* kHill = "\"hill\" takes a cell of the level, a radius above 0 and a height";
  const char* kKinds = "\"kinds\" takes a rectangle of the level and a kind 0..7";
  // Each text breaks one rule, mostly by a single step: column 64 is one past the last, the
  // rectangle from 5 to 5 is empty, and tunnel 66 follows the highest accepted value, 65. A margin
  // of 16 fails because half of the shorter side, 32, is 16 and the margin must be below it.
  const Case cases[] = {
      {"size 64 64\n", "line 4: \"size\" comes once and takes two sides, multiples of 16 from 16 to 256"},
      {"hill 64 0 5 10\n", kHill},
      {"hill 0 0 0 10\n", kHill},
      {"hill 0 0 5 9000\n", kHill},
      {"kinds 0 0 65 32 1\n", kKinds},
      {"kinds 5 0 5 32 1\n", kKinds},
      {"kinds 0 0 64 32 8\n", kKinds},
      {"kinds -1 0 64 32 1\n", kKinds},
      {"resources 0 0 1 1 256\n", "\"resources\" takes a rectangle of the level and an amount 0..255"},
      {"water 0 0 1 1 8192\n", "\"water\" takes a rectangle of the level and a level 0..8191"},
      {"tunnel 0 0 1 1 66\n", "\"tunnel\" takes a rectangle of the level and a tunnel number 0..63, 64 none or 65 forbidden"},
      {"margin x\n", "\"margin\" takes a number"},
      {"margin 16\n", "the margin is not below half of each side"},
      {"name Isle\n", "line 4: \"name\" takes one quoted text"},
      {"lake 0 0 1 1 1\n", "line 4: unknown keyword \"lake\""},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by an earlier case cannot satisfy the comparison.
    CLevelSource level;
    std::string error;
    EXPECT_FALSE(ParseLevelText(std::string(kRequired) + c.text, &level, &error)) << c.text;
    std::string expected = c.error;
    // A search with rfind from position 0 matches only at the start of the text, so this tests for
    // a prefix. Messages that already name a line stay as they are, and so does the margin
    // message, which is reported without a line.
    if (expected.rfind("line ", 0) != 0 && expected.rfind("the margin", 0) != 0)
      expected = "line 4: " + expected;
    EXPECT_EQ(error, expected) << c.text;
  }
  CLevelSource level;
  std::string error;
  struct Missing {
    const char* text;
    const char* error;
  };
  // These texts stand alone and are not appended to the required lines. The margin of 4 keeps a 32
  // by 32 level valid, since the default of 16 is not below half of 32, which leaves the absent
  // line as the only fault. A hill before the size is refused at its own line.
  const Missing missing[] = {
      {"name \"N\"\nsize 32 32\nmargin 4\n", "no \"identity\" line"},
      {"identity 01020304-0506-0708-090a-0b0c0d0e0f10\nsize 32 32\nmargin 4\n", "no \"name\" line"},
      {"identity 01020304-0506-0708-090a-0b0c0d0e0f10\nname \"N\"\n", "no \"size\" line"},
      {"identity 01020304-0506-0708-090a-0b0c0d0e0f10\nname \"N\"\nhill 1 1 1 1\n",
       "line 3: \"hill\" before \"size\""},
  };
  for (const Missing& m : missing) {
    EXPECT_FALSE(ParseLevelText(m.text, &level, &error)) << m.text;
    EXPECT_EQ(error, m.error) << m.text;
  }
}

// The command the demo build runs: on a terrain archive packed as the demo build packs it, the
// demo's description gives a level file with the common header of the level's identity, its
// file name and the level kind.
TEST(LevelcCommand, WritesTheDemoLevelOnTheTerrainArchiveAndRefusesFaults) {
  vt_test::TempFolder dir;
  // Runs the program through the shell and returns its status, 0 for success. The redirection
  // overwrites messages.txt each time, so the file holds the error output of the latest run only.
  auto run = [&](const std::string& arguments) {
    return std::system(
        (std::string(LEVELC_PROGRAM) + " " + arguments + " 2> " + dir.Native("messages.txt")).c_str());
  };
  std::ifstream in(DEMO_TERRAIN);
  // The extra parentheses around the first argument keep the compiler from reading this line as
  // the declaration of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CTerrainSource terrain;
  std::string error;
  ASSERT_TRUE(ParseTerrainText(text, &terrain, &error)) << error;
  dir.WriteFile("Teren1.dat", BuildTerrainFile(terrain));
  CWdArchive archive;
  archive.identity = FindKnownArchive("Terrains.wd")->identity;
  // A constant instead of the current time, so the archive does not depend on when the test runs.
  archive.time = 133485408000000000ull;
  CWdMember member;
  // Reads the file from the temporary folder but stores it under the archive path given as the
  // second argument, which differs from its place on disk.
  ASSERT_TRUE(MemberFromFile(dir.Native("Teren1.dat"), "Terrains\\Teren1.dat", false, &member, &error))
      << error;
  archive.members.push_back(member);
  ASSERT_TRUE(WriteArchive(archive, dir.Native("Terrains.wd"), &error)) << error;

  // The command takes the description, the terrain archive and the output file, in that order; the
  // trailing space lets the output path be appended.
  std::string arguments = std::string(DEMO_LEVEL) + " " + dir.Native("Terrains.wd") + " ";
  ASSERT_EQ(run(arguments + dir.Native("Demo.lnd")), 0) << dir.ReadFile("messages.txt");
  // The description is parsed here as well, to have the identity that the written file must carry.
  std::ifstream levelIn(DEMO_LEVEL);
  std::string levelText((std::istreambuf_iterator<char>(levelIn)), std::istreambuf_iterator<char>());
  CLevelSource level;
  ASSERT_TRUE(ParseLevelText(levelText, &level, &error)) << error;
  CWdMember written;
  // Packing the output as a member makes the archive tool read its header, which supplies the
  // kind, name and identity checked below.
  ASSERT_TRUE(MemberFromFile(dir.Native("Demo.lnd"), "Levels\\Demo.lnd", false, &written, &error)) << error;
  EXPECT_EQ(written.kind, kLevelFileKind);
  EXPECT_EQ(written.headerName, "Demo");
  ASSERT_TRUE(written.hasIdentity);
  EXPECT_EQ(written.identity.bytes, level.identity.bytes);

  // The description is good here and only the archive is absent, so the message names the terrain
  // and the archive path, and no output file may be left behind.
  EXPECT_NE(run(std::string(DEMO_LEVEL) + " " + dir.Native("Missing.wd") + " " + dir.Native("m.lnd")), 0);
  EXPECT_EQ(dir.ReadFile("messages.txt"),
            "levelc: cannot make the level on the terrain \"TEREN1\" of " + dir.Native("Missing.wd") + "\n");
  EXPECT_FALSE(dir.Exists("m.lnd"));
  dir.WriteFile("bad.txt", "size 20 20\n");
  EXPECT_NE(run(dir.Native("bad.txt") + " " + dir.Native("Terrains.wd") + " " + dir.Native("bad.lnd")), 0);
  EXPECT_EQ(dir.ReadFile("messages.txt"),
            "levelc: " + dir.Native("bad.txt") +
                ": line 1: \"size\" comes once and takes two sides, multiples of 16 from 16 to 256\n");
  EXPECT_FALSE(dir.Exists("bad.lnd"));
  EXPECT_NE(run(dir.Native("bad.txt")), 0);
}

}  // namespace
