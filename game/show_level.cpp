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
#include "world/world.h"
#include "world/world_slots.h"

namespace {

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
  SetCameraTarget(0, 0, static_cast<int>(x), static_cast<int>(y), underground, 1);
  SetCameraPreset(0);
  PlaceCameraForPreset(x, y, kShowLevelDistance, kShowLevelHeading, kShowLevelPitch, 0, 1);
  SetCameraPreset(0);
}

void ShowLevelCommand(const char* argument) {
  std::string line = argument ? argument : "";
  size_t blank = line.find(' ');
  std::string name = line.substr(0, blank);
  bool under = blank != std::string::npos && line.compare(blank + 1, std::string::npos, "under") == 0;
  ShowLevel(name.c_str(), under ? 1 : 0);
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
  }
  if (!loaded) {
    RemoveWorldFromSlot(0);
    return RefuseLevel(name);
  }
  WorldSlots.current = world;
  const CGridRect& area = world->GetArea();
  PointPresetAt((area.left + area.right) * 0.5f, (area.top + area.bottom) * 0.5f, underground);
  if (GameFlowHooks().pauseSimulation) GameFlowHooks().pauseSimulation(1);
  GameState = kGameStateMission;
  return 1;
}

void RegisterShowLevelCommand() {
  CConsoleEntry entry;
  RegisterConsoleEntry(entry.InitCommandString("Game.ShowLevel", ShowLevelCommand));
}
