// The table of the start-up steps before the entry point, and its runner.
#include "app/static_startup.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/camera_world_service.h"
#include "app/effect_nodes_link.h"
#include "app/frame_loop.h"
#include "app/graphics_startup.h"
#include "app/model_object_access.h"
#include "app/scene_screen.h"
#include "app/graphics_world_inputs.h"
#include "app/gui_services_link.h"
#include "app/startup_services.h"
#include "app/script_gui_link.h"
#include "app/script_sound_link.h"
#include "app/world_services_link.h"
#include "arcade/arcade_mode.h"
#include "arcade/arcade_stand_ins.h"
#include "core/console.h"
#include "core/crash_log.h"
#include "core/debug_screen.h"
#include "core/file_system.h"
#include "core/frame_options.h"
#include "core/math_tables.h"
#include "core/option_sinks.h"
#include "core/processor.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "sound/game_sounds.h"
#include "core/splash_window.h"
#include "core/str.h"
#include "core/text_map.h"
#include "game/game_flow_stand_ins.h"
#include "game/game_flow.h"
#include "game/script_game_flow.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/d3d8/d3d_back_end.h"
#include "graphics/device_open.h"
#include "graphics/effect_drawing.h"
#include "graphics/effect_object.h"
#include "graphics/glide/glide_back_end.h"
#include "graphics/glide/glide_device.h"
#include "graphics/glide/glide_texture_memory.h"
#include "graphics/graphics_options.h"
#include "graphics/mesh_object.h"
#include "graphics/screen_capture.h"
#include "graphics/opengl/gl_back_end.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/texture.h"
#include "media/keyboard_mouse.h"
#include "objects/movement/route_search.h"
#include "objects/constructions/construction_tools.h"
#include "objects/objects_setup.h"
#include "platform/path.h"
#include "platform/resources.h"
#include "platform/single_instance.h"
#include "scene/render_switches.h"
#include "scene/scene_services.h"
#include "scene/terrain_grids.h"
#include "scene/terrain_textures.h"
#include "scene/weather/weather_cells.h"
#include "scene/world_renderer.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "script/script_services.h"
#include "scriptapi/campaign_host.h"
#include "scriptapi/scriptapi_setup.h"
#include "world/game_flow_state.h"
#include "world/grid_regions.h"
#include "world/level_grid.h"
#include "world/map_panel_state.h"
#include "world/resource_cache.h"
#include "world/terrain_file.h"
#include "world/world_console.h"
#include "world/world_setup.h"

namespace {

constexpr char kInstanceName[] = "Brannock attack";
constexpr uint32_t kSplashFileText = 4870;
constexpr uint32_t kFileSystemKeyText = 7939;
constexpr uint32_t kOutputDirText = 7953;

pal::SingleInstance* g_instance = nullptr;

void CreateSingleInstanceMutex() {
  g_instance = new pal::SingleInstance;
  // A second copy ends before it has touched anything, so it has nothing to clean up.
  if (!g_instance->Acquire(kInstanceName)) _exit(0);
}

void ReleaseSingleInstanceMutex() {
  delete g_instance;
  g_instance = nullptr;
}

void CheckInstallationEarly() {
  CInstallationCheck check;
  check.mode = 0;
  CheckInstallation(check);
}

void CheckInstallationLate() {
  CInstallationCheck check;
  check.mode = 1;
  CheckInstallation(check);
}

const CStartupStep kStaticSteps[] = {
    {"CreateSingleInstanceMutex", CreateSingleInstanceMutex, ReleaseSingleInstanceMutex},
    {"CheckInstallationEarly", CheckInstallationEarly, nullptr},
    {"InstallCrashHandler", InstallCrashHandler, CloseCrashLog},
    {"OpenSettingsRoots", [] { OpenSettingsRoots(); }, CloseSettingsRoots},
    {"InitEmptyNarrowString", InitEmptyNarrowString, ReleaseEmptyNarrowString},
    {"InitEmptyWideString", InitEmptyWideString, ReleaseEmptyWideString},
    {"ShowSplash", [] { ShowSplash(kSplashFileText); }, nullptr},
    {"CreateFileSystem", CreateProgramFileSystem, DestroyFileSystem},
    {"CheckInstallationLate", CheckInstallationLate, nullptr},
    {"CreateConsole", CreateConsole, DestroyConsole},
    // The cheat-mode command, "interface.SetOption" and "Quit".
    {"RegisterFrameConsoleEntries", [] { RegisterFrameConsoleEntries(); }, nullptr},
    {"DetectCpuFeatures", [] { DetectCpu(); }, nullptr},
    // The simulation thread (none yet), the frame semaphore and the stop and run events, and
    // the timing defaults in clock ticks, calibrating the clock first; the loop closes its
    // handles itself at exit.
    {"CreateFrameLoop", [] {
       GetFrameLoop();
       InstallFrameStateSources();
     },
     nullptr},
    {"PopupWindowRef", nullptr, ReleasePopupWindowRef},
    // Among the script runtime's globals: its native registry holders, and the text table.
    {"NativeRegistryIntType", nullptr, [] { ReleaseRefHolder(NativeRegistryHolders.intType); }},
    {"NativeRegistryStringType", nullptr, [] { ReleaseRefHolder(NativeRegistryHolders.stringType); }},
    {"NativeRegistryClasses", nullptr, [] { SetRefArraySize(NativeRegistryHolders.classes, 0, -1, 1); }},
    {"CreateTextMap", [] { GetTextMap(); }, DestroyTextMap},
    {"RegisterGraphicsOptions", [] { RegisterGraphicsOptions(); }, nullptr},
    // "Graph.FrameDump", and the frame loop's lock-step for the dump; "Game.LockStep".
    {"RegisterFrameDump", [] {
       RegisterFrameDumpConsoleEntry();
       SetFrameDumpLockStep(SetLockStep);
       RegisterLockStepConsoleEntry();
     },
     nullptr},
    // The texture registry's services for the debug screen and the world, and its commands.
    {"InstallTextureRegistry", [] {
       InstallTextureRegistry();
       InstallWorldServicesLink();
     },
     [] {
       RemoveWorldServicesLink();
       RemoveTextureRegistry();
     }},
    // The world's view of the object models, the mesh drawing's view of world objects, and the
    // mesh and effect file kinds the model loader reads.
    {"InstallModelServices", [] {
       InstallModelServices();
       InstallModelObjectAccess();
       InstallMeshModelKinds();
       InstallEffectModelKinds();
       SetGameStepSource(&GameTick);
     },
     [] {
       SetGameStepSource(nullptr);
       RemoveEffectModelKinds();
       RemoveMeshModelKinds();
       RemoveModelObjectAccess();
       RemoveModelServices();
     }},
    // The scene reads the attached effects' trails.
    {"InstallEffectNodesLink", InstallEffectNodesLink, RemoveEffectNodesLink},
    // The cameras read the worlds through their service; the game options reach the cameras,
    // the stereo sign and the renderer fields through the graphics layer's sink.
    {"InstallCameraServices", [] {
       InstallWorldCameraService();
       InstallGraphicsOptionSink();
     },
     RemoveWorldCameraService},
    // The OpenGL back end and its console entry.
    {"InstallOpenGLBackEnd", InstallOpenGLBackEnd, nullptr},
    {"RegisterOpenGLConsoleEntries", [] { RegisterOpenGLConsoleEntries(); }, nullptr},
    // The Direct3D back end.
    {"InstallDirect3DBackEnd", InstallDirect3DBackEnd, nullptr},
    // The Glide back end, its console entries, and its texture memory emptied at program end.
    {"InstallGlideBackEnd", InstallGlideBackEnd, ClearGlideTextureMemory},
    {"RegisterGlideConsoleEntries", [] { RegisterGlideConsoleEntries(); }, nullptr},
    // After the scene renderer's globals: the debug text screen's font holders and console
    // entries, then the mathematical tables.
    {"RegisterDebugScreen", [] { RegisterDebugScreenConsoleEntries(); }, ReleaseDebugFont},
    {"BuildMathTables", BuildMathTables, nullptr},
    // The world module's globals, built statically: the square object lists, the region lists,
    // the terrain tile library, the terrain title and the map panel's state.
    {"WorldSquareLists", nullptr, FreeSquareObjectLists},
    {"WorldRegionLists", nullptr, ReleaseRegionLists},
    {"TerrainTileLibrary", nullptr, [] { TerrainTileLibrary.Clear(); }},
    {"TerrainTitle", nullptr, [] { TerrainTitle = CNarrowStr(); }},
    {"MapPanelState", nullptr, ReleaseMapPanelState},
    // The class registrations of the world model (with its hooks into the object root and its
    // console entries), of the units, buildings and weapons, and of the script runtime.
    {"RegisterWorldClasses", [] {
       RegisterWorldClasses();
       InstallWorldHooks();
       RegisterWorldConsoleEntries();
       StepsPerSecondSource = [] { return GetFrameLoop().GetStepsPerSecond(); };
     },
     CleanUpWorldObjects},
    // The back ends read the world's terrain tables through these.
    {"InstallGraphicsWorldInputs", InstallGraphicsWorldInputs, RemoveGraphicsWorldInputs},
    {"RegisterObjectClasses", [] { RegisterObjectClasses(); }, ReleaseConstructionToolLists},
    {"RegisterScriptClasses", [] { RegisterScriptProgramClass(); }, nullptr},
    // The mission host's class and its factory for new worlds, and the script interface's
    // natives, bound before the game data registers the script library.
    {"RegisterScriptInterfaceClasses", [] {
       RegisterScriptInterfaceClasses();
       BindScriptInterfaceNatives();
     },
     RemoveScriptInterfaceHooks},
    {"CreateCampaignState", CreateCampaignState, DestroyCampaignState},
    {"InstallScriptServices", InstallScriptServices, RemoveScriptServices},
    // What the scene, sound and input reach of the game flow and the arcade mode.
    {"InstallGameFlowStandIns", InstallGameFlowStandIns, nullptr},
    // The script interface's arcade mode too: its mission end answers at the interface step.
    {"InstallArcadeStandIns", [] {
       InstallArcadeStandIns();
       InstallArcadeMode();
     },
     nullptr},
    // The scene: its console variables, its sink of the game options, its services to the world
    // and its view of the terrain operation's caches; at exit its texture references, fill
    // stacks and weather blocks go.
    {"InstallScene", [] {
       RegisterSceneConsoleEntries();
       RegisterWorldRendererConsole();
       GetOptionSinks().scene = &SceneOptionSink();
       InstallSceneServices();
       InstallTerrainBatchCaches();
       InstallSceneScreen();
     },
     [] {
       RemoveSceneScreen();
       RemoveSceneServices();
       ReleaseVisibleArea();
       FreeTerrainGrids();
       FreeWeatherCells();
     }},
    // "interface.ReverseMouse" and "interface.UseWheel", and the input's part of the options.
    {"RegisterInputConsoleEntries", [] { RegisterInputConsoleEntries(); }, nullptr},
    // The sound's world services, volume options and sound tick; the input's sink wraps its sink.
    {"InstallGameSounds", [] {
       InstallGameSounds();
       InstallScriptSoundLink();
       InstallMediaSound();
     },
     [] {
       RemoveMediaSound();
       RemoveScriptSoundLink();
       // The packs the resource cache holds go back while the sound that gave them is there.
       ReleaseHeldSoundPacks();
       RemoveGameSounds();
     }},
    {"InstallInputOptionSink", InstallInputOptionSink, nullptr},
    // What the GUI's controls reach of the sound, the scene's model preview, the music and input.
    {"InstallGuiServices", InstallGuiServicesLink, RemoveGuiServicesLink},
    // The game flow's, the graphics layer's and the GUI's answers to the script interface, the
    // game flow's hooks into the frame loop and its console command.
    {"InstallGameFlow", [] {
       InstallScriptGameFlow();
       InstallScriptGraphics();
       InstallScriptGuiLink();
       GameFlowHooks().startStopSimulation = StartStopSimulation;
       GameFlowHooks().pauseSimulation = PauseSimulation;
       GameFlowHooks().resetRouteSearchBudget = ResetRouteSearchBudget;
       GameFlowHooks().advanceRouteSearchBudget = AdvanceRouteSearchBudget;
       RegisterGameFlowConsoleEntries();
     },
     nullptr},
};

void RegisterAtExit(void (*cleanUp)()) { atexit(cleanUp); }

}  // namespace

const CStartupStep* StaticStartupSteps(int* count) {
  *count = static_cast<int>(sizeof kStaticSteps / sizeof kStaticSteps[0]);
  return kStaticSteps;
}

void RunStartupSteps(const CStartupStep* steps, int count, CleanUpRegistrar registrar) {
  for (int i = 0; i < count; ++i) {
    if (steps[i].setUp) steps[i].setUp();
    if (steps[i].cleanUp) registrar(steps[i].cleanUp);
    // The splash's window belongs to this thread, so it shows only when looked at.
    UpdateSplash();
  }
}

void RunStaticStartup() {
  int count = 0;
  const CStartupStep* steps = StaticStartupSteps(&count);
  RunStartupSteps(steps, count, RegisterAtExit);
}

void CreateProgramFileSystem() {
  const pal::Resources& texts = pal::ProgramResources();
  std::string valueName = texts.String(kOutputDirText);
  CSettingsKey key(texts.String(kFileSystemKeyText).c_str());
  std::string shipped;
  bool perUser = !key.ReadKey().QueryString(valueName, &shipped);
  CNarrowStr chosen;
  if (perUser && !key.QueryString(valueName.c_str(), &chosen))
    key.WriteString(valueName.c_str(), (pal::ToEnginePath(pal::UserDataFolder()) + "\\").c_str());
  key.Close();
  CreateFileSystem();
  CFileSystem* files = GetFileSystem();
  const CNarrowStr& outputDir = files->GetOutputDir();
  if (outputDir.IsEmpty()) return;
  std::string native;
  if (pal::ToNativePath(outputDir.View(), &native)) pal::MakeNativeFolders(native);
  if (perUser) {
    files->MountPattern(outputDir.c_str(), "Players\\>");
    files->MountPattern(outputDir.c_str(), "Banners\\>");
    files->MountPattern(outputDir.c_str(), "FontsCache\\>");
  }
}
