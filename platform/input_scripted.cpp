// The scripted input back end.
#include "platform/input_scripted.h"

#include <algorithm>
#include <functional>

namespace pal {
namespace {

// Plays back joysticks that a test controls. AddJoystick hands the test a shared ScriptedJoystick,
// and a port opened on it reads that same object at each call, so a changed axis or flag shows at
// once without reopening. ListJoysticks numbers the joysticks by their place in the list, and
// OpenJoystick takes that number back, so a description should be used before the list changes.
// Rumbles that are accepted are logged with the test's clock.
class ScriptedPort : public JoystickPort {
 public:
  ScriptedPort(std::shared_ptr<ScriptedJoystick> joystick, std::function<uint32_t()> clock)
      : j_(std::move(joystick)), clock_(std::move(clock)) {}

  bool Attached() const override { return j_->attached; }
  int32_t InstanceId() const override { return j_->instanceId; }
  bool IsGamepad() const override { return j_->gamepad; }
  int AxisCount() const override { return static_cast<int>(j_->axes.size()); }
  int ButtonCount() const override { return static_cast<int>(j_->buttons.size()); }
  int16_t Axis(int axis) const override { return j_->axes.at(axis); }
  bool Button(int button) const override { return j_->buttons.at(button); }
  void Update() override { ++j_->updates; }
  bool HasRumble() const override { return j_->hasRumble; }
  bool Rumble(uint16_t low, uint16_t high, uint32_t durationMs) override {
    // A refused rumble leaves no entry, so the log holds just the calls that took effect.
    if (!j_->attached || !j_->hasRumble || j_->refuseRumble) return false;
    j_->rumbles.push_back({clock_(), low, high, durationMs});
    return true;
  }

 private:
  std::shared_ptr<ScriptedJoystick> j_;
  std::function<uint32_t()> clock_;
};

}  // namespace

std::shared_ptr<ScriptedJoystick> ScriptedInputBackend::AddJoystick(uint8_t type, const Guid& model,
                                                                    const std::string& serial,
                                                                    const std::string& name) {
  auto joystick = std::make_shared<ScriptedJoystick>();
  joystick->desc.type = type;
  joystick->desc.model = model;
  joystick->desc.serial = serial;
  joystick->desc.name = name;
  joystick->gamepad = type == kDeviceTypeGamepad;
  joystick->instanceId = nextInstance_++;
  joysticks_.push_back(joystick);
  return joystick;
}

void ScriptedInputBackend::Unplug(const std::shared_ptr<ScriptedJoystick>& joystick) {
  // Open ports still share the object after it leaves the list; this flag is what tells them it is
  // gone.
  joystick->attached = false;
  std::erase(joysticks_, joystick);
}

std::vector<JoystickDesc> ScriptedInputBackend::ListJoysticks() {
  std::vector<JoystickDesc> out;
  for (size_t i = 0; i < joysticks_.size(); ++i) {
    out.push_back(joysticks_[i]->desc);
    // The index is the current place: with three joysticks, unplugging the first turns index 2
    // into 1.
    out.back().index = static_cast<int>(i);
  }
  return out;
}

std::unique_ptr<JoystickPort> ScriptedInputBackend::OpenJoystick(const JoystickDesc& desc) {
  if (desc.index < 0 || desc.index >= static_cast<int>(joysticks_.size())) return nullptr;
  // The clock reads now at each rumble, not at opening. It holds this, so the back end must
  // outlive its ports.
  return std::make_unique<ScriptedPort>(joysticks_[desc.index], [this] { return now; });
}

void ScriptedInputBackend::SetRelativeMouseMode(bool on) {
  relativeMode = on;
  relativeModeCalls.push_back(on);
}

void ScriptedInputBackend::GetHeld(std::vector<uint8_t>* scancodes, uint32_t* mouseButtons) {
  *scancodes = heldScancodes;
  *mouseButtons = heldMouseButtons;
}

}  // namespace pal
