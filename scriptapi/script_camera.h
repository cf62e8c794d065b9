// The camera steps the camera natives share: a world slot's world shown in a view pane, the
// tunnel view, the camera flagged, then placed at once or moved over some steps.
#pragma once

#include <cstdint>

// Where the camera goes: map coordinates and angles in 256 steps a turn.
struct CScriptCameraTarget {
  int32_t x, y, z, heading, pitch;
  int32_t aboveGround;  // 0: the tunnel view
};

// View -1 is the active pane; both do nothing for a world slot without a world or outside
// 0..3, a view outside -1..2 or without a pane, or a world its pane may not show.
void SetScriptCamera(const CScriptCameraTarget& target, int32_t worldSlot, int32_t view);
void MoveScriptCamera(const CScriptCameraTarget& target, int32_t worldSlot, int32_t steps, int32_t direction,
                      int32_t view);
