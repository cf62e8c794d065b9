// The game's one top-level window: its class, creation, the windowed and full-screen styles the
// renderer back ends switch between, placement, and the window procedure.
#pragma once

#include "platform/window.h"

// The window class name the desktop sees.
constexpr const char* kMainWindowClass = "ORVELLE_GAME";

// 1 when the class was registered, 0 when it already was.
int RegisterMainWindowClass();
// A hidden window at 5, 5 of the given outer size, captioned, titled with the translation of
// "translateMainWndTitle" in the code page, able to carry OpenGL; then the frame loop's
// semaphore and events; the back ends then place and style it through the graphics layer's
// main-window service. Null when the class is not registered or the window cannot be made;
// the operations below then act on no window.
pal::Window* CreateMainWindow(int width, int height);
// Destroys the window; the program's end, and tests.
void DestroyMainWindow();
pal::Window* GetMainWindow();

void ShowMainWindow(pal::ShowCommand command);
// Captioned at 5, 5, 640 wide and 480 plus the caption high, shown normally. 1.
int SetWindowedMode();
// Without caption, maximised over its display. 1.
int SetFullScreenMode();
// Sizes the window at the stored position so that its client area is width x height. 1.
int ResizeClientArea(int width, int height);
// Stores x, y as the window position and moves the window there at 640 x 480; the result of
// the move.
int MoveMainWindow(int x, int y);
// Hands on every waiting message without drawing; a quit stays for the main loop.
void DispatchPendingMessages();

// Activation acquires or gives up the input and switches the renderer's display; closing is
// ignored (the game ends only through its own quit); a device change reaches the game
// controller.
void WindowProc(pal::Window& window, const pal::WindowMessage& message);
