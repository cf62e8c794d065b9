// The 3-D board library as a loadable module: its name and its table of decorated export names.
#include "platform/glide_library.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/glide_state.h"

namespace pal::glide {

// Stands in for a loadable library: a name opens it, a decorated name finds a call's address, and
// a count tracks the opens. There is one module object, and its address is the handle that
// OpenLibrary gives out and the other functions compare against. FindExport walks the table from
// Exports, whose rows are checked against the real signatures while compiling. The knobs in the
// shared library state decide whether the module opens and which names seem absent.
struct Module {};

namespace {

// Bytes a call's arguments take on the stack: each rounded up to 4, as the decoration counts.
template <typename Result, typename... Args>
constexpr int ParameterBytes(Result (*)(Args...)) {
  // The leading 0 gives a call without parameters the sum 0. A 1-byte argument counts as (1 + 3) /
  // 4 * 4 = 4 and an 8-byte one as 8. Three pointers make the 12 of grDrawTriangle only where a
  // pointer takes 4 bytes, so the table does not compile for a 64-bit target.
  return (0 + ... + static_cast<int>((sizeof(Args) + 3) / 4 * 4));
}

template <int DecoratedBytes, typename Function>
GrProc Checked(Function* function) {
  // The typed null pointer only carries the signature into ParameterBytes; the parameter
  // `function` itself is not a constant and could not be used here.
  static_assert(ParameterBytes(static_cast<Function*>(nullptr)) == DecoratedBytes,
                "the decoration's byte count differs from the call's parameters");
  return reinterpret_cast<GrProc>(function);
}

// Holds no data; only its address matters.
const Module kModule{};

// The whole decorated name must match, case included: dropping "grGet" hides nothing, dropping
// "_grGet@12" hides that call.
bool Dropped(const Knobs& knobs, const char* name) {
  return std::find(knobs.droppedNames.begin(), knobs.droppedNames.end(), name) != knobs.droppedNames.end();
}

}  // namespace

// "_name@bytes", checked at compile time against the call's own parameters.
#define VT_EXPORT(function, bytes) \
  { "_" #function "@" #bytes, Checked<bytes>(&function) }

std::span<const Export> Exports() {
  // Filled on first use: the addresses are not constants, and no other file's start-up may
  // depend on this one's.
  static const Export kExports[] = {
      VT_EXPORT(grDrawLine, 8),
      VT_EXPORT(grDrawPoint, 4),
      VT_EXPORT(grDrawTriangle, 12),
      VT_EXPORT(grBufferClear, 12),
      VT_EXPORT(grBufferSwap, 4),
      VT_EXPORT(grRenderBuffer, 4),
      VT_EXPORT(grErrorSetCallback, 4),
      VT_EXPORT(grSstWinOpen, 28),
      VT_EXPORT(grSstWinClose, 4),
      VT_EXPORT(grSstOrigin, 4),
      VT_EXPORT(grSstSelect, 4),
      VT_EXPORT(grAlphaBlendFunction, 16),
      VT_EXPORT(grAlphaCombine, 20),
      VT_EXPORT(grAlphaControlsITRGBLighting, 4),
      VT_EXPORT(grAlphaTestFunction, 4),
      VT_EXPORT(grAlphaTestReferenceValue, 4),
      VT_EXPORT(grChromakeyMode, 4),
      VT_EXPORT(grChromakeyValue, 4),
      VT_EXPORT(grClipWindow, 16),
      VT_EXPORT(grColorCombine, 20),
      VT_EXPORT(grColorMask, 8),
      VT_EXPORT(grCullMode, 4),
      VT_EXPORT(grConstantColorValue, 4),
      VT_EXPORT(grDepthBiasLevel, 4),
      VT_EXPORT(grDepthBufferFunction, 4),
      VT_EXPORT(grDepthBufferMode, 4),
      VT_EXPORT(grDepthMask, 4),
      VT_EXPORT(grDisableAllEffects, 0),
      VT_EXPORT(grDitherMode, 4),
      VT_EXPORT(grFogColorValue, 4),
      VT_EXPORT(grFogMode, 4),
      VT_EXPORT(grFogTable, 4),
      VT_EXPORT(grSplash, 20),
      VT_EXPORT(grTexCalcMemRequired, 16),
      VT_EXPORT(grTexTextureMemRequired, 8),
      VT_EXPORT(grTexMinAddress, 4),
      VT_EXPORT(grTexMaxAddress, 4),
      VT_EXPORT(grTexNCCTable, 4),
      VT_EXPORT(grTexSource, 16),
      VT_EXPORT(grTexClampMode, 12),
      VT_EXPORT(grTexCombine, 28),
      VT_EXPORT(grTexDetailControl, 16),
      VT_EXPORT(grTexFilterMode, 12),
      VT_EXPORT(grTexLodBiasValue, 8),
      VT_EXPORT(grTexDownloadMipMap, 16),
      VT_EXPORT(grTexDownloadMipMapLevel, 32),
      VT_EXPORT(grTexDownloadMipMapLevelPartial, 40),
      VT_EXPORT(grTexDownloadTable, 8),
      VT_EXPORT(grTexDownloadTablePartial, 16),
      VT_EXPORT(grTexMipMapMode, 12),
      VT_EXPORT(grTexMultibase, 8),
      VT_EXPORT(grTexMultibaseAddress, 20),
      VT_EXPORT(grLfbLock, 24),
      VT_EXPORT(grLfbUnlock, 8),
      VT_EXPORT(grLfbConstantAlpha, 4),
      VT_EXPORT(grLfbConstantDepth, 4),
      VT_EXPORT(grLfbWriteColorSwizzle, 8),
      VT_EXPORT(grLfbWriteColorFormat, 4),
      VT_EXPORT(grLfbWriteRegion, 36),
      VT_EXPORT(grLfbReadRegion, 28),
      VT_EXPORT(grAADrawTriangle, 24),
      VT_EXPORT(grGlideInit, 0),
      VT_EXPORT(grGlideShutdown, 0),
      VT_EXPORT(grGlideGetState, 4),
      VT_EXPORT(grGlideSetState, 4),
      VT_EXPORT(grFinish, 0),
      VT_EXPORT(grFlush, 0),
      VT_EXPORT(grSelectContext, 4),
      VT_EXPORT(grVertexLayout, 12),
      VT_EXPORT(grDrawVertexArray, 12),
      VT_EXPORT(grDrawVertexArrayContiguous, 16),
      VT_EXPORT(grLoadGammaTable, 16),
      VT_EXPORT(grGet, 12),
      VT_EXPORT(grGetString, 4),
      VT_EXPORT(grQueryResolutions, 8),
      VT_EXPORT(grReset, 4),
      VT_EXPORT(grGetProcAddress, 4),
      VT_EXPORT(grEnable, 4),
      VT_EXPORT(grDisable, 4),
      VT_EXPORT(grCoordinateSpace, 4),
      VT_EXPORT(grDepthRange, 8),
      VT_EXPORT(grViewport, 16),
      VT_EXPORT(guGammaCorrectionRGB, 12),
      VT_EXPORT(grSstControl, 4),
  };
  // A row added or lost stops the build until this count is changed with it.
  static_assert(std::size(kExports) == 84);
  return kExports;
}

#undef VT_EXPORT

const Module* OpenLibrary(const char* name) {
  LibraryState& s = State();
  // The null test has to come before strcasecmp, which reads the string. The whole name is
  // compared, so "GLIDE3X.DLL" opens but a name with a folder in front does not.
  if (!name || !s.knobs.libraryPresent || strcasecmp(name, kLibraryName) != 0) return nullptr;
  // Each open returns the same pointer, so the count is the only trace of how many there were.
  ++s.openModules;
  return &kModule;
}

void CloseLibrary(const Module* module) {
  // Closing only counts down: after two opens and one close the count is 1. A null or foreign
  // pointer, or one close too many, changes nothing, so the count does not go below zero.
  if (module == &kModule && State().openModules > 0) --State().openModules;
}

GrProc FindExport(const Module* module, const char* decoratedName) {
  // The knobs are read at each lookup, so a name dropped later is missing from the next lookup,
  // while an address already handed out stays usable.
  if (module != &kModule || !decoratedName || Dropped(State().knobs, decoratedName)) return nullptr;
  // Unlike the library's name, export names are compared with case.
  for (const Export& e : Exports())
    if (std::strcmp(e.name, decoratedName) == 0) return e.proc;
  return nullptr;
}

int OpenLibraryCount() { return State().openModules; }

}  // namespace pal::glide
