// A back end opened as the program's start-up opens it, for the comparison and the benchmarks.
#include "tools/backend_compare/backend_session.h"

#include <cstdlib>

#include "core/settings.h"
#include "graphics/back_end.h"
#include "graphics/backends/display_mode.h"
#include "graphics/d3d8/d3d_back_end.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/device_list.h"
#include "graphics/device_open.h"
#include "graphics/glide/glide_back_end.h"
#include "graphics/main_window_service.h"
#include "graphics/opengl/gl_back_end.h"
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

// Any type other than OpenGL and Glide gets the Direct3D entry, so a new device type needs a case
// of its own here. Glide alone asks for 16 bits per pixel.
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
  PrivateSettings(int deviceType, int width, int height) {
    // The environment variable and the registry files must point into the private folder before
    // the settings roots are opened, or they would open on whatever was in force before.
    setenv("VANTORRA_HOME", m_dir.Native("home").c_str(), 1);
    pal::SetRegistryFiles(m_dir.Native("home/user.reg"), m_dir.Native("settings/machine.reg"));
    pal::RegKey::Open(pal::RegRoot::kMachine, kSettingsKeyPath, true, true);
    OpenSettingsRoots();
    DeviceSettings s = SettingsFor(deviceType);
    pal::RegKey key = pal::RegKey::Open(pal::RegRoot::kUser, std::string(kSettingsKeyPath) + "\\Graphics\\Default",
                                        true, true);
    key.SetString("Renderer", s.renderer);
    key.SetDword("Width", static_cast<uint32_t>(width));
    key.SetDword("Height", static_cast<uint32_t>(height));
    key.SetDword("BitDepth", static_cast<uint32_t>(s.bitDepth));
    key.SetDword("RefreshRate", 0);
    key.SetDword("RendererType", static_cast<uint32_t>(deviceType));
    key.SetDword("FullScreen", 0);
  }
  ~PrivateSettings() {
    // The constructor's steps are undone while the folder still exists: m_dir is destroyed only
    // after this body, and by then neither the registry paths nor the environment name it.
    CloseSettingsRoots();
    pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg");
    unsetenv("VANTORRA_HOME");
  }

 private:
  vt_test::TempFolder m_dir;
};

// The start-up's listing: Direct3D is created around its enumeration and released after it.
int ListConfiguredDevices(pal::Window* window) {
  // The type read here is the one PrivateSettings wrote under RendererType, so only a Direct3D
  // session creates the object. The result is held in a local so that the release can follow the
  // enumeration.
  if (ReadRendererType() == eDeviceDirect3D) {
    if (!Direct3DObject) CreateDirect3D();
    int type = EnumerateConfiguredDevices(window);
    ReleaseDirect3D();
    return type;
  }
  return EnumerateConfiguredDevices(window);
}

}  // namespace

// Member order matters: the settings are in place before the window is made, and the window is
// destroyed before the settings roots close.
struct CBackEndSession::Parts {
  Parts(int deviceType, int width, int height) : settings(deviceType, width, height) {}
  PrivateSettings settings;
  CaptureWindow mainWindow;
};

// All three back ends are installed whatever the type, and the settings written by Parts decide
// which one is listed. No device is opened yet; that waits for Open.
CBackEndSession::CBackEndSession(int deviceType, int width, int height) : m_deviceType(deviceType) {
  vt_test::ResetGraphicsGlobals();
  InstallOpenGLBackEnd();
  InstallGlideBackEnd();
  InstallDirect3DBackEnd();
  m_parts = std::make_unique<Parts>(deviceType, width, height);
}

// The device closes first, while its window and settings still exist, because m_parts is destroyed
// only after this body. The window service is cleared here for the same reason: it points at the
// window inside m_parts.
CBackEndSession::~CBackEndSession() {
  if (m_open) CloseGraphicsDevice(1);
  ReleaseDirect3D();
  vt_test::ResetGraphicsGlobals();
  SetMainWindowService(nullptr);
}

bool CBackEndSession::Open(std::string* error) {
  CaptureWindow& mainWindow = m_parts->mainWindow;
  if (!mainWindow.window) {
    *error = "no window (is SDL_VIDEODRIVER=offscreen set?)";
    return false;
  }
  SetMainWindowService(&mainWindow);
  // The steps depend on each other: listing comes first, then the settings are matched to an
  // index, where a negative one means no match, and that index is opened. The first failure sets
  // the error and skips the rest.
  if (ListConfiguredDevices(mainWindow.GetWindow()) != m_deviceType) {
    *error = "the configured device type is not listed";
  } else if (int index = ReadGraphicsSettings(); index < 0) {
    *error = "the settings name no listed device";
  } else if (!OpenGraphicsDevice(index, mainWindow.GetWindow())) {
    *error = "the device does not open";
  } else {
    // Only a device that really opened is closed by the destructor; after a failed Open this stays
    // false.
    m_open = true;
  }
  return m_open;
}

// The terrain light is lit anew each frame, as the scene does: the overlay finishes it in place.
void DrawDemoFrame(vt_test::DemoScene& scene) {
  // Without this reset a second frame would start from light the first had already finished, and
  // the two could not be compared as identical.
  for (int k = 0; k < TerrainLight.GetSize(); ++k) TerrainLight[k] = {1.0f, 1.0f, 1.0f};
  const float black[4] = {0, 0, 0, RendererOps.colourScale};
  RendererOps.RenderBeginFrame(black, 1);
  scene.Draw();
  RendererOps.RenderEndFrame(0);
}

}  // namespace backend_compare
