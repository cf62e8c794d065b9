// Cost of one mixing period with the game's full load: 20 one-shots, 8 loops, 2 ambient loops
// and the music ring at 44.1 kHz resampled to the output rate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_virtual.h"

namespace {

// Times how long a virtual sound driver takes to render one 512-frame period with 31 voices
// playing. MakeVoice creates a 16-bit buffer, fills it with a sine wave and starts it looping, so
// no voice runs out however many passes are timed. BM_MixPeriod installs the driver before
// creating the device, adds 30 mono 3D voices and one stereo voice, and then calls Render on the
// driver directly.
std::unique_ptr<pal::SoundBuffer> MakeVoice(pal::SoundDevice& device, uint32_t flags, uint32_t rate,
                                            uint16_t channels, uint32_t frames) {
  pal::SoundBufferDesc desc;
  desc.flags = flags | pal::kSoundSoftware | pal::kSoundCtrlVolume | pal::kSoundCtrlFrequency;
  // Two bytes per 16-bit sample: 22050 mono frames take 44100 bytes, which is one second of sound.
  desc.bytes = frames * channels * 2;
  desc.format = pal::PcmFormat(rate, channels, 16);
  std::unique_ptr<pal::SoundBuffer> buffer;
  if (!Succeeded(device.CreateBuffer(desc, &buffer))) return nullptr;
  pal::SoundLockRegions r;
  buffer->Lock(0, 0, &r, pal::kSoundLockEntireBuffer);
  auto* samples = static_cast<int16_t*>(r.first);
  // The index counts samples, not frames, so in a stereo buffer the left and right channels take
  // alternate points of the sine.
  for (uint32_t i = 0; i < r.firstBytes / 2; ++i)
    samples[i] = static_cast<int16_t>(3000 * std::sin(i * 0.05));
  buffer->Unlock(r.first, r.firstBytes, nullptr, 0);
  buffer->SetVolume(-600);
  buffer->Play(pal::kSoundPlayLooping);
  return buffer;
}

void BM_MixPeriod(benchmark::State& state) {
  const uint32_t outputRate = static_cast<uint32_t>(state.range(0));
  const uint32_t period = 512;
  pal::VirtualSoundDriver driver(outputRate, period);
  pal::SetSoundDriver(&driver);
  std::unique_ptr<pal::SoundDevice> device;
  if (!Succeeded(pal::CreateSoundDevice(nullptr, &device))) {
    state.SkipWithError("no device");
    return;
  }
  std::vector<std::unique_ptr<pal::SoundBuffer>> buffers;
  std::vector<std::unique_ptr<pal::SoundBuffer3D>> placed;
  for (int i = 0; i < 20 + 8 + 2; ++i) {
    buffers.push_back(MakeVoice(*device, pal::kSoundCtrl3D | pal::kSoundMuteAtMaxDistance, 22050, 1, 22050));
    placed.push_back(buffers.back()->Get3D());
    placed.back()->SetMode(pal::Sound3DMode::kHeadRelative);
    placed.back()->SetMaxDistance(32);
    // x runs from -3 to 3 and z from 1 to 5, so the farthest voice is about 5.8 from the listener,
    // well inside the maximum distance of 32 at which the buffer flags would mute it.
    placed.back()->SetPosition({static_cast<float>(i % 7) - 3, 0, static_cast<float>(i % 5) + 1});
  }
  buffers.push_back(MakeVoice(*device, pal::kSoundPreciseCursor, 44100, 2, 3 * 44100));
  for (auto _ : state) benchmark::DoNotOptimize(driver.Render(period));
  state.counters["frames"] = period;
  // Teardown runs from the dependent objects back: 3D interfaces, buffers, device, and the driver
  // last, since it is a local that the global setting must not outlive.
  placed.clear();
  buffers.clear();
  device.reset();
  pal::SetSoundDriver(nullptr);
}
BENCHMARK(BM_MixPeriod)->Arg(22050)->Arg(44100)->Unit(benchmark::kMicrosecond);

}  // namespace
