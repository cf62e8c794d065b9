// The least front end: the interface definition and the main menu, entered on the first frame
// with nothing loaded, and the interface's input, step and drawing. The game flow's screens
// replace it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The main menu's template, and its static that shows the profile name.
constexpr const char* kMainMenuTemplate = "DIALOG0000";
constexpr int32_t kMainMenuProfileNameId = 1001;

// The interface's start: cursor scale 1.0, the cursor at the screen's centre, wheel 0.
void InitInterface(int width, int height);
// The factor the input layer multiplies mouse movement with.
float InterfaceCursorScale();

// State 4 enters the front end: the game state becomes 4 first, then the interface definition
// that "Interface\Default.int" names is loaded and the main menu opened. A failed load or
// template reports one line and leaves the front end empty. Other states are not entered here.
void SetSessionState(int state);
// Once per frame: the input poll, the cursor kept inside the screen and moved over the windows,
// the windows' tick.
void StepInterfaceInput();
// A key or mouse message of the input layer to the window stack's dispatcher for it.
void MouseMessageToInterface(uint32_t code, const int32_t record[3], uint8_t flags);
// The interface layer over the frame: the windows.
void DrawInterfaceOverlay();
// Drops every window of the front end (program end); the next SetSessionState(4) enters again.
void CloseFrontEnd();

// The text shown for an outside text: "<" written as "<<>", so it is not read as a tag.
std::u16string EscapeShownText(std::u16string_view text);
