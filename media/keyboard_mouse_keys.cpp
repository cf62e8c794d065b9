// The key words of key codes, the input's console entries and its part of the options.
#include "core/console.h"
#include "core/option_sinks.h"
#include "media/keyboard_mouse.h"
#include "platform/input.h"

namespace {

struct CVirtualKeyEntry {
  uint8_t key;
  uint8_t virtualKey;
};

// Keys whose virtual key does not depend on Num Lock.
constexpr CVirtualKeyEntry kSpecialKeys[] = {
    {203, pal::kVkLeft},   {205, pal::kVkRight},  {200, pal::kVkUp},     {208, pal::kVkDown},
    {210, pal::kVkInsert}, {211, pal::kVkDelete}, {199, pal::kVkHome},   {207, pal::kVkEnd},
    {201, pal::kVkPrior},  {209, pal::kVkNext},   {156, pal::kVkReturn},
};

// Keypad 0..9 and the point, with "TranslateNumKeys" and Num Lock on.
constexpr CVirtualKeyEntry kKeypadKeys[] = {
    {82, pal::kVkNumpad0},     {79, pal::kVkNumpad0 + 1}, {80, pal::kVkNumpad0 + 2},
    {81, pal::kVkNumpad0 + 3}, {75, pal::kVkNumpad0 + 4}, {76, pal::kVkNumpad0 + 5},
    {77, pal::kVkNumpad0 + 6}, {71, pal::kVkNumpad0 + 7}, {72, pal::kVkNumpad0 + 8},
    {73, pal::kVkNumpad0 + 9}, {83, pal::kVkDecimal},
};

template <size_t N>
uint8_t Lookup(const CVirtualKeyEntry (&table)[N], uint8_t key) {
  for (const CVirtualKeyEntry& e : table) {
    if (e.key == key) return e.virtualKey;
  }
  return 0;
}

uint8_t VirtualKeyOf(uint8_t key) {
  if (uint8_t vk = Lookup(kSpecialKeys, key)) return vk;
  if ((InputFlags & kInputTranslateNumKeys) && (KeyStateArray[pal::kKeyNumLock] & 1)) {
    if (uint8_t vk = Lookup(kKeypadKeys, key)) return vk;
  }
  return pal::VirtualKeyOfKeyCode(key);
}

// Sensitivity and the button swap are the input's; the rest goes on to the sink it replaced.
class CInputOptionSink : public CSoundOptionSink {
 public:
  explicit CInputOptionSink(CSoundOptionSink* next) : m_next(next) {}
  void SetSoundVolume(int category, int volume) override { m_next->SetSoundVolume(category, volume); }
  void EnableMusicPlayback(int on) override { m_next->EnableMusicPlayback(on); }
  void SetMouseSensitivity(float sensitivity) override { MouseSensitivity = sensitivity; }
  void SetMouseButtonSwap(int on) override { ReverseMouse = on; }

 private:
  CSoundOptionSink* m_next;
};

}  // namespace

// The repeat flag only marks the window message; what a key types does not depend on it.
int32_t ScanCodeToVirtualKey(int key, int data, int) {
  const uint8_t code = static_cast<uint8_t>(key);
  const uint8_t vk = VirtualKeyOf(code);
  if (!vk) return 0;
  const bool leftAlt = (KeyStateArray[pal::kKeyLeftAlt] & pal::kPressed) != 0;
  int32_t word = vk | (leftAlt ? 1 << 24 : 0);
  if (!pal::TranslateKeyMessage(code, data != 0)) return word;
  bool placed = false;
  pal::CharacterMessage message;
  while (pal::TakeCharacterMessage(&message)) {
    if (placed) continue;
    word |= message.character << 8;
    if (message.system) word |= 1 << 25;
    placed = true;
  }
  return word;
}

int RegisterInputConsoleEntries() {
  CConsoleEntry entry;
  int reverse = RegisterConsoleEntry(entry.InitIntVariable("interface.ReverseMouse", &ReverseMouse));
  CConsoleEntry wheel;
  int useWheel = RegisterConsoleEntry(wheel.InitIntVariable("interface.UseWheel", &UseWheel));
  return reverse && useWheel;
}

void InstallInputOptionSink() {
  COptionSinks& sinks = GetOptionSinks();
  static CInputOptionSink* sink = nullptr;
  if (sink && sinks.sound == sink) return;
  // Never deleted: a sink that was put back may still forward to it.
  sink = new CInputOptionSink(sinks.sound);
  sinks.sound = sink;
}
