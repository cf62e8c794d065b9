// The demo frame captured on each back end through the start-up's own device listing and open,
// and the comparisons of the captured frames.
#include "tools/backend_compare/backend_frames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/math_tables.h"
#include "core/settings.h"
#include "graphics/back_end.h"
#include "graphics/backends/display_mode.h"
#include "graphics/d3d8/d3d_back_end.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/device_list.h"
#include "graphics/device_open.h"
#include "graphics/glide/glide_back_end.h"
#include "graphics/graphics_clock.h"
#include "graphics/main_window_service.h"
#include "graphics/opengl/gl_back_end.h"
#include "graphics/quad_calibration.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "platform/registry.h"
#include "tests/support/demo_scene.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_main_window.h"

namespace backend_compare {
namespace {

// The main window of the capture: its client area takes the size the device asks for.
class CaptureWindow : public vt_test::TestMainWindow {
 public:
  int ResizeClientArea(int width, int height) override { return window->SetWindowRect(5, 5, width, height) ? 1 : 0; }
};

struct DeviceSettings {
  const char* renderer;
  int bitDepth;
};

DeviceSettings SettingsFor(int deviceType) {
  switch (deviceType) {
    case eDeviceOpenGL: return {"OpenGL Hardware", 32};
    case eDeviceGlide: return {"Glide 0", 16};
    default: return {"Software rasterizer", 32};
  }
}

// A settings root in a folder of its own, as a fresh install has, naming one device.
class PrivateSettings {
 public:
  explicit PrivateSettings(int deviceType) {
    setenv("VANTORRA_HOME", m_dir.Native("home").c_str(), 1);
    pal::SetRegistryFiles(m_dir.Native("home/user.reg"), m_dir.Native("settings/machine.reg"));
    pal::RegKey::Open(pal::RegRoot::kMachine, kSettingsKeyPath, true, true);
    OpenSettingsRoots();
    DeviceSettings s = SettingsFor(deviceType);
    pal::RegKey key = pal::RegKey::Open(pal::RegRoot::kUser, std::string(kSettingsKeyPath) + "\\Graphics\\Default",
                                        true, true);
    key.SetString("Renderer", s.renderer);
    key.SetDword("Width", kFrameWidth);
    key.SetDword("Height", kFrameHeight);
    key.SetDword("BitDepth", static_cast<uint32_t>(s.bitDepth));
    key.SetDword("RefreshRate", 0);
    key.SetDword("RendererType", static_cast<uint32_t>(deviceType));
    key.SetDword("FullScreen", 0);
  }
  ~PrivateSettings() {
    CloseSettingsRoots();
    pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg");
    unsetenv("VANTORRA_HOME");
  }

 private:
  vt_test::TempFolder m_dir;
};

// The start-up's listing: Direct3D is created around its enumeration and released after it.
int ListConfiguredDevices(pal::Window* window) {
  if (ReadRendererType() == eDeviceDirect3D) {
    if (!Direct3DObject) CreateDirect3D();
    int type = EnumerateConfiguredDevices(window);
    ReleaseDirect3D();
    return type;
  }
  return EnumerateConfiguredDevices(window);
}

// The terrain light is lit anew each frame, as the scene does: the overlay finishes it in place.
void DrawFrame(vt_test::DemoScene& scene) {
  for (int k = 0; k < TerrainLight.GetSize(); ++k) TerrainLight[k] = {1.0f, 1.0f, 1.0f};
  const float black[4] = {0, 0, 0, RendererOps.colourScale};
  RendererOps.RenderBeginFrame(black, 1);
  scene.Draw();
  RendererOps.RenderEndFrame(0);
}

vt_test::TestImage ReadFrame() {
  vt_test::TestImage frame(kFrameWidth, kFrameHeight);
  RendererOps.RenderReadPixels(0, 0, kFrameWidth - 1, kFrameHeight - 1, frame.pixels.data());
  return frame;
}

void DrawDemoFrames(CapturedFrame* captured) {
  BuildMathTables();
  vt_test::TestTerrain terrain;
  vt_test::DemoScene scene(terrain);
  DrawFrame(scene);
  captured->frame = ReadFrame();
  StartAllocationCount();
  DrawFrame(scene);
  captured->secondFrameAllocations = StopAllocationCount();
  vt_test::TestImage second = ReadFrame();
  captured->secondFrameSame = second.pixels == captured->frame.pixels;
}

void NoSleep(uint32_t) {}

// The calibration on the open device without its waits; the adjustments start outside every
// candidate, so that one left unchosen shows.
void Calibrate(CapturedFrame* captured) {
  float* a[8] = {&RendererOps.adjustXYLeft,       &RendererOps.adjustXYRight,       &RendererOps.adjustUVLeft,
                 &RendererOps.adjustUVRight,      &RendererOps.adjustBluredXYLeft,  &RendererOps.adjustBluredXYRight,
                 &RendererOps.adjustBluredUVLeft, &RendererOps.adjustBluredUVRight};
  for (float* v : a) *v = 7.0f;
  autoAdjustPending = 1;
  SetGraphicsSleep(NoSleep);
  CalibrateQuadAdjustments();
  SetGraphicsSleep(nullptr);
  captured->calibrated = autoAdjustPending == 0;
  for (int i = 0; i < 8; ++i) captured->adjustments[i] = *a[i];
}

}  // namespace

bool AdjustmentsInBounds(const float* adjustments) {
  for (int i = 0; i < 8; ++i) {
    bool found = false;
    for (int k = 0; k < kQuadCandidates && !found; ++k) {
      CQuadCandidate q = QuadCandidate(k);
      const float offered[4] = {q.xyLeft, q.xyRight, q.uvLeft, q.uvRight};
      found = adjustments[i] == offered[i % 4];
    }
    if (!found) return false;
  }
  return true;
}

int Step(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int k = 0; k < 3; ++k)
    largest = std::max(largest, std::abs(static_cast<int>(a >> (8 * k) & 0xFF) - static_cast<int>(b >> (8 * k) & 0xFF)));
  return largest;
}

std::vector<uint8_t> ColourEdges(const vt_test::TestImage& image, int step) {
  std::vector<uint8_t> edges(image.pixels.size(), 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.At(x, y);
      bool edge = (x > 0 && Step(p, image.At(x - 1, y)) > step) ||
                  (x + 1 < image.width && Step(p, image.At(x + 1, y)) > step) ||
                  (y > 0 && Step(p, image.At(x, y - 1)) > step) ||
                  (y + 1 < image.height && Step(p, image.At(x, y + 1)) > step);
      edges[static_cast<size_t>(y) * image.width + x] = edge;
    }
  return edges;
}

const char* BackEndName(int deviceType) {
  switch (deviceType) {
    case eDeviceOpenGL: return "OpenGL";
    case eDeviceGlide: return "Glide";
    case eDeviceDirect3D: return "Direct3D";
    default: return "none";
  }
}

bool CaptureDemoFrame(int deviceType, CapturedFrame* captured, std::string* error) {
  vt_test::ResetGraphicsGlobals();
  InstallOpenGLBackEnd();
  InstallGlideBackEnd();
  InstallDirect3DBackEnd();
  PrivateSettings settings(deviceType);
  CaptureWindow mainWindow;
  if (!mainWindow.window) {
    *error = "no window (is SDL_VIDEODRIVER=offscreen set?)";
    return false;
  }
  SetMainWindowService(&mainWindow);
  bool ok = false;
  if (ListConfiguredDevices(mainWindow.GetWindow()) != deviceType) {
    *error = "the configured device type is not listed";
  } else if (int index = ReadGraphicsSettings(); index < 0) {
    *error = "the settings name no listed device";
  } else if (!OpenGraphicsDevice(index, mainWindow.GetWindow())) {
    *error = "the device does not open";
  } else {
    DrawDemoFrames(captured);
    Calibrate(captured);
    CloseGraphicsDevice(1);
    ok = true;
  }
  ReleaseDirect3D();
  vt_test::ResetGraphicsGlobals();
  SetMainWindowService(nullptr);
  return ok;
}

uint64_t FrameHash(const vt_test::TestImage& frame) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : frame.pixels)
    for (int k = 0; k < 3; ++k) h = (h ^ (p >> (8 * k) & 0xFF)) * 1099511628211ull;
  return h;
}

std::map<std::string, uint64_t> ReadHashes(const std::string& path) {
  std::map<std::string, uint64_t> hashes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hex;
    if (fields >> name >> hex) hashes[name] = std::strtoull(hex.c_str(), nullptr, 16);
  }
  return hashes;
}

bool WriteHashes(const std::string& path, const std::map<std::string, uint64_t>& hashes) {
  std::ofstream out(path);
  out << "# The demo frame's hash per back end (FNV-1a over red, green, blue); rewritten by\n"
         "# scripts/compare-backends --update.\n";
  for (const auto& [name, hash] : hashes) {
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    out << name << ' ' << hex << '\n';
  }
  return static_cast<bool>(out);
}


FrameDifference CompareFrames(const vt_test::TestImage& image, const vt_test::TestImage& reference, int tolerance) {
  FrameDifference d;
  std::vector<uint8_t> edges = ColourEdges(reference, tolerance);
  for (int y = 0; y < reference.height; ++y)
    for (int x = 0; x < reference.width; ++x) {
      if (edges[static_cast<size_t>(y) * reference.width + x]) continue;
      ++d.counted;
      int step = Step(image.At(x, y), reference.At(x, y));
      d.largestStep = std::max(d.largestStep, step);
      if (step <= tolerance) continue;
      if (d.overTolerance++ == 0) d.firstX = x, d.firstY = y;
    }
  return d;
}

vt_test::TestImage DifferenceImage(const vt_test::TestImage& a, const vt_test::TestImage& b) {
  vt_test::TestImage out(a.width, a.height, 0xFF000000u);
  for (size_t i = 0; i < out.pixels.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      int step = std::abs(static_cast<int>(a.pixels[i] >> (8 * k) & 0xFF) - static_cast<int>(b.pixels[i] >> (8 * k) & 0xFF));
      out.pixels[i] |= static_cast<uint32_t>(std::min(255, 8 * step)) << (8 * k);
    }
  return out;
}

}  // namespace backend_compare
