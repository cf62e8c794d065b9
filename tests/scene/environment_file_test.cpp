// The environment file and the interface lights file read from a test file system, and the day
// light of a clock, a sun height and an underground view.
#include "scene/environment_file.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "scene/terrain_textures.h"
#include "tests/scene/scene_fixture.h"
#include "world/game_flow_state.h"

namespace {

// Writes small text files, has the environment and lights readers load them, and compares the
// global tables they fill; other tests set the tables, the clock or the sun angle and check what
// UpdateDayLight makes of them. The reader is given a terrain texture name and takes its settings
// from the .lgh file of the same stem. Results land in shared globals such as EnvironmentTables,
// DayLight and RendererOps, so a value stays from one read to the next inside a test unless the
// reader resets it. Several tests rely on this to show that defaults come back.
constexpr char kTexture[] = "Terrains\\T.tex";

// Supplies the data files and the clean-up for globals that outlive a test. Read and ReadLights
// may be called repeatedly in one test, each call writing its lines to the same path again.
class EnvironmentFileTest : public vt_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Reading an environment file also fills the terrain layer textures, so the textures have to
    // exist before the first read.
    PutTexture("Textures\\Default.tex", 0xFF808080);
    PutTexture(kTexture, 0xFF00A000);
  }
  void TearDown() override {
    ReleaseVisibleArea();
    // The four model texture folders are global, and a later read empties just the mesh folder, so
    // they are cleared here for the tests that follow.
    for (auto set : {SetMeshTexturesDir, SetBumpMeshTexturesDir, SetMainMeshTexturesDir, SetBumpMainMeshTexturesDir})
      set("");
    DayClock = 0;
    TerrainTexturesLoaded = 0;
    SceneFixture::TearDown();
  }

  // Reads the lines as the level's environment file, "Terrains\T.lgh".
  int Read(const std::string& lines) {
    // Written before the mount and the read. The lines are passed as they are, so tests can leave
    // out the last line feed or end the text inside a table.
    WriteData("Terrains\\T.lgh", lines);
    Mount();
    return ReadEnvironmentFile(kTexture);
  }
  void ReadLights(const std::string& lines) {
    WriteData("Interface\\Lights.txt", lines);
    Mount();
    ReadLightsBlock("Interface\\Lights.txt");
  }
  // A table of eight equal entries announced with the count.
  static std::string Block(const std::string& key, const std::string& entry, int count = 8) {
    // The count changes the announced number alone; eight entries are written whatever it says, so
    // a count of 7 makes a header that disagrees with its body.
    std::string text = key + " " + std::to_string(count) + "\n{\n";
    for (int i = 0; i < 8; ++i) text += entry + "\n";
    return text + "}\n";
  }
};

using Rgb = std::vector<float>;
// Copies n floats into a vector, so that a whole colour is compared exactly and printed on
// failure. The array must hold at least n values; a count of 4 takes in the fourth value of the
// rain and snow entries, and 8 takes a value for each phase.
Rgb Of(const float* values, int n = 3) { return Rgb(values, values + n); }

TEST_F(EnvironmentFileTest, OnlyTheOpeningAndClosingLinesGiveTheDefaults) {
  // Moves the angle, the fog type and the ambient table away from their defaults, so that the
  // second, empty file has something to reset.
  ASSERT_EQ(Read("terrain\n{\nSunLightAngle 20\nFogType black\n" + Block("ambients", "ambient 1,1,1") + "}\n"), 1);
  ASSERT_EQ(SunLightAngle, 20);
  ASSERT_EQ(Read("terrain\n{\n}\n"), 1);
  const CEnvironmentTables& e = EnvironmentTables;
  EXPECT_EQ(Of(e.ambient[0]), (Rgb{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(Of(e.ambient[3]), (Rgb{0.4f, 0.4f, 0.4f}));
  EXPECT_EQ(Of(e.ambient[5]), (Rgb{0.75f, 0.75f, 0.6f}));
  EXPECT_EQ(Of(e.ambient[7]), (Rgb{0.65f, 0.4f, 0.35f}));
  EXPECT_EQ(Of(e.diffuse[1]), (Rgb{0.05f, 0.05f, 0.05f}));
  EXPECT_EQ(Of(e.diffuse[4]), (Rgb{0.35f, 0.35f, 0.35f}));
  EXPECT_EQ(Of(e.diffuse[6]), (Rgb{0.3f, 0.2f, 0.15f}));
  EXPECT_EQ(Of(e.fogColour[0]), (Rgb{0, 0, 0}));
  EXPECT_EQ(Of(e.fogColour[2]), (Rgb{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Of(e.fogColour[5]), (Rgb{0.7f, 0.7f, 0.7f}));
  EXPECT_EQ(Of(e.fogColour[7]), (Rgb{0.6f, 0.4f, 0.3f}));
  // The fourth value is on a scale up to 255, unlike the three colour values; the matching end
  // tables below hold the same colours with a fourth value of 0.
  EXPECT_EQ(Of(e.rainDrop[0], 4), (Rgb{0.5f, 0.5f, 0.5f, 48}));
  EXPECT_EQ(Of(e.rainDrop[4], 4), (Rgb{1, 1, 1, 56}));
  EXPECT_EQ(Of(e.rainDropEnd[4], 4), (Rgb{1, 1, 1, 0}));
  EXPECT_EQ(Of(e.snowflake[2], 4), (Rgb{0.8f, 0.8f, 0.8f, 255}));
  EXPECT_EQ(Of(e.snowflakeEnd[6], 4), (Rgb{0.8f, 0.8f, 0.8f, 0}));
  // Scale, exponent and offset hold one float for each phase instead of a colour, so the eight
  // phases are compared in one go.
  EXPECT_EQ(Of(e.fogScale, 8), (Rgb{2, 2, 4, 4, 4, 4, 2, 2}));
  EXPECT_EQ(Of(e.fogExponent, 8), (Rgb{1, 1, 1.3f, 1.3f, 1, 1, 1, 1}));
  EXPECT_EQ(Of(e.fogOffset, 8), (Rgb{0, 0, 0, 0, -100, -100, 0, 0}));
  EXPECT_EQ(SunLightAngle, 35);
  EXPECT_EQ(EnvironmentBlackFog, 0);
  EXPECT_EQ(Of(DayLight.fogColour), (Rgb{0, 0, 0}));
}

TEST_F(EnvironmentFileTest, MissingOrForeignFilesKeepTheDefaults) {
  struct Case {
    const char* name;
    std::string lines;
  };
  const Case cases[] = {{"a first line other than terrain", "landscape\n{\nSunLightAngle 20\n}\n"},
                        {"a second line other than {", "terrain\nSunLightAngle 20\n}\n"},
                        {"an empty file", ""}};
  for (const Case& c : cases) {
    // 99 is neither the default 35 nor the 20 in the files, so ending at 35 shows both that the
    // value was reset and that the file's own line was not taken.
    SunLightAngle = 99;
    EXPECT_EQ(Read(c.lines), 1) << c.name;
    EXPECT_EQ(SunLightAngle, 35) << c.name;
    EXPECT_NE(TerrainLayerTextures.ground, nullptr) << c.name;
  }
  Mount();
  SunLightAngle = 99;
  // No .lgh was written for this name. A missing file still counts as success with the defaults; a
  // null name, below, returns 0.
  EXPECT_EQ(ReadEnvironmentFile("Terrains\\Other.tex"), 1) << "no file";
  EXPECT_EQ(SunLightAngle, 35);
  EXPECT_EQ(ReadEnvironmentFile(nullptr), 0);
}

TEST_F(EnvironmentFileTest, FogTypeBlackThenAny) {
  Read("terrain\n{\nFogType black\n}\n");
  EXPECT_EQ(EnvironmentBlackFog, 1);
  // The first FogType line sets the flag and the second has an unknown word, so a reader that
  // cleared the flag on such words would fail here.
  Read("terrain\n{\nFogType black\nFogType grey\n}\n");
  EXPECT_EQ(EnvironmentBlackFog, 1) << "another word changes nothing";
  Read("terrain\n{\nFogType black\nFogType any\n}\n");
  EXPECT_EQ(EnvironmentBlackFog, 0);
  Read("terrain\n{\nFogType BLACK\n}\n");
  EXPECT_EQ(EnvironmentBlackFog, 1) << "without regard to case";
}

TEST_F(EnvironmentFileTest, KeysEntriesAndNumbers) {
  // The comment line has to be passed over, and the two blanks after BumpMeshTextures must not
  // become part of the folder name.
  Read("terrain\n{\n// a comment\n"
       "SunLightAngle 50\n"
       "MeshTextures Meshes\\Desert\n"
       "BumpMeshTextures  Meshes\\DesertBump\n"
       "MainMeshTextures Meshes\\Main\n"
       "BumpMainMeshTextures Meshes\\MainBump\n" +
       Block("RainDropColors", "RainDropColor 0.1,0.2,0.3,0.5") + Block("FogParameters", "FogParameter 3,1.5,-20") +
       // Any separator; seven characters decide a fog colour entry, the others need the whole key.
       Block("ambients", "ambient=0.5,0.6,0.7") + Block("FogColors", "FogColoX 0.2,0.3,0.4") +
       Block("SnowflakeColors", "SnowflakeColoX 0.9,0.9,0.9,1") + "}\n");
  EXPECT_EQ(SunLightAngle, 50);
  EXPECT_STREQ(GetModelTextureDirectory(2).c_str(), "Meshes\\Desert");
  EXPECT_STREQ(GetModelTextureDirectory(3).c_str(), "Meshes\\Main");
  // The bump folders are asked for with this flag set and the plain ones above without it. It is
  // global, so it is cleared again right after the two calls.
  RendererOps.renderFlags = 2;
  EXPECT_STREQ(GetModelTextureDirectory(0).c_str(), "Meshes\\DesertBump");
  EXPECT_STREQ(GetModelTextureDirectory(1).c_str(), "Meshes\\MainBump");
  RendererOps.renderFlags = 0;
  const CEnvironmentTables& e = EnvironmentTables;
  // The fourth number is scaled by 255 while reading: 0.5 * 255 = 127.5. The three colour numbers
  // are stored unchanged.
  EXPECT_EQ(Of(e.rainDrop[7], 4), (Rgb{0.1f, 0.2f, 0.3f, 127.5f}));
  // The three numbers of a FogParameter line go to three separate tables: 3 to the scale, 1.5 to
  // the exponent and -20 to the offset.
  EXPECT_EQ(e.fogScale[3], 3.0f);
  EXPECT_EQ(e.fogExponent[3], 1.5f);
  EXPECT_EQ(e.fogOffset[3], -20.0f);
  EXPECT_EQ(Of(e.ambient[0]), (Rgb{0.5f, 0.6f, 0.7f}));
  // "FogColoX" shares its first seven characters with "FogColor" and is taken. "SnowflakeColoX" is
  // refused, so the default colour 0.5 stays below instead of 0.9; the fourth value would be 255
  // either way and tells nothing.
  EXPECT_EQ(Of(e.fogColour[6]), (Rgb{0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(Of(e.snowflake[1], 4), (Rgb{0.5f, 0.5f, 0.5f, 255})) << "the whole key must match";
  // Reading the next level empties the mesh folder and only it.
  Read("terrain\n{\n}\n");
  EXPECT_STREQ(GetModelTextureDirectory(2).c_str(), "");
  EXPECT_STREQ(GetModelTextureDirectory(3).c_str(), "Meshes\\Main");
}

TEST_F(EnvironmentFileTest, RefusedTablesAndEntriesLeaveTheRestToTheTopLevel) {
  // A count of 7: the block is not read and its "}" ends the file.
  Read("terrain\n{\n" + Block("FogColors", "FogColor 1,1,1", 7) + "SunLightAngle 20\n}\n");
  // The entries held 1,1,1, so the default 0.5 shows that none of them reached this phase.
  EXPECT_EQ(Of(EnvironmentTables.fogColour[3]), (Rgb{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(SunLightAngle, 35);

  // Too few numbers stop the table there; its "}" then ends the file.
  Read("terrain\n{\nambients 8\n{\nambient 1,1,1\nambient 2,2\nambient 3,3,3\n}\nSunLightAngle 20\n}\n");
  EXPECT_EQ(Of(EnvironmentTables.ambient[0]), (Rgb{1, 1, 1}));
  // The line "ambient 2,2" leaves phase 1 at its default, and the well-formed line after it is not
  // stored in phase 2 either.
  EXPECT_EQ(Of(EnvironmentTables.ambient[1]), (Rgb{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(Of(EnvironmentTables.ambient[2]), (Rgb{0.4f, 0.4f, 0.4f}));
  EXPECT_EQ(SunLightAngle, 35);

  // A line of another key takes its phase's place; the file goes on after the table.
  Read("terrain\n{\ndiffuses 8\n{\ndiffuse 1,1,1\nsomething 9,9,9\ndiffuse 2,2,2\ndiffuse 2,2,2\ndiffuse 2,2,2\n"
       "diffuse 2,2,2\ndiffuse 2,2,2\ndiffuse 2,2,2\n}\nSunLightAngle 20\n}\n");
  // Of the eight lines, the first goes to phase 0, the foreign one uses up phase 1, and the
  // remaining six fill phases 2 to 7. Phase 7 holding 2 shows that the later entries did not move
  // up by one.
  EXPECT_EQ(Of(EnvironmentTables.diffuse[0]), (Rgb{1, 1, 1}));
  EXPECT_EQ(Of(EnvironmentTables.diffuse[1]), (Rgb{0.05f, 0.05f, 0.05f}));
  EXPECT_EQ(Of(EnvironmentTables.diffuse[7]), (Rgb{2, 2, 2}));
  EXPECT_EQ(SunLightAngle, 20);

  // A table whose next line is not "{": that line is read at the top level.
  Read("terrain\n{\nambients 8\nSunLightAngle 40\n}\n");
  EXPECT_EQ(SunLightAngle, 40);
}

TEST_F(EnvironmentFileTest, FilesEndingInsideATableKeepWhatWasRead) {
  // The last entry has no line feed and is still stored in phase 1; phase 2, which had no line,
  // keeps its default. An unfinished table does not change the return value of 1.
  EXPECT_EQ(Read("terrain\n{\nambients 8\n{\nambient 1,1,1\nambient 0.5,0.5,0.5"), 1);
  EXPECT_EQ(Of(EnvironmentTables.ambient[0]), (Rgb{1, 1, 1}));
  EXPECT_EQ(Of(EnvironmentTables.ambient[1]), (Rgb{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Of(EnvironmentTables.ambient[2]), (Rgb{0.4f, 0.4f, 0.4f}));
  // Here the text ends between the table's key and its opening brace.
  EXPECT_EQ(Read("terrain\n{\nambients 8\n"), 1);
  EXPECT_EQ(Read("terrain\n{\nSunLightAngle 12"), 1);
  EXPECT_EQ(SunLightAngle, 12) << "a last line without its line feed";
}

TEST_F(EnvironmentFileTest, LinesAreTrimmedOfBlanksControlsAndHighBytes) {
  // Stray bytes stand on both sides of the words: high bytes, a blank, tabs, carriage returns and
  // a control character. If the first two lines were not trimmed, the file would count as foreign
  // and the angle would be 35 instead of 60.
  Read("\xC2\xA0terrain\t\r\n \x01{\xFF\n\x80\x90SunLightAngle 60\xA0\xFE\r\n}\n");
  EXPECT_EQ(SunLightAngle, 60);
}

TEST_F(EnvironmentFileTest, DayLightBlendsThePhasesOfTheClock) {
  Read("terrain\n{\n}\n");
  CEnvironmentTables& e = EnvironmentTables;
  // A phase's value is its own number plus an offset for its table (0, 10, 20, 30 or 100), so a
  // blended result shows directly which phases were mixed and which table it came from.
  for (int i = 0; i < kDayPhases; ++i) {
    for (int c = 0; c < 3; ++c) {
      e.ambient[i][c] = static_cast<float>(i);
      e.diffuse[i][c] = 10.0f + i;
      e.fogColour[i][c] = 20.0f + i;
    }
    e.rainDrop[i][3] = 100.0f + i;
    e.fogScale[i] = 30.0f + i;
  }
  // Set to something other than 0 so that the zeros expected below must come from UpdateDayLight.
  RendererOps.underwaterAmbient[0] = RendererOps.underwaterSunColour[0] = 5;
  struct Case {
    // A step is 32 clock ticks and a phase is 64 steps, so 32 * 32 is step 32, half way from phase
    // 0 to 1. Step 480 is phase 7.5 and blends 7 with 0 to 3.5. 0x4000 is 512 * 32, one whole day,
    // so adding 96 * 32 gives step 96 and 1.5.
    uint32_t clock;
    float phase;  // the blended phase value
  };
  // Step 480 lies halfway from phase 7 back to phase 0; the clock's bits above the day count not.
  const Case cases[] = {{0, 0}, {32 * 32, 0.5f}, {64 * 32, 1}, {480 * 32, 3.5f}, {0x4000 + 96 * 32, 1.5f}};
  for (const Case& c : cases) {
    DayClock = c.clock;
    UpdateDayLight();
    float v = c.phase;
    // The table called ambient feeds the sun colour, while the one called diffuse feeds the two
    // ambient colours of the renderer.
    EXPECT_FLOAT_EQ(RendererOps.sunColour[1], v) << c.clock;
    EXPECT_FLOAT_EQ(RendererOps.environmentAmbient[2], 10 + v) << c.clock;
    EXPECT_FLOAT_EQ(RendererOps.ambientColour[0], 10 + v) << c.clock;
    EXPECT_FLOAT_EQ(DayLight.fogColour[0], 20 + v) << c.clock;
    EXPECT_FLOAT_EQ(DayLight.rainDrop[3], 100 + v) << c.clock;
    EXPECT_FLOAT_EQ(DayLight.fogScale, 30 + v) << c.clock;
    EXPECT_EQ(RendererOps.underwaterAmbient[0], 0.0f);
    EXPECT_EQ(RendererOps.underwaterSunColour[0], 0.0f);
  }
  // The last tick before step 481: the lower five bits of the clock are dropped, not rounded.
  DayClock = 480 * 32 + 31;
  UpdateDayLight();
  EXPECT_EQ(DayLight.step, 480);
}

TEST_F(EnvironmentFileTest, SunDirectionLengthAndHeading) {
  struct Case {
    int step, angle;
    float x, y, z, length;
    int heading;
  };
  // The angle counts 256 to a full turn and the step 512. In the last case 35 is about 49.2
  // degrees and step 64 is 45 degrees, so x is sin 45 = 0.70711 and z is cos 45 * cos 49.2 =
  // 0.46185. The heading counts 256 to a turn with south at 0; that sun stands 37.6 steps to the
  // side, and 256 - 37.6 is cut to 218.
  const Case cases[] = {
      {0, 0, 0, 0, 1, 0, 192},                                // straight up: no shadow
      {0, 64, 0, -1, 0, 1, 0},                                // at the horizon in the south
      {256, 64, 0, 1, 0, 1, 128},                             // at the horizon in the north
      {64, 35, 0.70711f, -0.53543f, 0.46185f, 0.60672f, 218},  // morning sun at the default height
  };
  for (const Case& c : cases) {
    SunLightAngle = c.angle;
    DayClock = static_cast<uint32_t>(c.step) * 32;
    UpdateDayLight();
    EXPECT_NEAR(DayLight.sunDirection[0], c.x, 1e-4f) << c.step << " " << c.angle;
    EXPECT_NEAR(DayLight.sunDirection[1], c.y, 1e-4f) << c.step << " " << c.angle;
    EXPECT_NEAR(DayLight.sunDirection[2], c.z, 1e-4f) << c.step << " " << c.angle;
    EXPECT_NEAR(DayLight.sunLengthFactor, c.length, 1e-4f) << c.step << " " << c.angle;
    EXPECT_EQ(DayLight.sunHeadingStep, c.heading) << c.step << " " << c.angle;
    EXPECT_EQ(Of(RendererOps.sunDirection), Of(DayLight.sunDirection));
  }
}

TEST_F(EnvironmentFileTest, UndergroundViewsHaveOnlyTheTunnelLight) {
  Read("terrain\n{\n}\n");
  // Step 256 is exactly phase 4, which has a bright sun by default, so the black sun expected
  // underground cannot come from the clock.
  DayClock = 64 * 4 * 32;
  TunnelAmbientLevel[0] = 0.4f;
  TunnelAmbientLevel[1] = 0.5f;
  TunnelAmbientLevel[2] = 0.6f;
  SetUnderground(1);
  UpdateDayLight();
  const Rgb tunnel{0.4f, 0.5f, 0.6f};
  EXPECT_EQ(Of(RendererOps.sunColour), (Rgb{0, 0, 0}));
  EXPECT_EQ(Of(DayLight.fogColour), (Rgb{0, 0, 0}));
  EXPECT_EQ(Of(RendererOps.underwaterSunColour), (Rgb{0, 0, 0}));
  EXPECT_EQ(Of(RendererOps.environmentAmbient), tunnel);
  EXPECT_EQ(Of(RendererOps.ambientColour), tunnel);
  EXPECT_EQ(Of(RendererOps.underwaterAmbient), tunnel);
  // A fixed direction that does not follow the clock and is not of unit length.
  EXPECT_EQ(Of(RendererOps.sunDirection), (Rgb{0.707f, 0.707f, 1.7f}));
  // Going back above ground and updating again must give phase 4's colour, which shows that the
  // tables were left intact. It also clears the flag for later tests.
  SetUnderground(0);
  UpdateDayLight();
  EXPECT_EQ(Of(RendererOps.sunColour), (Rgb{0.75f, 0.75f, 0.6f}));
}

TEST_F(EnvironmentFileTest, InterfaceLightsStartDarkButForTheWhiteAmbient) {
  // Dirties one field in each of two lights, so that the zeros below prove a reset.
  RendererOps.interfaceLight1.colour[0] = RendererOps.interfaceLight3.radius = 7;
  ReadLightsBlock(nullptr);
  EXPECT_EQ(Of(RendererOps.interfaceAmbient), (Rgb{1, 1, 1}));
  for (const InterfaceLight* light :
       {&RendererOps.interfaceLight1, &RendererOps.interfaceLight2, &RendererOps.interfaceLight3}) {
    EXPECT_EQ(Of(light->colour), (Rgb{0, 0, 0}));
    EXPECT_EQ(light->x + light->y + light->radius, 0.0f);
  }
  // The table behind the second light starts white although the light itself starts dark, so the
  // two defaults must not be taken for one another.
  for (int i = 0; i < kDayPhases; ++i) EXPECT_EQ(Of(InterfaceLightTables.light2[i]), (Rgb{1, 1, 1}));
}

TEST_F(EnvironmentFileTest, LightsFileWhoseLightFiveEndsTheFile) {
  std::string light0 = "Light 0\n{\n", light3 = "Light 3\n{\n", light5 = "Light 5\n{\n", light1 = "Light 1\n{\n";
  // The eight entries of a light are equal, so the result does not depend on the phase the clock
  // is in.
  for (int i = 0; i < 8; ++i) {
    light0 += "ColorAndPos 1,0,0,0.5,0.25,0.125\n";
    light3 += "ColorAndRange 0,0,1,0.75\n";
    light5 += "Color 1,1,1\n";
    light1 += "ColorAndPos 0,1,0,0.1,0.1,0.1\n";
  }
  ReadLights("Lights\n{\n" + light0 + "}\n" + light3 + "}\n" + light5 + "}\n" + light1 + "}\n}\n");
  const CRendererFields& r = RendererOps;
  EXPECT_EQ(Of(r.interfaceLight1.colour), (Rgb{1, 0, 0}));
  // ColorAndPos carries six numbers: the colour, then x, y and radius. ColorAndRange, checked
  // below, has four: the colour and the radius, so x and y stay 0.
  EXPECT_EQ((Rgb{r.interfaceLight1.x, r.interfaceLight1.y, r.interfaceLight1.radius}), (Rgb{0.5f, 0.25f, 0.125f}));
  EXPECT_EQ(Of(r.interfaceLight3.colour), (Rgb{0, 0, 1}));
  EXPECT_EQ((Rgb{r.interfaceLight3.x, r.interfaceLight3.y, r.interfaceLight3.radius}), (Rgb{0, 0, 0.75f}));
  EXPECT_EQ(Of(r.interfaceLight2.colour), (Rgb{0, 0, 0})) << "light 1 comes after the end";
  EXPECT_EQ(Of(r.interfaceAmbient), (Rgb{1, 1, 1}));
}

}  // namespace
