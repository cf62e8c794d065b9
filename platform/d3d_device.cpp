// The device of the Direct3D-8-like layer: buffers, reset, scenes, clears, presentation, states and
// resources.
#include <algorithm>

#include "platform/d3d_core.h"
#include "platform/gl_frame_sink.h"
#include "platform/soft_texture.h"
#include "platform/str_printf.h"
#include "platform/window.h"

namespace pal::d3d {

namespace {

// Keeps the device's settings as plain numbers in the shared DeviceCore and turns calls into
// buffers, clears and presented frames. A typical call checks its arguments, changes the core and
// records the outcome through DeviceCore::Log, directly or by way of Done. Reset runs CheckParams,
// MakeBuffers and SetDefaultStates in that order, and draws later translate the stored states for
// the rasterizer. Resources are created with the same core, which is how the binding calls
// recognise a resource of another device. Present is refused while a scene is open, so a frame
// runs from BeginScene through its draws to EndScene and then Present.
constexpr uint32_t kRenderStateDefaults[] = {
    0,  // alpha blending off
    kBlendOne,
    kBlendZero,
    1,  // depth writes on
    kCompareLessEqual,
    kCullCounterClockwise,
    0,
    0,  // fog off, black
    0,
    0,  // dithering, specular off
    1,  // lighting
    0xFFFFFFFFu,
};
// The table is matched to RenderState by position. This catches a state added without a default,
// but not two entries in the wrong order, so keep both lists in step.
static_assert(std::size(kRenderStateDefaults) == static_cast<size_t>(RenderState::kCount));

bool Between(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

// Only states that hold an enumerated value have a range. The rest are switches, where a draw
// takes nonzero as on, or plain colours and numbers, so they accept anything.
bool ValidRenderValue(RenderState state, uint32_t v) {
  switch (state) {
    case RenderState::kSrcBlend:
    case RenderState::kDestBlend: return Between(v, kBlendZero, kBlendDestColor);
    case RenderState::kZFunc: return Between(v, kCompareLessEqual, kCompareAlways);
    case RenderState::kCullMode: return Between(v, kCullNone, kCullCounterClockwise);
    default: return true;
  }
}

// The caller must have checked that `state` is a known one, because the default branch treats
// whatever is left as a colour or alpha argument.
bool ValidStageValue(StageState state, uint32_t v) {
  switch (state) {
    case StageState::kColorOp:
    case StageState::kAlphaOp: return Between(v, kOpDisable, kOpDotProduct3);
    case StageState::kMinFilter:
    case StageState::kMagFilter: return Between(v, kFilterPoint, kFilterLinear);
    // Unlike the other two filters, the mip filter may also be none, which is its default.
    case StageState::kMipFilter: return Between(v, kFilterNone, kFilterLinear);
    case StageState::kAddressU:
    case StageState::kAddressV: return Between(v, kAddressWrap, kAddressClamp);
    default: return Between(v, kArgDiffuse, kArgSpecular);
  }
}

// Several formats share one of two storage kinds: the 15 and 16 bit ones become 16-bit integers,
// the 24 and 32 bit ones floats. No stencil bits are kept, in line with Clear refusing a stencil
// flag. Null means the format is not a depth format known here, and MakeBuffers reports that as
// not available.
std::unique_ptr<DepthTarget> MakeDepth(uint32_t format, int width, int height) {
  switch (format) {
    case kFormatD16:
    case kFormatD15S1:
    case kFormatD16Lockable: return DepthTarget::Create(DepthFormat::kInt16, width, height, 1.0f);
    case kFormatD32:
    case kFormatD24S8:
    case kFormatD24X8:
    case kFormatD24X4S4: return DepthTarget::Create(DepthFormat::kFloat32, width, height, 1.0f);
    default: return nullptr;
  }
}

// Leaves `out` untouched when the format has no texture counterpart, so the result must be checked
// before `out` is used.
bool TexFormatOf(uint32_t format, TexFormat* out) {
  static const struct {
    uint32_t format;
    TexFormat tex;
  } kMap[] = {{kFormatR8G8B8, TexFormat::kR8G8B8},     {kFormatA8R8G8B8, TexFormat::kA8R8G8B8},
              {kFormatX8R8G8B8, TexFormat::kX8R8G8B8}, {kFormatR5G6B5, TexFormat::kR5G6B5},
              {kFormatX1R5G5B5, TexFormat::kX1R5G5B5}, {kFormatA1R5G5B5, TexFormat::kA1R5G5B5},
              {kFormatA4R4G4B4, TexFormat::kA4R4G4B4}, {kFormatR3G3B2, TexFormat::kR3G3B2},
              {kFormatA8R3G3B2, TexFormat::kA8R3G3B2}, {kFormatX4R4G4B4, TexFormat::kX4R4G4B4}};
  for (const auto& m : kMap) {
    if (m.format != format) continue;
    *out = m.tex;
    return true;
  }
  return false;
}

// Dynamic buffers live in the default pool only.
bool BufferArgsValid(uint32_t length, uint32_t usage, Pool pool) {
  bool dynamic = usage & kUsageDynamic;
  // The mask refuses usage bits other than write-only and dynamic, and an empty buffer is refused
  // too.
  return length != 0 && !(usage & ~(kUsageWriteOnly | kUsageDynamic)) && !(dynamic && pool == Pool::kManaged);
}

const char* PoolName(Pool pool) { return pool == Pool::kDefault ? "Default" : "Managed"; }

}  // namespace

// Puts back the states, bindings and scene flag, but not the viewport, which MakeBuffers sets from
// the new size. The rasterizer sees the values at the next draw, through ApplyStates.
void DeviceCore::SetDefaultStates() {
  std::copy(std::begin(kRenderStateDefaults), std::end(kRenderStateDefaults), renderStates);
  for (int s = 0; s < kStageCount; ++s) {
    uint32_t* st = stageStates[s];
    // Stage 0 multiplies the texture with the current colour and takes its alpha from the texture
    // alone. Later stages start disabled.
    st[static_cast<int>(StageState::kColorOp)] = s == 0 ? kOpModulate : kOpDisable;
    st[static_cast<int>(StageState::kAlphaOp)] = s == 0 ? kOpSelectArg1 : kOpDisable;
    st[static_cast<int>(StageState::kColorArg1)] = st[static_cast<int>(StageState::kAlphaArg1)] = kArgTexture;
    st[static_cast<int>(StageState::kColorArg2)] = st[static_cast<int>(StageState::kAlphaArg2)] = kArgCurrent;
    st[static_cast<int>(StageState::kMinFilter)] = st[static_cast<int>(StageState::kMagFilter)] =
        kFilterPoint;
    st[static_cast<int>(StageState::kMipFilter)] = kFilterNone;
    st[static_cast<int>(StageState::kAddressU)] = st[static_cast<int>(StageState::kAddressV)] = kAddressWrap;
    textures[s] = nullptr;
  }
  stream = nullptr;
  streamStride = 0;
  indices = nullptr;
  baseVertex = 0;
  vertexShader = 0;
  inScene = false;
}

// Builds the new buffers in locals and moves them into the core only once nothing can fail any
// more, so a refused call leaves the old buffers, parameters and viewport in use.
Result DeviceCore::MakeBuffers(const PresentParams& p) {
  // Capping at one above the limit keeps huge values from turning negative in the cast, while the
  // range check below still refuses them: 4000000000 becomes kMaxTargetSize + 1.
  int width = static_cast<int>(std::min<uint32_t>(p.backBufferWidth, kMaxTargetSize + 1));
  int height = static_cast<int>(std::min<uint32_t>(p.backBufferHeight, kMaxTargetSize + 1));
  // In a window, a zero width or height is taken from the client area, each on its own. With 0 x
  // 480 and a client area of 800 x 600 the buffer is 800 x 480. Full screen has no such fallback,
  // so zero is refused there.
  if (p.windowed && (width == 0 || height == 0)) {
    Window* window = p.deviceWindow ? p.deviceWindow : focus;
    int cw = 0, ch = 0;
    if (window) window->ClientSize(&cw, &ch);
    if (width == 0) width = cw;
    if (height == 0) height = ch;
  }
  if (width < 1 || height < 1 || width > kMaxTargetSize || height > kMaxTargetSize)
    return Result::kInvalidCall;
  int bytes = ColorFormatBytes(p.backBufferFormat);
  // A size of zero bytes marks a format that is not a colour format. A8 has to be named because it
  // is refused as a back buffer whatever its size.
  if (bytes == 0 || p.backBufferFormat == kFormatA8) return Result::kInvalidCall;

  BackBuffer b;
  b.format = p.backBufferFormat;
  b.width = width;
  b.height = height;
  // Only these two formats get a target. With the others `target` stays null, and colour clears,
  // draws and Present are refused on that account.
  if (b.format == kFormatX8R8G8B8)
    b.target = ColorTarget::Create(ColorFormat::kX8R8G8B8, width, height);
  else if (b.format == kFormatR5G6B5)
    b.target = ColorTarget::Create(ColorFormat::kR5G6B5, width, height);
  else
    b.storage.assign(static_cast<size_t>(width) * height * bytes, 0);
  std::unique_ptr<DepthTarget> d;
  if (p.enableAutoDepthStencil) {
    d = MakeDepth(p.autoDepthStencilFormat, width, height);
    if (!d) return Result::kNotAvailable;
    d->Clear({0, 0, width, height}, 1.0f);
  }
  // The display is switched after the buffers are made, so a depth format that is refused never
  // disturbs the screen.
  Window* window = p.deviceWindow ? p.deviceWindow : focus;
  if (!p.windowed) {
    // Another window may still hold a switched display. It gets its desktop mode back before this
    // one is switched, since modeWindow can remember only one window.
    if (modeWindow && modeWindow != window) RestoreDisplay();
    // The colour depth in bits follows from the pixel size: 2 bytes ask for a 16-bit mode, 4 bytes
    // for a 32-bit one.
    if (!window || !window->SwitchDisplayMode(width, height, bytes * 8)) return Result::kNotAvailable;
    modeWindow = window;
  } else {
    RestoreDisplay();
  }
  back = std::move(b);
  depth = std::move(d);
  // The rasterizer is handed raw pointers, and the two moves above have just destroyed the old
  // targets, so it must be pointed at the new ones before anything is drawn.
  raster.SetTargets(back.target.get(), depth.get());
  // These are the parameters as requested. A zero size filled in from the window stays zero here;
  // the real size is in `back`.
  params = p;
  viewport = {0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f, 1.0f};
  return Result::kOk;
}

// Can be called repeatedly: once modeWindow is null there is nothing left to restore.
void DeviceCore::RestoreDisplay() {
  if (modeWindow) modeWindow->RestoreDisplayMode();
  modeWindow = nullptr;
}

// A sink from the knobs wins over any window. Otherwise one sink is cached for the last window
// used, and a failed creation is cached as well, so it is not retried until a different window is
// passed.
FrameSink* DeviceCore::SinkFor(Window* window) {
  if (hooks->knobs.frameSink) return hooks->knobs.frameSink;
  if (window != sinkWindow) {
    // The old sink goes before the new one is created, so two window sinks never exist side by
    // side.
    sink.reset();
    if (window) sink = GlFrameSink::Create(window);
    sinkWindow = window;
  }
  return sink.get();
}

Device::Device(std::shared_ptr<DeviceCore> core) : core_(std::move(core)) {}

// Resources share the core and can keep it alive after the device, so the display mode and the
// sink are given up here instead of waiting for the core to go. Clearing deviceAlive marks the
// core as having no device.
Device::~Device() {
  core_->RestoreDisplay();
  core_->sink.reset();
  core_->sinkWindow = nullptr;
  core_->deviceAlive = false;
  core_->Log([] { return std::string("device Release"); }, Result::kOk);
}

// Adds the "device " prefix only while recording, though the caller has already built `call`.
Result Device::Done(const std::string& call, Result result) const {
  return core_->Log([&] { return "device " + call; }, result);
}

const PresentParams& Device::Params() const { return core_->params; }
const Presenter& Device::Presentation() const { return core_->raster.Presentation(); }

Result Device::TestCooperativeLevel() {
  return Done("TestCooperativeLevel", core_->hooks->knobs.cooperativeLevel);
}

// A refused reset leaves the states and bindings as they were, because the defaults are set only
// after MakeBuffers succeeds.
Result Device::Reset(const PresentParams& params) {
  DeviceCore& c = *core_;
  std::string call = "device Reset " + ParamsText(params);
  auto done = [&](Result r, const std::string& reason) { return c.Log([&] { return call; }, r, reason); };
  if (c.hooks->Fails("Reset")) return done(Result::kInvalidCall, "knob");
  // A reference into the knobs, so the change further down is what TestCooperativeLevel returns
  // next.
  Result& level = c.hooks->knobs.cooperativeLevel;
  // A lost device cannot be reset yet. Only the not-reset level is turned into OK by a successful
  // reset.
  if (level == Result::kDeviceLost) return done(Result::kDeviceLost, "");
  // Back-buffer surfaces count as well, so a surface from GetBackBuffer that is still held blocks
  // the reset just as a default-pool buffer does.
  if (c.defaultPoolLive > 0)
    return done(Result::kInvalidCall, StrPrintf("%d default-pool resources live", c.defaultPoolLive));
  const char* reason = "";
  Result r = CheckParams(*c.hooks, *c.adapters, c.adapter, c.kind, c.focus, params, &reason);
  if (r == Result::kOk) r = c.MakeBuffers(params);
  if (r != Result::kOk) return done(r, reason);
  c.SetDefaultStates();
  if (level == Result::kDeviceNotReset) level = Result::kOk;
  return done(Result::kOk, "");
}

// Scenes do not nest: a second BeginScene without an EndScene is refused and the first stays open.
Result Device::BeginScene() {
  if (core_->hooks->Fails("BeginScene") || core_->inScene) return Done("BeginScene", Result::kInvalidCall);
  core_->inScene = true;
  return Done("BeginScene", Result::kOk);
}

Result Device::EndScene() {
  if (core_->hooks->Fails("EndScene") || !core_->inScene) return Done("EndScene", Result::kInvalidCall);
  core_->inScene = false;
  return Done("EndScene", Result::kOk);
}

Result Device::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                     uint32_t stencil) {
  DeviceCore& c = *core_;
  auto done = [&](Result r) {
    return c.Log(
        [&] {
          std::string text = StrPrintf("device Clear %u", count);
          // At most eight rectangles are written to the log, although `count` is logged in full
          // and the clearing loop handles them all.
          for (uint32_t i = 0; rects && i < count && i < 8; ++i) text += " " + RectText(&rects[i]);
          return text + StrPrintf(" 0x%X 0x%08X %g %u", flags, color, z, stencil);
        },
        r);
  };
  // A buffer can be cleared only if it exists, and a nonzero count needs rectangles. The stencil
  // flag is refused by the mask, so `stencil` appears in the log only.
  if (c.hooks->Fails("Clear") || (flags & ~(kClearTarget | kClearZBuffer)) || (count && !rects) ||
      ((flags & kClearZBuffer) && !c.depth) || ((flags & kClearTarget) && !c.back.target))
    return done(Result::kInvalidCall);
  const Viewport& v = c.viewport;
  RasterRect view = {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.x + v.width),
                     static_cast<int>(v.y + v.height)};
  uint32_t rasterFlags = (flags & kClearTarget ? uint32_t{kClearColor} : 0u) |
                         (flags & kClearZBuffer ? uint32_t{kClearDepth} : 0u);
  auto clearOne = [&](RasterRect r) {
    // Clips to the viewport, with right and bottom edges exclusive. In a 640 x 480 viewport at the
    // origin, {600 400 700 500} becomes {600 400 640 480}. A rectangle that ends up empty or was
    // inverted is skipped without failing the call.
    r = {std::max(r.x0, view.x0), std::max(r.y0, view.y0), std::min(r.x1, view.x1), std::min(r.y1, view.y1)};
    if (r.x0 < r.x1 && r.y0 < r.y1) c.raster.Clear(&r, rasterFlags, color, z, false);
  };
  // No rectangles means the whole viewport, which need not be the whole back buffer.
  if (count == 0) clearOne(view);
  for (uint32_t i = 0; i < count; ++i)
    clearOne({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
  return done(Result::kOk);
}

Result Device::Present(const Rect* source, const Rect* dest, Window* window, const void* dirtyRegion) {
  DeviceCore& c = *core_;
  std::string call = StrPrintf("Present %s %s %s %s", RectText(source).c_str(), RectText(dest).c_str(),
                               window ? "window" : "null", dirtyRegion ? "region" : "null");
  // Only the whole back buffer can be presented: source, destination and dirty region must all be
  // null.
  if (c.hooks->Fails("Present") || source || dest || dirtyRegion || c.inScene || !c.back.target)
    return Done(call, Result::kInvalidCall);
  // A device waiting for a reset is reported as lost too, so the caller has to ask
  // TestCooperativeLevel which of the two it is.
  if (c.hooks->knobs.cooperativeLevel != Result::kOk) return Done(call, Result::kDeviceLost);
  // The sink is chosen again at each present, because `window` overrides the device's own window
  // for this call only.
  c.raster.Presentation().SetSink(c.SinkFor(window ? window : c.TargetWindow()));
  bool shown = c.raster.Present(*c.back.target);
  return Done(call, shown ? Result::kOk : Result::kInvalidCall);
}

Result Device::SetVertexShader(uint32_t handle) {
  auto line = [&] { return StrPrintf("device SetVertexShader %u", handle); };
  // Only the pre-transformed vertex format is supported. DrawRefusal looks for this same handle,
  // so it has to be set again after a reset.
  if (handle != kFvfTransformed) return core_->Log(line, Result::kInvalidCall);
  core_->vertexShader = handle;
  return core_->Log(line, Result::kOk);
}

Result Device::SetViewport(const Viewport& v) {
  DeviceCore& c = *core_;
  std::string call = StrPrintf("SetViewport %u %u %u %u %g %g", v.x, v.y, v.width, v.height, v.minZ, v.maxZ);
  // The sums are widened to 64 bits because x = 0xFFFFFFFF with width 2 would wrap to 1 and seem
  // to fit. Clear and ApplyStates rely on the viewport lying inside the back buffer when they cast
  // it to int.
  uint64_t right = static_cast<uint64_t>(v.x) + v.width, bottom = static_cast<uint64_t>(v.y) + v.height;
  bool fits = v.width && v.height && right <= static_cast<uint64_t>(c.back.width) &&
              bottom <= static_cast<uint64_t>(c.back.height);
  // The depth test is written as a negated condition so that a NaN fails it.
  if (!fits || !(v.minZ >= 0 && v.minZ <= v.maxZ && v.maxZ <= 1)) return Done(call, Result::kInvalidCall);
  c.viewport = v;
  return Done(call, Result::kOk);
}

Result Device::GetViewport(Viewport* viewport) const {
  if (!viewport) return Done("GetViewport", Result::kInvalidCall);
  *viewport = core_->viewport;
  return Done("GetViewport", Result::kOk);
}

// The state setters build their log line only while recording: they run many times a frame.

Result Device::SetRenderState(RenderState state, uint32_t value) {
  int i = static_cast<int>(state);
  // Checked first, since the index goes straight into the state array and the log text for an
  // unknown state falls back to its number.
  bool known = i >= 0 && i < static_cast<int>(RenderState::kCount);
  auto line = [&] {
    return known ? "device SetRenderState " + RenderStateText(state, value)
                 : StrPrintf("device SetRenderState %d %u", i, value);
  };
  if (!known || !ValidRenderValue(state, value)) return core_->Log(line, Result::kInvalidCall);
  core_->renderStates[i] = value;
  return core_->Log(line, Result::kOk);
}

Result Device::SetTextureStageState(uint32_t stage, StageState state, uint32_t value) {
  int i = static_cast<int>(state);
  bool known = stage < kStageCount && i >= 0 && i < static_cast<int>(StageState::kCount);
  auto line = [&] {
    return known ? StrPrintf("device SetTextureStageState %u ", stage) + StageStateText(state, value)
                 : StrPrintf("device SetTextureStageState %u %d %u", stage, i, value);
  };
  if (!known || !ValidStageValue(state, value)) return core_->Log(line, Result::kInvalidCall);
  core_->stageStates[stage][i] = value;
  return core_->Log(line, Result::kOk);
}

// Null unbinds. The core keeps a raw pointer and does not own the texture.
Result Device::SetTexture(uint32_t stage, Texture* texture) {
  auto line = [&] {
    return StrPrintf("device SetTexture %u ", stage) + (texture ? texture->Name() : "null");
  };
  if (stage >= kStageCount || (texture && texture->core_ != core_))
    return core_->Log(line, Result::kInvalidCall);
  // Only stage 0 can hold a texture, and it is the only one ApplyStates reads. Clearing a later
  // stage is still accepted.
  if (stage > 0 && texture) return core_->Log(line, Result::kNotAvailable);
  core_->textures[stage] = texture;
  return core_->Log(line, Result::kOk);
}

Result Device::SetIndices(IndexBuffer* buffer, uint32_t baseVertex) {
  auto line = [&] {
    return StrPrintf("device SetIndices %s %u", buffer ? buffer->Name().c_str() : "null", baseVertex);
  };
  if (buffer && buffer->core_ != core_) return core_->Log(line, Result::kInvalidCall);
  core_->indices = buffer;
  // Kept even when the buffer is null, and added to the indices only by DrawIndexedPrimitive.
  core_->baseVertex = baseVertex;
  return core_->Log(line, Result::kOk);
}

Result Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) {
  auto line = [&] {
    return StrPrintf("device SetStreamSource %u %s %u", stream, buffer ? buffer->Name().c_str() : "null",
                     stride);
  };
  // There is a single stream. The stride is stored unchecked, and a draw refuses it if it differs
  // from the vertex size.
  if (stream != 0 || (buffer && buffer->core_ != core_)) return core_->Log(line, Result::kInvalidCall);
  core_->stream = buffer;
  core_->streamStride = stride;
  return core_->Log(line, Result::kOk);
}

// Counts the stages in front of the first disabled colour operation and looks the answer up in the
// knobs. With the default states only stage 0 counts, so validation[1] decides.
Result Device::ValidateDevice(uint32_t* passes) {
  int enabled = 0;
  while (enabled < kStageCount &&
         core_->stageStates[enabled][static_cast<int>(StageState::kColorOp)] != kOpDisable)
    ++enabled;
  std::string call = StrPrintf("ValidateDevice (%d stages)", enabled);
  if (!passes || core_->hooks->Fails("ValidateDevice")) return Done(call, Result::kInvalidCall);
  Result r = core_->hooks->knobs.validation[enabled];
  *passes = r == Result::kOk ? 1 : 0;
  return Done(call, r);
}

void Device::GetGammaRamp(GammaRamp* ramp) {
  if (ramp) *ramp = core_->raster.Presentation().Ramp();
  Done("GetGammaRamp", ramp ? Result::kOk : Result::kInvalidCall);
}

void Device::SetGammaRamp(uint32_t flags, const GammaRamp& ramp) {
  core_->raster.Presentation().SetGammaRamp(ramp);
  Done(StrPrintf("SetGammaRamp %u", flags), Result::kOk);
}

void Device::SetCursorPosition(int32_t x, int32_t y, uint32_t flags) {
  // The position is recorded and has no other effect.
  Done(StrPrintf("SetCursorPosition %d %d 0x%X", x, y, flags), Result::kOk);
}

Result Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                  std::unique_ptr<VertexBuffer>* buffer) {
  DeviceCore& c = *core_;
  std::string call = StrPrintf("CreateVertexBuffer %u 0x%X %u %s", length, usage, fvf, PoolName(pool));
  if (!buffer) return Done(call, Result::kInvalidCall);
  // Whatever the caller's pointer held is destroyed first, so it is null after a later refusal.
  buffer->reset();
  if (c.hooks->Fails("CreateVertexBuffer") || !BufferArgsValid(length, usage, pool))
    return Done(call, Result::kInvalidCall);
  // A name is drawn only once the arguments pass, so refused calls use none up.
  std::string name = c.hooks->NewName("vb");
  buffer->reset(new VertexBuffer(core_, name, length, usage, fvf, pool));
  return Done(call + " = " + name, Result::kOk);
}

Result Device::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, Pool pool,
                                 std::unique_ptr<IndexBuffer>* buffer) {
  DeviceCore& c = *core_;
  std::string call =
      StrPrintf("CreateIndexBuffer %u 0x%X %s %s", length, usage, FormatName(format).c_str(), PoolName(pool));
  if (!buffer) return Done(call, Result::kInvalidCall);
  buffer->reset();
  if (c.hooks->Fails("CreateIndexBuffer") || !BufferArgsValid(length, usage, pool))
    return Done(call, Result::kInvalidCall);
  if (format != kFormatIndex16) return Done(call, Result::kNotAvailable);
  std::string name = c.hooks->NewName("ib");
  buffer->reset(new IndexBuffer(core_, name, length, usage, format, pool));
  return Done(call + " = " + name, Result::kOk);
}

Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                             uint32_t format, Pool pool, std::unique_ptr<Texture>* texture) {
  DeviceCore& c = *core_;
  std::string call = StrPrintf("CreateTexture %u %u %u 0x%X %s %s", width, height, levels, usage,
                               FormatName(format).c_str(), PoolName(pool));
  if (!texture) return Done(call, Result::kInvalidCall);
  texture->reset();
  if (c.hooks->Fails("CreateTexture") || usage != 0 || width == 0 || height == 0)
    return Done(call, Result::kInvalidCall);
  Result r = CheckFormat(*c.hooks, *c.adapters, c.adapter, c.kind, 0, ResourceType::kTexture, format);
  TexFormat tex;
  // The format must pass the same check as CheckDeviceFormat and also have a form the software
  // texture can store.
  if (r == Result::kOk && !TexFormatOf(format, &tex)) r = Result::kNotAvailable;
  if (r != Result::kOk) return Done(call, r);
  // Zero levels asks for the full chain down to one texel: 256 x 64 halves its longer side eight
  // times, giving 9 levels.
  if (levels == 0) {
    levels = 1;
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1) ++levels;
  }
  // Capped just above the limit, as in MakeBuffers, so that the cast to int cannot go negative.
  // The cap of 64 on the levels does the same and leaves a full chain alone, since a 32-bit side
  // gives 32 at most.
  int w = static_cast<int>(std::min<uint32_t>(width, kMaxTextureSize + 1));
  int h = static_cast<int>(std::min<uint32_t>(height, kMaxTextureSize + 1));
  std::unique_ptr<SoftTexture> image =
      SoftTexture::Create(tex, w, h, static_cast<int>(std::min(levels, 64u)));
  if (!image) return Done(call, Result::kInvalidCall);
  std::string name = c.hooks->NewName("tex");
  texture->reset(new Texture(core_, name, std::move(image), format, pool));
  return Done(call + " = " + name, Result::kOk);
}

Result Device::GetBackBuffer(uint32_t index, BackBufferType type, std::unique_ptr<Surface>* surface) {
  std::string call = StrPrintf("GetBackBuffer %u Mono", index);
  if (!surface) return Done(call, Result::kInvalidCall);
  surface->reset();
  // There is one back buffer, so index 0 is the only valid one.
  if (index != 0 || core_->hooks->Fails("GetBackBuffer")) return Done(call, Result::kInvalidCall);
  std::string name = core_->hooks->NewName("bb");
  surface->reset(new Surface(core_, name));
  return Done(call + " = " + name, Result::kOk);
}

}  // namespace pal::d3d
