// terrainc: the text description of terrain files, the files' bytes in both forms, and the
// command the demo build runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/file_header.h"
#include "core/file_system.h"
#include "tests/support/le_bytes.h"
#include "tests/support/temp_folder.h"
#include "tools/terrainc/terrain_source.h"
#include "tools/wdpack/wd_pack.h"

namespace {

using vt_test::Dword;
constexpr auto& Text = vt_test::CountedText;

// The low byte goes first, so 0x0123 becomes the bytes 23 01. The braces build the string from two
// characters, which keeps a zero byte that a C string would end at.
std::string Word(uint16_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }

const char kRequired[] = "title \"T\"\ntextures \"Set\"\n";

TEST(TerrainText, DescriptionGivesTheFormTitleSurfaceAndTiles) {
  // The surface line ends in CR LF while the others end in LF, and the title line has a comment
  // after its value. Neither the CR nor the comment may end up in a value.
  const std::string text =
      "# a comment\n"
      "identity 01020304-0506-0708-090a-0b0c0d0e0f10\n"
      "title \"Teren 1\"   # the name of the header\n"
      "surface 7\r\n"
      "textures \"Teren1\"\n"
      "tile 0 1 2 3\n"
      "tile 7 6 5 4 alternative\n"
      "key 0xF123\n"
      "tiles 4 2\n"
      "tiles 1 alternative\n";
  CTerrainSource terrain;
  std::string error;
  ASSERT_TRUE(ParseTerrainText(text, &terrain, &error)) << error;
  // The text has no version line, so 5 is what the parser gives by default.
  EXPECT_EQ(terrain.version, 5);
  ASSERT_TRUE(terrain.hasIdentity);
  EXPECT_EQ(CFileSystem::IdentityToText(terrain.identity), "01020304-0506-0708-090a-0b0c0d0e0f10");
  EXPECT_EQ(terrain.title, "Teren 1");
  EXPECT_EQ(terrain.surfaceType, 7);
  EXPECT_EQ(terrain.textureSet, "Teren1");
  // Kinds 2 and 4: 2222, 2224, 2244, 2424, 2444, 4444 (octal), once each over turns and mirrors.
  const std::vector<uint16_t> keys = {00123, 0x1000 | 07654, 0xF123, 02222, 02224,
                                      02244, 02424,          02444,  04444, 0x1000 | 01111};
  // A key holds three bits per corner with the first corner highest, so "0 1 2 3" is octal 0123.
  // The word "alternative" adds 0x1000. Keys follow the order of the lines: three single ones, six
  // from "tiles 4 2" and one from "tiles 1 alternative", ten in all.
  EXPECT_EQ(terrain.keys, keys);

  // The same object is parsed into again. The identity and the keys of the first text must be gone
  // afterwards, so the parser may not simply add to what the caller passes in.
  ASSERT_TRUE(ParseTerrainText(std::string(kRequired) + "version 4\n", &terrain, &error)) << error;
  EXPECT_EQ(terrain.version, 4);
  EXPECT_FALSE(terrain.hasIdentity);
  EXPECT_TRUE(terrain.keys.empty());
}

TEST(TerrainText, FaultsAreRefusedWithTheirLine) {
  struct Case {
    const char* text;  // after the required lines, which are lines 1 and 2
    const char* error;
  };
  // Key 0xFFFF is refused because that value ends the key list in the file. The 666 tiles come
  // from eight kinds on four corners, counted once over the eight turns and mirrors: (4096 + 2 *
  // 512 + 3 * 64 + 2 * 8) / 8 = 666. That message and the one about version 4 concern the whole
  // description, so they name no line.
  const Case cases[] = {
      {"version 6\n", "line 3: \"version\" takes 4 or 5"},
      {"surface 8\n", "line 3: \"surface\" takes a type 0..7"},
      {"title T\n", "line 3: \"title\" takes one quoted text"},
      {"tile 0 1 2\n", "line 3: \"tile\" takes four corner kinds 0..7 and optionally \"alternative\""},
      {"tile 0 1 2 8\n", "line 3: \"tile\" takes four corner kinds 0..7 and optionally \"alternative\""},
      {"tiles alternative\n", "line 3: \"tiles\" takes corner kinds 0..7 and optionally \"alternative\""},
      {"key 0xFFFF\n", "line 3: \"key\" takes a number 0..0xFFFE"},
      {"identity 0-0\n", "line 3: \"identity\" takes a non-zero identity text"},
      {"title \"open\n", "line 3: a quoted text does not end"},
      {"tilt 0 0 0 0\n", "line 3: unknown keyword \"tilt\""},
      {"tiles 0 1 2 3 4 5 6 7\n", "666 tiles, more than 512"},
      {"version 4\nidentity 01020304-0506-0708-090a-0b0c0d0e0f10\n",
       "a version 4 file has no header for an identity"},
  };
  for (const Case& c : cases) {
    CTerrainSource terrain;
    std::string error;
    EXPECT_FALSE(ParseTerrainText(std::string(kRequired) + c.text, &terrain, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // A missing keyword has no line to point at, so the message names just the keyword. Each text
  // here leaves out one of the two required lines.
  CTerrainSource terrain;
  std::string error;
  EXPECT_FALSE(ParseTerrainText("textures \"Set\"\n", &terrain, &error));
  EXPECT_EQ(error, "no \"title\" line");
  EXPECT_FALSE(ParseTerrainText("title \"T\"\n", &terrain, &error));
  EXPECT_EQ(error, "no \"textures\" line");
}

TEST(TerrainBytes, BothFormsSpelledOut) {
  CTerrainSource terrain;
  terrain.title = "Ab";
  terrain.surfaceType = 5;
  terrain.keys = {0x0123, 0x1FFE};
  terrain.textureSet = "Set";
  // Both forms share this body: one byte of surface type, the keys as words, the word 0xFFFF that
  // ends them, then the texture set's name. A change to the body must therefore hold for both
  // versions.
  const std::string body = std::string(1, '\x05') + Word(0x0123) + Word(0x1FFE) + Word(0xFFFF) + Text("Set");
  terrain.version = 4;
  // Version 4 has just the kind and the title in front of the body. The top byte of the kind is
  // the version: 0x04004454 here and 0x05004454 for version 5 below.
  EXPECT_EQ(BuildTerrainFile(terrain), Dword(0x04004454) + Text("Ab") + body);

  terrain.version = 5;
  terrain.hasIdentity = true;
  // The bytes run from 0x40 to 0x4F, all different, so a swapped or shifted byte in the stored
  // identity shows up in the comparison.
  for (int i = 0; i < 16; ++i) terrain.identity.bytes[i] = static_cast<uint8_t>(0x40 + i);
  std::string file = BuildTerrainFile(terrain);
  // As the archive packer reads it: the header's name, kind and identity, then the body.
  vt_test::TempFolder dir;
  dir.WriteFile("t.dat", file);
  CWdMember member;
  std::string error;
  ASSERT_TRUE(MemberFromFile(dir.Native("t.dat"), "Terrains\\Ab.dat", false, &member, &error)) << error;
  EXPECT_EQ(member.headerName, "Ab");
  EXPECT_EQ(member.kind, 0x05004454u);
  ASSERT_TRUE(member.hasIdentity);
  EXPECT_EQ(member.identity.bytes, terrain.identity.bytes);
  // The packer must strip the whole version 5 header, so what is left to store equals the body of
  // the version 4 file byte for byte.
  EXPECT_EQ(member.stored, body);
}

// The command the demo build runs, on the demo's own description.
TEST(TerraincCommand, CompilesTheDemoTerrainAndRefusesFaults) {
  vt_test::TempFolder dir;
  // Standard error goes to messages.txt, which each run overwrites, so a test must read it before
  // the next run. The result is what std::system returns, of which the test uses just zero or not
  // zero.
  auto run = [&](const std::string& arguments) {
    return std::system(
        (std::string(TERRAINC_PROGRAM) + " " + arguments + " 2> " + dir.Native("messages.txt")).c_str());
  };
  std::ifstream in(DEMO_TERRAIN);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CTerrainSource terrain;
  std::string error;
  ASSERT_TRUE(ParseTerrainText(text, &terrain, &error)) << error;
  // This count pins the demo's own description. Adding or removing tiles there means changing the
  // number here too.
  EXPECT_EQ(terrain.keys.size(), 120u);
  ASSERT_EQ(run(std::string(DEMO_TERRAIN) + " " + dir.Native("Teren1.dat")), 0)
      << dir.ReadFile("messages.txt");
  // The description was also parsed in the test itself, so the command must write exactly the
  // bytes the library functions build, with nothing added.
  EXPECT_EQ(dir.ReadFile("Teren1.dat"), BuildTerrainFile(terrain));

  dir.WriteFile("bad.txt", "surface 9\n");
  EXPECT_NE(run(dir.Native("bad.txt") + " " + dir.Native("bad.dat")), 0);
  EXPECT_EQ(dir.ReadFile("messages.txt"),
            "terrainc: " + dir.Native("bad.txt") + ": line 1: \"surface\" takes a type 0..7\n");
  // A refused source must not leave an output file behind, where a later build step could take it
  // for a finished one.
  EXPECT_FALSE(dir.Exists("bad.dat"));
  EXPECT_NE(run(dir.Native("missing.txt") + " " + dir.Native("m.dat")), 0);
  EXPECT_NE(run(""), 0);
}

}  // namespace
