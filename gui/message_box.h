// In-game message boxes: a modal window with a centred text and the buttons of a Win32
// MessageBox type, answering through the caller's result variable or handler.
#pragma once

#include <cstdint>

#include "gui/gui_window.h"

class CGuiSkin;

// Message box types.
constexpr uint32_t kMbTypeMask = 0xF;
constexpr uint32_t kMbSystemModal = 0x1000;
constexpr uint32_t kMbTaskModal = 0x2000;
constexpr int kMbDefaultButtonShift = 8;

// Opens the box: text as it is (callers translate), type, owner handler (null: the default),
// result variable (set to -1 now and to the clicked id later; it must outlive the box), window
// and text skins (null: skins 0 and 2), raise (move the box up by its text's offset). The box,
// held by the window stack only, or null when it could not be made.
CGuiWindow* MessageBoxGui(const char16_t* text, uint32_t type, GuiOwnerHandler handler, int32_t* result,
                          CGuiSkin* windowSkin, CGuiSkin* textSkin, int raise);
CGuiWindow* MessageBoxGuiA(const char* text, uint32_t type, GuiOwnerHandler handler, int32_t* result,
                           CGuiSkin* windowSkin, CGuiSkin* textSkin, int raise);
// A click (message 0, wParam the id) resumes a game the box paused, writes the id and closes
// the box; a tick slides it; 1 for every other message.
int32_t MessageBoxDefaultHandler(CGuiWindow* box, uint32_t message, int32_t wParam, int32_t lParam);
