// A player's device record from the profile, taken by each kind of device, and the text of the
// force-feedback effect file.
#include <string_view>
#include <vector>

#include "media/input/input_device_classes.h"
#include "platform/force_feedback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CInputDeviceRecord record;
  if (ReadInputRecord(data, static_cast<int>(size), &record)) {
    CKeyboardInputDevice keyboard(nullptr);
    CJoystickInputDevice joystick(nullptr);
    CMouseInputDevice mouse;
    for (CInputDevice* device : {static_cast<CInputDevice*>(&keyboard), static_cast<CInputDevice*>(&joystick),
                                 static_cast<CInputDevice*>(&mouse)}) {
      device->SetConfig(&record);
      device->IsFirePrimary();
      device->IsFireSecondary();
      device->IsPreviousWeapon();
      device->IsNextWeapon();
      device->GetAxisX();
      device->GetAxisY();
    }
    data += kInputRecordBytes;
    size -= kInputRecordBytes;
  }
  std::vector<pal::EffectParams> effects;
  pal::ParseEffects(std::string_view(reinterpret_cast<const char*>(data), size), &effects);
  return 0;
}
