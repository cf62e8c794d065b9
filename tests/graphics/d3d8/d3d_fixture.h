// The Direct3D back end on the layer's knobs and recorder: one test adapter, a small main window
// and presented frames caught in memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/backends/display_mode.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/main_window_service.h"
#include "graphics/renderer_ops.h"
#include "platform/d3d_hooks.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/test_main_window.h"

namespace vt_test {

// Counts the presented frames and ignores their pixels, so a test can tell a present from a frame
// that merely ended.
class FrameKeeper : public pal::FrameSink {
 public:
  bool ShowFrame(const uint32_t*, int, int) override {
    ++frames;
    return true;
  }
  int frames = 0;
};

// A main window whose client area takes the size asked for (headless windows have no frame).
class SizingMainWindow : public TestMainWindow {
 public:
  int ResizeClientArea(int width, int height) override {
    return window->SetWindowRect(5, 5, width, height) ? 1 : 0;
  }
};

class D3DFixture : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // Uses the adapter listed below instead of the machine's own, so results do not depend on the
    // hardware.
    hooks->knobs.systemAdapters = false;
    pal::d3d::AdapterSetup a;
    a.description = "Test adapter";
    a.desktop = {1024, 768, 60, pal::d3d::kFormatX8R8G8B8};
    a.modes = {{640, 480, 60, pal::d3d::kFormatR5G6B5},
               {640, 480, 60, pal::d3d::kFormatX8R8G8B8},
               {800, 600, 0, pal::d3d::kFormatX8R8G8B8}};
    a.monitor = 0x51;
    hooks->knobs.adapters = {a};
    // The knobs hold the plain address of a fixture member, so the hooks are detached in TearDown
    // before the members are destroyed.
    hooks->knobs.frameSink = &keeper;
    pal::d3d::SetHooks(hooks);
    SetMainWindowService(&mainWindow);
  }
  void TearDown() override {
    // The device closes first, while the hooks and the window it was opened with are still in
    // place.
    CloseDirect3DDevice(1);
    SetMainWindowService(nullptr);
    pal::d3d::SetHooks(nullptr);
    GraphicsFixture::TearDown();
  }

  struct ModeSpec {
    int width, height, bitDepth, refresh;
  };
  static ModeSpec Mode(int width, int height, int bitDepth, int refresh = 0) {
    return {width, height, bitDepth, refresh};
  }
  // Opens on adapter 0 and returns 1, or 0 on failure. It does not close an earlier device; tests
  // do that themselves.
  int Open(const ModeSpec& spec, int fullScreen, int kind = pal::d3d::kDeviceHal) {
    CDisplayMode mode;
    mode.width = spec.width;
    mode.height = spec.height;
    mode.bitDepth = spec.bitDepth;
    mode.refreshRate = spec.refresh;
    return CreateDirect3DDevice(0, kind, mode, mainWindow.GetWindow(), fullScreen);
  }
  // A windowed 640 x 480 device with the screen size the graphics device open sets.
  void OpenForDrawing() {
    ASSERT_EQ(Open(Mode(640, 480, 32), 0), 1);
    RendererOps.screenWidthF = 640.0f;
    RendererOps.screenHeightF = 480.0f;
  }
  // Drops earlier calls, so checks see only what follows. Call it right before the step under
  // test.
  void Record() {
    hooks->ClearCalls();
    hooks->SetRecording(true);
  }
  // Matches by prefix and keeps the recorded order, so the size of the result counts the calls.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : hooks->Calls())
      if (line.starts_with(prefix)) found.push_back(line);
    return found;
  }
  // Matches the whole line, arguments included, unlike the prefix search above.
  bool Called(const std::string& line) const {
    std::vector<std::string> calls = hooks->Calls();
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }

  // Shared with the layer through SetHooks, so a test can change the knobs while a device is open.
  std::shared_ptr<pal::d3d::Hooks> hooks = std::make_shared<pal::d3d::Hooks>();
  FrameKeeper keeper;
  SizingMainWindow mainWindow;
};

}  // namespace vt_test
