// The input devices on SDL2: virtual joysticks and game controllers (their identities, axes,
// buttons, events and rumble), the lock keys, and the cursor warp under the offscreen driver.
#include "platform/input_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/force_feedback.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/platform/input_events.h"

namespace {

using pal::InputDevice;
using pal::InputResult;
using pal::kPressed;

// Holds the low and high motor strengths in the order SDL passed them to the virtual joystick; it
// is reached through a plain pointer in the joystick's description.
struct RumbleLog {
  std::vector<std::pair<Uint16, Uint16>> calls;
};

// SDL calls this in place of a motor driver; returning 0 tells it that the rumble was taken.
int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  static_cast<RumbleLog*>(userdata)->calls.push_back({low, high});
  return 0;
}

// Runs the real SDL back end against virtual joysticks. The back end is set before Input::Create,
// and its clock reads `now`, so a test moves time by assigning to it.
class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::SetInputBackend(&backend);
    window = pal::Window::Create("input", 0, 0, 64, 48);
    ASSERT_NE(window, nullptr);
    input = pal::Input::Create();
    ASSERT_NE(input, nullptr);
  }
  void TearDown() override {
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    // Delivers the removal events while the back end is still set, so that they are not left in
    // SDL's queue for the next test.
    pal::PumpMessages();
    pal::SetInputBackend(nullptr);
  }

  // A flight stick (type 20) or a game controller (type 21) with two axes and 16 buttons.
  int Attach(bool gamepad, const char* name, RumbleLog* log = nullptr) {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = gamepad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = 2;
    desc.nbuttons = 16;
    desc.name = name;
    desc.userdata = log;
    // Without a log the virtual joystick gets no rumble callback.
    if (log) desc.Rumble = RecordRumble;
    // SDL returns the new joystick's index, or a negative number on failure.
    int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }

  // The device and SDL's handle to set its virtual state, for the joystick listed at `listed`.
  std::unique_ptr<InputDevice> Open(size_t listed, SDL_Joystick** sdl) {
    // The list starts with the mouse and the keyboard, so `listed` is at least 2 for a joystick
    // and SDL's own index is two less: place 3 is SDL's joystick 1.
    std::vector<pal::DeviceInstance> devices = input->EnumDevices();
    EXPECT_LT(listed, devices.size());
    // ASSERT macros need a void function, so failures here are recorded with EXPECT and a null
    // device goes back for the caller to check.
    if (listed >= devices.size()) return nullptr;
    std::unique_ptr<InputDevice> device;
    EXPECT_EQ(input->CreateDevice(devices[listed].instance, &device), InputResult::kOk);
    if (!device) return nullptr;
    EXPECT_EQ(device->SetCooperativeLevel(window.get(), pal::Access::kExclusive, pal::Focus::kForeground),
              InputResult::kOk);
    // Level and buffer size come before Acquire, as an acquired device refuses to change them.
    EXPECT_EQ(device->SetBufferSize(16), InputResult::kOk);
    EXPECT_EQ(device->Acquire(), InputResult::kOk);
    *sdl = SDL_JoystickOpen(static_cast<int>(listed - 2));
    return device;
  }

  uint32_t now = 0;
  pal::SdlInputBackend backend{[this] { return now; }};
  std::unique_ptr<pal::Window> window;
  std::unique_ptr<pal::Input> input;
};

// Leaves out the mouse and the keyboard and keeps the listing order, so two results can be
// compared place by place.
std::vector<pal::Guid> JoystickIds(const pal::Input& input) {
  std::vector<pal::Guid> ids;
  for (const pal::DeviceInstance& d : input.EnumDevices()) {
    if (d.type == pal::kDeviceTypeJoystick || d.type == pal::kDeviceTypeGamepad) ids.push_back(d.instance);
  }
  return ids;
}

TEST_F(SdlInput, VirtualJoysticksAreListedWithTheirTypesAndStableIdentities) {
  Attach(false, "Stick");
  Attach(true, "Pad");
  Attach(true, "Pad");
  std::vector<pal::DeviceInstance> devices = input->EnumDevices();
  // Mouse, keyboard and the three joysticks.
  ASSERT_EQ(devices.size(), 5u);
  EXPECT_EQ(devices[2].type, pal::kDeviceTypeJoystick);
  EXPECT_EQ(devices[2].name, "Stick");
  EXPECT_EQ(devices[3].type, pal::kDeviceTypeGamepad);
  EXPECT_EQ(devices[4].type, pal::kDeviceTypeGamepad);
  // Two pads of one model have one model identity but instance identities of their own.
  EXPECT_EQ(devices[3].product.bytes, devices[4].product.bytes);
  EXPECT_NE(devices[3].instance.bytes, devices[4].instance.bytes);
  std::vector<pal::Guid> first = JoystickIds(*input);

  // Plugged in again (SDL numbers them anew), they have the same identities.
  while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
  // The list is empty without a pump in between: enumeration does not wait for the removal events
  // to be delivered.
  EXPECT_TRUE(JoystickIds(*input).empty());
  Attach(false, "Stick");
  Attach(true, "Pad");
  Attach(true, "Pad");
  // Compared by place below, so the three must be attached in the same order as before.
  std::vector<pal::Guid> again = JoystickIds(*input);
  ASSERT_EQ(again.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(again[i].bytes, first[i].bytes) << i;
}

TEST_F(SdlInput, AxesAtTheEndsAndCentreAndButtons) {
  Attach(false, "Stick");
  Attach(true, "Pad");
  SDL_Joystick *stickSdl = nullptr, *padSdl = nullptr;
  std::unique_ptr<InputDevice> stick = Open(2, &stickSdl), pad = Open(3, &padSdl);
  ASSERT_TRUE(stick && pad && stickSdl && padSdl);
  for (InputDevice* device : {stick.get(), pad.get()}) {
    // The calibration mode can be changed only while the device is not acquired, hence the release
    // and the second Acquire.
    ASSERT_EQ(device->Unacquire(), InputResult::kOk);
    for (uint32_t offset : {pal::kJoystickOffsetX, pal::kJoystickOffsetY})
      ASSERT_EQ(device->SetCalibrationMode(offset, pal::CalibrationMode::kRaw), InputResult::kOk);
    ASSERT_EQ(device->Acquire(), InputResult::kOk);
  }
  struct Case {
    Sint16 x, y;
    int32_t expectedX, expectedY;
  };
  // Raw data is SDL's value + 32768: -32768 gives 0, 32767 gives 65535 and the centre 0 gives
  // 32768. x and y go to opposite ends, so swapped axes would show.
  const Case cases[] = {{-32768, 32767, 0, 65535}, {32767, -32768, 65535, 0}, {0, 0, 32768, 32768}};
  for (const Case& c : cases) {
    for (SDL_Joystick* sdl : {stickSdl, padSdl}) {
      // SDL takes up a virtual value at its next joystick update, so the Poll below has to come
      // before GetState.
      SDL_JoystickSetVirtualAxis(sdl, 0, c.x);
      SDL_JoystickSetVirtualAxis(sdl, 1, c.y);
    }
    for (InputDevice* device : {stick.get(), pad.get()}) {
      ASSERT_EQ(device->Poll(), InputResult::kOk);
      pal::JoystickState state;
      ASSERT_EQ(device->GetState(&state), InputResult::kOk);
      EXPECT_EQ(state.x, c.expectedX);
      EXPECT_EQ(state.y, c.expectedY);
    }
  }
  SDL_JoystickSetVirtualButton(stickSdl, 5, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(padSdl, 0, SDL_PRESSED);  // the controller's A button
  // Polling the stick is enough for both: the pad is read below without a Poll of its own.
  ASSERT_EQ(stick->Poll(), InputResult::kOk);
  pal::JoystickState state;
  ASSERT_EQ(stick->GetState(&state), InputResult::kOk);
  EXPECT_EQ(state.buttons[5], kPressed);
  EXPECT_EQ(state.buttons[0], 0);
  ASSERT_EQ(pad->GetState(&state), InputResult::kOk);
  EXPECT_EQ(state.buttons[SDL_CONTROLLER_BUTTON_A], kPressed);

  // What changed comes as events through the pump, the same for both: the game controller's
  // joystick events are not counted twice. (SDL reports an axis's first value with its first
  // move.)
  pal::PumpMessages();
  // Offset and data only; time and sequence number are left out because they may differ between
  // the two devices.
  std::vector<std::pair<uint32_t, int32_t>> seen[2];
  for (int i = 0; i < 2; ++i) {
    pal::DeviceEvent events[16];
    // The count goes in as the room in the array and comes back as the number of events read.
    uint32_t count = 16;
    ASSERT_EQ((i == 0 ? stick : pad)->GetData(events, &count), InputResult::kOk);
    for (uint32_t e = 0; e < count; ++e) seen[i].push_back({events[e].offset, events[e].data});
  }
  // Three cases moving two axes each make six events, and the button is the seventh.
  ASSERT_GE(seen[0].size(), 7u);
  EXPECT_EQ(seen[0].back(), (std::pair<uint32_t, int32_t>{pal::JoystickOffsetButton(5), kPressed}));
  EXPECT_EQ(seen[1].back(), (std::pair<uint32_t, int32_t>{pal::JoystickOffsetButton(0), kPressed}));
  // The buttons differ between the devices, so they are taken off and the axis events alone are
  // compared. A pad counted in both forms would have each move twice.
  seen[0].pop_back();
  seen[1].pop_back();
  EXPECT_EQ(seen[0], seen[1]);
  SDL_JoystickClose(stickSdl);
  SDL_JoystickClose(padSdl);
}

TEST_F(SdlInput, RumbleOfAStartedEffectReachesTheJoystickUntilStopped) {
  RumbleLog log;
  Attach(true, "Pad", &log);
  SDL_Joystick* sdl = nullptr;
  std::unique_ptr<InputDevice> pad = Open(2, &sdl);
  ASSERT_TRUE(pad);
  // The log given to Attach supplies the rumble callback, which is what makes the pad report force
  // feedback.
  EXPECT_TRUE(pad->CapabilityFlags() & pal::kDeviceCapsForceFeedback);
  std::unique_ptr<pal::Effect> flight;
  ASSERT_EQ(pad->CreateEffect({20000, 9000, 300}, &flight), InputResult::kOk);
  ASSERT_EQ(flight->Start(pal::kEffectInfinite), InputResult::kOk);
  using Calls = std::vector<std::pair<Uint16, Uint16>>;
  // The effect's first two numbers arrive as the low and the high motor strength.
  EXPECT_EQ(log.calls, (Calls{{20000, 9000}}));
  // Renewed while it plays: the motors are never stopped in between.
  for (now = 500; now <= 3000; now += 500) ASSERT_EQ(pad->Poll(), InputResult::kOk);
  EXPECT_EQ(log.calls, (Calls{{20000, 9000}}));
  ASSERT_EQ(flight->Stop(), InputResult::kOk);
  // Stopping sends one call with both strengths at zero.
  EXPECT_EQ(log.calls, (Calls{{20000, 9000}, {0, 0}}));
  SDL_JoystickClose(sdl);
}

TEST_F(SdlInput, LockKeysFollowSdlsModifierState) {
  // The modifier state is global to SDL, so it is put back at the end; the checks use EXPECT so
  // that a failure still reaches that line.
  SDL_Keymod old = SDL_GetModState();
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_NUM | KMOD_SCROLL));
  EXPECT_EQ(pal::GetLockKeys(), (pal::LockKeys{true, false, true}));
  SDL_SetModState(KMOD_CAPS);
  // Caps Lock is the middle field; Num Lock and Scroll Lock are the outer two.
  EXPECT_EQ(pal::GetLockKeys(), (pal::LockKeys{false, true, false}));
  SDL_SetModState(old);
}

TEST_F(SdlInput, TheCursorWarpIsNeverMotion) {
  std::unique_ptr<InputDevice> mouse;
  ASSERT_EQ(input->CreateDevice(pal::SystemMouseId(), &mouse), InputResult::kOk);
  ASSERT_EQ(mouse->SetBufferSize(16), InputResult::kOk);
  ASSERT_EQ(mouse->Acquire(), InputResult::kOk);
  pal::PumpMessages();
  vt_test::PushMotion(5, 5, 5, 5);
  pal::PumpMessages();
  pal::WarpCursor(window.get(), 30, 20);  // SDL reports it as motion to (30, 20)
  pal::PumpMessages();
  vt_test::PushMotion(33, 20, 3, 0);
  pal::PumpMessages();
  pal::MouseState state;
  ASSERT_EQ(mouse->GetState(&state), InputResult::kOk);
  // 5 + 3 across and 5 + 0 down: the warp's own motion, pumped between the two pushed ones, adds
  // nothing.
  EXPECT_EQ(state.x, 8);
  EXPECT_EQ(state.y, 5);

  // Captured (exclusive), the cursor is not moved at all.
  ASSERT_EQ(mouse->Unacquire(), InputResult::kOk);
  ASSERT_EQ(mouse->SetCooperativeLevel(window.get(), pal::Access::kExclusive, pal::Focus::kForeground),
            InputResult::kOk);
  ASSERT_EQ(mouse->Acquire(), InputResult::kOk);
  EXPECT_TRUE(pal::PointerCaptured());
  pal::WarpCursor(window.get(), 60, 40);
  // SDL's own pump is used rather than PumpMessages, so a motion event caused by the warp would
  // still be in the queue for the peek to count.
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 0);
}

}  // namespace
