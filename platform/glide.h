// The 3-D board library: its types, constants and the 84 calls, drawn by the software rasterizer.
#pragma once

#include <cstdint>

namespace pal {
class Window;
}

namespace pal::glide {

// Calls come from one thread, the one that draws.
//
// The values below are this library's own; only the resolution and refresh codes and the 1:1
// aspect are numbers its callers rely on.

constexpr int32_t FXFALSE = 0;
constexpr int32_t FXTRUE = 1;

using GrContext_t = uint32_t;  // 0: no context
using GrScreenResolution_t = uint32_t;
using GrChipID_t = int32_t;
using GrProc = void (*)();

// One display mode of a board.
struct GrResolution {
  int32_t resolution = 0;
  int32_t refresh = 0;
  int32_t colorBuffers = 0;
  int32_t auxBuffers = 0;
};
static_assert(sizeof(GrResolution) == 16);

// A mip chain in texture memory: levels from 2^largeLodLog2 down to 2^smallLodLog2 on the
// longer side; aspectRatioLog2 is log2(width / height). `data` holds the levels packed, from
// the largest, when it is downloaded.
struct GrTexInfo {
  int32_t smallLodLog2 = 0;
  int32_t largeLodLog2 = 0;
  int32_t aspectRatioLog2 = 0;
  uint32_t format = 0;
  const void* data = nullptr;
};

// grGet
constexpr uint32_t GR_NUM_BOARDS = 1;
constexpr uint32_t GR_NUM_TMU = 2;
constexpr uint32_t GR_SUPPORTS_PASSTHRU = 3;
constexpr uint32_t GR_FOG_TABLE_ENTRIES = 4;
constexpr uint32_t GR_GLIDE_STATE_SIZE = 5;
constexpr uint32_t GR_PENDING_BUFFERSWAPS = 6;

// grGetString
constexpr uint32_t GR_EXTENSION = 1;
constexpr uint32_t GR_HARDWARE = 2;

// Screen resolutions (grSstWinOpen, GrResolution).
constexpr GrScreenResolution_t GR_RESOLUTION_320x200 = 0;
constexpr GrScreenResolution_t GR_RESOLUTION_320x240 = 1;
constexpr GrScreenResolution_t GR_RESOLUTION_400x256 = 2;
constexpr GrScreenResolution_t GR_RESOLUTION_512x384 = 3;
constexpr GrScreenResolution_t GR_RESOLUTION_640x200 = 4;
constexpr GrScreenResolution_t GR_RESOLUTION_640x350 = 5;
constexpr GrScreenResolution_t GR_RESOLUTION_640x400 = 6;
constexpr GrScreenResolution_t GR_RESOLUTION_640x480 = 7;
constexpr GrScreenResolution_t GR_RESOLUTION_800x600 = 8;
constexpr GrScreenResolution_t GR_RESOLUTION_960x720 = 9;
constexpr GrScreenResolution_t GR_RESOLUTION_856x480 = 10;
constexpr GrScreenResolution_t GR_RESOLUTION_512x256 = 11;
constexpr GrScreenResolution_t GR_RESOLUTION_1024x768 = 12;
constexpr GrScreenResolution_t GR_RESOLUTION_1280x1024 = 13;
constexpr GrScreenResolution_t GR_RESOLUTION_1600x1200 = 14;
constexpr GrScreenResolution_t GR_RESOLUTION_400x300 = 15;
constexpr GrScreenResolution_t GR_RESOLUTION_NONE = 255;  // the window's own size
constexpr int32_t GR_QUERY_ANY = -1;                      // a template field that matches anything

constexpr int32_t GR_REFRESH_60Hz = 0;
constexpr int32_t GR_REFRESH_NONE = 255;

constexpr uint32_t GR_COLORFORMAT_RGBA = 1;  // colour words 0xRRGGBBAA
constexpr uint32_t GR_ORIGIN_UPPER_LEFT = 1;

// Fixed modes.
constexpr uint32_t GR_DEPTHBUFFER_ZBUFFER = 1;
constexpr uint32_t GR_WINDOW_COORDS = 1;
constexpr uint32_t GR_CULL_DISABLE = 0;
constexpr uint32_t GR_CHROMAKEY_DISABLE = 0;

// Depth tests.
constexpr uint32_t GR_CMP_GEQUAL = 1;
constexpr uint32_t GR_CMP_ALWAYS = 2;

// Vertex parameters (grVertexLayout).
constexpr uint32_t GR_PARAM_XY = 1;
constexpr uint32_t GR_PARAM_Z = 2;
constexpr uint32_t GR_PARAM_W = 3;
constexpr uint32_t GR_PARAM_Q = 4;
constexpr uint32_t GR_PARAM_A = 5;
constexpr uint32_t GR_PARAM_RGB = 6;
constexpr uint32_t GR_PARAM_PARGB = 7;
constexpr uint32_t GR_PARAM_ST0 = 8;
constexpr uint32_t GR_PARAM_ST1 = 9;
constexpr uint32_t GR_PARAM_Q0 = 10;
constexpr uint32_t GR_PARAM_Q1 = 11;
constexpr uint32_t GR_PARAM_FOG_EXT = 12;
constexpr uint32_t GR_PARAM_DISABLE = 0;
constexpr uint32_t GR_PARAM_ENABLE = 1;

constexpr uint32_t GR_TRIANGLES = 1;
constexpr uint32_t GR_BUFFER_BACKBUFFER = 1;
constexpr uint32_t GR_PASSTHRU = 1;

// Fog.
constexpr uint32_t GR_FOG_DISABLE = 0;
constexpr uint32_t GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT = 1;

// Colour and alpha combine.
constexpr uint32_t GR_COMBINE_FUNCTION_LOCAL = 1;
constexpr uint32_t GR_COMBINE_FUNCTION_LOCAL_ALPHA = 2;
constexpr uint32_t GR_COMBINE_FUNCTION_SCALE_OTHER = 3;
constexpr uint32_t GR_COMBINE_FACTOR_NONE = 0;
constexpr uint32_t GR_COMBINE_FACTOR_LOCAL = 1;
constexpr uint32_t GR_COMBINE_FACTOR_LOCAL_ALPHA = 2;
constexpr uint32_t GR_COMBINE_FACTOR_ONE = 3;
constexpr uint32_t GR_COMBINE_LOCAL_ITERATED = 1;
constexpr uint32_t GR_COMBINE_LOCAL_CONSTANT = 2;
constexpr uint32_t GR_COMBINE_OTHER_ITERATED = 1;
constexpr uint32_t GR_COMBINE_OTHER_TEXTURE = 2;
constexpr uint32_t GR_COMBINE_OTHER_CONSTANT = 3;

// Blend factors.
constexpr uint32_t GR_BLEND_ZERO = 0;
constexpr uint32_t GR_BLEND_ONE = 1;
constexpr uint32_t GR_BLEND_SRC_ALPHA = 2;
constexpr uint32_t GR_BLEND_ONE_MINUS_SRC_ALPHA = 3;
constexpr uint32_t GR_BLEND_SRC_COLOR = 4;
constexpr uint32_t GR_BLEND_DST_COLOR = 5;

// Texture units and texturing.
constexpr GrChipID_t GR_TMU0 = 0;
constexpr GrChipID_t GR_TMU1 = 1;
constexpr uint32_t GR_TEXTURECLAMP_WRAP = 0;
constexpr uint32_t GR_TEXTURECLAMP_CLAMP = 1;
constexpr uint32_t GR_TEXTUREFILTER_POINT_SAMPLED = 0;
constexpr uint32_t GR_TEXTUREFILTER_BILINEAR = 1;
constexpr uint32_t GR_MIPMAP_NEAREST = 1;
constexpr uint32_t GR_MIPMAP_NEAREST_DITHER = 2;
constexpr uint32_t GR_MIPMAPLEVELMASK_BOTH = 3;
constexpr int32_t GR_ASPECT_LOG2_1x1 = 0;
constexpr uint32_t GR_TEXFMT_INTENSITY_8 = 1;
constexpr uint32_t GR_TEXFMT_RGB_565 = 2;
constexpr uint32_t GR_TEXFMT_ARGB_1555 = 3;
constexpr uint32_t GR_TEXFMT_ARGB_4444 = 4;

// The calls, in the order of the library's name table. Calls that take an enumerated value
// refuse the ones this library does not offer: they leave the state as it was (and the
// recording says "refused").
void grDrawLine(const void* a, const void* b);
void grDrawPoint(const void* a);
void grDrawTriangle(const void* a, const void* b, const void* c);
void grBufferClear(uint32_t color, uint32_t alpha, uint32_t depth);
void grBufferSwap(uint32_t swapInterval);
void grRenderBuffer(uint32_t buffer);
void grErrorSetCallback(void (*callback)(const char* message, int32_t fatal));
// Opens the board with 5-6-5 colour buffers of the resolution's size (GR_RESOLUTION_NONE: the
// window's client size); swapped frames are shown in the window through OpenGL, and the open
// is refused when the window cannot carry it. Without a window frames are only kept (tests).
GrContext_t grSstWinOpen(Window* window, GrScreenResolution_t resolution, int32_t refresh,
                         uint32_t colorFormat, uint32_t origin, int32_t colorBuffers, int32_t auxBuffers);
int32_t grSstWinClose(GrContext_t context);
void grSstOrigin(uint32_t origin);
void grSstSelect(int32_t board);
void grAlphaBlendFunction(uint32_t rgbSource, uint32_t rgbDest, uint32_t alphaSource, uint32_t alphaDest);
void grAlphaCombine(uint32_t function, uint32_t factor, uint32_t local, uint32_t other, int32_t invert);
void grAlphaControlsITRGBLighting(int32_t enable);
void grAlphaTestFunction(uint32_t function);
void grAlphaTestReferenceValue(uint32_t value);
void grChromakeyMode(uint32_t mode);
void grChromakeyValue(uint32_t value);
void grClipWindow(uint32_t minX, uint32_t minY, uint32_t maxX, uint32_t maxY);
void grColorCombine(uint32_t function, uint32_t factor, uint32_t local, uint32_t other, int32_t invert);
void grColorMask(int32_t rgb, int32_t alpha);
void grCullMode(uint32_t mode);
void grConstantColorValue(uint32_t color);
void grDepthBiasLevel(int32_t level);
void grDepthBufferFunction(uint32_t function);
void grDepthBufferMode(uint32_t mode);
void grDepthMask(int32_t mask);
void grDisableAllEffects();
void grDitherMode(uint32_t mode);
void grFogColorValue(uint32_t color);
void grFogMode(uint32_t mode);
void grFogTable(const uint8_t* table);
void grSplash(float x, float y, float width, float height, uint32_t frame);
uint32_t grTexCalcMemRequired(int32_t smallLod, int32_t largeLod, int32_t aspect, uint32_t format);
uint32_t grTexTextureMemRequired(uint32_t evenOdd, const GrTexInfo* info);
uint32_t grTexMinAddress(GrChipID_t tmu);
uint32_t grTexMaxAddress(GrChipID_t tmu);
void grTexNCCTable(uint32_t table);
void grTexSource(GrChipID_t tmu, uint32_t startAddress, uint32_t evenOdd, const GrTexInfo* info);
void grTexClampMode(GrChipID_t tmu, uint32_t sMode, uint32_t tMode);
void grTexCombine(GrChipID_t tmu, uint32_t rgbFunction, uint32_t rgbFactor, uint32_t alphaFunction,
                  uint32_t alphaFactor, int32_t rgbInvert, int32_t alphaInvert);
void grTexDetailControl(GrChipID_t tmu, int32_t lodBias, uint8_t detailScale, float detailMax);
void grTexFilterMode(GrChipID_t tmu, uint32_t minFilter, uint32_t magFilter);
void grTexLodBiasValue(GrChipID_t tmu, float bias);
void grTexDownloadMipMap(GrChipID_t tmu, uint32_t startAddress, uint32_t evenOdd, const GrTexInfo* info);
void grTexDownloadMipMapLevel(GrChipID_t tmu, uint32_t startAddress, int32_t thisLod, int32_t largeLod,
                              int32_t aspect, uint32_t format, uint32_t evenOdd, const void* data);
int32_t grTexDownloadMipMapLevelPartial(GrChipID_t tmu, uint32_t startAddress, int32_t thisLod,
                                        int32_t largeLod, int32_t aspect, uint32_t format, uint32_t evenOdd,
                                        const void* data, int32_t start, int32_t end);
void grTexDownloadTable(uint32_t type, const void* data);
void grTexDownloadTablePartial(uint32_t type, const void* data, int32_t start, int32_t end);
void grTexMipMapMode(GrChipID_t tmu, uint32_t mode, int32_t lodBlend);
void grTexMultibase(GrChipID_t tmu, int32_t enable);
void grTexMultibaseAddress(GrChipID_t tmu, uint32_t range, uint32_t startAddress, uint32_t evenOdd,
                           const GrTexInfo* info);
int32_t grLfbLock(uint32_t type, uint32_t buffer, uint32_t writeMode, uint32_t origin, int32_t pixelPipeline,
                  void* info);
int32_t grLfbUnlock(uint32_t type, uint32_t buffer);
void grLfbConstantAlpha(uint32_t alpha);
void grLfbConstantDepth(uint32_t depth);
void grLfbWriteColorSwizzle(int32_t swizzleBytes, int32_t swapWords);
void grLfbWriteColorFormat(uint32_t format);
int32_t grLfbWriteRegion(uint32_t buffer, uint32_t x, uint32_t y, uint32_t format, uint32_t width,
                         uint32_t height, int32_t pixelPipeline, int32_t stride, const void* data);
// 16-bit 5-6-5 pixels of the back buffer, rows `stride` bytes apart; pixels off the screen
// are not written.
int32_t grLfbReadRegion(uint32_t buffer, int32_t x, int32_t y, uint32_t width, uint32_t height,
                        uint32_t stride, void* data);
void grAADrawTriangle(const void* a, const void* b, const void* c, int32_t abEdge, int32_t bcEdge,
                      int32_t caEdge);
void grGlideInit();
void grGlideShutdown();
void grGlideGetState(void* state);
void grGlideSetState(const void* state);
void grFinish();
void grFlush();
int32_t grSelectContext(GrContext_t context);
void grVertexLayout(uint32_t param, int32_t offset, uint32_t mode);
// `vertices` is an array of `count` pointers to vertices.
void grDrawVertexArray(uint32_t mode, uint32_t count, const void* const* vertices);
void grDrawVertexArrayContiguous(uint32_t mode, uint32_t count, const void* vertices, uint32_t stride);
void grLoadGammaTable(uint32_t entries, uint32_t* red, uint32_t* green, uint32_t* blue);
// Bytes written to `params` (0 when the name is unknown or the room too small).
uint32_t grGet(uint32_t name, uint32_t bytes, int32_t* params);
const char* grGetString(uint32_t name);
// Null `output`: how many records a second call writes.
int32_t grQueryResolutions(const GrResolution* query, GrResolution* output);
int32_t grReset(uint32_t what);
GrProc grGetProcAddress(char* name);
void grEnable(uint32_t mode);
void grDisable(uint32_t mode);
void grCoordinateSpace(uint32_t mode);
void grDepthRange(float nearValue, float farValue);
void grViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void guGammaCorrectionRGB(float red, float green, float blue);
int32_t grSstControl(uint32_t code);

}  // namespace pal::glide
