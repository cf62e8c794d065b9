// A private X server (Xvfb) for tests that need a real X11 display.
#pragma once

#include <gtest/gtest.h>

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

// A fixture's tests again on a private server that lives from the suite's start to its end;
// without one every test is skipped before the fixture's own set-up runs.
template <class Fixture>
class XvfbSuite : public Fixture {
 protected:
  static void SetUpTestSuite() { server_ = StartXvfbForSdl().release(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << "needs SDL's x11 driver and Xvfb";
    Fixture::SetUp();
  }
  void TearDown() override {
    if (server_) Fixture::TearDown();
  }

 private:
  static inline XvfbServer* server_ = nullptr;
};

}  // namespace vt_test
