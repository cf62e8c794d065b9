// The window-system calls of the OpenGL name table over pal::GlContext, and the system's own
// device-context and pixel-format calls.
#include "graphics/gl_window_system.h"

#include <cstring>

#include "graphics/gl_binding.h"
#include "platform/gl_context.h"
#include "platform/window.h"

namespace {

// Adapts the platform's GL context and window functions to the signatures of the window-system
// variables in the name table. Most adapters only forward; the pixel-format ones also translate
// between PIXELFORMATDESCRIPTOR and pal::GlPixelFormat. kCalls pairs each variable's name with its
// adapter, and WindowSystemCall looks an address up there by name. The global GetDC, ReleaseDC and
// SetPixelFormat stand outside that table and are called directly. Nothing here keeps state of its
// own.
int32_t CopyContext(pal::GlContext* source, pal::GlContext* destination, uint32_t mask) {
  return pal::CopyGlContext(source, destination, mask);
}

// The smart pointer gives up ownership here, so the caller holds a raw context that it must hand
// to DeleteContext. A failed creation comes out as null.
pal::GlContext* CreateContext(pal::Window* dc) { return pal::GlContext::Create(dc).release(); }

pal::GlContext* CreateLayerContext(pal::Window* dc, int32_t layer) {
  return pal::CreateGlLayerContext(dc, layer).release();
}

// The counterpart of CreateContext and CreateLayerContext: it destroys the object they released.
// Null is refused with 0, so a caller can tell that nothing was deleted.
int32_t DeleteContext(pal::GlContext* context) {
  if (!context) return 0;
  delete context;
  return 1;
}

pal::GlContext* GetCurrentContext() { return pal::CurrentGlContext(); }

pal::Window* GetCurrentDC() { return pal::CurrentGlWindow(); }

GlProc GetProcAddress(const char* name) { return reinterpret_cast<GlProc>(pal::GlProcAddress(name)); }

int32_t MakeCurrent(pal::Window* dc, pal::GlContext* context) { return pal::MakeGlCurrent(dc, context); }

int32_t ShareLists(pal::GlContext* first, pal::GlContext* second) { return pal::ShareGlLists(first, second); }

// The descriptor's size and pointer are ignored and nothing is written through the pointer; only
// the return value carries an answer.
int32_t DescribeLayerPlane(pal::Window* dc, int32_t format, int32_t layer, uint32_t, LAYERPLANEDESCRIPTOR*) {
  return pal::DescribeGlLayerPlane(dc, format, layer);
}

int32_t SetLayerPaletteEntries(pal::Window* dc, int32_t layer, int32_t start, int32_t count,
                               const uint32_t* colours) {
  return pal::SetGlLayerPaletteEntries(dc, layer, start, count, colours);
}

int32_t GetLayerPaletteEntries(pal::Window* dc, int32_t layer, int32_t start, int32_t count,
                               uint32_t* colours) {
  return pal::GetGlLayerPaletteEntries(dc, layer, start, count, colours);
}

int32_t RealizeLayerPalette(pal::Window* dc, int32_t layer, int32_t realize) {
  return pal::RealizeGlLayerPalette(dc, layer, realize != 0);
}

int32_t SwapLayerBuffers(pal::Window* dc, uint32_t planes) { return pal::SwapGlLayerBuffers(dc, planes); }

// Clears the whole descriptor first, so the fields without a source here (accumulation, auxiliary
// buffers, alpha shift, masks) read as zero.
void Fill(const pal::GlPixelFormat& format, PIXELFORMATDESCRIPTOR* descriptor) {
  *descriptor = PIXELFORMATDESCRIPTOR{};
  descriptor->nSize = sizeof(PIXELFORMATDESCRIPTOR);
  descriptor->nVersion = 1;
  descriptor->dwFlags = format.flags;
  descriptor->iPixelType = static_cast<uint8_t>(format.pixelType);
  descriptor->cColorBits = static_cast<uint8_t>(format.colorBits);
  descriptor->cRedBits = static_cast<uint8_t>(format.redBits);
  descriptor->cGreenBits = static_cast<uint8_t>(format.greenBits);
  descriptor->cBlueBits = static_cast<uint8_t>(format.blueBits);
  descriptor->cAlphaBits = static_cast<uint8_t>(format.alphaBits);
  // The shifts assume blue in the lowest bits, then green, then red. A 5-6-5 format gets blue 0,
  // green 5 and red 5 + 6 = 11; an 8-8-8 format gets 0, 8 and 16.
  descriptor->cBlueShift = 0;
  descriptor->cGreenShift = descriptor->cBlueBits;
  descriptor->cRedShift = static_cast<uint8_t>(descriptor->cGreenBits + descriptor->cBlueBits);
  descriptor->cDepthBits = static_cast<uint8_t>(format.depthBits);
  descriptor->cStencilBits = static_cast<uint8_t>(format.stencilBits);
}

// The number of formats; format `index` goes into the descriptor when there is room for it.
int32_t DescribePixelFormat(pal::Window* dc, int32_t index, uint32_t size,
                            PIXELFORMATDESCRIPTOR* descriptor) {
  // Without a descriptor, or with one declared too small, only the count is asked for and the
  // caller's memory stays untouched.
  if (!descriptor || size < sizeof(PIXELFORMATDESCRIPTOR))
    return pal::DescribeGlPixelFormat(dc, index, nullptr);
  pal::GlPixelFormat format;
  int count = pal::DescribeGlPixelFormat(dc, index, &format);
  // A count of 0 means there is no description, so the caller's descriptor keeps its old contents.
  if (count != 0) Fill(format, descriptor);
  return count;
}

// Only the flags, pixel type, colour depth and depth bits take part in the choice; a stencil or
// alpha request in the descriptor has no effect. A null descriptor yields 0.
int32_t ChoosePixelFormat(pal::Window* dc, const PIXELFORMATDESCRIPTOR* descriptor) {
  if (!descriptor) return 0;
  pal::GlPixelFormat wanted;
  wanted.flags = descriptor->dwFlags;
  wanted.pixelType = descriptor->iPixelType;
  wanted.colorBits = descriptor->cColorBits;
  wanted.depthBits = descriptor->cDepthBits;
  return pal::ChooseGlPixelFormat(dc, wanted);
}

// The format number alone decides; the descriptor is ignored and may be null. The global
// SetPixelFormat forwards here, so both routes act alike.
int32_t SetFormat(pal::Window* dc, int32_t format, const PIXELFORMATDESCRIPTOR*) {
  return pal::SetGlPixelFormat(dc, format);
}

int32_t SwapBuffers(pal::Window* dc) { return pal::SwapGlBuffers(dc); }

struct CWindowSystemCall {
  const char* name;
  void* address;
};

// The variable's own call type: an adapter of another signature does not compile.
template <class Variable>
void* Checked(Variable function) {
  return reinterpret_cast<void*>(function);
}

// The name serves twice: as the text to search for and, through decltype, as the type the
// adapter's address must convert to.
#define VT_CALL(name, adapter) \
  { #name, Checked < decltype(name)>(&adapter) }

const CWindowSystemCall kCalls[] = {
    VT_CALL(wglCopyContext, CopyContext),
    VT_CALL(wglCreateContext, CreateContext),
    VT_CALL(wglCreateLayerContext, CreateLayerContext),
    VT_CALL(wglDeleteContext, DeleteContext),
    VT_CALL(wglGetCurrentContext, GetCurrentContext),
    VT_CALL(wglGetCurrentDC, GetCurrentDC),
    VT_CALL(wglGetProcAddress, GetProcAddress),
    VT_CALL(wglMakeCurrent, MakeCurrent),
    VT_CALL(wglShareLists, ShareLists),
    VT_CALL(wglDescribeLayerPlane, DescribeLayerPlane),
    VT_CALL(wglSetLayerPaletteEntries, SetLayerPaletteEntries),
    VT_CALL(wglGetLayerPaletteEntries, GetLayerPaletteEntries),
    VT_CALL(wglRealizeLayerPalette, RealizeLayerPalette),
    VT_CALL(wglSwapLayerBuffers, SwapLayerBuffers),
    VT_CALL(wglDescribePixelFormat, DescribePixelFormat),
    VT_CALL(wglChoosePixelFormat, ChoosePixelFormat),
    VT_CALL(wglSetPixelFormat, SetFormat),
    VT_CALL(wglSwapBuffers, SwapBuffers),
};

#undef VT_CALL

}  // namespace

// A linear search with an exact, case-sensitive comparison. The result is an untyped address,
// which must be cast back to the type of the variable with that name before it is called.
void* WindowSystemCall(const char* name) {
  for (const CWindowSystemCall& call : kCalls) {
    if (strcmp(call.name, name) == 0) return call.address;
  }
  return nullptr;
}

pal::Window* GetDC(pal::Window* window) { return window; }

// GetDC acquires nothing, so there is nothing to give back.
void ReleaseDC(pal::Window*, pal::Window*) {}

int32_t SetPixelFormat(pal::Window* dc, int32_t format, const PIXELFORMATDESCRIPTOR* descriptor) {
  return SetFormat(dc, format, descriptor);
}
