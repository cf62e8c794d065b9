// Test knobs and the call recorder of the Direct3D-8-like layer.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/call_log.h"
#include "platform/d3d_types.h"
#include "platform/soft_present.h"

namespace pal::d3d {

struct AdapterSetup {
  std::string description;
  DisplayMode desktop;
  std::vector<DisplayMode> modes;  // listed as given
  DisplayHandle monitor = 0;
};

// What the machine offers and which calls fail. The defaults describe one software device
// that accepts every format it can draw or sample.
struct Knobs {
  bool systemAdapters = true;  // one adapter per display; false: `adapters` as given
  std::vector<AdapterSetup> adapters;
  std::vector<uint32_t> backBufferFormats = {kFormatX8R8G8B8, kFormatR5G6B5};  // CheckDeviceType
  std::vector<uint32_t> depthFormats = {kFormatD16,   kFormatD15S1, kFormatD16Lockable, kFormatD32,
                                        kFormatD24S8, kFormatD24X8, kFormatD24X4S4};
  std::vector<uint32_t> textureFormats = {kFormatR8G8B8,   kFormatA8R8G8B8, kFormatX8R8G8B8, kFormatR5G6B5,
                                          kFormatX1R5G5B5, kFormatA1R5G5B5, kFormatA4R4G4B4, kFormatR3G3B2,
                                          kFormatA8R3G3B2, kFormatX4R4G4B4};
  Caps caps[2] = {Caps{kDeviceHal}, Caps{kDeviceRef}};  // by kind - 1
  bool capsFail[2] = {false, false};                    // GetDeviceCaps refuses that kind
  // ValidateDevice's result by the number of enabled stages (0..3).
  Result validation[kStageCount + 1] = {Result::kOk, Result::kOk, Result::kOk, Result::kOk};
  // What TestCooperativeLevel reports: kDeviceLost or kDeviceNotReset are injected here; a
  // successful Reset clears kDeviceNotReset.
  Result cooperativeLevel = Result::kOk;
  // Calls by method name ("CreateDevice", "Lock", "LockRect", "Reset", ...) that fail with
  // kInvalidCall without effect.
  std::set<std::string> failingCalls;
  uint32_t extraTexturePitch = 0;  // bytes added to the pitch of every texture-level lock
  // Where devices present, in place of an OpenGL sink on their window.
  FrameSink* frameSink = nullptr;
};

// Knobs and the call log shared by a Direct3D object and everything made from it.
class Hooks : public CallLog {
 public:
  Knobs knobs;

  bool Fails(const char* method) const { return knobs.failingCalls.count(method) != 0; }

  // Names for the log: "vb1", "ib1", "tex1", "bb1", counted per prefix.
  std::string NewName(const std::string& prefix);

 private:
  std::mutex namesMutex_;
  std::vector<std::pair<std::string, int>> counters_;
};

// The hooks that the next Create takes; null restores a fresh default set.
void SetHooks(std::shared_ptr<Hooks> hooks);
std::shared_ptr<Hooks> CurrentHooks();

// Text forms used by the log.
const char* ResultName(Result result);
std::string FormatName(uint32_t format);
std::string LockFlagNames(uint32_t flags);
std::string RenderStateText(RenderState state, uint32_t value);
std::string StageStateText(StageState state, uint32_t value);
std::string ModeText(const DisplayMode& mode);

}  // namespace pal::d3d
