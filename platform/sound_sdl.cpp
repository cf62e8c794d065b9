// SDL2 audio outputs: enumeration by name, one device opened per sound device, a mixing callback.
#include "platform/sound_sdl.h"

#include <SDL.h>

#include "platform/sound_mixer.h"

namespace pal {

namespace {

// Lists SDL2's playback outputs and opens one of them as a SoundOutput. Enumerate and Open both
// hold the audio subsystem, scan SDL and build the same list from the scan, so an identity given
// out by the first can be matched by the second. A device opens paused; Start stores the mixer and
// unpauses it, and from then on SDL's audio thread pulls samples through FillPeriod and Fill.
constexpr const char* kDefaultOutputName = "Default audio output";

// Holds SDL's audio subsystem for as long as it lives (SDL counts the holders).
class AudioSubsystem {
 public:
  AudioSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}
  ~AudioSubsystem() {
    // Gives back only a hold that was taken; an extra quit would use up another holder's count.
    if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

SDL_AudioDeviceID OpenPaused(const char* name, void* user, SDL_AudioSpec* have);

class SdlSoundOutput : public SoundOutput {
 public:
  explicit SdlSoundOutput(std::unique_ptr<AudioSubsystem> audio) : audio_(std::move(audio)) {}
  ~SdlSoundOutput() override {
    // This runs before the members go, so no callback can reach mixer_ once it is released. audio_
    // is declared first and therefore released last, after the device is closed.
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
  }

  bool Open(const char* name) {
    SDL_AudioSpec have;
    device_ = OpenPaused(name, this, &have);
    // SDL may grant another rate or period than the one asked for, so the granted values are kept.
    rate_ = have.freq;
    period_ = have.samples;
    return device_ != 0;
  }
  uint32_t Rate() const override { return rate_; }
  uint32_t PeriodFrames() const override { return period_; }
  void Start(std::shared_ptr<SoundMixer> mixer) override {
    // Stored before the device is unpaused, because the callback reads it on SDL's thread.
    mixer_ = std::move(mixer);
    SDL_PauseAudioDevice(device_, 0);
  }
  void Fill(int16_t* out, uint32_t frames) {
    if (mixer_) mixer_->Mix(out, frames);
  }

 private:
  std::unique_ptr<AudioSubsystem> audio_;
  SDL_AudioDeviceID device_ = 0;
  uint32_t rate_ = 0;
  uint32_t period_ = 0;
  std::shared_ptr<SoundMixer> mixer_;
};

void SDLCALL FillPeriod(void* user, Uint8* stream, int length) {
  // Only the trial open in ScanOutputs passes no user; zero is silence in signed 16-bit samples.
  if (!user) {
    SDL_memset(stream, 0, length);
    return;
  }
  // A frame is 4 bytes, two channels of 2 bytes each, so a 2048-byte request is 512 frames.
  static_cast<SdlSoundOutput*>(user)->Fill(reinterpret_cast<int16_t*>(stream),
                                           static_cast<uint32_t>(length) / 4);
}

// Opens an output (null name: the default) paused; 0 when it does not open.
SDL_AudioDeviceID OpenPaused(const char* name, void* user, SDL_AudioSpec* have) {
  SDL_AudioSpec want{};
  want.freq = SdlSoundDriver::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = SdlSoundDriver::kPeriodFrames;
  want.callback = FillPeriod;
  want.userdata = user;
  // Only rate and period may differ from the request. SDL converts format and channel count
  // itself, which keeps the 4-byte frame of FillPeriod true.
  return SDL_OpenAudioDevice(name, 0, &want, have,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

// Needs the audio subsystem held.
SdlOutputScan ScanOutputs() {
  SdlOutputScan scan;
  const char* driver = SDL_GetCurrentAudioDriver();
  scan.driver = driver ? driver : "";
  scan.count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < scan.count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 0);
    // A missing name still takes its place, so that names[i] stays SDL's output i.
    scan.names.push_back(name ? name : "");
  }
  if (scan.count <= 0) {
    SDL_AudioSpec have;
    SDL_AudioDeviceID device = OpenPaused(nullptr, nullptr, &have);
    scan.defaultOpens = device != 0;
    if (device) SDL_CloseAudioDevice(device);
  }
  return scan;
}

}  // namespace

std::vector<SoundDeviceInfo> BuildSoundDeviceList(const SdlOutputScan& scan) {
  std::vector<SoundDeviceInfo> list;
  std::vector<std::string> names = scan.names;
  if (scan.count <= 0) {
    names.clear();
    if (scan.defaultOpens) names.push_back(kDefaultOutputName);
  }
  if (names.empty()) return list;
  SoundDeviceInfo primary;
  primary.description = kDefaultOutputName;
  list.push_back(primary);
  for (size_t i = 0; i < names.size(); ++i) {
    int occurrence = 0;
    // Numbers equal names so that their ids can differ: "A", "B", "A" get occurrences 0, 0 and 1.
    for (size_t j = 0; j < i; ++j) occurrence += names[j] == names[i];
    SoundDeviceInfo info;
    info.hasId = true;
    info.id = SoundDeviceIdFromName(names[i], occurrence);
    info.description = names[i];
    info.module = scan.driver;
    list.push_back(info);
  }
  return list;
}

std::vector<SoundDeviceInfo> SdlSoundDriver::Enumerate() {
  AudioSubsystem audio;
  if (!audio.ok()) return {};
  return BuildSoundDeviceList(ScanOutputs());
}

std::unique_ptr<SoundOutput> SdlSoundDriver::Open(const SoundDeviceId* id) {
  auto audio = std::make_unique<AudioSubsystem>();
  if (!audio->ok()) return nullptr;
  SdlOutputScan scan = ScanOutputs();
  std::vector<SoundDeviceInfo> list = BuildSoundDeviceList(scan);
  if (list.empty()) return nullptr;
  // Entry k names SDL's output k - 1; the default-only list has no SDL name.
  const char* name = nullptr;
  if (id) {
    // Starts past entry 0, which has no identity; a match at k = 3 opens names[2].
    size_t k = 1;
    while (k < list.size() && list[k].id.bytes != id->bytes) ++k;
    if (k == list.size()) return nullptr;
    if (scan.count > 0) name = scan.names[k - 1].c_str();
  }
  // The output takes over the hold on the subsystem, which must last as long as its device.
  auto output = std::make_unique<SdlSoundOutput>(std::move(audio));
  if (!output->Open(name)) return nullptr;
  return output;
}

}  // namespace pal
