// Force feedback: the joystick's effects from the effect file beside the program, and the
// manager's start and stop by effect number.
#include <string>

#include "media/input/input_device_classes.h"
#include "platform/path.h"

namespace {

// Effects 0 to 2 (engine start-up, take-off, flight) loop until stopped; the others play once.
constexpr int kLoopingEffects = 3;

// The program's folder (engine path) with "ffback\fedit1.ffe".
std::string EffectFilePath() {
  std::string path = pal::ProgramFilePath();
  size_t slash = path.find_last_of("\\/");
  path.erase(slash == std::string::npos ? 0 : slash + 1);
  return path + "ffback\\" + "fedit1" + "." + "ffe";
}

// The player's force-feedback joystick, or null.
CJoystickInputDevice* FeedbackJoystick(const CPlayerInputManager& manager, int player) {
  auto* joystick = dynamic_cast<CJoystickInputDevice*>(manager.GetDevice(player));
  if (!joystick || joystick->GetType() != pal::kDeviceTypeJoystick || !joystick->HasForceFeedback()) return nullptr;
  return joystick;
}

// The effect in the slot, or null for an empty slot or a number outside the slots.
pal::Effect* EffectIn(CJoystickInputDevice* joystick, int number) {
  if (!joystick || number < 0 || number >= CJoystickInputDevice::kEffectSlots) return nullptr;
  return joystick->effects[number].get();
}

}  // namespace

pal::InputResult CJoystickInputDevice::LoadEffects() {
  FreeEffects();
  effectCount = 0;
  std::vector<pal::EffectParams> file;
  pal::InputResult read = pal::ReadEffectFile(EffectFilePath(), &file);
  if (!pal::Succeeded(read) || !device) return read;
  for (const pal::EffectParams& params : file) {
    if (effectCount >= kEffectSlots) break;
    if (pal::Succeeded(device->CreateEffect(params, &effects[effectCount]))) ++effectCount;
  }
  return read;
}

void CJoystickInputDevice::FreeEffects() {
  for (auto& effect : effects) effect.reset();
}

pal::InputResult CPlayerInputManager::StartEffect(int player, int number, int) {
  CJoystickInputDevice* joystick = FeedbackJoystick(*this, player);
  pal::Effect* effect = EffectIn(joystick, number);
  if (!effect) return pal::InputResult::kOk;
  joystick->Acquire();
  return effect->Start(number < kLoopingEffects ? pal::kEffectInfinite : 1);
}

pal::InputResult CPlayerInputManager::StopEffect(int player, int number) {
  CJoystickInputDevice* joystick = FeedbackJoystick(*this, player);
  pal::Effect* effect = EffectIn(joystick, number);
  if (!effect) return pal::InputResult::kOk;
  pal::InputResult acquired = joystick->Acquire();
  effect->Stop();
  return acquired;
}

int CPlayerInputManager::StopAllEffects(int player) {
  CJoystickInputDevice* joystick = FeedbackJoystick(*this, player);
  if (!joystick) return 0;
  for (int i = 0; i < joystick->effectCount; ++i) {
    if (!joystick->effects[i]) continue;
    joystick->Acquire();
    joystick->effects[i]->Stop();
  }
  return 0;
}
