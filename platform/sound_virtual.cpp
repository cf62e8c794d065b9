// The virtual-clock sound driver and the WAV writer for what it renders.
#include "platform/sound_virtual.h"

#include <mutex>

#include "platform/file.h"
#include "platform/sound_mixer.h"

namespace pal {

// The open device Render pulls from, shared with the outputs so either may go first.
struct VirtualSoundDriver::Clock {
  std::mutex mutex;
  // Weak, so the clock does not keep a mixer alive after its output has gone.
  std::weak_ptr<SoundMixer> mixer;
};

namespace {

class VirtualSoundOutput : public SoundOutput {
 public:
  VirtualSoundOutput(std::shared_ptr<VirtualSoundDriver::Clock> clock, uint32_t rate, uint32_t period)
      : clock_(std::move(clock)), rate_(rate), period_(period) {}
  ~VirtualSoundOutput() override {
    std::lock_guard lock(clock_->mutex);
    // Clears the clock only if it still points at this output's mixer. When A starts and then B,
    // destroying A leaves B's mixer in place for Render.
    if (clock_->mixer.lock() == mixer_) clock_->mixer.reset();
  }
  uint32_t Rate() const override { return rate_; }
  uint32_t PeriodFrames() const override { return period_; }
  void Start(std::shared_ptr<SoundMixer> mixer) override {
    mixer_ = mixer;
    std::lock_guard lock(clock_->mutex);
    // The latest Start wins; Render pulls from this mixer from now on.
    clock_->mixer = mixer;
  }

 private:
  std::shared_ptr<VirtualSoundDriver::Clock> clock_;
  uint32_t rate_;
  uint32_t period_;
  std::shared_ptr<SoundMixer> mixer_;
};

// Enumerate and Open both derive ids from this text, so they must go on sharing it for an id to be
// found again.
std::string OutputName(int index) { return "Virtual output " + std::to_string(index); }

}  // namespace

VirtualSoundDriver::VirtualSoundDriver(uint32_t rate, uint32_t periodFrames)
    : rate_(rate),
      period_(periodFrames),
      hooks_(std::make_shared<SoundHooks>()),
      clock_(std::make_shared<Clock>()) {}

std::vector<SoundDeviceInfo> VirtualSoundDriver::Enumerate() {
  hooks_->Record("Enumerate");
  std::vector<SoundDeviceInfo> list;
  int count = hooks_->faults.deviceCount;
  // Without outputs the list has no default entry either.
  if (count <= 0) return list;
  SoundDeviceInfo primary;
  primary.description = "Default audio output";
  list.push_back(primary);
  for (int i = 1; i <= count; ++i) {
    SoundDeviceInfo info;
    info.hasId = true;
    info.id = SoundDeviceIdFromName(OutputName(i), 0);
    info.description = OutputName(i);
    info.module = "virtual";
    list.push_back(info);
  }
  return list;
}

std::unique_ptr<SoundOutput> VirtualSoundDriver::Open(const SoundDeviceId* id) {
  int count = hooks_->faults.deviceCount;
  // Outputs count from 1, which leaves 0 to mean "no match". A null id takes output 1 at once and
  // skips the search; an id made from "Virtual output 2" ends the loop with 2.
  int chosen = id ? 0 : 1;
  for (int i = 1; i <= count && !chosen; ++i) {
    if (SoundDeviceIdFromName(OutputName(i), 0).bytes == id->bytes) chosen = i;
  }
  // The count is tested as well, since a null id has chosen 1 even when there are no outputs.
  if (count <= 0 || chosen == 0) return nullptr;
  hooks_->Record("CreateDevice " + OutputName(chosen));
  return std::make_unique<VirtualSoundOutput>(clock_, rate_, period_);
}

std::shared_ptr<SoundMixer> VirtualSoundDriver::OpenMixer() const {
  std::lock_guard lock(clock_->mutex);
  // The strong reference keeps the mixer alive for the caller after the mutex is released, so
  // mixing runs without holding the clock's lock.
  return clock_->mixer.lock();
}

std::vector<int16_t> VirtualSoundDriver::Render(uint32_t frames) {
  // Two samples per frame, zeroed first so that the result is silence when no mixer is open.
  std::vector<int16_t> out(2 * static_cast<size_t>(frames), 0);
  if (std::shared_ptr<SoundMixer> mixer = OpenMixer()) mixer->Mix(out.data(), frames);
  return out;
}

void VirtualSoundDriver::LoseAllBuffers() {
  if (std::shared_ptr<SoundMixer> mixer = OpenMixer()) mixer->LoseAll();
}

bool WriteWavFile(const std::string& nativePath, uint32_t rate, const std::vector<int16_t>& stereo) {
  std::string bytes;
  // Writes the low byte first, as WAV requires, whatever the byte order of the machine: 0x1234
  // becomes 34 12.
  auto put16 = [&bytes](uint32_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&put16](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * 2);
  bytes += "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: 36 bytes of header remain, plus the data.
  // For 512 frames that is 36 + 2048 = 2084.
  put32(36 + dataBytes);
  bytes += "WAVEfmt ";
  put32(16);
  put16(kSoundFormatPcm);
  put16(2);
  put32(rate);
  // Bytes per second at 4 bytes per frame: 22050 gives 88200.
  put32(rate * 4);
  put16(4);
  put16(16);
  bytes += "data";
  put32(dataBytes);
  for (int16_t s : stereo) put16(static_cast<uint16_t>(s));
  return WriteFileAtomic(nativePath, bytes);
}

}  // namespace pal
