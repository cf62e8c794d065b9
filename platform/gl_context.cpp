// OpenGL pixel formats and contexts over SDL2.
#include "platform/gl_context.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/video.h"
#include "platform/window.h"

namespace pal {
namespace {

// Offers a small fixed table of pixel formats, numbered from 1, and makes OpenGL contexts that
// match them. Describing or choosing a format first probes whether the machine can supply it, by
// making a hidden window and a context, and remembers the answer. A window's format can change
// only while it has no contexts, and a context can be bound only to a window of its own format.
// The current window and context are tracked per thread, so that a probe or a creation can put
// them back.
struct FormatSpec {
  int color, red, green, blue, alpha, depth, stencil;
};

// The configurations on offer, shallowest first; all are double-buffered RGBA. The 32-bit one
// pads each pixel to 32 bits and asks for no alpha, so a compositing desktop never shows the
// window through.
constexpr FormatSpec kFormats[] = {
    {16, 5, 6, 5, 0, 16, 0},
    {32, 8, 8, 8, 0, 24, 8},
};
constexpr int kFormatCount = static_cast<int>(sizeof(kFormats) / sizeof(kFormats[0]));

enum class Probe { kUnknown, kAccelerated, kGeneric, kMissing };
// Indexed by format number less 1. Static storage starts as zero, which is kUnknown, so nothing is
// probed until first asked for.
Probe g_probe[kFormatCount];

// SDL's EGL drivers keep one configuration, that of the last OpenGL window made, and make
// every new context with it.
int g_lastMadeFormat = 0;

thread_local Window* g_currentWindow = nullptr;
thread_local GlContext* g_currentContext = nullptr;

// index is a format number from 1. accelerated is 1 to demand hardware, 0 to demand software and
// -1 for no preference. SDL's attributes are global and stay set, so they are all reset first.
void ApplyAttributes(int index, int accelerated) {
  const FormatSpec& f = kFormats[index - 1];
  g_lastMadeFormat = index;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, f.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, f.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, f.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, f.alpha);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, f.stencil);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, accelerated);
  // A context of no named profile and version below 3 is a legacy one, which is the
  // compatibility profile (SDL then also keeps to the window's own configuration on X11).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

// Re-binds what this thread had current; SDL makes every new context current.
void RestoreCurrent() {
  if (g_currentContext && g_currentWindow && g_currentWindow->Sdl()) {
    SDL_GL_MakeCurrent(g_currentWindow->Sdl(), g_currentContext->Sdl());
  } else {
    SDL_GL_MakeCurrent(nullptr, nullptr);
  }
}

bool CanMake(int index, int accelerated) {
  ApplyAttributes(index, accelerated);
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (!probe) return false;
  SDL_GLContext context = SDL_GL_CreateContext(probe);
  if (context) SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(probe);
  RestoreCurrent();
  return context != nullptr;
}

Probe ProbeOf(int index) {
  Probe& probe = g_probe[index - 1];
  if (probe == Probe::kUnknown) {
    // Hardware is tried first, so kGeneric means that only software rendering works. The answer is
    // kept because a probe costs a window and a context.
    probe = CanMake(index, 1) ? Probe::kAccelerated : CanMake(index, 0) ? Probe::kGeneric : Probe::kMissing;
  }
  return probe;
}

GlPixelFormat Describe(int index) {
  const FormatSpec& f = kFormats[index - 1];
  GlPixelFormat format;
  Probe probe = ProbeOf(index);
  format.flags = kPfDrawToWindow | kPfDoubleBuffer;
  if (probe != Probe::kMissing) format.flags |= kPfSupportOpenGl;
  if (probe == Probe::kGeneric) format.flags |= kPfGenericFormat;
  format.pixelType = kPfTypeRgba;
  format.redBits = f.red;
  format.greenBits = f.green;
  format.blueBits = f.blue;
  format.alphaBits = f.alpha;
  format.colorBits = f.color;
  format.depthBits = f.depth;
  format.stencilBits = f.stencil;
  return format;
}

}  // namespace

int DefaultGlPixelFormat() { return kFormatCount; }

void ApplyGlPixelFormat(int index) { ApplyAttributes(index, -1); }

void ResetGlPixelFormatProbe() { std::fill(std::begin(g_probe), std::end(g_probe), Probe::kUnknown); }

int DescribeGlPixelFormat(Window* window, int index, GlPixelFormat* out) {
  if (!window || !window->CanCarryGl()) return 0;
  // Without out the call only asks for the number of formats, so index is not looked at.
  if (!out) return kFormatCount;
  if (index < 1 || index > kFormatCount) return 0;
  *out = Describe(index);
  return kFormatCount;
}

int ChooseGlPixelFormat(Window* window, const GlPixelFormat& wanted) {
  if (!window || !window->CanCarryGl()) return 0;
  int best = 0;
  long bestScore = 0;
  for (int i = 1; i <= kFormatCount; ++i) {
    GlPixelFormat f = Describe(i);
    if (!(f.flags & kPfSupportOpenGl)) continue;
    // Missing colour or depth bits weigh most, then bits beyond the request.
    long colorShort = std::max(0, wanted.colorBits - f.colorBits), colorOver = std::max(0, f.colorBits - wanted.colorBits);
    long depthShort = std::max(0, wanted.depthBits - f.depthBits), depthOver = std::max(0, f.depthBits - wanted.depthBits);
    // Asked for 24 colour and 24 depth bits, format 1 scores (8 + 8) * 1000 = 16000 and format 2
    // scores 8, so 2 wins; asked for 16 and 16 they score 0 and 24, so 1 wins. On a tie the lower
    // number stays.
    long score = (colorShort + depthShort) * 1000 + colorOver + depthOver;
    if (best == 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

bool SetGlPixelFormat(Window* window, int index) {
  if (!window || !window->CanCarryGl() || index < 1 || index > kFormatCount) return false;
  if (!(Describe(index).flags & kPfSupportOpenGl)) return false;
  // Comes before the check for contexts, so setting the same format again succeeds even while they
  // exist.
  if (index == window->glFormat_) return true;
  if (!window->contexts_.empty()) return false;
  return window->Remake(index, window->ClientRect());
}

int GetGlPixelFormat(const Window* window) { return window ? window->GlFormat() : 0; }

std::unique_ptr<GlContext> GlContext::Create(Window* window) {
  if (!window || !window->CanCarryGl()) return nullptr;
  // Probes change g_lastMadeFormat too, so describing formats is enough to bring this about.
  if (g_lastMadeFormat != window->GlFormat()) {
    // A window of the format, made and gone, gives SDL the configuration back.
    ApplyGlPixelFormat(window->GlFormat());
    SDL_Window* chooser = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (chooser) SDL_DestroyWindow(chooser);
  }
  // Needed even when the format number already matches: a probe may have left the acceleration
  // attribute at 0 or 1, and this puts it back to no preference.
  ApplyGlPixelFormat(window->GlFormat());
  SDL_GLContext sdl = SDL_GL_CreateContext(window->Sdl());
  RestoreCurrent();
  if (!sdl) return nullptr;
  std::unique_ptr<GlContext> context(new GlContext);
  context->sdl_ = sdl;
  context->window_ = window;
  context->format_ = window->GlFormat();
  // Plain pointers both ways: the destructor takes the context off this list, and while it is
  // listed SetGlPixelFormat refuses to change the window's format.
  window->contexts_.push_back(context.get());
  return context;
}

GlContext::~GlContext() {
  // Unbound before it is deleted, so that this thread is not left with a pointer to a dead
  // context.
  if (g_currentContext == this) MakeGlCurrent(nullptr, nullptr);
  if (window_) window_->contexts_.erase(std::remove(window_->contexts_.begin(), window_->contexts_.end(), this),
                                        window_->contexts_.end());
  SDL_GL_DeleteContext(sdl_);
}

bool MakeGlCurrent(Window* window, GlContext* context) {
  if (!context) {
    SDL_GL_MakeCurrent(g_currentWindow ? g_currentWindow->Sdl() : nullptr, nullptr);
    g_currentWindow = nullptr;
    g_currentContext = nullptr;
    return true;
  }
  // The window need not be the one the context was made for; an equal format is enough.
  if (!window || !window->CanCarryGl() || !context->Owner() || window->GlFormat() != context->PixelFormat())
    return false;
  if (SDL_GL_MakeCurrent(window->Sdl(), context->Sdl()) != 0) return false;
  g_currentWindow = window;
  g_currentContext = context;
  return true;
}

GlContext* CurrentGlContext() { return g_currentContext; }

Window* CurrentGlWindow() { return g_currentWindow; }

bool SwapGlBuffers(Window* window) {
  if (!window || window != g_currentWindow || !g_currentContext) return false;
  SDL_GL_SwapWindow(window->Sdl());
  return true;
}

void* GlProcAddress(const char* name) { return name ? SDL_GL_GetProcAddress(name) : nullptr; }

std::unique_ptr<GlContext> CreateGlLayerContext(Window* window, int layer) {
  return layer == 0 ? GlContext::Create(window) : nullptr;
}

bool ShareGlLists(GlContext*, GlContext*) { return false; }

bool CopyGlContext(GlContext*, GlContext*, uint32_t) { return false; }

int DescribeGlLayerPlane(Window*, int, int) { return 0; }

int SetGlLayerPaletteEntries(Window*, int, int, int, const uint32_t*) { return 0; }

int GetGlLayerPaletteEntries(Window*, int, int, int, uint32_t*) { return 0; }

bool RealizeGlLayerPalette(Window*, int, bool) { return false; }

// Bit 0 is the main plane, the only one that can be swapped: planes 3 swaps it, planes 2 returns
// false.
bool SwapGlLayerBuffers(Window* window, uint32_t planes) { return (planes & 1) != 0 && SwapGlBuffers(window); }

std::string GlLibraryFile(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  // "OpenGL32.DLL" gives "libGL.so.1"; other names come back with their case unchanged.
  if (lower == "opengl32" || lower == "opengl32.dll") return "libGL.so.1";
  return std::string(name);
}

}  // namespace pal
