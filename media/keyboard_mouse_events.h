// The events of the keyboard and the mouse as the poll hands them out, and the key repeat.
#pragma once

#include "platform/input.h"

// Moves the cursor or the wheel, or sends button, click and double-click messages.
void OnMouseEvent(const pal::DeviceEvent& event);
// Updates the key's state, the modifiers and the repeat list, and sends the key message.
void OnKeyboardEvent(const pal::DeviceEvent& event);
// The repeats due by `now` of the keys still held in the fresh state; released keys leave.
void RepeatHeldKeys(const pal::KeyboardState& keys, uint32_t now);
// Forgets every button's press and click (tests start from a clean state).
void ResetMouseClicks();
