// Showing a level of the data without a mission, for looking at the world drawing.
#include "game/show_level.h"

#include <string>

#include "core/console.h"
#include "core/file_system.h"
#include "game/game_flow.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "world/game_flow_state.h"
#include "world/level_loader.h"
#include "world/player.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

constexpr uint32_t kShowLevelDayClock = 0x1800;

int RefuseLevel(const char* name) {
  if (GetConsole()) GetConsole()->Print("Game.ShowLevel: level %s could not be loaded", name);
  return 0;
}

// Camera 0 in preset 0 over the whole screen, on slot 0's world.
void PointPresetAt(float x, float y, int underground) {
  EnableCameraPresets(kGameStateMission);
  if (CameraArray.GetSize() < 1) SetCameraCount(1);
  if (CameraPresetArray.GetSize() < 1) CameraPresetArray.SetSize(1);
  SetPresetViewRect(0, 0, 0, RendererOps.screenWidth, RendererOps.screenHeight, 0);
  SetCameraPresetValue(0, 1);
  // The target height follows the ground.
  CameraArray[0].fixedHeight = -1.0f;
  SetCameraTarget(0, 0, static_cast<int>(x), static_cast<int>(y), underground, 1);
  SetCameraPreset(0);
  PlaceCameraForPreset(x, y, kShowLevelDistance, kShowLevelHeading, kShowLevelPitch, 0, 1);
  SetCameraPreset(0);
}

// The request waits for the next interface step: a start-up script runs before the cameras are
// reset and the interface made.
struct CShowLevelRequest {
  bool pending = false;
  std::string name;
  int underground = 0;
};
CShowLevelRequest g_request;

void ShowLevelCommand(const char* argument) {
  std::string line = argument ? argument : "";
  size_t blank = line.find(' ');
  g_request.name = line.substr(0, blank);
  g_request.underground = blank != std::string::npos && line.compare(blank + 1, std::string::npos, "under") == 0;
  g_request.pending = true;
}

}  // namespace

int ShowLevel(const char* name, int underground) {
  std::string file = std::string("Levels\\") + name + ".lnd";
  CFileSystem* files = GetFileSystem();
  const CFileLocation* location = files ? files->FindName(file.c_str()) : nullptr;
  if (!location || !location->HasIdentity()) return RefuseLevel(name);
  if (WorldSlots.slots[0]) RemoveWorldFromSlot(0);
  auto* world = new CWorld();
  AddWorldToSlot(world, 0);
  int loaded = 0;
  {
    CCurrentWorld current(world);
    loaded = LoadLevelIntoWorld(world, location->identity->GetIdentity(), 0, 0);
    // A level loaded alone: its grids (the tunnels' open lower level among them) built at once,
    // then its preview texture drawn as at the end of every level load.
    if (loaded) {
      world->ResetGrids(1, 0);
      world->UpdateTerrainTexture(0, 1);
    }
  }
  if (!loaded) {
    RemoveWorldFromSlot(0);
    return RefuseLevel(name);
  }
  WorldSlots.current = world;
  const CGridRect& area = world->GetArea();
  PointPresetAt((area.left + area.right) * 0.5f, (area.top + area.bottom) * 0.5f, underground);
  // Seen, explored, as side 0 sees it, at the time of day a campaign starts at.
  ViewingSide = 1;
  for (auto& level : SquareExploredMasks)
    for (auto& row : level)
      for (uint16_t& square : row) square &= static_cast<uint16_t>(~ViewingSide);
  DayClock = kShowLevelDayClock;
  if (GameFlowHooks().pauseSimulation) GameFlowHooks().pauseSimulation(1);
  GameState = kGameStateMission;
  return 1;
}

void RunPendingShowLevel() {
  if (!g_request.pending) return;
  g_request.pending = false;
  ShowLevel(g_request.name.c_str(), g_request.underground);
}

void RegisterShowLevelCommand() {
  CConsoleEntry entry;
  RegisterConsoleEntry(entry.InitCommandString("Game.ShowLevel", ShowLevelCommand));
}
