// The OpenGL back end's life: its device entries and their enumeration, the open, re-open and
// close on the main window, its state, vertex records and buffer holders, the frame operations
// and the register-combiner set-ups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/str.h"
#include "graphics/backends/buffer_holder.h"
#include "graphics/device_list.h"

namespace pal {
class GlContext;
class Window;
}  // namespace pal

// A transformed vertex, a deferred corner and a terrain batch vertex: thirteen floats.
struct GLVertex {
  float x, y, z;  // screen position (y up) and the mapped depth
  float r, g, b, a;
  float fog;  // (255 - fog value) / 255: 0 no fog, 1 the fog colour
  float u, v;
  float sr, sg, sb;  // secondary colour: the half vector of bump lighting
};
static_assert(sizeof(GLVertex) == 52);
static_assert(offsetof(GLVertex, r) == 12 && offsetof(GLVertex, fog) == 28 && offsetof(GLVertex, u) == 32 &&
              offsetof(GLVertex, sr) == 40);

// An entry of type 1: the pixel format found for each colour-depth class (0 when none) and the
// library to bind when it opens.
class COpenGLDeviceEntry : public CDeviceEntry {
 public:
  ~COpenGLDeviceEntry() override = default;

  int32_t pixelFormat16;
  int32_t pixelFormat24;
  int32_t pixelFormat32;
  CNarrowStr libraryName;
};

// The holders of a terrain batch group's vertices and indices. The batch store allocates the
// data, sets the count and appends the holder to its list; the destructor takes it out of the
// list (order kept) and frees the data.
class CGLVertexBufferHolder : public CVertexBufferHolder {
 public:
  ~CGLVertexBufferHolder() override;

  GLVertex* data;
  void* lockedData;  // never used by OpenGL
  int32_t count;
};

class CGLIndexBufferHolder : public CIndexBufferHolder {
 public:
  ~CGLIndexBufferHolder() override;

  uint16_t* data;
  void* lockedData;
  int32_t count;
};

// The back end's state; one for the program.
extern pal::Window* glWindow;
extern pal::Window* glDeviceContext;  // a window's device context is the window
extern pal::GlContext* glRenderContext;
extern int32_t glVersion;  // major x 65536 + minor
extern int32_t glFogCoordAvailable;
extern uint32_t glNextTextureName;
extern float glDepthOffset;
extern float glDepthScale;
extern int32_t glWrapTextures;
// The wrap mode of "no wrapping": edge clamping where the library has it. GL_CLAMP blends the
// border colour (black) into the edge texels on libraries that honour it, which darkens a clamped
// picture's surroundings where the other back ends repeat the edge texel.
extern int32_t glClampMode;
extern float glFogColour[3];
extern CGrowableArray<uint8_t> glUploadScratch;
extern const uint16_t* glIndexBase;
extern CGrowableArray<GLVertex> glVertices;
extern CGrowableArray<GLVertex> glDeferredVertices;
extern CGrowableArray<CGLVertexBufferHolder*> glVertexBuffers;
extern CGrowableArray<CGLIndexBufferHolder*> glIndexBuffers;

// Registry switches under "Graphics\Enumeration", with their defaults.
constexpr char kOpenGLSwitch[] = "OpenGL";      // 1: OpenGL devices are listed
constexpr char kHardwareSwitch[] = "Hardware";  // 1: "OpenGL Hardware" entries
constexpr char kSoftwareSwitch[] = "Software";  // 0: no "OpenGL Software" entries

// Adds the machine's OpenGL entries to the device list unless "OpenGL" is 0.
void EnumerateOpenGLDevices(pal::Window* window);
// The pixel-format scan, once per monitor; binds the library for it and unbinds it afterwards.
void EnumerateOpenGLPixelFormats(pal::Window* window, const char* library);

// Opens OpenGL for the entry's chosen mode on the window; on failure releases what the attempt
// obtained. 1 on success, 0 on failure.
int ReopenOpenGLDevice(COpenGLDeviceEntry* entry, pal::Window* window);
// The open itself, with the pixel format the enumeration found for the mode's colour depth.
int OpenOpenGLDevice(const char* library, pal::Window* window, int fullScreen, int width, int height,
                     int bitDepth, int pixelFormat);
// Releases the context and the library and clears the frame, texture, triangle, blend and quad
// slots; restoreWindow also ends full screen and gives the window its windowed style back.
void CloseOpenGLDevice(int restoreWindow);

// The frame slots.
int OpenGLBeginFrame(const float* colour, int clear);
int OpenGLEndFrame(int present);

// The register-combiner set-ups of the bump-lit mesh passes.
void SetupBumpDiffuseCombiners();
void SetupBaseTextureCombiners();
void SetupSpecularCombiners();
void SetupFogCombiners();

// "OpenGL.ShowInfo": the vendor, renderer, version and extension strings on rows 15 to 18 of the
// debug text screen; nothing while no OpenGL context of the back end is current.
void ShowOpenGLInfo();
// Registers "OpenGL.ShowInfo" with the console; 1 when it was added.
int RegisterOpenGLConsoleEntries();
