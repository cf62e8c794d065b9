// The signal generator and the RIFF writer.
#include "tools/wavgen/wav_gen.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"

namespace {

// Makes WAV files in memory: samples are computed as doubles, clipped to 16 bits, put into chunks
// low byte first and wrapped in a RIFF header. BuildWavFile runs the whole path, while the chunk
// functions also serve callers that assemble their own files.
constexpr double kPi = 3.14159265358979323846;

// Keeps the low `bytes` bytes, at most 4: 0x1234 in 2 bytes becomes 34 12.
void PutLe(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

int16_t Clip(double value) {
  return static_cast<int16_t>(std::clamp(std::lround(value * 32767.0), -32768L, 32767L));
}

// -1..1 from the generator's 15-bit results.
double NoiseSample(CRandom& random) { return (random.Next() - 16384) / 16384.0; }

}  // namespace

std::vector<int16_t> GenerateSamples(const CWavSignalSpec& spec) {
  const uint32_t frames = static_cast<uint32_t>(std::lround(spec.seconds * spec.rate));
  std::vector<int16_t> out;
  out.reserve(static_cast<size_t>(frames) * spec.channels);
  CRandom random(spec.seed);
  double phase = 0.0, filtered = 0.0;
  for (uint32_t i = 0; i < frames; ++i) {
    double value = 0.0;
    switch (spec.signal) {
      case EWavSignal::kTone: value = std::sin(2 * kPi * spec.frequency * i / spec.rate); break;
      case EWavSignal::kSweep: {
        const double t = frames > 1 ? static_cast<double>(i) / (frames - 1) : 0.0;
        // The phase is summed because the frequency changes: the sine of current frequency times
        // elapsed time would end a 440 to 880 sweep at 1320.
        phase += 2 * kPi * (spec.frequency + (spec.endFrequency - spec.frequency) * t) / spec.rate;
        value = std::sin(phase);
        break;
      }
      case EWavSignal::kNoise: value = NoiseSample(random); break;
      case EWavSignal::kFilteredNoise:
        // The divisor below is the filter's RMS gain for white noise, about 0.23 at smoothing 0.9.
        // Its floor of 0.05 limits the boost to 20 and avoids dividing by zero at smoothing 1.
        filtered = spec.smoothing * filtered + (1.0 - spec.smoothing) * NoiseSample(random);
        // The low-pass loses level; bring it back towards full scale.
        value = filtered / std::max(0.05, std::sqrt((1.0 - spec.smoothing) / (1.0 + spec.smoothing)));
        break;
      case EWavSignal::kSilence: value = 0.0; break;
    }
    const int16_t sample = Clip(value * spec.amplitude);
    for (uint16_t c = 0; c < spec.channels; ++c) out.push_back(sample);
  }
  return out;
}

CRiffChunk FormatChunk(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits, int extraBytes) {
  CRiffChunk chunk{"fmt ", {}};
  // Bits round up to whole bytes, so 12-bit stereo takes 4 bytes a frame.
  const uint16_t block = static_cast<uint16_t>(channels * ((bits + 7) / 8));
  PutLe(&chunk.bytes, formatTag, 2);
  PutLe(&chunk.bytes, channels, 2);
  PutLe(&chunk.bytes, rate, 4);
  PutLe(&chunk.bytes, rate * block, 4);
  PutLe(&chunk.bytes, block, 2);
  PutLe(&chunk.bytes, bits, 2);
  chunk.bytes.append(static_cast<size_t>(std::max(0, extraBytes)), '\0');
  return chunk;
}

CRiffChunk DataChunk(const std::vector<int16_t>& samples) {
  CRiffChunk chunk{"data", {}};
  for (int16_t s : samples) PutLe(&chunk.bytes, static_cast<uint16_t>(s), 2);
  return chunk;
}

std::string BuildRiffWave(const std::vector<CRiffChunk>& chunks) {
  std::string body = "WAVE";
  for (const CRiffChunk& chunk : chunks) {
    body += chunk.id.substr(0, 4);
    const uint32_t size = static_cast<uint32_t>(chunk.bytes.size());
    // A declared size changes only this word; the bytes and the padding follow the true size.
    PutLe(&body, chunk.declaredSize == 0xFFFFFFFFu ? size : chunk.declaredSize, 4);
    body += chunk.bytes;
    // The pad byte is left out of the chunk's size but counted in the RIFF size.
    if (size & 1) body.push_back('\0');
  }
  std::string file = "RIFF";
  // Counts from "WAVE" on, 8 less than the file's length.
  PutLe(&file, static_cast<uint32_t>(body.size()), 4);
  return file + body;
}

std::string BuildWavFile(const CWavSignalSpec& spec) {
  return BuildRiffWave({FormatChunk(1, spec.channels, spec.rate, 16), DataChunk(GenerateSamples(spec))});
}
