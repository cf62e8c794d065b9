// Calls of the 3-D board library that the game never makes: each is recorded and does nothing.
#include "platform/glide.h"
#include "platform/glide_state.h"

namespace pal::glide {

namespace {

// Records the call with its whole-number arguments; answers report failure or nothing.
template <typename... Args>
void Ignored(const char* function, Args... args) {
  // The record ends with this function, so its line reaches the log before the caller returns its
  // own answer, and that answer is not in the line. The fold below runs left to right and keeps
  // the arguments in order; with none, the line is the bare name. Unsigned values are widened as
  // such: 0xFFFFFFFF is logged as 4294967295, a signed -1 as -1.
  CallRecord r(State().log, function);
  (r.Int(static_cast<int64_t>(args)), ...);
}

}  // namespace

// Pointers are left out here and in the calls below: the cast to a whole number in Ignored would
// not compile for them.
void grDrawLine(const void* a, const void* b) { Ignored("grDrawLine"); }
void grDrawPoint(const void* a) { Ignored("grDrawPoint"); }
void grRenderBuffer(uint32_t buffer) { Ignored("grRenderBuffer", buffer); }
// The callback is not kept, so nothing here ever calls it.
void grErrorSetCallback(void (*callback)(const char* message, int32_t fatal)) {
  Ignored("grErrorSetCallback");
}
// Answers FXFALSE and leaves State() alone apart from its log: an open context stays open.
int32_t grSstWinClose(GrContext_t context) {
  Ignored("grSstWinClose", context);
  return FXFALSE;
}
void grSstOrigin(uint32_t origin) { Ignored("grSstOrigin", origin); }
void grAlphaControlsITRGBLighting(int32_t enable) { Ignored("grAlphaControlsITRGBLighting", enable); }
void grAlphaTestFunction(uint32_t function) { Ignored("grAlphaTestFunction", function); }
void grAlphaTestReferenceValue(uint32_t value) { Ignored("grAlphaTestReferenceValue", value); }
void grChromakeyValue(uint32_t value) { Ignored("grChromakeyValue", value); }
void grClipWindow(uint32_t minX, uint32_t minY, uint32_t maxX, uint32_t maxY) {
  Ignored("grClipWindow", minX, minY, maxX, maxY);
}
void grDepthBiasLevel(int32_t level) { Ignored("grDepthBiasLevel", level); }
void grDisableAllEffects() { Ignored("grDisableAllEffects"); }
void grDitherMode(uint32_t mode) { Ignored("grDitherMode", mode); }
// Just the frame number is logged. The cast in Ignored would cut the fractions off the four float
// arguments.
void grSplash(float x, float y, float width, float height, uint32_t frame) { Ignored("grSplash", frame); }
// The answer is 0 even for a descriptor that DescribeChain accepts, so it is no measure for
// placing textures in memory.
uint32_t grTexCalcMemRequired(int32_t smallLod, int32_t largeLod, int32_t aspect, uint32_t format) {
  Ignored("grTexCalcMemRequired", smallLod, largeLod, aspect, format);
  return 0;
}
// The descriptor is not read, so a null one does no harm here.
uint32_t grTexTextureMemRequired(uint32_t evenOdd, const GrTexInfo* info) {
  Ignored("grTexTextureMemRequired", evenOdd);
  return 0;
}
void grTexNCCTable(uint32_t table) { Ignored("grTexNCCTable", table); }
// The 8-bit scale is widened before it is printed and appears as a number, not as a character. The
// float maximum is left out.
void grTexDetailControl(GrChipID_t tmu, int32_t lodBias, uint8_t detailScale, float detailMax) {
  Ignored("grTexDetailControl", tmu, lodBias, detailScale);
}
void grTexLodBiasValue(GrChipID_t tmu, float bias) { Ignored("grTexLodBiasValue", tmu); }
// The data is not read and no TextureUnit changes, so a texture already decoded stays valid.
void grTexDownloadMipMapLevel(GrChipID_t tmu, uint32_t startAddress, int32_t thisLod, int32_t largeLod,
                              int32_t aspect, uint32_t format, uint32_t evenOdd, const void* data) {
  Ignored("grTexDownloadMipMapLevel", tmu, startAddress, thisLod, largeLod, aspect, format, evenOdd);
}
int32_t grTexDownloadMipMapLevelPartial(GrChipID_t tmu, uint32_t startAddress, int32_t thisLod,
                                        int32_t largeLod, int32_t aspect, uint32_t format, uint32_t evenOdd,
                                        const void* data, int32_t start, int32_t end) {
  Ignored("grTexDownloadMipMapLevelPartial", tmu, startAddress, thisLod, largeLod, aspect, format, evenOdd,
          start, end);
  return FXFALSE;
}
void grTexDownloadTable(uint32_t type, const void* data) { Ignored("grTexDownloadTable", type); }
void grTexDownloadTablePartial(uint32_t type, const void* data, int32_t start, int32_t end) {
  Ignored("grTexDownloadTablePartial", type, start, end);
}
void grTexMultibase(GrChipID_t tmu, int32_t enable) { Ignored("grTexMultibase", tmu, enable); }
void grTexMultibaseAddress(GrChipID_t tmu, uint32_t range, uint32_t startAddress, uint32_t evenOdd,
                           const GrTexInfo* info) {
  Ignored("grTexMultibaseAddress", tmu, range, startAddress, evenOdd);
}
// Nothing is written through info. A caller has to look at the FXFALSE answer before it uses any
// field there.
int32_t grLfbLock(uint32_t type, uint32_t buffer, uint32_t writeMode, uint32_t origin, int32_t pixelPipeline,
                  void* info) {
  Ignored("grLfbLock", type, buffer, writeMode, origin, pixelPipeline);
  return FXFALSE;
}
int32_t grLfbUnlock(uint32_t type, uint32_t buffer) {
  Ignored("grLfbUnlock", type, buffer);
  return FXFALSE;
}
void grLfbConstantAlpha(uint32_t alpha) { Ignored("grLfbConstantAlpha", alpha); }
void grLfbConstantDepth(uint32_t depth) { Ignored("grLfbConstantDepth", depth); }
void grLfbWriteColorSwizzle(int32_t swizzleBytes, int32_t swapWords) {
  Ignored("grLfbWriteColorSwizzle", swizzleBytes, swapWords);
}
void grLfbWriteColorFormat(uint32_t format) { Ignored("grLfbWriteColorFormat", format); }
// The pixels are not read and the buffers keep their contents; FXFALSE tells the caller that no
// region was written.
int32_t grLfbWriteRegion(uint32_t buffer, uint32_t x, uint32_t y, uint32_t format, uint32_t width,
                         uint32_t height, int32_t pixelPipeline, int32_t stride, const void* data) {
  Ignored("grLfbWriteRegion", buffer, x, y, format, width, height, pixelPipeline, stride);
  return FXFALSE;
}
void grAADrawTriangle(const void* a, const void* b, const void* c, int32_t abEdge, int32_t bcEdge,
                      int32_t caEdge) {
  Ignored("grAADrawTriangle", abEdge, bcEdge, caEdge);
}
// The saved state is not read: the current modes stay as they are, and modesChanged is not raised.
void grGlideSetState(const void* state) { Ignored("grGlideSetState"); }
void grDrawVertexArrayContiguous(uint32_t mode, uint32_t count, const void* vertices, uint32_t stride) {
  Ignored("grDrawVertexArrayContiguous", mode, count, stride);
}
void grLoadGammaTable(uint32_t entries, uint32_t* red, uint32_t* green, uint32_t* blue) {
  Ignored("grLoadGammaTable", entries);
}
int32_t grReset(uint32_t what) {
  Ignored("grReset", what);
  return FXFALSE;
}
// Null for whatever name is asked, so a caller must test the result before calling through it. The
// name itself is not logged.
GrProc grGetProcAddress(char* name) {
  Ignored("grGetProcAddress");
  return nullptr;
}
// Both arguments are floats and are left out, so the line is the bare name.
void grDepthRange(float nearValue, float farValue) { Ignored("grDepthRange"); }
void grViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  Ignored("grViewport", x, y, width, height);
}
int32_t grSstControl(uint32_t code) {
  Ignored("grSstControl", code);
  return FXFALSE;
}

}  // namespace pal::glide
