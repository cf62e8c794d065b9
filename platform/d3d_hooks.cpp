// Test knobs, the call recorder and the text forms of the Direct3D-8-like layer's calls.
#include "platform/d3d_hooks.h"

#include <iterator>

#include "platform/d3d_core.h"
#include "platform/str_printf.h"

namespace pal::d3d {

namespace {

// Keeps the hooks pointer shared by the whole program behind a mutex, and turns the layer's
// numeric values into the words its call log uses. A Create call takes the pointer through
// CurrentHooks and passes it on to what it makes, so SetHooks has to run before the Create it is
// meant for. The text functions look most values up in small tables and fall back to digits, so an
// unlisted value still gives a readable entry. WithResult adds the outcome once the call text is
// ready. The mutex guards only the pointer, not the contents of the Hooks behind it.
std::mutex g_hooksMutex;
std::shared_ptr<Hooks> g_hooks;

struct Named {
  uint32_t value;
  const char* name;
};

// N is deduced from the array, so a table needs neither a terminator nor a separate count. The
// first match wins, and a value with no entry comes back as decimal digits.
template <size_t N>
std::string NameOf(const Named (&table)[N], uint32_t value) {
  for (const Named& n : table)
    if (n.value == value) return n.name;
  return StrPrintf("%u", value);
}

const Named kFormats[] = {
    {kFormatUnknown, "Unknown"},
    {kFormatR8G8B8, "R8G8B8"},
    {kFormatA8R8G8B8, "A8R8G8B8"},
    {kFormatX8R8G8B8, "X8R8G8B8"},
    {kFormatR5G6B5, "R5G6B5"},
    {kFormatX1R5G5B5, "X1R5G5B5"},
    {kFormatA1R5G5B5, "A1R5G5B5"},
    {kFormatA4R4G4B4, "A4R4G4B4"},
    {kFormatR3G3B2, "R3G3B2"},
    {kFormatA8, "A8"},
    {kFormatA8R3G3B2, "A8R3G3B2"},
    {kFormatX4R4G4B4, "X4R4G4B4"},
    {kFormatD16Lockable, "D16Lockable"},
    {kFormatD32, "D32"},
    {kFormatD15S1, "D15S1"},
    {kFormatD24S8, "D24S8"},
    {kFormatD24X8, "D24X8"},
    {kFormatD24X4S4, "D24X4S4"},
    {kFormatD16, "D16"},
    {kFormatIndex16, "Index16"},
};

const Named kBlends[] = {{kBlendZero, "Zero"},
                         {kBlendOne, "One"},
                         {kBlendSrcColor, "SrcColor"},
                         {kBlendSrcAlpha, "SrcAlpha"},
                         {kBlendInvSrcAlpha, "InvSrcAlpha"},
                         {kBlendDestColor, "DestColor"}};
const Named kCompares[] = {
    {kCompareLessEqual, "LessEqual"}, {kCompareGreaterEqual, "GreaterEqual"}, {kCompareAlways, "Always"}};
const Named kCulls[] = {
    {kCullNone, "None"}, {kCullClockwise, "Clockwise"}, {kCullCounterClockwise, "CounterClockwise"}};
const Named kOps[] = {{kOpDisable, "Disable"},
                      {kOpSelectArg1, "SelectArg1"},
                      {kOpModulate, "Modulate"},
                      {kOpDotProduct3, "DotProduct3"}};
const Named kArgs[] = {{kArgDiffuse, "Diffuse"},
                       {kArgCurrent, "Current"},
                       {kArgTexture, "Texture"},
                       {kArgTextureFactor, "TextureFactor"},
                       {kArgSpecular, "Specular"}};
const Named kFilters[] = {{kFilterNone, "None"}, {kFilterPoint, "Point"}, {kFilterLinear, "Linear"}};
const Named kAddresses[] = {{kAddressWrap, "Wrap"}, {kAddressClamp, "Clamp"}};

// Indexed by the numeric value of RenderState, so the order must follow the enum. The assert below
// checks only the count: two swapped names would still compile and mislabel the log.
const char* const kRenderStateNames[] = {
    "AlphaBlendEnable", "SrcBlend", "DestBlend",    "ZWriteEnable",   "ZFunc",    "CullMode",
    "FogEnable",        "FogColor", "DitherEnable", "SpecularEnable", "Lighting", "TextureFactor"};
static_assert(std::size(kRenderStateNames) == static_cast<size_t>(RenderState::kCount));

// Follows the order of StageState under the same rule as the render-state names.
const char* const kStageStateNames[] = {"ColorOp",   "ColorArg1", "ColorArg2", "AlphaOp",
                                        "AlphaArg1", "AlphaArg2", "MinFilter", "MagFilter",
                                        "MipFilter", "AddressU",  "AddressV"};
static_assert(std::size(kStageStateNames) == static_cast<size_t>(StageState::kCount));

}  // namespace

// Bytes per pixel. Zero means "not a colour format", which covers depth, index and unknown values;
// StandardModes relies on that to drop modes.
int ColorFormatBytes(uint32_t format) {
  switch (format) {
    case kFormatR8G8B8: return 3;
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8: return 4;
    case kFormatR3G3B2:
    case kFormatA8: return 1;
    case kFormatR5G6B5:
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
    case kFormatA4R4G4B4:
    case kFormatA8R3G3B2:
    case kFormatX4R4G4B4: return 2;
    default: return 0;
  }
}

// Asking for "vb" twice gives "vb1" and "vb2", while "ib" still starts at "ib1". The lock spans
// both search and update, so two threads can't receive the same number.
std::string Hooks::NewName(const std::string& prefix) {
  std::lock_guard lock(namesMutex_);
  for (auto& [p, count] : counters_)
    if (p == prefix) return prefix + std::to_string(++count);
  counters_.emplace_back(prefix, 1);
  return prefix + "1";
}

// Objects that already took the previous hooks keep them alive through their own shared_ptr, so
// replacing the pointer does not disturb them.
void SetHooks(std::shared_ptr<Hooks> hooks) {
  std::lock_guard lock(g_hooksMutex);
  g_hooks = std::move(hooks);
}

std::shared_ptr<Hooks> CurrentHooks() {
  std::lock_guard lock(g_hooksMutex);
  // The default set is not stored: with nothing set, two calls return two separate Hooks that
  // share neither knobs nor log.
  return g_hooks ? g_hooks : std::make_shared<Hooks>();
}

const char* ResultName(Result result) {
  switch (result) {
    case Result::kOk: return "Ok";
    case Result::kDeviceLost: return "DeviceLost";
    case Result::kDeviceNotReset: return "DeviceNotReset";
    case Result::kInvalidCall: return "InvalidCall";
    case Result::kNotAvailable: return "NotAvailable";
    case Result::kOutOfMemory: return "OutOfMemory";
    case Result::kValidationFailed: return "ValidationFailed";
  }
  // Reached only by a value outside the cases above, such as an integer cast to Result.
  return "Failed";
}

std::string FormatName(uint32_t format) { return NameOf(kFormats, format); }

std::string LockFlagNames(uint32_t flags) {
  static const Named kFlags[] = {{kLockReadOnly, "ReadOnly"},
                                 {kLockDiscard, "Discard"},
                                 {kLockNoOverwrite, "NoOverwrite"},
                                 {kLockNoDirtyUpdate, "NoDirtyUpdate"}};
  std::string text;
  uint32_t known = 0;
  for (const Named& n : kFlags) {
    // Collects the bits that have names, so that whatever remains in flags afterwards can be shown
    // as a number.
    known |= n.value;
    if (!(flags & n.value)) continue;
    if (!text.empty()) text += '|';
    text += n.name;
  }
  // Unnamed bits are merged into one hex number, with a separator only if a name precedes it.
  if (flags & ~known) text += StrPrintf("%s0x%X", text.empty() ? "" : "|", flags & ~known);
  // No flags at all prints "0", so the field in the log is not left blank.
  return text.empty() ? "0" : text;
}

// The state indexes the name table unchecked, so it must be below kCount. The switch then picks
// the table that gives the value its meaning.
std::string RenderStateText(RenderState state, uint32_t value) {
  std::string text = kRenderStateNames[static_cast<int>(state)];
  switch (state) {
    case RenderState::kSrcBlend:
    case RenderState::kDestBlend: return text + " " + NameOf(kBlends, value);
    case RenderState::kZFunc: return text + " " + NameOf(kCompares, value);
    case RenderState::kCullMode: return text + " " + NameOf(kCulls, value);
    case RenderState::kFogColor:
    // Padded to eight hex digits so each colour byte keeps its place: 255 prints as 0x000000FF.
    case RenderState::kTextureFactor: return text + StrPrintf(" 0x%08X", value);
    default: return text + StrPrintf(" %u", value);
  }
}

std::string StageStateText(StageState state, uint32_t value) {
  std::string text = kStageStateNames[static_cast<int>(state)];
  switch (state) {
    case StageState::kColorOp:
    case StageState::kAlphaOp: return text + " " + NameOf(kOps, value);
    case StageState::kMinFilter:
    case StageState::kMagFilter:
    case StageState::kMipFilter: return text + " " + NameOf(kFilters, value);
    case StageState::kAddressU:
    case StageState::kAddressV: return text + " " + NameOf(kAddresses, value);
    // Only the four argument states get here; a state added to the enum would also be read as an
    // argument unless given its own case.
    default: return text + " " + NameOf(kArgs, value);
  }
}

std::string ModeText(const DisplayMode& mode) {
  // Gives, for example, "800x600@60 R5G6B5". The string from FormatName lives until the whole
  // expression ends, so its c_str() stays valid during the call.
  return StrPrintf("%ux%u@%u %s", mode.width, mode.height, mode.refreshRate, FormatName(mode.format).c_str());
}

std::string KindName(uint32_t kind) {
  return kind == kDeviceHal ? "Hal" : kind == kDeviceRef ? "Ref" : StrPrintf("%u", kind);
}

// A null pointer prints as "null", which keeps it distinct from an empty rectangle, "{0 0 0 0}".
std::string RectText(const Rect* r) {
  return r ? StrPrintf("{%d %d %d %d}", r->left, r->top, r->right, r->bottom) : "null";
}

// Size, format and windowed or fullscreen are always written, the rest only when set or not the
// default: "640x480 R5G6B5 fullscreen@60 depth D16 count 1".
std::string ParamsText(const PresentParams& p) {
  std::string text =
      StrPrintf("%ux%u %s", p.backBufferWidth, p.backBufferHeight, FormatName(p.backBufferFormat).c_str());
  text += p.windowed ? " windowed" : StrPrintf(" fullscreen@%u", p.fullScreenRefreshRate);
  if (p.enableAutoDepthStencil) text += " depth " + FormatName(p.autoDepthStencilFormat);
  if (p.flags & kPresentLockableBackBuffer) text += " lockable";
  if (p.backBufferCount) text += StrPrintf(" count %u", p.backBufferCount);
  if (p.swapEffect != SwapEffect::kDiscard) text += p.swapEffect == SwapEffect::kFlip ? " flip" : " copy";
  if (p.fullScreenPresentationInterval) text += StrPrintf(" interval %u", p.fullScreenPresentationInterval);
  return text;
}

// Success adds no result, but a non-empty reason is appended either way. A refused call ends like
// " -> InvalidCall (flags)".
std::string DeviceCore::WithResult(std::string line, Result result, const std::string& reason) {
  if (result != Result::kOk) line += std::string(" -> ") + ResultName(result);
  if (!reason.empty()) line += " (" + reason + ")";
  return line;
}

}  // namespace pal::d3d
