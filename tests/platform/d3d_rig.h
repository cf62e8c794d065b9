// A Direct3D-like object on test knobs, a window stand-in and an open device, for the d3d tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/d3d.h"
#include "platform/window.h"

namespace vt_test {

// Keeps every frame shown; can refuse them.
class FrameCatcher : public pal::FrameSink {
 public:
  // Copies the pixels, as the pointer belongs to the presenter. The frame is stored before accept
  // is returned, so a refused frame still counts in frames.
  bool ShowFrame(const uint32_t* pixels, int width, int height) override {
    frames.push_back(
        {std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height), width, height});
    return accept;
  }
  struct Frame {
    std::vector<uint32_t> pixels;
    int width, height;
  };
  std::vector<Frame> frames;
  bool accept = true;
};

// One adapter: an 800 x 600 X8R8G8B8 desktop with a few modes.
inline pal::d3d::AdapterSetup TestAdapter(uint32_t desktopFormat = pal::d3d::kFormatX8R8G8B8) {
  using namespace pal::d3d;
  AdapterSetup a;
  a.description = "Test adapter";
  // The desktop format decides which windowed back buffers are possible, so a test for another
  // format has to pass it here. The mode list below stays the same whatever is given.
  a.desktop = {800, 600, 60, desktopFormat};
  a.modes = {{640, 480, 60, kFormatR5G6B5},
             {640, 480, 60, kFormatX8R8G8B8},
             {800, 600, 60, kFormatX8R8G8B8},
             {16, 12, 0, kFormatX8R8G8B8},
             {16, 12, 0, kFormatR5G6B5}};
  a.monitor = 0x51;
  return a;
}

inline pal::d3d::PresentParams WindowedParams(uint32_t format = pal::d3d::kFormatX8R8G8B8,
                                              uint32_t depth = pal::d3d::kFormatD16) {
  // The size stays unset, which makes the device take the window's client size.
  pal::d3d::PresentParams p;
  p.backBufferFormat = format;
  p.windowed = true;
  // Passing kFormatUnknown as the depth format is the way to ask for a device without a depth
  // buffer.
  p.enableAutoDepthStencil = depth != pal::d3d::kFormatUnknown;
  p.autoDepthStencilFormat = depth;
  // BackPixels locks the back buffer, and without this flag even a read-only lock is refused.
  p.flags = pal::d3d::kPresentLockableBackBuffer;
  return p;
}

// Knobs with one test adapter, a 16 x 12 window (SDL's offscreen driver) and frames caught in
// memory.
struct D3dRig {
  std::shared_ptr<pal::d3d::Hooks> hooks = std::make_shared<pal::d3d::Hooks>();
  std::unique_ptr<pal::Window> window = pal::Window::Create("d3d", 0, 0, 16, 12);
  FrameCatcher catcher;
  std::unique_ptr<pal::d3d::Direct3D> d3d;
  std::unique_ptr<pal::d3d::Device> device;

  D3dRig() {
    hooks->knobs.systemAdapters = false;
    hooks->knobs.adapters = {TestAdapter()};
    // The knobs hold a raw pointer to a member of the rig, so the rig has to stay where it was
    // built.
    hooks->knobs.frameSink = &catcher;
    // The hooks are installed here, but the object is created later, on first use. Tests can
    // therefore change knobs between constructing the rig and calling Object, Open or Ready.
    pal::d3d::SetHooks(hooks);
    int w = 0, h = 0;
    if (window) window->ClientSize(&w, &h);
    // Both sizes are checked in one number: 16 * 100 + 12 = 1612.
    EXPECT_EQ(w * 100 + h, 1612) << "the offscreen driver gives windows the client size asked for";
  }
  ~D3dRig() {
    // The device goes before the object that made it, and the hooks are removed last so that both
    // releases still reach them. Left to the implicit destruction of members, the releases would
    // come after SetHooks(nullptr).
    device.reset();
    d3d.reset();
    pal::d3d::SetHooks(nullptr);
  }

  pal::d3d::Direct3D& Object() {
    if (!d3d) d3d = pal::d3d::Create(pal::d3d::kSdkVersion);
    return *d3d;
  }
  pal::d3d::Result Open(const pal::d3d::PresentParams& params, uint32_t kind = pal::d3d::kDeviceHal) {
    return Object().CreateDevice(0, kind, window.get(),
                                 pal::d3d::kCreateSoftwareVertexProcessing | pal::d3d::kCreateMultithreaded,
                                 params, &device);
  }
  // Opens a windowed device on the 16 x 12 window, ready to draw (no culling).
  pal::d3d::Device& Ready(uint32_t format = pal::d3d::kFormatX8R8G8B8,
                          uint32_t depth = pal::d3d::kFormatD16) {
    EXPECT_EQ(Open(WindowedParams(format, depth)), pal::d3d::Result::kOk);
    // A new device refuses draws until a vertex shader is set, and it culls counter-clockwise
    // triangles.
    device->SetVertexShader(pal::d3d::kFvfTransformed);
    device->SetRenderState(pal::d3d::RenderState::kCullMode, pal::d3d::kCullNone);
    return *device;
  }
  // The back buffer read through a lock, one 0xAARRGGBB (or 0x0000RRGGBB-like raw) value per pixel.
  std::vector<uint32_t> BackPixels() {
    std::unique_ptr<pal::d3d::Surface> surface;
    std::vector<uint32_t> out;
    // Failure gives an empty vector, so callers that index should be sure of the lock. The surface
    // is released on return and does not hold up a later Reset.
    if (device->GetBackBuffer(0, pal::d3d::BackBufferType::kMono, &surface) != pal::d3d::Result::kOk)
      return out;
    pal::d3d::LockedRect locked;
    if (surface->LockRect(&locked, nullptr, pal::d3d::kLockReadOnly) != pal::d3d::Result::kOk) return out;
    int bpp = pal::d3d::ColorFormatBytes(surface->Format());
    for (uint32_t y = 0; y < surface->Height(); ++y) {
      for (uint32_t x = 0; x < surface->Width(); ++x) {
        // Bytes are joined lowest first: 0x08 then 0xFC in a 16-bit format gives 0xFC08. No
        // conversion to 8-bit channels takes place.
        uint32_t v = 0;
        for (int b = 0; b < bpp; ++b)
          v |= static_cast<uint32_t>(locked.bits[y * locked.pitch + x * bpp + b]) << (8 * b);
        out.push_back(v);
      }
    }
    surface->UnlockRect();
    return out;
  }
};

inline pal::d3d::Vertex V(float x, float y, float z, uint32_t diffuse, float u = 0, float v = 0,
                          uint32_t specular = 0xFF000000u) {
  pal::d3d::Vertex out;
  out.x = x;
  out.y = y;
  out.z = z;
  // A rhw of 1 on each vertex turns perspective off. The default specular adds no light and, with
  // alpha 0xFF, no fog.
  out.rhw = 1;
  out.diffuse = diffuse;
  out.specular = specular;
  out.u = u;
  out.v = v;
  return out;
}

}  // namespace vt_test
