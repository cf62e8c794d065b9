// OpenGL on a window: pixel formats, contexts, the current context, buffer swaps, entry points.
//
// SDL can neither list a window's pixel formats nor set one on it, so the formats are a fixed
// list of configurations SDL can ask for. Each is probed once per run: a format the
// system makes only without the accelerated flag (its configurations are marked slow) is a
// generic format, and one it cannot make at all lacks kPfSupportOpenGl. Setting a format other
// than the window's makes the SDL window again with it. The device context of a window is the
// window itself. Every call runs on the thread that made the windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pal {

class Window;

// Pixel-format flags and pixel types, with the values the OpenGL binding's descriptor carries.
constexpr uint32_t kPfDoubleBuffer = 0x1;
constexpr uint32_t kPfDrawToWindow = 0x4;
constexpr uint32_t kPfSupportOpenGl = 0x20;
constexpr uint32_t kPfGenericFormat = 0x40;
constexpr uint32_t kPfNeedPalette = 0x80;
constexpr uint32_t kPfNeedSystemPalette = 0x100;
constexpr uint32_t kPfGenericAccelerated = 0x1000;
constexpr int kPfTypeRgba = 0;
constexpr int kPfTypeColorIndex = 1;

struct GlPixelFormat {
  uint32_t flags = 0;
  int pixelType = kPfTypeRgba;
  int colorBits = 0;  // bits of a pixel of the colour buffer
  int redBits = 0;
  int greenBits = 0;
  int blueBits = 0;
  int alphaBits = 0;
  int depthBits = 0;
  int stencilBits = 0;
};

// The number of pixel formats of the window (0 when it cannot carry OpenGL); `out`, when
// given, receives format `index` (from 1). An index out of range gives 0 and leaves `out`.
int DescribeGlPixelFormat(Window* window, int index, GlPixelFormat* out);
// The index of the format that best fits `wanted` (its flags, colour and depth bits), 0 when
// none supports OpenGL.
int ChooseGlPixelFormat(Window* window, const GlPixelFormat& wanted);
// Gives the window pixel format `index`. Refused for a format that does not support OpenGL,
// and for a change while a context of the window lives.
bool SetGlPixelFormat(Window* window, int index);
int GetGlPixelFormat(const Window* window);

// For Window: the format new windows get; the SDL attributes that ask for a format, given
// before each SDL window of that format is made.
int DefaultGlPixelFormat();
void ApplyGlPixelFormat(int index);

// Forgets the probed formats (the next describe probes again); for tests.
void ResetGlPixelFormatProbe();

// A rendering context in a compatibility profile (immediate mode works) on a window's pixel
// format. It can be made current on any window of that format.
class GlContext {
 public:
  // Made, like a newly made context, without becoming current: the current context stays.
  // Null when the window cannot carry OpenGL or the system refuses.
  static std::unique_ptr<GlContext> Create(Window* window);
  // A current context stops being current first.
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  int PixelFormat() const { return format_; }
  Window* Owner() const { return window_; }  // the window it was made on; null once it is gone
  void* Sdl() const { return sdl_; }  // the SDL_GLContext

 private:
  friend class Window;
  GlContext() = default;
  void* sdl_ = nullptr;
  Window* window_ = nullptr;  // null once the window is gone
  int format_ = 0;
};

// Makes `context` current on `window`; (any window or none, null) makes nothing current.
// Refused for a window of another pixel format, or a context whose window is gone.
bool MakeGlCurrent(Window* window, GlContext* context);
GlContext* CurrentGlContext();
Window* CurrentGlWindow();
// Presents the back buffer of the window, which must be the current one.
bool SwapGlBuffers(Window* window);
// An OpenGL entry point (core or extension), null when the library has none.
void* GlProcAddress(const char* name);

// Layer planes and sharing after creation do not exist here: a layer context of the main
// plane (0) is a context; the rest answer failure; a swap of layer planes swaps the main one.
std::unique_ptr<GlContext> CreateGlLayerContext(Window* window, int layer);
bool ShareGlLists(GlContext* first, GlContext* second);
bool CopyGlContext(GlContext* source, GlContext* destination, uint32_t mask);
int DescribeGlLayerPlane(Window* window, int format, int layer);
int SetGlLayerPaletteEntries(Window* window, int layer, int start, int count, const uint32_t* colors);
int GetGlLayerPaletteEntries(Window* window, int layer, int start, int count, uint32_t* colors);
bool RealizeGlLayerPalette(Window* window, int layer, bool realize);
bool SwapGlLayerBuffers(Window* window, uint32_t planes);

// The shared library that an engine library name stands for: "opengl32" or "opengl32.dll",
// in any case, is Linux's libGL.so.1; any other name is taken as it stands.
std::string GlLibraryFile(std::string_view name);

}  // namespace pal
