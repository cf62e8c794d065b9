// Force-feedback effects of a joystick, played on its rumble motors, and the effect file.
//
// The effect file is text, one effect a line: the strength of the low-frequency motor, of the
// high-frequency motor (each 0..65535) and the duration in milliseconds (1..3600000), as
// unsigned decimal numbers apart by spaces or tabs. Blank lines and lines starting with '#'
// are skipped. Anything else refuses the whole file. Example:
//   # low  high  ms
//   30000  8000  400
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace pal {

struct EffectParams {
  uint16_t low = 0;
  uint16_t high = 0;
  uint32_t durationMs = 0;
  bool operator==(const EffectParams&) const = default;
};

constexpr uint32_t kEffectMaxDurationMs = 3'600'000;
constexpr uint32_t kEffectFileMaxBytes = 64 * 1024;

// The effects of an effect file's text in file order; kBadFile (and no effects) when a line is
// not an effect.
InputResult ParseEffects(std::string_view text, std::vector<EffectParams>* effects);
// The same from a file by engine path: kNotFound when it cannot be read, kBadFile when it is
// larger than kEffectFileMaxBytes or not an effect file.
InputResult ReadEffectFile(std::string_view enginePath, std::vector<EffectParams>* effects);

constexpr uint32_t kEffectInfinite = 0xFFFFFFFF;

// An effect made on a joystick (InputDevice::CreateEffect). Releasing it stops it.
class Effect {
 public:
  ~Effect();
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  // Plays `iterations` times the duration, or until stopped with kEffectInfinite; a playing
  // effect starts over. The joystick must be acquired exclusively.
  InputResult Start(uint32_t iterations);
  InputResult Stop();
  bool IsPlaying() const;
  const EffectParams& Params() const { return params_; }

 private:
  friend class InputDevice;
  Effect(std::shared_ptr<EffectChannel> channel, const EffectParams& params)
      : channel_(std::move(channel)), params_(params) {}
  std::shared_ptr<EffectChannel> channel_;
  EffectParams params_;
};

// A joystick's motors shared by its effects: the strongest playing effect drives each motor.
// Rumble is sent for at most kHoldMs at a time and renewed while effects play, so it stops by
// itself when nobody updates the channel.
class EffectChannel {
 public:
  static constexpr uint32_t kHoldMs = 1000;
  static constexpr uint32_t kRenewMs = 500;

  explicit EffectChannel(JoystickPort* port) : port_(port) {}

  // From the device: whether it is acquired exclusively (losing that stops every effect),
  // that it is gone, and the passing of time (ends finished effects, renews the rumble).
  void SetAcquired(bool exclusive);
  void Detach();
  void Update();

  InputResult Start(const Effect* effect, uint32_t iterations);
  InputResult Stop(const Effect* effect);
  bool IsPlaying(const Effect* effect);

 private:
  struct Playing {
    const Effect* effect;
    uint32_t start;
    uint32_t length;  // 0: until stopped
  };
  void StopAllLocked();
  // False when the device refuses the rumble; the motors stay as they were.
  bool Refresh(uint32_t now, bool force);
  bool Send(uint16_t low, uint16_t high, uint32_t durationMs, uint32_t now);

  std::mutex mutex_;
  JoystickPort* port_;
  bool acquired_ = false;
  std::vector<Playing> playing_;
  uint16_t sentLow_ = 0;
  uint16_t sentHigh_ = 0;
  uint32_t sentAt_ = 0;
  bool sentHeld_ = false;
};

}  // namespace pal
