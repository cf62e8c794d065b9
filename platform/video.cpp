// SDL video start with the engine's hints; headless and window-manager queries.
#include "platform/video.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <mutex>

namespace pal {
namespace {

std::mutex g_mutex;
bool g_started = false;
int g_windowManager = -1;  // -1 not looked up yet

bool DriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && strcmp(driver, name) == 0;
}

bool X11WindowManagerAnswers() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  bool found = false;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success) {
      found = type == XA_WINDOW && count == 1;
      if (data) XFree(data);
    }
  }
  XCloseDisplay(display);
  return found;
}

}  // namespace

bool StartVideo() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_started) return true;
  // SIGINT and SIGTERM belong to the engine's own quit; closing a window never quits.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Nothing takes dropped files or text, whose events carry strings to free.
  for (Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) SDL_EventState(type, SDL_DISABLE);
  // Without it SDL unloads OpenGL with the last OpenGL window, and entry points the engine
  // looked up would dangle. A driver without OpenGL simply refuses.
  SDL_GL_LoadLibrary(nullptr);
  g_started = true;
  return true;
}

bool VideoIsHeadless() { return DriverIs("offscreen") || DriverIs("dummy"); }

bool VideoIsOffscreen() { return DriverIs("offscreen"); }

bool WindowManagerAnswers() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_windowManager < 0) {
    if (DriverIs("wayland")) {
      g_windowManager = 1;
    } else if (DriverIs("x11")) {
      g_windowManager = X11WindowManagerAnswers() ? 1 : 0;
    } else {
      g_windowManager = 0;
    }
  }
  return g_windowManager == 1;
}

}  // namespace pal
