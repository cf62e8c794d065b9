// The input back end over SDL2's joystick, game controller, mouse and keyboard calls.
#include "platform/input_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/window.h"

namespace pal {
namespace {

// Maps the input interface onto SDL2. Start must succeed before the other calls have devices to
// work on. ListJoysticks describes each device by index, model GUID and serial, and OpenJoystick
// turns such a description into a port after comparing the model again. A port reads through the
// game controller API when it was opened as a gamepad and through the plain joystick API
// otherwise. The pointer, lock key and held key calls read or set SDL's global state directly.
Guid ModelOf(int index) {
  SDL_JoystickGUID sdl = SDL_JoystickGetDeviceGUID(index);
  Guid model;
  static_assert(sizeof(sdl.data) == sizeof(model.bytes));
  memcpy(model.bytes.data(), sdl.data, sizeof sdl.data);
  return model;
}

std::string SerialOf(int index) {
  // SDL tells the serial of an open joystick only; opening one already open just counts.
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  // A device that cannot be opened is still listed, just without a serial.
  if (!joystick) return {};
  const char* serial = SDL_JoystickGetSerial(joystick);
  // Copied before the close, because the text belongs to the open joystick.
  std::string out = serial ? serial : "";
  SDL_JoystickClose(joystick);
  return out;
}

// Owns one SDL handle. For a gamepad that is pad_, and joystick_ is borrowed from it; for a plain
// joystick pad_ is null and joystick_ itself is owned.
class SdlJoystickPort : public JoystickPort {
 public:
  SdlJoystickPort(SDL_Joystick* joystick, SDL_GameController* pad) : joystick_(joystick), pad_(pad) {}
  ~SdlJoystickPort() override {
    // Closing the controller also releases its joystick, so closing joystick_ as well would drop a
    // reference this port never took.
    if (pad_) {
      SDL_GameControllerClose(pad_);
    } else {
      SDL_JoystickClose(joystick_);
    }
  }

  bool Attached() const override { return SDL_JoystickGetAttached(joystick_) == SDL_TRUE; }
  int32_t InstanceId() const override { return SDL_JoystickInstanceID(joystick_); }
  bool IsGamepad() const override { return pad_ != nullptr; }

  int AxisCount() const override {
    if (!pad_) return SDL_JoystickNumAxes(joystick_);
    // Axes are numbered from 0 without gaps, so a pad without a left X axis reports none, even if
    // it has a Y axis.
    if (!SDL_GameControllerHasAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX)) return 0;
    return SDL_GameControllerHasAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY) ? 2 : 1;
  }
  int ButtonCount() const override {
    // For a pad this is the size of SDL's button numbering, not what the pad carries; a button it
    // lacks reads as released.
    return pad_ ? SDL_CONTROLLER_BUTTON_MAX : SDL_JoystickNumButtons(joystick_);
  }

  int16_t Axis(int axis) const override {
    if (!pad_) return SDL_JoystickGetAxis(joystick_, axis);
    // On a pad, any axis number other than 0 reads the left stick's Y.
    return SDL_GameControllerGetAxis(pad_, axis == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY);
  }
  bool Button(int button) const override {
    if (!pad_) return SDL_JoystickGetButton(joystick_, button) != 0;
    return SDL_GameControllerGetButton(pad_, static_cast<SDL_GameControllerButton>(button)) != 0;
  }

  // SDL refreshes all open joysticks here, not just this one.
  void Update() override { SDL_JoystickUpdate(); }
  bool HasRumble() const override { return SDL_JoystickHasRumble(joystick_) == SDL_TRUE; }
  bool Rumble(uint16_t low, uint16_t high, uint32_t durationMs) override {
    return SDL_JoystickRumble(joystick_, low, high, durationMs) == 0;
  }

 private:
  SDL_Joystick* joystick_;
  SDL_GameController* pad_;
};

}  // namespace

SdlInputBackend::SdlInputBackend(std::function<uint32_t()> clock) : clock_(std::move(clock)) {
  // An empty function would throw when called, so the default is put in place once and
  // Milliseconds needs no check.
  if (!clock_) clock_ = [] { return Clock::Milliseconds(); };
}

bool SdlInputBackend::Start() {
  // Whether the game may read its devices is the window's foreground rule, not SDL's focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  return SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
}

std::vector<JoystickDesc> SdlInputBackend::ListJoysticks() {
  std::vector<JoystickDesc> out;
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    JoystickDesc desc;
    // The type chosen here decides later which SDL API OpenJoystick uses.
    desc.type = SDL_IsGameController(i) ? kDeviceTypeGamepad : kDeviceTypeJoystick;
    desc.model = ModelOf(i);
    desc.serial = SerialOf(i);
    const char* name = SDL_JoystickNameForIndex(i);
    desc.name = name ? name : "";
    desc.index = i;
    out.push_back(std::move(desc));
  }
  return out;
}

std::unique_ptr<JoystickPort> SdlInputBackend::OpenJoystick(const JoystickDesc& desc) {
  // Indices move when devices come and go; the model tells whether it is still the same one.
  if (desc.index < 0 || desc.index >= SDL_NumJoysticks() || ModelOf(desc.index).bytes != desc.model.bytes)
    return nullptr;
  if (desc.type == kDeviceTypeGamepad) {
    SDL_GameController* pad = SDL_GameControllerOpen(desc.index);
    if (!pad) return nullptr;
    // The joystick handle is taken from the controller without a second open, which is why the
    // port closes the pad alone.
    return std::make_unique<SdlJoystickPort>(SDL_GameControllerGetJoystick(pad), pad);
  }
  SDL_Joystick* joystick = SDL_JoystickOpen(desc.index);
  if (!joystick) return nullptr;
  return std::make_unique<SdlJoystickPort>(joystick, nullptr);
}

void SdlInputBackend::SetRelativeMouseMode(bool on) {
  // Headless drivers have no relative mode; motion is then taken as it comes.
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void SdlInputBackend::WarpCursor(Window* window, int x, int y) {
  // Without a window, or before it has an SDL window, the cursor stays where it is.
  if (window && window->Sdl()) SDL_WarpMouseInWindow(window->Sdl(), x, y);
}

LockKeys SdlInputBackend::GetLockKeys() {
  SDL_Keymod mod = SDL_GetModState();
  // Filled by position: Num Lock, Caps Lock, Scroll Lock.
  return {(mod & KMOD_NUM) != 0, (mod & KMOD_CAPS) != 0, (mod & KMOD_SCROLL) != 0};
}

void SdlInputBackend::GetHeld(std::vector<uint8_t>* scancodes, uint32_t* mouseButtons) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  // SDL owns the key array and keeps changing it, so the caller gets a snapshot.
  scancodes->assign(keys, keys + std::max(count, 0));
  *mouseButtons = SDL_GetMouseState(nullptr, nullptr);
}

uint32_t SdlInputBackend::Milliseconds() { return clock_(); }

}  // namespace pal
