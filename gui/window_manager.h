// The window stack, the focus window and its capture flag, the input dispatchers, the per-frame
// tick and drawing of the windows, and the loading of the interface definition.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "gui/gui_services.h"

class CGuiElement;

// Counted windows (and the other elements that live on the stack: menu items, hints), index 0 at
// the bottom.
CRefArray<CGuiElement>& GuiWindowStack();
CGuiElement* GetFocusWindow();
int GetFocusCapture();

// Cursor ids of DispatchMouseMove.
constexpr int kCursorNoWindow = 36;
constexpr int kCursorGameMode = 37;
constexpr int kCursorUnchanged = 0;
// The window answer that asks for the game-mode cursor.
constexpr int kCursorAskGameMode = 271;

int DispatchMouseMove(int x, int y, uint32_t keys);
int DispatchMouseWheel(int x, int y, int32_t a, int32_t b);
int DispatchLButtonDown(int x, int y, uint32_t keys);
int DispatchLButtonUp(int x, int y, uint32_t keys);
int DispatchRButtonDown(int x, int y, uint32_t keys);
int DispatchRButtonUp(int x, int y, uint32_t keys);
int DispatchMButtonDown(int x, int y, uint32_t keys);
int DispatchMButtonUp(int x, int y, uint32_t keys);
int DispatchLButtonClick(int x, int y, uint32_t keys);
int DispatchLButtonDblClk(int x, int y, uint32_t keys);
int DispatchRButtonClick(int x, int y, uint32_t keys);
int DispatchRButtonDblClk(int x, int y, uint32_t keys);
int DispatchMButtonClick(int x, int y, uint32_t keys);
int DispatchMButtonDblClk(int x, int y, uint32_t keys);
int DispatchKeyDown(uint32_t key, uint32_t flags);
int DispatchKeyUp(uint32_t key, uint32_t flags);

// Ticks every window of the stack once, from the top down; returns 0.
int TickWindows();
// Draws the windows from the last world-hiding one upwards, layer by layer.
void DrawWindows();
// Loads the interface definition after dropping every window; 0 (nothing changed) for a name
// the file system does not know or a file of another kind.
int LoadInterface(const char* name);

// The topmost window that the point hits, or null (not counted).
CGuiElement* WindowAtPoint(int x, int y);
// That window's element at the point, or the window itself; null without a window.
CGuiElement* ElementAtPoint(int x, int y);

// Pushes the window on top of the stack with a reference (one already there moves to the top).
void PushWindow(CGuiElement* window);
// Makes the window (or none) the focus window with the capture flag.
void SetFocusWindow(CGuiElement* window, int capture);
// Takes the window off the stack; one not there is ignored.
void RemoveWindow(CGuiElement* window);
// Takes every window off the stack, the top one first, and leaves no focus window.
void RemoveAllWindows();
// Moves a window of the stack directly above or below the reference. Nothing happens for a
// reference of none or a window not on the stack, nor below a reference not on it; above a
// reference not on the stack puts the window at the bottom.
void InsertWindowAbove(CGuiElement* window, CGuiElement* reference);
void InsertWindowBelow(CGuiElement* window, CGuiElement* reference);

// The counter that turns models shown in the interface: + 22 modulo 256 a drawn frame.
extern uint8_t InterfaceSpinCounter;
void AdvancePreviewSpin();
// The model preview's inputs as the window drawing last handed them over.
const CGuiPreviewFrameValues& InterfacePreviewValues();

// Deletes the non-null elements from the last to the first and empties their slots.
template <class T>
void DeleteObjectArray(T** array, int count) {
  for (int i = count - 1; i >= 0; --i) {
    delete array[i];
    array[i] = nullptr;
  }
}
