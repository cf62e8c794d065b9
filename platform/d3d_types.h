// Numbers, flags and records of the Direct3D-8-like layer over the software rasterizer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

namespace pal {
class Window;
}

namespace pal::d3d {

// The one interface version this layer offers.
constexpr uint32_t kSdkVersion = 120;

// Results. Failures have the top bit set; the two lost-device codes keep the numbers the
// engine compares against, the others are this layer's own.
enum class Result : uint32_t {
  kOk = 0,
  kDeviceLost = 0x88760868u,
  kDeviceNotReset = 0x88760869u,
  kInvalidCall = 0x80DD0001u,       // an argument or the call's moment is wrong
  kNotAvailable = 0x80DD0002u,      // a format, kind or feature the device does not offer
  kOutOfMemory = 0x80DD0003u,       // storage could not be made
  kValidationFailed = 0x80DD0004u,  // ValidateDevice's refusal (the knobs choose which)
};

inline bool Succeeded(Result result) { return (static_cast<uint32_t>(result) & 0x80000000u) == 0; }

// Surface, texture, depth and index formats by number.
constexpr uint32_t kFormatUnknown = 0;
constexpr uint32_t kFormatR8G8B8 = 20;
constexpr uint32_t kFormatA8R8G8B8 = 21;
constexpr uint32_t kFormatX8R8G8B8 = 22;
constexpr uint32_t kFormatR5G6B5 = 23;
constexpr uint32_t kFormatX1R5G5B5 = 24;
constexpr uint32_t kFormatA1R5G5B5 = 25;
constexpr uint32_t kFormatA4R4G4B4 = 26;
constexpr uint32_t kFormatR3G3B2 = 27;
constexpr uint32_t kFormatA8 = 28;
constexpr uint32_t kFormatA8R3G3B2 = 29;
constexpr uint32_t kFormatX4R4G4B4 = 30;
constexpr uint32_t kFormatD16Lockable = 70;
constexpr uint32_t kFormatD32 = 71;
constexpr uint32_t kFormatD15S1 = 73;
constexpr uint32_t kFormatD24S8 = 75;
constexpr uint32_t kFormatD24X8 = 77;
constexpr uint32_t kFormatD24X4S4 = 79;
constexpr uint32_t kFormatD16 = 80;
constexpr uint32_t kFormatIndex16 = 101;

// Bytes per pixel of a colour format 20..30 (0 for any other number).
int ColorFormatBytes(uint32_t format);

// Device kinds.
constexpr uint32_t kDeviceHal = 1;
constexpr uint32_t kDeviceRef = 2;

// CreateDevice flags; a device needs software vertex processing.
constexpr uint32_t kCreateMultithreaded = 0x04;
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;

// Resource usages.
constexpr uint32_t kUsageDepthStencil = 0x002;
constexpr uint32_t kUsageWriteOnly = 0x008;
constexpr uint32_t kUsageDynamic = 0x200;

enum class Pool { kDefault, kManaged };
enum class ResourceType { kSurface, kTexture };

// The only vertex format: x, y, z, rhw, diffuse, specular, u, v (pre-transformed, lit).
constexpr uint32_t kFvfTransformed = 452;

struct Vertex {
  float x = 0, y = 0;  // screen pixels, y down
  float z = 0;         // depth 0..1
  float rhw = 1;
  uint32_t diffuse = 0;   // 0xAARRGGBB
  uint32_t specular = 0;  // 0xAARRGGBB; the alpha byte is the vertex fog (255 none)
  float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 32, "the transformed vertex is 32 bytes");

// Lock flags (buffers, texture levels, the back buffer).
constexpr uint32_t kLockReadOnly = 0x01;
constexpr uint32_t kLockDiscard = 0x02;      // dynamic buffers: the old contents are gone
constexpr uint32_t kLockNoOverwrite = 0x04;  // dynamic buffers: nothing in use is touched
constexpr uint32_t kLockNoDirtyUpdate = 0x08;

// Clear flags.
constexpr uint32_t kClearTarget = 0x1;
constexpr uint32_t kClearZBuffer = 0x2;

// Presentation flags.
constexpr uint32_t kPresentLockableBackBuffer = 0x1;

constexpr uint32_t kCursorImmediateUpdate = 0x1;

// SetGammaRamp flags.
constexpr uint32_t kGammaNoCalibration = 0;

enum class SwapEffect { kDiscard, kFlip, kCopy };
enum class BackBufferType { kMono };
enum class PrimitiveType { kTriangleList };

// Render states and their values.
enum class RenderState {
  kAlphaBlendEnable,
  kSrcBlend,
  kDestBlend,
  kZWriteEnable,
  kZFunc,
  kCullMode,
  kFogEnable,
  kFogColor,
  kDitherEnable,
  kSpecularEnable,
  kLighting,  // accepted and kept: vertices arrive lit
  kTextureFactor,
  kCount
};

enum Blend : uint32_t {
  kBlendZero = 1,
  kBlendOne,
  kBlendSrcColor,
  kBlendSrcAlpha,
  kBlendInvSrcAlpha,
  kBlendDestColor
};
enum Compare : uint32_t { kCompareLessEqual = 1, kCompareGreaterEqual, kCompareAlways };
// Which screen winding is dropped (y down): clockwise has a positive cross product.
enum Cull : uint32_t { kCullNone = 1, kCullClockwise, kCullCounterClockwise };

// Texture-stage states and their values.
enum class StageState {
  kColorOp,
  kColorArg1,
  kColorArg2,
  kAlphaOp,
  kAlphaArg1,
  kAlphaArg2,
  kMinFilter,  // the filters and addressing of stage 0 apply to the texture of stage 0
  kMagFilter,
  kMipFilter,
  kAddressU,
  kAddressV,
  kCount
};

enum TextureOp : uint32_t { kOpDisable = 1, kOpSelectArg1, kOpModulate, kOpDotProduct3 };
enum TextureArg : uint32_t { kArgDiffuse = 0, kArgCurrent, kArgTexture, kArgTextureFactor, kArgSpecular };
enum TextureFilter : uint32_t { kFilterNone = 0, kFilterPoint, kFilterLinear };
enum TextureAddress : uint32_t { kAddressWrap = 1, kAddressClamp };

constexpr int kStageCount = 3;

// A rectangle in pixels: left and top inclusive, right and bottom exclusive.
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct LockedRect {
  int32_t pitch = 0;  // bytes from one row to the next
  uint8_t* bits = nullptr;
};

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;  // kept; pre-transformed depth is used as given
};

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t refreshRate = 0;  // 0: the adapter's default
  uint32_t format = kFormatUnknown;
};

struct AdapterIdentifier {
  std::string description;
};

// Capability bits.
constexpr uint32_t kCaps2FullScreenGamma = 0x1;
constexpr uint32_t kBlendCapsZero = 0x01;
constexpr uint32_t kBlendCapsOne = 0x02;
constexpr uint32_t kBlendCapsSrcColor = 0x04;
constexpr uint32_t kBlendCapsSrcAlpha = 0x08;
constexpr uint32_t kBlendCapsInvSrcAlpha = 0x10;
constexpr uint32_t kBlendCapsDestColor = 0x20;
constexpr uint32_t kCmpCapsLessEqual = 0x1;
constexpr uint32_t kCmpCapsGreaterEqual = 0x2;
constexpr uint32_t kCmpCapsAlways = 0x4;
constexpr uint32_t kRasterCapsFogVertex = 0x1;
constexpr uint32_t kTexOpCapsDisable = 0x1;
constexpr uint32_t kTexOpCapsSelectArg1 = 0x2;
constexpr uint32_t kTexOpCapsModulate = 0x4;
constexpr uint32_t kTexOpCapsDotProduct3 = 0x8;

struct Caps {
  uint32_t deviceType = kDeviceHal;
  uint32_t adapterOrdinal = 0;
  uint32_t caps2 = kCaps2FullScreenGamma;
  uint32_t srcBlendCaps = 0x3F;
  uint32_t destBlendCaps = 0x3F;
  uint32_t zCmpCaps = 0x7;
  uint32_t rasterCaps = kRasterCapsFogVertex;
  uint32_t textureOpCaps = 0xF;
};

struct PresentParams {
  uint32_t backBufferWidth = 0;  // windowed, 0 and 0: the window's client size
  uint32_t backBufferHeight = 0;
  uint32_t backBufferFormat = kFormatUnknown;
  uint32_t backBufferCount = 0;  // 0 or 1: one back buffer
  SwapEffect swapEffect = SwapEffect::kDiscard;
  Window* deviceWindow = nullptr;  // null: the focus window
  bool windowed = true;
  bool enableAutoDepthStencil = false;
  uint32_t autoDepthStencilFormat = kFormatUnknown;
  uint32_t flags = 0;
  uint32_t fullScreenRefreshRate = 0;  // 0: the adapter's default (the display's own, unchecked)
  uint32_t fullScreenPresentationInterval = 0;
};

}  // namespace pal::d3d
