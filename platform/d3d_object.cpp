// The Direct3D object of the Direct3D-8-like layer: adapters, modes, format checks, caps and device creation.
#include <SDL.h>

#include <algorithm>
#include <tuple>

#include "platform/d3d_core.h"
#include "platform/str_printf.h"

namespace pal::d3d {

namespace {

// Answers questions about adapters, modes, formats and caps, and creates devices, all from an
// adapter list built in Create and the knobs in the shared Hooks. The list is built once and
// shared with every device core made here, while the knobs are read again at each check. Checks
// that take a device kind go through CheckAdapterKind first, which makes the later indexing by
// adapter and kind valid. The methods put their arguments into text and log it with the outcome
// while recording is on, so refused calls appear too.
bool Contains(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The colour format of a display mode; 32-bit desktops show as X8R8G8B8 whatever their alpha.
uint32_t FormatOf(const pal::DisplayMode& m) {
  switch (m.bitsPerPixel) {
    case 32: return kFormatX8R8G8B8;
    case 24: return kFormatR8G8B8;
    // Any 16-bit layout other than RGB555 counts as R5G6B5.
    case 16: return m.sdlFormat == SDL_PIXELFORMAT_RGB555 ? kFormatX1R5G5B5 : kFormatR5G6B5;
    // Other depths become Unknown, which has no byte size, so StandardModes later removes such
    // modes.
    default: return kFormatUnknown;
  }
}

// Negative values are raised to 0 before the cast; otherwise -1 would turn into 4294967295. A mode
// left with zero width or height is dropped by StandardModes.
DisplayMode ModeOf(const pal::DisplayMode& m) {
  return {static_cast<uint32_t>(std::max(m.width, 0)), static_cast<uint32_t>(std::max(m.height, 0)),
          static_cast<uint32_t>(std::max(m.refreshRate, 0)), FormatOf(m)};
}

// Names stay the same on every machine and driver, so that settings can name them: the first
// display's adapter is "Software rasterizer", display n + 1's "Software rasterizer n + 1".
std::string AdapterName(size_t index) {
  return index == 0 ? std::string("Software rasterizer") : "Software rasterizer " + std::to_string(index + 1);
}

std::vector<AdapterSetup> SystemAdapters() {
  std::vector<AdapterSetup> adapters;
  for (const DisplayInfo& display : ListDisplays()) {
    AdapterSetup a;
    // The size is read before the push_back below, so it is the index of the display being added:
    // 0 for the first.
    a.description = AdapterName(adapters.size());
    a.desktop = ModeOf(display.desktop);
    std::vector<DisplayMode> listed;
    for (const pal::DisplayMode& m : display.modes) listed.push_back(ModeOf(m));
    a.modes = StandardModes(a.desktop, listed);
    a.monitor = display.handle;
    adapters.push_back(a);
  }
  return adapters;
}

// Sorting and duplicate removal must use the same key, so both go through this one: width, height,
// format, then refresh rate.
auto ModeKey(const DisplayMode& m) { return std::make_tuple(m.width, m.height, m.format, m.refreshRate); }

}  // namespace

// Merges the listed modes, the desktop and the common sizes that fit into it, then cleans and
// sorts the result. An 800x600 X8R8G8B8 desktop with nothing listed gains 640x480 and 800x600 in
// two formats each; one of those repeats the desktop, so four modes remain.
std::vector<DisplayMode> StandardModes(const DisplayMode& desktop, const std::vector<DisplayMode>& listed) {
  std::vector<DisplayMode> modes = listed;
  modes.push_back(desktop);
  static const uint32_t kSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
  for (const auto& size : kSizes) {
    // A size is skipped if either side exceeds the desktop; one equal to it is kept.
    if (size[0] > desktop.width || size[1] > desktop.height) continue;
    for (uint32_t format : {kFormatR5G6B5, kFormatX8R8G8B8})
      modes.push_back({size[0], size[1], desktop.refreshRate, format});
  }
  // Applies to the desktop as well: if its size is zero or its format has no colour bytes, it is
  // not offered as a mode.
  std::erase_if(modes,
                [](const DisplayMode& m) { return !m.width || !m.height || !ColorFormatBytes(m.format); });
  std::sort(modes.begin(), modes.end(),
            [](const DisplayMode& a, const DisplayMode& b) { return ModeKey(a) < ModeKey(b); });
  // std::unique removes only neighbouring duplicates, so this has to follow the sort.
  modes.erase(
      std::unique(modes.begin(), modes.end(),
                  [](const DisplayMode& a, const DisplayMode& b) { return ModeKey(a) == ModeKey(b); }),
      modes.end());
  return modes;
}

// Adapters from the knobs are copied as given, without the additions of StandardModes. Because it
// is a copy, later changes to knobs.adapters don't reach this list.
std::shared_ptr<AdapterList> MakeAdapterList(const Knobs& knobs) {
  auto list = std::make_shared<AdapterList>();
  list->adapters = knobs.systemAdapters ? SystemAdapters() : knobs.adapters;
  return list;
}

namespace {

// The kind is checked before it is used as kind - 1, where a 0 would wrap around and index far
// outside the array. Bad arguments give InvalidCall; a valid kind that the knobs switch off gives
// NotAvailable.
Result CheckAdapterKind(const Hooks& hooks, const AdapterList& list, uint32_t adapter, uint32_t kind) {
  if (adapter >= list.adapters.size()) return Result::kInvalidCall;
  if (kind != kDeviceHal && kind != kDeviceRef) return Result::kInvalidCall;
  if (hooks.knobs.capsFail[kind - 1]) return Result::kNotAvailable;
  return Result::kOk;
}

}  // namespace

// Only two combinations are looked up: a depth-stencil surface and a texture without usage flags.
// Any other pairing is NotAvailable, whatever the format.
Result CheckFormat(const Hooks& hooks, const AdapterList& list, uint32_t adapter, uint32_t kind,
                   uint32_t usage, ResourceType type, uint32_t format) {
  Result r = CheckAdapterKind(hooks, list, adapter, kind);
  if (r != Result::kOk) return r;
  const Knobs& k = hooks.knobs;
  if (type == ResourceType::kSurface && usage == kUsageDepthStencil)
    return Contains(k.depthFormats, format) ? Result::kOk : Result::kNotAvailable;
  if (type == ResourceType::kTexture && usage == 0)
    return Contains(k.textureFormats, format) ? Result::kOk : Result::kNotAvailable;
  return Result::kNotAvailable;
}

std::unique_ptr<Direct3D> Create(uint32_t sdkVersion) {
  // Taken once, so the log entry, the adapter list and the new object all use the same hooks even
  // if SetHooks runs meanwhile.
  std::shared_ptr<Hooks> hooks = CurrentHooks();
  if (hooks->Recording()) hooks->Record(StrPrintf("Create %u", sdkVersion));
  // Comes after the recording, so a Create refused for its version still shows in the log.
  if (sdkVersion != kSdkVersion) return nullptr;
  return std::unique_ptr<Direct3D>(new Direct3D(hooks, MakeAdapterList(hooks->knobs)));
}

Direct3D::Direct3D(std::shared_ptr<Hooks> hooks, std::shared_ptr<AdapterList> adapters)
    : hooks_(std::move(hooks)), adapters_(std::move(adapters)) {}

Direct3D::~Direct3D() {
  if (hooks_->Recording()) hooks_->Record("d3d Release");
}

// Returns the result unchanged, which lets callers log and leave in a single return statement.
Result Direct3D::Done(const std::string& call, Result result) const {
  if (hooks_->Recording()) hooks_->Record(DeviceCore::WithResult("d3d " + call, result, ""));
  return result;
}

// There is no Result to append here, so the count itself goes into the log after "=".
uint32_t Direct3D::GetAdapterCount() {
  uint32_t count = static_cast<uint32_t>(adapters_->adapters.size());
  if (hooks_->Recording()) hooks_->Record(StrPrintf("d3d GetAdapterCount = %u", count));
  return count;
}

Result Direct3D::GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* identifier) {
  std::string call = StrPrintf("GetAdapterIdentifier %u %u", adapter, flags);
  // On refusal the identifier is left unwritten. The flags have no effect beyond the log text.
  if (adapter >= adapters_->adapters.size() || !identifier) return Done(call, Result::kInvalidCall);
  identifier->description = adapters_->adapters[adapter].description;
  return Done(call, Result::kOk);
}

uint32_t Direct3D::GetAdapterModeCount(uint32_t adapter) {
  // An adapter out of range has zero modes, so a loop over the count simply does nothing.
  uint32_t count = adapter < adapters_->adapters.size()
                       ? static_cast<uint32_t>(adapters_->adapters[adapter].modes.size())
                       : 0;
  if (hooks_->Recording()) hooks_->Record(StrPrintf("d3d GetAdapterModeCount %u = %u", adapter, count));
  return count;
}

Result Direct3D::EnumAdapterModes(uint32_t adapter, uint32_t mode, DisplayMode* out) {
  std::string call = StrPrintf("EnumAdapterModes %u %u", adapter, mode);
  if (adapter >= adapters_->adapters.size() || !out) return Done(call, Result::kInvalidCall);
  const std::vector<DisplayMode>& modes = adapters_->adapters[adapter].modes;
  // Tested separately because the mode list can be reached only once the adapter index is known to
  // be valid.
  if (mode >= modes.size()) return Done(call, Result::kInvalidCall);
  *out = modes[mode];
  return Done(call, Result::kOk);
}

// Reports the desktop mode stored in the adapter list rather than asking the system again.
Result Direct3D::GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out) {
  std::string call = StrPrintf("GetAdapterDisplayMode %u", adapter);
  if (adapter >= adapters_->adapters.size() || !out) return Done(call, Result::kInvalidCall);
  *out = adapters_->adapters[adapter].desktop;
  return Done(call, Result::kOk);
}

DisplayHandle Direct3D::GetAdapterMonitor(uint32_t adapter) {
  // Zero is returned for an adapter out of range, but it is also the default monitor of an
  // AdapterSetup, so it doesn't tell the two apart.
  DisplayHandle monitor = adapter < adapters_->adapters.size() ? adapters_->adapters[adapter].monitor : 0;
  if (hooks_->Recording()) hooks_->Record(StrPrintf("d3d GetAdapterMonitor %u", adapter));
  return monitor;
}

Result Direct3D::CheckDeviceType(uint32_t adapter, uint32_t kind, uint32_t displayFormat,
                                 uint32_t backBufferFormat, bool windowed) {
  std::string call = StrPrintf("CheckDeviceType %u %s %s %s %s", adapter, KindName(kind).c_str(),
                               FormatName(displayFormat).c_str(), FormatName(backBufferFormat).c_str(),
                               windowed ? "windowed" : "fullscreen");
  Result r = CheckAdapterKind(*hooks_, *adapters_, adapter, kind);
  // The two formats must be equal as well as listed: an X8R8G8B8 display with an R5G6B5 back
  // buffer is NotAvailable, although the default knobs list both.
  if (r == Result::kOk &&
      (displayFormat != backBufferFormat || !Contains(hooks_->knobs.backBufferFormats, backBufferFormat)))
    r = Result::kNotAvailable;
  return Done(call, r);
}

Result Direct3D::CheckDeviceFormat(uint32_t adapter, uint32_t kind, uint32_t adapterFormat, uint32_t usage,
                                   ResourceType type, uint32_t format) {
  std::string call =
      StrPrintf("CheckDeviceFormat %u %s %s 0x%X %s %s", adapter, KindName(kind).c_str(),
                FormatName(adapterFormat).c_str(), usage,
                type == ResourceType::kSurface ? "Surface" : "Texture", FormatName(format).c_str());
  return Done(call, CheckFormat(*hooks_, *adapters_, adapter, kind, usage, type, format));
}

Result Direct3D::GetDeviceCaps(uint32_t adapter, uint32_t kind, Caps* caps) {
  std::string call = StrPrintf("GetDeviceCaps %u %s", adapter, KindName(kind).c_str());
  Result r = CheckAdapterKind(*hooks_, *adapters_, adapter, kind);
  // Looked at only after the adapter and kind pass, so that a kind switched off still reports
  // NotAvailable even when caps is null.
  if (r == Result::kOk && (!caps || hooks_->Fails("GetDeviceCaps"))) r = Result::kInvalidCall;
  if (r != Result::kOk) return Done(call, r);
  *caps = hooks_->knobs.caps[kind - 1];
  // Written after the copy, so the caps name the adapter and kind that were asked for, whatever
  // the knobs hold in these fields.
  caps->deviceType = kind;
  caps->adapterOrdinal = adapter;
  return Done(call, r);
}

// The first failing check decides both the result and the reason. The reason pointer must not be
// null; it receives a string literal, so the text needs no freeing, and it becomes empty on
// success.
Result CheckParams(const Hooks& hooks, const AdapterList& list, uint32_t adapter, uint32_t kind,
                   Window* focus, const PresentParams& params, const char** reason) {
  auto refuse = [&](Result r, const char* why) {
    *reason = why;
    return r;
  };
  Result r = CheckAdapterKind(hooks, list, adapter, kind);
  if (r != Result::kOk) return refuse(r, "adapter or kind");
  if (!params.deviceWindow && !focus) return refuse(Result::kInvalidCall, "no window");
  // Both 0 and 1 are accepted.
  if (params.backBufferCount > 1) return refuse(Result::kInvalidCall, "back-buffer count");
  // Valid only because CheckAdapterKind has already bounded the adapter index.
  const AdapterSetup& setup = list.adapters[adapter];
  uint32_t format = params.backBufferFormat;
  if (!Contains(hooks.knobs.backBufferFormats, format))
    return refuse(Result::kNotAvailable, "back-buffer format");
  // A window shares the desktop's format. Its back-buffer size is not compared with the modes.
  if (params.windowed && format != setup.desktop.format)
    return refuse(Result::kInvalidCall, "not the desktop format");
  if (!params.windowed) {
    // Size and format must match a listed mode exactly, while a refresh rate of 0 matches any. If
    // 800x600 is listed only at 60, then 0 and 60 pass and 75 is "no such mode".
    bool listed = std::any_of(setup.modes.begin(), setup.modes.end(), [&](const DisplayMode& m) {
      return m.width == params.backBufferWidth && m.height == params.backBufferHeight && m.format == format &&
             (params.fullScreenRefreshRate == 0 || m.refreshRate == params.fullScreenRefreshRate);
    });
    if (!listed) return refuse(Result::kInvalidCall, "no such mode");
  }
  // The depth format is ignored unless automatic depth is on. Adapter and kind have passed by now,
  // so an unlisted format is the only way this can fail.
  if (params.enableAutoDepthStencil &&
      CheckFormat(hooks, list, adapter, kind, kUsageDepthStencil, ResourceType::kSurface,
                  params.autoDepthStencilFormat) != Result::kOk)
    return refuse(Result::kNotAvailable, "depth format");
  *reason = "";
  return Result::kOk;
}

// Checks run from cheap to costly, and the device is handed over only at the very end, so each
// failure after the reset leaves the caller's pointer empty.
Result Direct3D::CreateDevice(uint32_t adapter, uint32_t kind, Window* focus, uint32_t flags,
                              const PresentParams& params, std::unique_ptr<Device>* device) {
  std::string call = StrPrintf("CreateDevice %u %s 0x%X %s", adapter, KindName(kind).c_str(), flags,
                               ParamsText(params).c_str());
  // Used in place of Done because the log line here also carries a reason.
  auto done = [&](Result r, const char* reason) {
    if (hooks_->Recording()) hooks_->Record(DeviceCore::WithResult("d3d " + call, r, reason));
    return r;
  };
  if (!device) return done(Result::kInvalidCall, "no result");
  // Destroys any device the caller still holds there, even if this call is refused further on.
  device->reset();
  if (hooks_->Fails("CreateDevice")) return done(Result::kInvalidCall, "knob");
  // Software vertex processing is required and multithreading is optional; any other bit refuses
  // the call.
  if (!(flags & kCreateSoftwareVertexProcessing) ||
      (flags & ~(kCreateSoftwareVertexProcessing | kCreateMultithreaded)))
    return done(Result::kInvalidCall, "flags");
  const char* reason = "";
  Result r = CheckParams(*hooks_, *adapters_, adapter, kind, focus, params, &reason);
  if (r != Result::kOk) return done(r, reason);

  auto core = std::make_shared<DeviceCore>();
  // The core shares the hooks and adapter list instead of pointing back to this object. These
  // fields are filled in before MakeBuffers and SetDefaultStates run on it.
  core->hooks = hooks_;
  core->adapters = adapters_;
  core->adapter = adapter;
  core->kind = kind;
  core->focus = focus;
  r = core->MakeBuffers(params);
  // Leaving here drops the only local reference to the half-built core, and no Device has been
  // made for it.
  if (r != Result::kOk) return done(r, "buffers");
  core->SetDefaultStates();
  device->reset(new Device(core));
  return done(Result::kOk, "");
}

}  // namespace pal::d3d
