// A private X server (Xvfb) for tests that need a real X11 display.
#pragma once

#include <memory>
#include <string>

namespace vt_test {

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();  // ends the server
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts Xvfb on a display it finds free, with one screen of `screen` ("1280x1024x24"), and
  // waits until it accepts clients. False when Xvfb is missing or does not come up.
  bool Start(const std::string& screen = "1280x1024x24");
  const std::string& display() const { return display_; }  // ":N"

 private:
  int pid_ = -1;
  std::string display_;
};

// For tests run with SDL's x11 driver: starts a server and points DISPLAY at it. Null when
// SDL_VIDEODRIVER asks for another driver or the server does not come up.
std::unique_ptr<XvfbServer> StartXvfbForSdl();

}  // namespace vt_test
