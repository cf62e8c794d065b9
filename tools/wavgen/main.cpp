// wavgen: writes a 16-bit PCM WAV file of a generated signal.
// wavgen <tone|sweep|noise|filtered|silence> <rate> <channels> <seconds> <output>
//        [-f frequency] [-e end frequency] [-a amplitude] [-m smoothing] [-s seed]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/wavgen/wav_gen.h"

namespace {

// Turns the command line into a CWavSignalSpec, has BuildWavFile make the whole file in memory,
// and writes it out in one call. SignalOf matches the signal's name exactly and leaves its output
// alone when nothing fits. The exit code is 2 for a refused command line, 1 when the output can't
// be written and 0 on success.
bool SignalOf(const char* name, EWavSignal* signal) {
  const struct {
    const char* name;
    EWavSignal signal;
  } kinds[] = {{"tone", EWavSignal::kTone},
               {"sweep", EWavSignal::kSweep},
               {"noise", EWavSignal::kNoise},
               {"filtered", EWavSignal::kFilteredNoise},
               {"silence", EWavSignal::kSilence}};
  for (const auto& k : kinds) {
    if (strcmp(k.name, name) == 0) {
      *signal = k.signal;
      return true;
    }
  }
  return false;
}

int Usage() {
  fprintf(stderr,
          "usage: wavgen <tone|sweep|noise|filtered|silence> <rate> <channels> <seconds> <output>\n"
          "              [-f frequency] [-e end frequency] [-a amplitude] [-m smoothing] [-s seed]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return Usage();
  CWavSignalSpec spec;
  if (!SignalOf(argv[1], &spec.signal)) return Usage();
  // Text that is not a number converts to 0, which the check below refuses for the rate and the
  // channels. Zero seconds passes and gives a file with no samples.
  spec.rate = static_cast<uint32_t>(strtoul(argv[2], nullptr, 10));
  spec.channels = static_cast<uint16_t>(atoi(argv[3]));
  spec.seconds = atof(argv[4]);
  if (spec.rate == 0 || spec.channels < 1 || spec.channels > 2 || spec.seconds < 0) return Usage();
  // Options come in pairs after the five positional arguments; a repeated option overrides the
  // earlier value.
  for (int i = 6; i + 1 < argc; i += 2) {
    const char* value = argv[i + 1];
    if (strcmp(argv[i], "-f") == 0)
      spec.frequency = atof(value);
    else if (strcmp(argv[i], "-e") == 0)
      spec.endFrequency = atof(value);
    else if (strcmp(argv[i], "-a") == 0)
      spec.amplitude = atof(value);
    else if (strcmp(argv[i], "-m") == 0)
      spec.smoothing = atof(value);
    else if (strcmp(argv[i], "-s") == 0)
      spec.seed = static_cast<uint32_t>(strtoul(value, nullptr, 10));
    else
      return Usage();
  }
  const std::string bytes = BuildWavFile(spec);
  std::ofstream out(argv[5], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // This also catches a failed open: the stream keeps its fail state and the write does nothing.
  if (!out) {
    fprintf(stderr, "wavgen: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
