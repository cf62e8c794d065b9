// The OpenGL device entries: the pixel formats of each monitor sorted into colour-depth classes
// and hardware or software kinds, and the entries with their display modes.
#include <string>

#include "core/settings.h"
#include "graphics/gl_binding.h"
#include "graphics/main_window_service.h"
#include "graphics/opengl/gl_device.h"

namespace {

constexpr const char* kLibrary = "opengl32.dll";

// Colour-depth classes 16, 24 and 32, indexed 0..2.
constexpr int kClassDepths[] = {16, 24, 32};
constexpr int kClassCount = 3;

struct CModeSize {
  int width, height;
};
constexpr CModeSize kModeSizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};

// The highest qualifying pixel-format index of each class for one kind; 0 when none.
struct CKindFindings {
  int format[kClassCount] = {};
  bool Any() const { return format[0] || format[1] || format[2]; }
};

// The class index of a descriptor's colour bits, -1 for none.
int ClassOf(int colorBits) {
  switch (colorBits) {
    case 15:
    case 16: return 0;
    case 24: return 1;
    case 32: return 2;
    default: return -1;
  }
}

bool Qualifies(const PIXELFORMATDESCRIPTOR& d) {
  return (d.dwFlags & PFD_SUPPORT_OPENGL) && (d.dwFlags & PFD_DOUBLEBUFFER) &&
         !(d.dwFlags & PFD_NEED_SYSTEM_PALETTE) && d.iPixelType == PFD_TYPE_RGBA && d.cDepthBits >= 16 &&
         ClassOf(d.cColorBits) >= 0;
}

bool IsSoftware(const PIXELFORMATDESCRIPTOR& d) {
  return (d.dwFlags & PFD_GENERIC_FORMAT) && !(d.dwFlags & PFD_GENERIC_ACCELERATED);
}

void AddMode(COpenGLDeviceEntry* entry, int width, int height, int bitDepth) {
  CDisplayMode* mode = new CDisplayMode;
  mode->width = width;
  mode->height = height;
  mode->bitDepth = bitDepth;
  mode->refreshRate = 0;
  entry->AppendMode(mode);
  if (width == 640 && height == 480) {
    mode->AddRef();
    entry->chosenMode.Assign(mode);
  }
}

// Each class found gives four modes in the order 16, 24, 32, so the chosen mode ends up as
// 640 x 480 of the deepest class.
void AddEntry(const char* kind, const CKindFindings& found, const MonitorRecord* monitor,
              const char* library) {
  COpenGLDeviceEntry* entry = new COpenGLDeviceEntry;
  entry->type = eDeviceOpenGL;
  entry->libraryName = library;
  std::string name = monitor ? std::string(monitor->deviceName) + " " + kind : kind;
  entry->name = CNarrowStr(name.c_str());
  if (monitor) entry->monitor = monitor->handle;
  int32_t* formats[kClassCount] = {&entry->pixelFormat16, &entry->pixelFormat24, &entry->pixelFormat32};
  for (int c = 0; c < kClassCount; ++c) {
    if (!found.format[c]) continue;
    *formats[c] = found.format[c];
    for (const CModeSize& size : kModeSizes) AddMode(entry, size.width, size.height, kClassDepths[c]);
  }
  AppendDeviceEntry(entry);
  entry->Release();
}

// Steps 4 to 9 for one monitor (null: the only one); false when the library cannot be bound.
bool ScanMonitor(pal::Window* window, const char* library, const MonitorRecord* monitor, bool hardware,
                 bool software) {
  if (!BindOpenGL(library)) return false;
  pal::Window* dc = GetDC(window);
  PIXELFORMATDESCRIPTOR descriptor{};
  descriptor.nSize = sizeof(descriptor);
  int count = wglDescribePixelFormat(dc, 1, sizeof(descriptor), &descriptor);
  CKindFindings hardwareFound, softwareFound;
  for (int i = 1; i <= count; ++i) {
    wglDescribePixelFormat(dc, i, sizeof(descriptor), &descriptor);
    if (!Qualifies(descriptor)) continue;
    CKindFindings& found = IsSoftware(descriptor) ? softwareFound : hardwareFound;
    found.format[ClassOf(descriptor.cColorBits)] = i;
  }
  if (hardwareFound.Any() && hardware) AddEntry("OpenGL Hardware", hardwareFound, monitor, library);
  if (softwareFound.Any() && software) AddEntry("OpenGL Software", softwareFound, monitor, library);
  ReleaseDC(window, dc);
  UnbindOpenGL();
  return true;
}

}  // namespace

void EnumerateOpenGLDevices(pal::Window* window) {
  CSettingsKey key = OpenEnumerationSettings();
  if (key.ReadDword(kOpenGLSwitch, 1) != 0) EnumerateOpenGLPixelFormats(window, kLibrary);
}

void EnumerateOpenGLPixelFormats(pal::Window* window, const char* library) {
  CSettingsKey key = OpenEnumerationSettings();
  bool software = key.ReadDword(kSoftwareSwitch, 0) != 0;
  bool hardware = key.ReadDword(kHardwareSwitch, 1) != 0;
  int monitors = MonitorList.GetSize();
  bool several = monitors > 1;
  CMainWindowService& mainWindow = GetMainWindowService();
  for (int m = 0; m < (several ? monitors : 1); ++m) {
    const MonitorRecord* monitor = several ? &MonitorList[m] : nullptr;
    // The formats are those of the monitor under the window.
    mainWindow.MoveMainWindow(0, 0);
    if (monitor) mainWindow.MoveMainWindow(monitor->workRect[0], monitor->workRect[1]);
    if (!ScanMonitor(window, library, monitor, hardware, software)) return;
  }
}
