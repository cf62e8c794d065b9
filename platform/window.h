// Top-level windows over SDL2: creation, styles, placement, display-mode switch, foreground.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

struct SDL_Window;

namespace pal {

class GlContext;
class MessagePump;

enum class ShowCommand {
  kHide,
  kNormal,     // shown, neither minimised nor maximised; leaves full screen
  kShow,       // shown as it is
  kMinimized,  // shown and minimised
  kMaximized,  // shown maximised; a window without caption then fills its display
};

// The messages PumpMessages hands to a window's handler.
enum class MessageKind {
  kActivate,      // wParam: a kActivate* value in the low word, kActivateMinimized or 0 above
  kClose,         // the user asked to close the window (or the session to end)
  kDeviceChange,  // a joystick or game controller came or went
};

constexpr uint32_t kActivateInactive = 0;
constexpr uint32_t kActivateActive = 1;
constexpr uint32_t kActivateClickActive = 2;
constexpr uint32_t kActivateMinimized = 0x10000;

struct WindowMessage {
  MessageKind kind = MessageKind::kClose;
  uint32_t wParam = 0;
  bool operator==(const WindowMessage&) const = default;
};

class Window;
using MessageHandler = std::function<void(Window& window, const WindowMessage& message)>;

// How a window decides it is in the foreground. kAuto: it follows the keyboard focus when a
// window manager answers and video is not headless; otherwise every window counts as in the
// foreground and activation follows showing and hiding. The other two force one way (tests).
enum class ForegroundRule { kAuto, kFollowFocus, kAlways };

class Window {
 public:
  // A hidden window whose outer rectangle (frame included) is x, y, width, height, titled in
  // the code page, captioned or not, able to carry an OpenGL context when the video driver has
  // OpenGL (CanCarryGl). Null when video cannot start or SDL refuses the window.
  static std::unique_ptr<Window> Create(std::string_view title, int x, int y, int width, int height,
                                        bool captioned = true);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetTitle(std::string_view title);  // code page
  const std::string& Title() const { return title_; }

  void Show(ShowCommand command);
  bool IsVisible() const { return visible_; }
  bool IsMinimized() const { return minimized_; }
  bool IsFilling() const { return filling_; }  // a window without caption maximised

  // The windowed style has a caption and frame; the full-screen style has neither.
  void SetCaptioned(bool captioned);
  bool IsCaptioned() const { return captioned_; }

  // Moves and sizes the outer rectangle; the client area is what the frame leaves.
  bool SetWindowRect(int x, int y, int width, int height);
  Rect WindowRect() const;
  void ClientSize(int* width, int* height) const;
  // The outer rectangle that gives `client` as the client area in the current style.
  Rect FrameFor(const Rect& client) const;
  // Height of the caption alone; 0 without caption or when the desktop draws no frame.
  int CaptionHeight() const;
  DisplayHandle Display() const;

  // Sets the window's display to the mode for full screen (a later Show(kMaximized) of the
  // window without caption). Where the display cannot switch (headless, or a display that
  // lists only its desktop mode) it succeeds and the full-screen window takes the mode's size
  // on its display. False when the display switches but lacks the mode.
  bool SwitchDisplayMode(int width, int height, int bitDepth);
  // Gives the desktop mode back; a full-screen window then covers the desktop.
  void RestoreDisplayMode();
  bool DisplayModeSwitched() const { return mode_ != ModeSwitch::kNone; }

  // Hands 256-entry red, green and blue ramps to the window's display; false where the display
  // keeps its own (headless drivers).
  bool SetGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue);

  bool IsForeground() const;
  // Nothing can take the foreground from another program on X11 or Wayland, or headless:
  // always false, and the window stays where it is.
  bool BringToForeground() { return false; }

  // The window procedure; messages without a handler are dropped.
  void SetMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }
  void Deliver(const WindowMessage& message);

  // 0 when the window cannot carry OpenGL; else its pixel format (see gl_context.h).
  int GlFormat() const { return glFormat_; }
  bool CanCarryGl() const { return glFormat_ != 0; }

  // The SDL window under it, for the platform layers. It changes when the window is made
  // again: for another pixel format, or for a new size on the offscreen driver.
  SDL_Window* Sdl() const { return sdl_; }
  uint32_t SdlId() const;
  static Window* FromSdlId(uint32_t id);
  static std::vector<Window*> All();

  static void SetForegroundRule(ForegroundRule rule);
  static bool FollowsFocus();

 private:
  friend class GlContext;
  friend class MessagePump;
  friend bool SetGlPixelFormat(Window* window, int index);
  enum class ModeSwitch { kNone, kReal, kEmulated };

  Window() = default;
  bool Remake(int glFormat, const Rect& client);
  bool SetClientRect(const Rect& client);
  Rect ClientRect() const;
  Rect Insets() const;  // frame widths: left, top, right, bottom
  void Fill();
  void Unfill();
  void PostActivation(bool wasVisible, bool wasMinimized);

  SDL_Window* sdl_ = nullptr;
  std::string title_;
  bool captioned_ = true;
  bool visible_ = false;
  bool minimized_ = false;
  bool focused_ = false;
  bool filling_ = false;
  bool sdlFullscreen_ = false;
  Rect normalClient_;
  ModeSwitch mode_ = ModeSwitch::kNone;
  DisplayMode switched_;
  int glFormat_ = 0;
  std::vector<GlContext*> contexts_;
  MessageHandler handler_;
};

// The mouse cursor's display count: each hide takes one off, each show adds one, and the cursor
// shows over the program's windows while the count is 0 or more. Returns the new count.
int ShowCursor(bool show);

}  // namespace pal
