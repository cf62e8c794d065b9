// The start-up before the entry point: its steps in their order, what a run over a complete
// installation brings up and what its clean-ups take down again, and the output folder the file
// system's step chooses.
#include "app/static_startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/camera_world_service.h"
#include "arcade/arcade_mode.h"
#include "app/effect_nodes_link.h"
#include "app/graphics_startup.h"
#include "app/graphics_world_inputs.h"
#include "core/console.h"
#include "core/file_system.h"
#include "core/math_tables.h"
#include "core/option_sinks.h"
#include "core/screen_graphics.h"
#include "core/settings.h"
#include "core/sound/music_stream.h"
#include "core/sound/sound_neighbours.h"
#include "core/splash_window.h"
#include "game/game_flow.h"
#include "graphics/back_end.h"
#include "graphics/camera_world.h"
#include "graphics/effect_drawing.h"
#include "graphics/glide/glide_texture_memory.h"
#include "graphics/graphics_options.h"
#include "graphics/screen_capture.h"
#include "graphics/world_inputs.h"
#include "gui/gui_services.h"
#include "media/media_neighbours.h"
#include "objects/movement/route_search.h"
#include "platform/path.h"
#include "platform/single_instance.h"
#include "graphics/scene_services.h"
#include "graphics/terrain_frame.h"
#include "scene/render_switches.h"
#include "scene/scene_neighbours.h"
#include "scriptapi/placement_search.h"
#include "tests/app/install_fixture.h"
#include "tests/support/scoped_env.h"
#include "script/native_table.h"
#include "script/script_library.h"
#include "world/class_ids.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/grid_regions.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/map_panel_state.h"
#include "objects/constructions/construction_tools.h"
#include "world/object_services.h"
#include "world/object_hooks.h"
#include "world/placement_hooks.h"
#include "world/world.h"
#include "world/world_console.h"
#include "world/unit_hooks.h"
#include "world/world_hooks.h"
#include "world/object_services.h"
#include "world/world_services.h"

namespace {

using vt_test::InstallFixture;

std::vector<void (*)()> g_cleanUps;
void Collect(void (*cleanUp)()) { g_cleanUps.push_back(cleanUp); }

TEST(StaticStartup, StepsRunInTheirFixedOrder) {
  const std::vector<std::string> expected = {
      "CreateSingleInstanceMutex", "CheckInstallationEarly", "InstallCrashHandler", "OpenSettingsRoots",
      "InitEmptyNarrowString", "InitEmptyWideString", "ShowSplash", "CreateFileSystem",
      "CheckInstallationLate", "CreateConsole", "RegisterFrameConsoleEntries", "DetectCpuFeatures",
      "CreateFrameLoop", "PopupWindowRef",
      // Later entries: the script runtime's native registry holders and the text table, the
      // graphics options and the frame dump's variable, the cameras' services, the OpenGL and
      // Glide back ends, the debug text screen, the math tables, the classes of the world, the back
      // ends' world inputs, the classes of the units, buildings and weapons, of the script runtime and of the script interface with the
      // campaign state, the game flow's and the arcade mode's stand-ins for the scene, sound and
      // input, the scene itself, the input's console entries, the sound's services and options, the input's options,
      // and the game flow's part of the script interface.
      "NativeRegistryIntType", "NativeRegistryStringType", "NativeRegistryClasses", "CreateTextMap",
      "RegisterGraphicsOptions", "RegisterFrameDump", "InstallTextureRegistry", "InstallModelServices",
      "InstallEffectNodesLink", "InstallCameraServices", "InstallOpenGLBackEnd",
      "RegisterOpenGLConsoleEntries", "InstallDirect3DBackEnd", "InstallGlideBackEnd", "RegisterGlideConsoleEntries",
      "RegisterDebugScreen",
      "BuildMathTables", "WorldSquareLists", "WorldRegionLists", "TerrainTileLibrary", "TerrainTitle",
      "MapPanelState", "RegisterWorldClasses", "InstallGraphicsWorldInputs", "RegisterObjectClasses",
      "RegisterScriptClasses", "RegisterScriptInterfaceClasses", "CreateCampaignState", "InstallScriptServices",
      "InstallGameFlowStandIns", "InstallArcadeStandIns", "InstallScene", "RegisterInputConsoleEntries", "InstallGameSounds",
      "InstallInputOptionSink", "InstallGuiServices",
      "InstallGameFlow"};
  int count = 0;
  const CStartupStep* steps = StaticStartupSteps(&count);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(steps[i].name);
  EXPECT_EQ(names, expected);
}

class StaticStartupRun : public InstallFixture {
 protected:
  void SetUp() override { UseSettingsFiles(); }
  void TearDown() override {
    CloseSplash();
    DestroyFileSystem();
    CloseSettingsRoots();
    InstallFixture::TearDown();
  }
  vt_test::ScopedEnv home{"VANTORRA_HOME", dir.Native("home").c_str()};
};

TEST_F(StaticStartupRun, BringsUpTheServicesAndItsCleanUpsTakeThemDown) {
  Install();
  int count = 0;
  const CStartupStep* steps = StaticStartupSteps(&count);
  g_cleanUps.clear();
  RunStartupSteps(steps, count, Collect);

  pal::SingleInstance second;
  EXPECT_FALSE(second.Acquire("Brannock attack")) << "the running copy holds the lock";
  EXPECT_TRUE(SettingsWriteRoot().IsOpen());
  ASSERT_NE(GetFileSystem(), nullptr);
  EXPECT_NE(GetFileSystem()->GetFileTime("WDFiles\\Language.wd"), 0u);
  ASSERT_NE(GetConsole(), nullptr);
  // The frame's three entries, the nine graphics options, "Graph.FrameDump", "Game.LockStep", the
  // two texture reloads, "OpenGL.ShowInfo", "Glide.WakeUp" and "Glide.FlipWait", the debug screen's
  // three, the input's two, the world's ten, "Game.BeginCampaign", "Game.DetailLevel",
  // "Game.SaveGame", "Game.LoadGame", "Game.Checksum", "Game.ShowLevel", "Game.PlaceObject", the
  // scene's two and the world renderer's seven.
  EXPECT_EQ(GetConsole()->GetEntryCount(), 50);
  GetConsole()->Execute("Graph.FrameDump 1");
  EXPECT_EQ(frameDumpOn, 1);
  frameDumpOn = 0;
  EXPECT_EQ(WorldConsoleEntriesRegistered(), 1);
  CTexture* probe = GetScreenGraphics().CreateBlankTexture(4, 4, kTextureFormat32);
  EXPECT_NE(probe, nullptr) << "the registry makes the debug screen's textures";
  if (probe) GetScreenGraphics().ReleaseTexture(probe);
  EXPECT_EQ(&ModelServices(), &GraphicsModelServices());
  EXPECT_FLOAT_EQ(SinTable[64], 1.0f);
  GameTick = 1234;
  EXPECT_EQ(GameStepCounter(), 1234u) << "the effects read the game step";
  GameTick = 0;
  EXPECT_NE(FindClass(kClassIdGameObject), nullptr);
  EXPECT_NE(FindClass(kClassIdOrder), nullptr);
  EXPECT_NE(FindClass(kClassIdScriptProgram), nullptr);
  EXPECT_EQ(&GetWorldInputs(), &ProgramWorldInputs());
  EXPECT_EQ(&GetCameraWorld(), &WorldCameraService());
  EXPECT_EQ(GetOptionSinks().graphics, &GraphicsLayerOptions());
  EXPECT_NE(GetGraphicsBackEnd(eDeviceGlide), nullptr);
  EXPECT_NE(WorldHooks().rebuildRegions, nullptr) << "the grid regions are installed";
  EXPECT_NE(WorldHooks().clearBlockRegions, nullptr);
  EXPECT_NE(WorldHooks().fixUpTiles, nullptr) << "the tile fix-up is installed";
  EXPECT_NE(GetSceneNeighbours().gameFlow, nullptr);
  EXPECT_NE(GetSceneNeighbours().arcade, nullptr);
  EXPECT_EQ(GetOptionSinks().scene, &SceneOptionSink()) << "the options reach the scene";
  EXPECT_NE(TerrainOperationCaches.resetCounter, nullptr);
  CGraphicsSceneServices* terrainLight = &GraphicsSceneServices();
  EXPECT_NE(GetSoundNeighbours().gameFlow, nullptr);
  EXPECT_NE(GetMediaNeighbours().gameFlow, nullptr);
  // The sound's own services: a handle without a record still gets an (empty) bank.
  CSoundBank* bank = SoundServices().GetSoundBank(-1);
  EXPECT_NE(bank, nullptr);
  SoundServices().ReleaseSoundBank(bank);
  // The race's single tracks reach the race music, which asks for repeat even without races.
  SetMusicRepeat(0);
  SoundServices().PlayRaceSpecialTrack(-1, 1);
  EXPECT_EQ(IsMusicRepeating(), 1);
  SetMusicRepeat(0);
  EXPECT_NE(FindClass(kClassIdMissionHost), nullptr);
  EXPECT_NE(MissionHostFactory(), nullptr);
  EXPECT_NE(FindClass(kClassIdMovable), nullptr) << "movables are registered";
  EXPECT_NE(FindClass(kClassIdEquipment), nullptr) << "equipment is registered";
  EXPECT_NE(FindClass(kClassIdUnit), nullptr) << "units are registered";
  EXPECT_NE(FindClass(kClassIdFlyingUnit), nullptr) << "flying units are registered";
  EXPECT_NE(WorldHooks().resetRouteStamp, nullptr);
  EXPECT_NE(MapHooks().bankAngle, nullptr);
  EXPECT_NE(MapHooks().holdsOccupancyBit, nullptr);
  EXPECT_NE(MapHooks().isEnteringCell, nullptr) << "units tell which cell they are entering";
  EXPECT_NE(PlacementHooks().setFlyingNumber, nullptr) << "flying unit lines are read";
  EXPECT_NE(PlacementHooks().setFlyingFlags, nullptr);
  EXPECT_NE(PlacementHooks().getFlyingState, nullptr);
  EXPECT_NE(FindClass(kClassIdWeapon), nullptr) << "weapons are registered";
  EXPECT_NE(FindClass(kClassIdBuilding), nullptr) << "buildings are registered";
  EXPECT_NE(PlacementHooks().linkNeighbours, nullptr) << "building lines link their buildings";
  EXPECT_NE(PlacementHooks().testBuildingPlacement, nullptr);
  EXPECT_NE(FindClass(kClassIdTrain), nullptr) << "trains are registered";
  EXPECT_NE(PlacementHooks().setRailParameters, nullptr) << "train lines are read";
  EXPECT_NE(WorldHooks().followRail, nullptr) << "trains come back into the level";
  EXPECT_NE(WorldHooks().nextCar, nullptr);
  EXPECT_NE(ObjectHooks().startTrain, nullptr) << "the train natives reach the trains";
  EXPECT_NE(UnitHooks().weaponFlags, nullptr) << "units reach their weapons";
  EXPECT_NE(UnitHooks().damageRateA, nullptr);
  EXPECT_NE(UnitHooks().damageRateB, nullptr);
  EXPECT_NE(UnitHooks().loadAmmunition, nullptr);
  CObjectModel* noModels[9] = {};
  const int32_t window[4] = {0, 0, 8, 8};
  EXPECT_EQ(GetGuiServices().DrawModelPreview(noModels, window, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), 1)
      << "the GUI's model preview is the scene's";
  EXPECT_EQ(GameFlowHooks().resetRouteSearchBudget, &ResetRouteSearchBudget);
  EXPECT_EQ(GameFlowHooks().advanceRouteSearchBudget, &AdvanceRouteSearchBudget);
  EXPECT_EQ(GameFlowHooks().gameModeInterfaceStep, &ArcadeInterfaceStep) << "the arcade mode answers mission ends";
  EXPECT_NE(FindClass(kClassIdGameController), nullptr) << "the game mode is stored with a game";
  for (int32_t native : {0, 1, 15, 34, 35, 69, 102, 112, 131, 138, 162, 163, 205, 209, 712, 713, 766, 768, 806, 808, 876, 877, 900})
    EXPECT_NE(GetNativeRoutine(native), GetPlaceholderNative(native)) << "the script interface's natives are bound";
  EXPECT_EQ(&SavedUnitServices(), &PlacementSearchServices()) << "saved units are placed by the search";
  // Every world of the running game owns a track network and frees it with itself.
  ASSERT_NE(WorldHooks().newTrackNetwork, nullptr);
  // ... and a weather that ticks with it and launches its strikes as projectiles.
  EXPECT_NE(WorldHooks().tickWeather, nullptr);
  EXPECT_NE(WorldHooks().redrawCloudMap, nullptr);
  EXPECT_NE(WorldHooks().launchWeatherProjectile, nullptr);
  auto* world = new CWorld;
  EXPECT_NE(world->trackNetwork, nullptr);
  ASSERT_NE(world->weather, nullptr);
  EXPECT_EQ(world->Wind(1, 1, 1, 5, 0), 1);
  EXPECT_EQ(world->Rain(40, 40, 8, 1, 1, 1, 5), 1);
  EXPECT_EQ(world->GetWeatherState(), 1);
  delete world;

  // The clean-ups come from the mutex, the crash log, the settings roots, the two empty strings,
  // the file system, the console, the pop-up reference, the three native registry holders, the
  // text table, the texture registry, the model services, the scene's trail walk, the cameras' world service, the Glide texture memory, the
  // debug screen's font, the world module's five globals, the world's objects, the back ends'
  // world inputs, the editor tools' point lists, the script interface's hooks, the campaign state, the script services, the
  // scene's and the game's sounds, the GUI's services.
  ASSERT_EQ(g_cleanUps.size(), 32u);
  EXPECT_NE(std::find(g_cleanUps.begin(), g_cleanUps.end(), &ReleaseConstructionToolLists), g_cleanUps.end());
  EXPECT_EQ(g_cleanUps[14], &RemoveEffectNodesLink);
  EXPECT_EQ(g_cleanUps[16], &ClearGlideTextureMemory);
  EXPECT_EQ(g_cleanUps[18], &FreeSquareObjectLists) << "the globals' releases in their order";
  EXPECT_EQ(g_cleanUps[19], &ReleaseRegionLists);
  EXPECT_EQ(g_cleanUps[22], &ReleaseMapPanelState);
  for (auto it = g_cleanUps.rbegin(); it != g_cleanUps.rend(); ++it) (*it)();
  EXPECT_EQ(GetConsole(), nullptr);
  EXPECT_EQ(GetFileSystem(), nullptr);
  EXPECT_NE(&GetCameraWorld(), &WorldCameraService());
  EXPECT_EQ(MissionHostFactory(), nullptr);
  EXPECT_EQ(GetScreenGraphics().CreateBlankTexture(4, 4, kTextureFormat32), nullptr);
  EXPECT_NE(&ModelServices(), &GraphicsModelServices());
  EXPECT_FALSE(SettingsWriteRoot().IsOpen());
  EXPECT_NE(&GetWorldInputs(), &ProgramWorldInputs());
  EXPECT_NE(&GraphicsSceneServices(), terrainLight) << "the scene's terrain light was installed and taken out";
  EXPECT_EQ(HasGuiServices(), 0);
  EXPECT_TRUE(second.Acquire("Brannock attack")) << "the clean-ups released the lock";
}

// With the program's start-up bindings every native of the registered table has its routine;
// the failure names each one still standing in.
TEST_F(StaticStartupRun, EveryNativeHasItsRoutineOnceTheLibraryIsRegistered) {
  Install();
  int count = 0;
  const CStartupStep* steps = StaticStartupSteps(&count);
  g_cleanUps.clear();
  RunStartupSteps(steps, count, Collect);
  RegisterScriptLibrary();
  const CGrowableArray<NativeCallback>& table = GetNativeTable();
  ASSERT_EQ(table.GetSize(), kNativeCount);
  std::string missing;
  for (int32_t n = 0; n < kNativeCount; ++n) {
    if (table[n] == GetPlaceholderNative(n)) missing += " " + std::to_string(n) + " " + std::string(kNativeList[n].GetName());
  }
  EXPECT_EQ(CountPlaceholderNatives(), 0) << "still placeholders:" << missing;
  UnregisterScriptLibrary();
  ResetNativeTable();  // empty again, as the next test's start-up expects it
  for (auto it = g_cleanUps.rbegin(); it != g_cleanUps.rend(); ++it) (*it)();
}

// The shipped settings serve every user, so without an output folder of theirs the user's data
// folder is chosen, written for the next start, made, and its profiles and banners mounted.
TEST_F(StaticStartupRun, OutputFolderIsTheUsersUnlessTheShippedSettingsNameOne) {
  const std::string userData = pal::ToEnginePath(dir.Native("home/data")) + "\\";
  const std::string kept = dir.engine() + "\\kept\\";
  const std::string shipped = dir.engine() + "\\shipped\\";
  struct Case {
    const char* what;
    std::string userValue;     // empty: none
    std::string shippedValue;  // empty: none
    std::string outputDir;
    std::string userAfter;
    bool playersMounted;
  } cases[] = {
      {"first start", "", "", userData, userData, true},
      {"the user's own", kept, "", kept, kept, true},
      {"the shipped one", "", shipped, shipped, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vt_test::TempFolder settings;
    pal::SetRegistryFiles(settings.Native("user.reg"), settings.Native("machine.reg"));
    SetShipped("FileSystem", "DataPath", "");
    if (!c.userValue.empty()) SetUser("FileSystem", "OutputDir", c.userValue);
    if (!c.shippedValue.empty()) SetShipped("FileSystem", "OutputDir", c.shippedValue);
    std::string native;
    ASSERT_TRUE(pal::ToNativePath(c.outputDir + "Players\\p\\UserInfo.dat", &native));
    dir.WriteFile(native.substr(dir.native().size() + 1), "profile");
    OpenSettingsRoots();

    CreateProgramFileSystem();
    ASSERT_NE(GetFileSystem(), nullptr);
    EXPECT_EQ(std::string(GetFileSystem()->GetOutputDir().c_str()), c.outputDir);
    std::string written;
    EXPECT_EQ(UserString("FileSystem", "OutputDir", &written), !c.userAfter.empty());
    EXPECT_EQ(written, c.userAfter);
    EXPECT_EQ(GetFileSystem()->FindName("Players\\p\\UserInfo.dat") != nullptr, c.playersMounted);
    DestroyFileSystem();
    CloseSettingsRoots();
  }
}

}  // namespace
