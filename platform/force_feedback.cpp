// Force-feedback effects over a joystick's rumble, and the effect file reader.
#include "platform/force_feedback.h"

#include <algorithm>
#include <string>

#include "platform/file.h"
#include "platform/input_backend.h"

namespace pal {
namespace {

// Parses rumble effects from text and mixes those that play into one rumble command for a
// joystick. Effect forwards its calls to an EffectChannel, which keeps the playing effects in a
// list under its mutex. Starts, stops, queries and updates go through Refresh, which drops
// finished entries, takes the strongest value for each motor and sends it if something has to
// change. The list holds plain pointers, so an Effect has to leave it before it is destroyed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One unsigned decimal field at `pos`, at most `max`.
bool TakeNumber(std::string_view line, size_t* pos, uint32_t max, uint32_t* value) {
  while (*pos < line.size() && IsBlank(line[*pos])) ++*pos;
  size_t begin = *pos;
  uint64_t v = 0;
  while (*pos < line.size() && line[*pos] >= '0' && line[*pos] <= '9') {
    v = v * 10 + static_cast<uint32_t>(line[*pos] - '0');
    // Checked after each digit, so v never grows past max * 10 + 9 and a long run of digits cannot
    // overflow it.
    if (v > max) return false;
    ++*pos;
  }
  if (*pos == begin) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

bool ParseEffectLine(std::string_view line, EffectParams* effect) {
  size_t pos = 0;
  uint32_t low = 0, high = 0, duration = 0;
  // A duration of 0 is refused because its length in the channel would be 0, which there means
  // until stopped.
  if (!TakeNumber(line, &pos, 65535, &low) || !TakeNumber(line, &pos, 65535, &high) ||
      !TakeNumber(line, &pos, kEffectMaxDurationMs, &duration) || duration == 0)
    return false;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos != line.size()) return false;
  *effect = {static_cast<uint16_t>(low), static_cast<uint16_t>(high), duration};
  return true;
}

// The signed difference keeps the comparison right when the millisecond clock wraps: now 5 and
// when 0xFFFFFFF0 differ by 21, so the time is reached. It holds for times less than 2^31 ms
// apart.
bool Reached(uint32_t now, uint32_t when) { return static_cast<int32_t>(now - when) >= 0; }

}  // namespace

InputResult ParseEffects(std::string_view text, std::vector<EffectParams>* effects) {
  effects->clear();
  // Collected apart, so that a bad line leaves the caller's list empty rather than half filled.
  std::vector<EffectParams> parsed;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') continue;
    EffectParams effect;
    if (!ParseEffectLine(line, &effect)) return InputResult::kBadFile;
    parsed.push_back(effect);
  }
  *effects = std::move(parsed);
  return InputResult::kOk;
}

InputResult ReadEffectFile(std::string_view enginePath, std::vector<EffectParams>* effects) {
  effects->clear();
  File file;
  if (!file.Open(enginePath, FileMode::kRead)) return InputResult::kNotFound;
  int64_t size = file.Size();
  if (size < 0) return InputResult::kNotFound;
  if (size > kEffectFileMaxBytes) return InputResult::kBadFile;
  std::string text(static_cast<size_t>(size), '\0');
  if (file.Read(text.data(), static_cast<uint32_t>(size)) != size) return InputResult::kNotFound;
  return ParseEffects(text, effects);
}

// Effect ----------------------------------------------------------------------------------------

Effect::~Effect() { channel_->Stop(this); }

InputResult Effect::Start(uint32_t iterations) { return channel_->Start(this, iterations); }

InputResult Effect::Stop() { return channel_->Stop(this); }

bool Effect::IsPlaying() const { return channel_->IsPlaying(this); }

// Channel ---------------------------------------------------------------------------------------

void EffectChannel::SetAcquired(bool exclusive) {
  std::lock_guard lock(mutex_);
  acquired_ = exclusive;
  if (!exclusive) StopAllLocked();
}

void EffectChannel::Detach() {
  std::lock_guard lock(mutex_);
  // Must precede clearing port_, since the command that silences the motors goes out through it.
  StopAllLocked();
  port_ = nullptr;
  acquired_ = false;
}

void EffectChannel::Update() {
  std::lock_guard lock(mutex_);
  Refresh(InputMilliseconds(), false);
}

InputResult EffectChannel::Start(const Effect* effect, uint32_t iterations) {
  std::lock_guard lock(mutex_);
  if (!port_) return InputResult::kNotFound;
  if (!acquired_) return InputResult::kNotAcquired;
  if (iterations == 0) return InputResult::kInvalidParam;
  uint32_t now = InputMilliseconds();
  uint32_t length = 0;
  if (iterations != kEffectInfinite) {
    // Kept below 2^31 so that the end compares across the clock's wrap.
    uint64_t total = static_cast<uint64_t>(effect->Params().durationMs) * iterations;
    length = static_cast<uint32_t>(std::min<uint64_t>(total, 0x7FFFFFFF));
  }
  // An effect has at most one entry, so starting it again replaces the old one and its end time.
  std::erase_if(playing_, [&](const Playing& p) { return p.effect == effect; });
  playing_.push_back({effect, now, length});
  // Forced, because a restart with unchanged strengths could otherwise send nothing, and the
  // motors would stop at the old end.
  if (Refresh(now, true)) return InputResult::kOk;
  std::erase_if(playing_, [&](const Playing& p) { return p.effect == effect; });
  return InputResult::kFailed;
}

InputResult EffectChannel::Stop(const Effect* effect) {
  std::lock_guard lock(mutex_);
  // Stopping an effect that is not playing sends nothing and still succeeds while there is a port.
  if (std::erase_if(playing_, [&](const Playing& p) { return p.effect == effect; }) != 0)
    Refresh(InputMilliseconds(), false);
  return port_ ? InputResult::kOk : InputResult::kNotFound;
}

bool EffectChannel::IsPlaying(const Effect* effect) {
  std::lock_guard lock(mutex_);
  // Refreshed first, so that an effect whose time is up no longer counts.
  Refresh(InputMilliseconds(), false);
  return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.effect == effect; });
}

void EffectChannel::StopAllLocked() {
  playing_.clear();
  Refresh(InputMilliseconds(), false);
}

bool EffectChannel::Refresh(uint32_t now, bool force) {
  std::erase_if(playing_,
                [&](const Playing& p) { return p.length != 0 && Reached(now, p.start + p.length); });
  uint16_t low = 0, high = 0;
  for (const Playing& p : playing_) {
    low = std::max(low, p.effect->Params().low);
    high = std::max(high, p.effect->Params().high);
  }
  // Sent until the motors change: the end of the first effect that drives one of them.
  uint32_t duration = kHoldMs;
  for (const Playing& p : playing_) {
    bool drives =
        (low != 0 && p.effect->Params().low == low) || (high != 0 && p.effect->Params().high == high);
    // With A at low 30000 for 400 ms more and B at low 20000, high 8000 for 900 ms more, A drives
    // low and B drives high, and the result is 400. An effect that drives neither motor can end
    // without changing them, so it does not shorten the time.
    if (p.length != 0 && drives) duration = std::min(duration, p.start + p.length - now);
  }
  bool silent = low == 0 && high == 0;
  bool changed = low != sentLow_ || high != sentHigh_;
  // A rumble sent up to an effect's end needs no renewal; one held for kHoldMs does.
  bool renew = !silent && sentHeld_ && Reached(now, sentAt_ + kRenewMs);
  if (!force && !changed && !renew) return true;
  return Send(low, high, silent ? 0 : duration, now);
}

bool EffectChannel::Send(uint16_t low, uint16_t high, uint32_t durationMs, uint32_t now) {
  // On a refusal the sent values stay as they were, so a changed strength still counts as changed
  // at the next Refresh and is tried again.
  if (!port_ || !port_->Rumble(low, high, durationMs)) return false;
  sentLow_ = low;
  sentHigh_ = high;
  sentAt_ = now;
  sentHeld_ = durationMs == kHoldMs;
  return true;
}

}  // namespace pal
