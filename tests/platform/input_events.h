// Pushes SDL's keyboard, mouse, joystick and controller events for the input tests.
#pragma once

#include <SDL.h>

#include <cstring>

namespace vt_test {

// The event names the key by scancode alone: keysym.sym stays 0, so code under test that looks at
// the key symbol sees no key.
inline void PushKey(SDL_Scancode scancode, bool down, Uint16 mod = 0, bool repeat = false) {
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

inline void PushText(const char* utf8) {
  SDL_Event event = {};
  event.type = SDL_TEXTINPUT;
  // The event starts zeroed and the last byte is left out of the copy, so the text stays
  // terminated; a longer text is cut, even inside a UTF-8 character.
  strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

// Position and relative motion are passed on as given, so the caller has to keep them in step with
// the motion pushed before.
inline void PushMotion(int x, int y, int xrel, int yrel) {
  SDL_Event event = {};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.xrel = xrel;
  event.motion.yrel = yrel;
  SDL_PushEvent(&event);
}

inline void PushButton(Uint8 button, bool down) {
  SDL_Event event = {};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

inline void PushWheel(int y, bool flipped = false) {
  SDL_Event event = {};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = y;
  // SDL marks a flipped wheel by the direction field and leaves y as it is, so the receiver has to
  // turn the sign.
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&event);
}

// SDL reports a game controller in both forms, as joystick and as controller; the last argument
// picks the one to push, so a test can send either or both.
inline void PushJoystickAxis(SDL_JoystickID which, Uint8 axis, Sint16 value, bool controller = false) {
  SDL_Event event = {};
  if (controller) {
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = which;
    event.caxis.axis = axis;
    event.caxis.value = value;
  } else {
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = which;
    event.jaxis.axis = axis;
    event.jaxis.value = value;
  }
  SDL_PushEvent(&event);
}

// The button number is taken in the chosen form: a joystick's own index, or an
// SDL_GameControllerButton value for a controller.
inline void PushJoystickButton(SDL_JoystickID which, Uint8 button, bool down, bool controller = false) {
  SDL_Event event = {};
  if (controller) {
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = which;
    event.cbutton.button = button;
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  } else {
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = which;
    event.jbutton.button = button;
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  }
  SDL_PushEvent(&event);
}

}  // namespace vt_test
