// Writes PCM WAV files from the project's own signal generator: tones, sweeps, noise, filtered
// noise and silence, mono or stereo, at any rate, clipped at full scale; and raw RIFF files of
// chosen chunks for readers' tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class EWavSignal { kTone, kSweep, kNoise, kFilteredNoise, kSilence };

struct CWavSignalSpec {
  EWavSignal signal = EWavSignal::kTone;
  uint32_t rate = 22050;
  uint16_t channels = 1;
  double seconds = 0.1;
  double frequency = 440.0;     // tone; sweep start
  double endFrequency = 880.0;  // sweep end
  double amplitude = 0.5;       // of full scale; above 1 clips
  double smoothing = 0.9;       // filtered noise: the one-pole low-pass coefficient, 0..1
  uint32_t seed = 1;
};

// Interleaved 16-bit samples of the signal.
std::vector<int16_t> GenerateSamples(const CWavSignalSpec& spec);

// One chunk of a RIFF file: its four-character id and its bytes (a pad byte follows odd sizes).
struct CRiffChunk {
  std::string id;
  std::string bytes;
  uint32_t declaredSize = 0xFFFFFFFFu;  // the size written; all ones: the bytes' own size
};

// A "fmt " chunk's 16-byte record, followed by `extraBytes` zero bytes.
CRiffChunk FormatChunk(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits,
                       int extraBytes = 0);
CRiffChunk DataChunk(const std::vector<int16_t>& samples);
// "RIFF", the size, "WAVE", then the chunks in order.
std::string BuildRiffWave(const std::vector<CRiffChunk>& chunks);

// A complete 16-bit PCM file of the signal.
std::string BuildWavFile(const CWavSignalSpec& spec);
