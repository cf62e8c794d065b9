// The OpenGL library bound while the program runs: one variable per entry point, named and
// typed like the call, the window-system calls, the extension set and the optional extensions.
#pragma once

#include <cstdint>

#include "graphics/gl_types.h"
#include "platform/gl_context.h"

using GlProc = void (*)();

#define VT_GL_CONSTANT(name, value) constexpr GLenum name = value;
#include "graphics/gl_constants.inc"
#undef VT_GL_CONSTANT

// Every variable is null until BindOpenGL fills it, and null again after UnbindOpenGL. Calls are
// the C library's (cdecl) on Linux.
#define VT_GL(result, name, parameters) extern result(*name) parameters;
#include "graphics/gl_functions.inc"
#undef VT_GL

#define VT_GL_EXTENSION(table, name, parameters) extern void(*name) parameters;
#include "graphics/gl_extension_functions.inc"
#undef VT_GL_EXTENSION

// The pixel-format descriptor of the window-system calls (40 bytes).
struct PIXELFORMATDESCRIPTOR {
  uint16_t nSize;
  uint16_t nVersion;
  uint32_t dwFlags;
  uint8_t iPixelType;
  uint8_t cColorBits;
  uint8_t cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift, cAlphaBits, cAlphaShift;
  uint8_t cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
  uint8_t cDepthBits;
  uint8_t cStencilBits;
  uint8_t cAuxBuffers;
  uint8_t iLayerType;
  uint8_t bReserved;
  uint32_t dwLayerMask;
  uint32_t dwVisibleMask;
  uint32_t dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

// Layer planes do not exist here; their descriptor is never filled.
struct LAYERPLANEDESCRIPTOR;

// The window-system calls of the name table: those the library has, and from pal::GlContext the
// rest (the system's OpenGL library has none). A window's device context is the window itself;
// a rendering context is a pal::GlContext.
#define VT_WGL(result, name, parameters) extern result(*name) parameters;
#include "graphics/gl_window_system_functions.inc"
#undef VT_WGL

// Pixel-format flags and types of the descriptor.
constexpr uint32_t PFD_DOUBLEBUFFER = pal::kPfDoubleBuffer;
constexpr uint32_t PFD_DRAW_TO_WINDOW = pal::kPfDrawToWindow;
constexpr uint32_t PFD_SUPPORT_OPENGL = pal::kPfSupportOpenGl;
constexpr uint32_t PFD_GENERIC_FORMAT = pal::kPfGenericFormat;
constexpr uint32_t PFD_NEED_PALETTE = pal::kPfNeedPalette;
constexpr uint32_t PFD_NEED_SYSTEM_PALETTE = pal::kPfNeedSystemPalette;
constexpr uint32_t PFD_GENERIC_ACCELERATED = pal::kPfGenericAccelerated;
constexpr uint8_t PFD_TYPE_RGBA = pal::kPfTypeRgba;
constexpr uint8_t PFD_TYPE_COLORINDEX = pal::kPfTypeColorIndex;

// The system's own window calls beside the library: the device context of a window, and the
// pixel format set on it.
pal::Window* GetDC(pal::Window* window);
void ReleaseDC(pal::Window* window, pal::Window* dc);
int32_t SetPixelFormat(pal::Window* dc, int32_t format, const PIXELFORMATDESCRIPTOR* descriptor);

// Loads the library ("opengl32.dll" is the system's libGL) and fills every variable of the name
// table; 1 when it loaded, 0 when it did not (nothing is filled then, and a library bound before
// stays bound).
int BindOpenGL(const char* libraryName);
// Frees the library, empties the extension set and nulls every OpenGL, window-system and
// extension variable.
void UnbindOpenGL();

// Rebuilds the extension set from the current context's extension string.
void InitGLExtensions();
// 1 when the extension set holds the name (without regard to case).
int HasGLExtension(const char* name);

// Each binds its extension's entry points through wglGetProcAddress and returns 1 when the
// extension is in the set; otherwise it installs functions that do nothing and returns 0.
int SetupGLRegisterCombiners();
int SetupGLMultitexture();
int SetupGLSecondaryColor();
int SetupGLFogCoord();
