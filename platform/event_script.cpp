// The event script: its lines pushed as SDL events or posted as window messages.
#include "platform/event_script.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/messages.h"
#include "platform/window.h"

namespace pal {
namespace {

// Loads a whole script into a queue and turns one line into input at each StepEventScript call.
// Run splits the line and either has a Push function queue an SDL event or posts the window
// message itself. g_started stays true after the last line, so it does not tell whether lines
// remain.
bool g_started = false;
std::deque<std::string> g_lines;
// The sum of all motions so far, since an SDL motion event carries a position as well as a step:
// "motion 5 3" and then "motion -2 0" end at 3, 3.
int g_pointerX = 0, g_pointerY = 0;

void PushMotion(int dx, int dy) {
  g_pointerX += dx;
  g_pointerY += dy;
  SDL_Event event = {};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = g_pointerX;
  event.motion.y = g_pointerY;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  SDL_PushEvent(&event);
}

void PushKey(int scancode, bool down) {
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  SDL_PushEvent(&event);
}

void PushButton(int button, bool down) {
  SDL_Event event = {};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = static_cast<Uint8>(button);
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

void Run(const std::string& line) {
  std::istringstream words(line);
  std::string verb, state;
  int a = 0, b = 0;
  words >> verb;
  // When the words after a known verb do not parse, the line falls through to the message at the
  // end.
  if (verb == "motion" && words >> a >> b) return PushMotion(a, b);
  if (verb == "key" && words >> a >> state) return PushKey(a, state == "down");
  if (verb == "button" && words >> a >> state) return PushButton(a, state == "down");
  if (verb == "activate" && words >> a) {
    for (Window* window : Window::All())
      PostWindowMessage(window, {MessageKind::kActivate, a ? kActivateActive : kActivateInactive});
    return;
  }
  if (verb == "quit") return PostQuit(0);
  // A blank line does nothing but still uses up one step, so it delays the lines after it.
  if (!verb.empty()) fprintf(stderr, "event script: line \"%s\" not understood\n", line.c_str());
}

}  // namespace

void StartEventScript() {
  const char* name = getenv("VANTORRA_EVENT_SCRIPT");
  // A second call after a successful start adds no lines again; after a failed open, g_started is
  // still false and a later call tries anew.
  if (!name || !*name || g_started) return;
  std::ifstream file(name);
  if (!file) {
    fprintf(stderr, "event script: \"%s\" cannot be read\n", name);
    return;
  }
  for (std::string line; std::getline(file, line);) g_lines.push_back(line);
  g_started = true;
}

bool EventScriptStarted() { return g_started; }

void StepEventScript() {
  if (g_lines.empty()) return;
  std::string line = g_lines.front();
  g_lines.pop_front();
  Run(line);
}

}  // namespace pal
