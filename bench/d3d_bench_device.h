// The Direct3D device the Direct3D benchmarks draw on: windowed 640 x 480 x 32 on one adapter of
// the software layer, opened once for the program (headless: SDL_VIDEODRIVER=offscreen).
#pragma once

#include <memory>

#include "graphics/d3d8/d3d_device.h"
#include "graphics/renderer_ops.h"
#include "platform/d3d_hooks.h"
#include "platform/window.h"

// The layer's hooks of that device (for its recorder); null until it is open.
inline std::shared_ptr<pal::d3d::Hooks>& BenchDeviceHooks() {
  static std::shared_ptr<pal::d3d::Hooks> hooks;
  return hooks;
}

inline bool OpenBenchDevice() {
  static std::unique_ptr<pal::Window> window;
  static bool open = false;
  if (open) return true;
  auto hooks = std::make_shared<pal::d3d::Hooks>();
  hooks->knobs.systemAdapters = false;
  pal::d3d::AdapterSetup adapter;
  adapter.description = "bench";
  adapter.desktop = {640, 480, 60, pal::d3d::kFormatX8R8G8B8};
  hooks->knobs.adapters = {adapter};
  pal::d3d::SetHooks(hooks);
  BenchDeviceHooks() = hooks;
  window = pal::Window::Create("bench", 0, 0, 640, 480, false);
  if (!window) return false;
  CDisplayMode mode;
  mode.width = 640;
  mode.height = 480;
  mode.bitDepth = 32;
  mode.refreshRate = 0;
  open = CreateDirect3DDevice(0, pal::d3d::kDeviceHal, mode, window.get(), 0) == 1;
  RendererOps.screenWidthF = 640.0f;
  RendererOps.screenHeightF = 480.0f;
  return open;
}
