// The camera natives' shared steps.
#include "scriptapi/script_camera.h"

#include "scriptapi/script_neighbours.h"
#include "world/game_flow_state.h"

namespace {

// 256 steps a turn, in single precision as the cameras keep them.
float ToRadians(int32_t steps) { return static_cast<float>(steps) * (3.14159265f / 128.0f); }

// Steps 1 to 4: the world shown in the pane and the active pane's tunnel view. False when any
// step refuses.
bool ShowCameraWorld(const CScriptCameraTarget& target, int32_t worldSlot, int32_t view) {
  if (worldSlot < 0 || worldSlot > 3 || !WorldSlots.slots[worldSlot]) return false;
  if (view < -1 || view > 2) return false;
  CScriptGameFlow& flow = ScriptGameFlow();
  CWorldView* pane = flow.GetWorldView(view);
  if (!pane) return false;
  if (!flow.ShowWorldInView(WorldSlots.slots[worldSlot], pane, 0)) return false;
  flow.SetViewTunnelMode(target.aboveGround == 0 ? 1 : 0, flow.GetWorldView(-1), 0);
  return true;
}

}  // namespace

void SetScriptCamera(const CScriptCameraTarget& target, int32_t worldSlot, int32_t view) {
  if (!ShowCameraWorld(target, worldSlot, view)) return;
  CScriptGraphics& graphics = ScriptGraphics();
  graphics.MarkCameraChanged(view);
  graphics.PlaceCameraForPreset(static_cast<float>(target.x), static_cast<float>(target.y),
                                static_cast<float>(target.z), ToRadians(target.heading), ToRadians(target.pitch),
                                view, 1);
}

void MoveScriptCamera(const CScriptCameraTarget& target, int32_t worldSlot, int32_t steps, int32_t direction,
                      int32_t view) {
  if (!ShowCameraWorld(target, worldSlot, view)) return;
  ScriptGraphics().ScriptSetCamera(steps, static_cast<float>(target.x), static_cast<float>(target.y),
                                   static_cast<float>(target.z), ToRadians(target.heading),
                                   ToRadians(target.pitch), direction, view);
}
