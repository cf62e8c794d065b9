// Message boxes: an SDL dialog when a display exists, a line on stderr when headless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pal {

// Buttons, icons and default button of a box, numbered as the engine passes them.
enum MessageBoxFlags : uint32_t {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbAbortRetryIgnore = 0x2,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbRetryCancel = 0x5,
  kMbButtonsMask = 0xF,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbIconMask = 0xF0,
  kMbDefaultButton2 = 0x100,
  kMbDefaultButton3 = 0x200,
  kMbDefaultMask = 0xF00,
};

// The button that closed a box.
enum MessageBoxAnswer : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

// Shows a box (text and caption in the code page) and returns the button pressed. Headless it
// writes "caption: text" to stderr and returns the default button at once.
int MessageBox(std::string_view text, std::string_view caption, uint32_t flags);

// The default button's answer for `flags` (the first button unless another is named).
int DefaultAnswer(uint32_t flags);

// True when no box can be shown or none may wait for a person: under CI, with SDL's offscreen
// or dummy video driver, or without an X11 or Wayland display.
bool IsHeadless();

// For tests: while a recorder is set, boxes are appended to it, not shown, and answered with
// their default button.
struct MessageBoxRecord {
  std::string text;  // code page
  std::string caption;
  uint32_t flags = 0;
};
void SetMessageBoxRecorder(std::vector<MessageBoxRecord>* recorder);

}  // namespace pal
