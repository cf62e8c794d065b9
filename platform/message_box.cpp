// Message boxes over SDL's dialog, with the headless fallback on stderr.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/code_page.h"

namespace pal {
namespace {

// Answers a box in one of three ways, tried in order: a set recorder takes it, SDL shows it, or it
// goes to stderr and gets its default button. The dialog and the default answer draw on the same
// button table, so they agree on button order and default. The recorder pointer is shared between
// threads under this mutex, which is released before a dialog opens, so a waiting box doesn't hold
// up other callers.
std::mutex g_recorderMutex;
// Not owned: the vector must outlive its registration, and null turns recording off.
std::vector<MessageBoxRecord>* g_recorder = nullptr;

struct Button {
  int answer;
  const char* label;
};

// The buttons of a box kind, in their order on screen.
std::vector<Button> ButtonsOf(uint32_t flags) {
  switch (flags & kMbButtonsMask) {
    case kMbOkCancel: return {{kIdOk, "OK"}, {kIdCancel, "Cancel"}};
    case kMbAbortRetryIgnore: return {{kIdAbort, "Abort"}, {kIdRetry, "Retry"}, {kIdIgnore, "Ignore"}};
    case kMbYesNoCancel: return {{kIdYes, "Yes"}, {kIdNo, "No"}, {kIdCancel, "Cancel"}};
    case kMbYesNo: return {{kIdYes, "Yes"}, {kIdNo, "No"}};
    case kMbRetryCancel: return {{kIdRetry, "Retry"}, {kIdCancel, "Cancel"}};
    // Plain OK and unknown kinds land here, so the list is never empty and index 0 is valid.
    default: return {{kIdOk, "OK"}};
  }
}

// Yes/No with the second button as default is 0x104: masked and shifted it gives 1, the No button.
// An index past the last button falls back to the first.
size_t DefaultIndex(uint32_t flags, size_t count) {
  size_t index = (flags & kMbDefaultMask) >> 8;
  return index < count ? index : 0;
}

bool EnvSet(const char* name) {
  const char* v = getenv(name);
  return v && *v;
}

// False means SDL could not show the box; *answer is then untouched and the caller falls back to
// stderr.
bool ShowWithSdl(const std::string& text, const std::string& caption, uint32_t flags, int* answer) {
  std::vector<Button> buttons = ButtonsOf(flags);
  size_t def = DefaultIndex(flags, buttons.size());
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // One button can be the default for both Return and Escape, so the flags are combined.
    Uint32 f = i == def ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    // Escape picks Cancel (or No) where the box has one, else the only button.
    if (buttons[i].answer == kIdCancel || (buttons.size() == 1) ||
        (buttons[i].answer == kIdNo && (flags & kMbButtonsMask) == kMbYesNo))
      f |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({f, buttons[i].answer, buttons[i].label});
  }
  // SDL has no question icon, so question boxes and those without an icon show as information.
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  switch (flags & kMbIconMask) {
    case kMbIconError: kind = SDL_MESSAGEBOX_ERROR; break;
    case kMbIconWarning: kind = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  SDL_MessageBoxData box = {};
  box.flags = kind;
  box.title = caption.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  // SDL reports -1 when the box closes without a button.
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return false;
  // Closing the window without a button counts as the escape button.
  *answer = pressed >= 0 ? pressed : (buttons.size() == 1 ? buttons[0].answer : kIdCancel);
  return true;
}

}  // namespace

int DefaultAnswer(uint32_t flags) {
  std::vector<Button> buttons = ButtonsOf(flags);
  return buttons[DefaultIndex(flags, buttons.size())].answer;
}

// CI set to "0", "false" or nothing doesn't count as CI. The driver check comes before the display
// check, so an offscreen run is headless even on a desktop.
bool IsHeadless() {
  const char* ci = getenv("CI");
  if (ci && *ci && strcmp(ci, "0") != 0 && strcmp(ci, "false") != 0) return true;
  const char* driver = getenv("SDL_VIDEODRIVER");
  if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) return true;
  return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

void SetMessageBoxRecorder(std::vector<MessageBoxRecord>* recorder) {
  std::lock_guard<std::mutex> lock(g_recorderMutex);
  g_recorder = recorder;
}

int MessageBox(std::string_view text, std::string_view caption, uint32_t flags) {
  {
    std::lock_guard<std::mutex> lock(g_recorderMutex);
    if (g_recorder) {
      // Recorded as passed, before the conversion to UTF-8.
      g_recorder->push_back({std::string(text), std::string(caption), flags});
      return DefaultAnswer(flags);
    }
  }
  std::string utf8Text = CodePageToUtf8(text), utf8Caption = CodePageToUtf8(caption);
  int answer = 0;
  if (!IsHeadless() && ShowWithSdl(utf8Text, utf8Caption, flags, &answer)) return answer;
  fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
  fflush(stderr);
  return DefaultAnswer(flags);
}

}  // namespace pal
