// Top-level windows over SDL2.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/code_page.h"
#include "platform/gl_context.h"
#include "platform/messages.h"
#include "platform/video.h"

namespace pal {
namespace {

// Keeps each Window in step with the SDL window behind it. Create enters a window in g_windows,
// which the lookups read, and the destructor takes it out. Moves and resizes go through
// SetClientRect, which has Remake build a new SDL window where the old one cannot change size.
// Show, Fill and Unfill change how a window occupies the display, and a mode chosen by
// SwitchDisplayMode shows only while the window fills it. g_rule decides whether foreground and
// activation follow the desktop's focus or just showing and hiding.
std::vector<Window*> g_windows;
ForegroundRule g_rule = ForegroundRule::kAuto;

// Takes the frame off an outer rectangle: 0, 0, 640, 480 with insets 4, 24, 4, 4 leaves 4, 24,
// 636, 476. A frame larger than the rectangle still leaves a client area of one pixel each way.
Rect ClientOf(const Rect& outer, const Rect& insets) {
  Rect client{outer.left + insets.left, outer.top + insets.top, outer.right - insets.right,
              outer.bottom - insets.bottom};
  client.right = std::max(client.right, client.left + 1);
  client.bottom = std::max(client.bottom, client.top + 1);
  return client;
}

// glFormat goes in as the wanted format and comes back as 0 when the window was made without
// OpenGL; Remake relies on that to notice the fallback. The window starts hidden, and Show reveals
// it.
SDL_Window* NewSdlWindow(const std::string& title, const Rect& client, bool captioned, int* glFormat) {
  Uint32 flags = SDL_WINDOW_HIDDEN | (captioned ? 0 : SDL_WINDOW_BORDERLESS);
  std::string utf8 = CodePageToUtf8(title);
  SDL_Window* sdl = nullptr;
  if (*glFormat != 0) {
    // SDL reads the OpenGL attributes while creating the window, so they must be set before it.
    ApplyGlPixelFormat(*glFormat);
    sdl = SDL_CreateWindow(utf8.c_str(), client.left, client.top, client.Width(), client.Height(),
                           flags | SDL_WINDOW_OPENGL);
  }
  if (!sdl) {
    // A driver without OpenGL (dummy) still gets a window.
    *glFormat = 0;
    sdl = SDL_CreateWindow(utf8.c_str(), client.left, client.top, client.Width(), client.Height(), flags);
  }
  return sdl;
}

}  // namespace

std::unique_ptr<Window> Window::Create(std::string_view title, int x, int y, int width, int height,
                                       bool captioned) {
  if (!StartVideo()) return nullptr;
  std::unique_ptr<Window> window(new Window);
  window->title_ = std::string(title);
  window->captioned_ = captioned;
  window->glFormat_ = DefaultGlPixelFormat();
  // The frame is not known before the desktop has drawn it, so the client area starts as the
  // whole rectangle.
  Rect client = ClientOf({x, y, x + width, y + height}, {});
  window->sdl_ = NewSdlWindow(window->title_, client, captioned, &window->glFormat_);
  if (!window->sdl_) return nullptr;
  g_windows.push_back(window.get());
  // The screen saver stays off while the game has a window.
  SDL_DisableScreenSaver();
  return window;
}

Window::~Window() {
  // SDL gives the desktop mode back when a full-screen window goes.
  DropWindowMessages(this);
  // A context can outlive its window, so its pointer back is cleared here.
  for (GlContext* context : contexts_) context->window_ = nullptr;
  if (CurrentGlWindow() == this) MakeGlCurrent(nullptr, nullptr);
  g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), this), g_windows.end());
  SDL_DestroyWindow(sdl_);
}

void Window::SetTitle(std::string_view title) {
  // The unconverted title is kept because Remake needs it to name the replacement window.
  title_ = std::string(title);
  SDL_SetWindowTitle(sdl_, CodePageToUtf8(title_).c_str());
}

uint32_t Window::SdlId() const { return SDL_GetWindowID(sdl_); }

// Asks each window for its present id instead of storing one, since Remake replaces the SDL window
// and the id with it. Null for an id that belongs to none of them.
Window* Window::FromSdlId(uint32_t id) {
  for (Window* window : g_windows) {
    if (window->SdlId() == id) return window;
  }
  return nullptr;
}

// A copy, so opening or closing windows does not upset a caller's loop; each pointer is good only
// while its window lives.
std::vector<Window*> Window::All() { return g_windows; }

void Window::SetForegroundRule(ForegroundRule rule) { g_rule = rule; }

// A rule set explicitly wins. Under kAuto focus counts only with a visible desktop and a window
// manager, for otherwise focus events may never arrive.
bool Window::FollowsFocus() {
  if (g_rule != ForegroundRule::kAuto) return g_rule == ForegroundRule::kFollowFocus;
  return !VideoIsHeadless() && WindowManagerAnswers();
}

// Without focus to follow, every window counts as foreground.
bool Window::IsForeground() const { return FollowsFocus() ? focused_ : true; }

void Window::Deliver(const WindowMessage& message) {
  if (handler_) handler_(*this, message);
}

Rect Window::Insets() const {
  Rect insets;
  // Without a caption, or while filling the display, the client area is the whole window.
  if (!captioned_ || filling_) return insets;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(sdl_, &top, &left, &bottom, &right) != 0) return insets;
  // SDL reports top, left, bottom, right; Rect wants left, top, right, bottom.
  return {left, top, right, bottom};
}

Rect Window::ClientRect() const {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(sdl_, &x, &y);
  SDL_GetWindowSize(sdl_, &w, &h);
  return {x, y, x + w, y + h};
}

Rect Window::WindowRect() const {
  Rect client = ClientRect(), insets = Insets();
  return {client.left - insets.left, client.top - insets.top, client.right + insets.right,
          client.bottom + insets.bottom};
}

void Window::ClientSize(int* width, int* height) const { SDL_GetWindowSize(sdl_, width, height); }

Rect Window::FrameFor(const Rect& client) const {
  Rect insets = Insets();
  return {client.left - insets.left, client.top - insets.top, client.right + insets.right,
          client.bottom + insets.bottom};
}

int Window::CaptionHeight() const {
  Rect insets = Insets();
  // Takes the bottom border as the thickness of the top one too: insets of 28 above and 4 below
  // give a caption of 24.
  return std::max(0, insets.top - insets.bottom);
}

DisplayHandle Window::Display() const { return DisplayHandleOf(SDL_GetWindowDisplayIndex(sdl_)); }

bool Window::SetWindowRect(int x, int y, int width, int height) {
  // Must come before Insets, which reports no frame while the window fills.
  if (filling_) Unfill();
  return SetClientRect(ClientOf({x, y, x + width, y + height}, Insets()));
}

bool Window::SetClientRect(const Rect& client) {
  Rect now = ClientRect();
  // The offscreen driver's OpenGL surface keeps the size it was made with.
  if (VideoIsOffscreen() && CanCarryGl() && (client.Width() != now.Width() || client.Height() != now.Height()))
    return Remake(glFormat_, client);
  SDL_SetWindowPosition(sdl_, client.left, client.top);
  SDL_SetWindowSize(sdl_, client.Width(), client.Height());
  return true;
}

// Builds the replacement completely before giving up the old window, so a failure returns false
// with this Window unchanged. The mode, full-screen, shown and minimized states are then repeated
// on the new one.
bool Window::Remake(int glFormat, const Rect& client) {
  int format = glFormat;
  SDL_Window* sdl = NewSdlWindow(title_, client, captioned_, &format);
  // A changed format means that only a window without OpenGL could be made, which could not carry
  // the existing context.
  if (!sdl || format != glFormat) {
    if (sdl) SDL_DestroyWindow(sdl);
    return false;
  }
  // Set before full screen is entered, because SDL uses the window's display mode there.
  if (mode_ == ModeSwitch::kReal) {
    SDL_DisplayMode m = {switched_.sdlFormat, switched_.width, switched_.height, switched_.refreshRate, nullptr};
    SDL_SetWindowDisplayMode(sdl, &m);
  }
  if (sdlFullscreen_) {
    SDL_SetWindowFullscreen(sdl, mode_ == ModeSwitch::kReal ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  if (visible_) SDL_ShowWindow(sdl);
  if (minimized_) SDL_MinimizeWindow(sdl);
  // The context current on the old window moves to the new one before the old one goes.
  if (CurrentGlWindow() == this && CurrentGlContext()) SDL_GL_MakeCurrent(sdl, CurrentGlContext()->Sdl());
  SDL_DestroyWindow(sdl_);
  sdl_ = sdl;
  glFormat_ = glFormat;
  return true;
}

void Window::SetCaptioned(bool captioned) {
  captioned_ = captioned;
  SDL_SetWindowBordered(sdl_, captioned ? SDL_TRUE : SDL_FALSE);
  if (captioned && filling_) Unfill();
}

void Window::Show(ShowCommand command) {
  // PostActivation compares this earlier state with the new one.
  bool wasVisible = visible_, wasMinimized = minimized_;
  switch (command) {
    case ShowCommand::kHide:
      SDL_HideWindow(sdl_);
      visible_ = false;
      break;
    case ShowCommand::kNormal:
      if (filling_) Unfill();
      if (minimized_ || (SDL_GetWindowFlags(sdl_) & SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(sdl_);
      SDL_ShowWindow(sdl_);
      visible_ = true;
      minimized_ = false;
      break;
    case ShowCommand::kShow:
      SDL_ShowWindow(sdl_);
      visible_ = true;
      break;
    case ShowCommand::kMinimized:
      SDL_ShowWindow(sdl_);
      SDL_MinimizeWindow(sdl_);
      visible_ = true;
      minimized_ = true;
      break;
    case ShowCommand::kMaximized:
      if (minimized_) SDL_RestoreWindow(sdl_);
      SDL_ShowWindow(sdl_);
      visible_ = true;
      minimized_ = false;
      // A captioned window keeps its frame and is maximized by the desktop; one without a caption
      // covers the whole display.
      if (captioned_) {
        SDL_MaximizeWindow(sdl_);
      } else {
        Fill();
      }
      break;
  }
  PostActivation(wasVisible, wasMinimized);
}

void Window::PostActivation(bool wasVisible, bool wasMinimized) {
  // Where no focus arrives, showing and hiding activate and deactivate, as they would on a
  // desktop that gives a new window the focus.
  if (FollowsFocus()) return;
  // Only changes are posted. Minimizing a shown window posts inactive with minimized, while hiding
  // one already minimized posts nothing.
  bool shown = visible_ && !minimized_, wasShown = wasVisible && !wasMinimized;
  if (shown && !wasShown) {
    PostWindowMessage(this, {MessageKind::kActivate, kActivateActive});
  } else if (visible_ && minimized_ && !wasVisible) {
    PostWindowMessage(this, {MessageKind::kActivate, kActivateActive | kActivateMinimized});
  } else if (visible_ && minimized_ && wasShown) {
    PostWindowMessage(this, {MessageKind::kActivate, kActivateInactive | kActivateMinimized});
  } else if (!visible_ && wasShown) {
    PostWindowMessage(this, {MessageKind::kActivate, kActivateInactive});
  }
}

void Window::Fill() {
  // Fill runs again when the mode changes while filling; saving the rectangle then would lose the
  // size Unfill has to restore.
  if (!filling_) normalClient_ = ClientRect();
  filling_ = true;
  if (mode_ == ModeSwitch::kReal) {
    sdlFullscreen_ = SDL_SetWindowFullscreen(sdl_, SDL_WINDOW_FULLSCREEN) == 0;
    return;
  }
  SDL_Rect bounds{0, 0, 0, 0};
  // The index is negative when SDL cannot tell the display, and the first display is used then.
  SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(sdl_)), &bounds);
  if (mode_ == ModeSwitch::kEmulated) {
    // The display keeps its own mode and the client area takes the requested size at the display's
    // corner: 640 by 480 on a display starting at 1920, 0 gives 1920, 0, 2560, 480.
    SetClientRect({bounds.x, bounds.y, bounds.x + switched_.width, bounds.y + switched_.height});
  } else if (VideoIsHeadless()) {
    SetClientRect({bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h});
  } else {
    sdlFullscreen_ = SDL_SetWindowFullscreen(sdl_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  }
}

void Window::Unfill() {
  if (sdlFullscreen_) SDL_SetWindowFullscreen(sdl_, 0);
  // Both flags are cleared before the resize, since SetClientRect may go through Remake, which
  // would enter full screen again.
  sdlFullscreen_ = false;
  filling_ = false;
  // Leaving full screen does not always give the old size back.
  SetClientRect(normalClient_);
}

bool Window::SwitchDisplayMode(int width, int height, int bitDepth) {
  if (DepthClass(bitDepth) == 0 || width <= 0 || height <= 0) return false;
  int display = std::max(0, SDL_GetWindowDisplayIndex(sdl_));
  std::vector<DisplayMode> modes = ListDisplayModes(display);
  // With no real choice of modes any positive size is accepted and merely emulated.
  if (VideoIsHeadless() || modes.size() <= 1) {
    switched_ = DisplayMode{width, height, DepthClass(bitDepth), 0, 0};
    mode_ = ModeSwitch::kEmulated;
    if (filling_) Fill();
    return true;
  }
  for (const DisplayMode& mode : modes) {
    if (!ModeMatches(mode, width, height, bitDepth)) continue;
    SDL_DisplayMode m = {mode.sdlFormat, mode.width, mode.height, mode.refreshRate, nullptr};
    // On failure the earlier mode_ and switched_ stay in force.
    if (SDL_SetWindowDisplayMode(sdl_, &m) != 0) return false;
    switched_ = mode;
    mode_ = ModeSwitch::kReal;
    // A window not filling yet only remembers the mode until the next Fill.
    if (filling_) Fill();
    return true;
  }
  return false;
}

void Window::RestoreDisplayMode() {
  if (mode_ == ModeSwitch::kNone) return;
  bool wasReal = mode_ == ModeSwitch::kReal;
  // Cleared first, so that the Fill below takes the desktop's own size. filling_ stays true, which
  // preserves the saved normal rectangle.
  mode_ = ModeSwitch::kNone;
  if (!filling_) return;
  if (wasReal && sdlFullscreen_) {
    SDL_SetWindowFullscreen(sdl_, 0);
    sdlFullscreen_ = false;
  }
  Fill();
}

// Calls add up, and the cursor shows while the count is 0 or more: two hides give -2, and it takes
// two shows to bring it back. The count changes even when video cannot start.
int ShowCursor(bool show) {
  static int count = 0;
  count += show ? 1 : -1;
  // The program hides the cursor before it makes its first window.
  if (StartVideo()) SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return count;
}

// Each table holds 256 entries, the size of SDL's ramp for one channel.
bool Window::SetGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) {
  return sdl_ && SDL_SetWindowGammaRamp(sdl_, red, green, blue) == 0;
}

}  // namespace pal
