// Layer II decoding speed: one minute of 44.1 kHz stereo at 192k and 384k and of mono at 96k, made
// by wavgen's library and twolame in this run; our decoder from memory against ffmpeg and mpg123
// run as child processes (their user + system time from wait4, best of three). The references
// are host builds (possibly with SIMD), ours the i386 program: the ratio is a target, not a test.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory_stream.h"
#include "core/sound/mp2_stream.h"
#include "tools/wavgen/wav_gen.h"

namespace {

struct CTrack {
  const char* name;
  uint16_t channels;
  const char* bitRate;
  std::string path;
  std::string bytes;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// CPU seconds of the child, or -1.
double RunChild(const std::vector<std::string>& args, const char* output) {
  pid_t pid = fork();
  if (pid == 0) {
    if (output) {
      FILE* out = freopen(output, "w", stdout);
      (void)out;
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double BestOfThree(const std::vector<std::string>& args, const char* output) {
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    const double t = RunChild(args, output);
    if (t >= 0 && (best < 0 || t < best)) best = t;
  }
  return best;
}

// The folder of the made files, removed with them when the program ends.
struct CMadeFiles {
  std::string dir;
  std::vector<std::string> files;
  ~CMadeFiles() {
    for (const std::string& f : files) unlink(f.c_str());
    if (!dir.empty()) rmdir(dir.c_str());
  }
};

std::vector<CTrack>& Tracks() {
  static CMadeFiles made;
  static std::vector<CTrack> tracks = [] {
    std::vector<CTrack> list = {{"stereo192", 2, "192", "", ""}, {"stereo384", 2, "384", "", ""},
                                {"mono96", 1, "96", "", ""}};
    char folder[] = "/tmp/bench_mp2_XXXXXX";
    const std::string dir = mkdtemp(folder) ? folder : "/tmp";
    if (dir != "/tmp") made.dir = dir;
    for (CTrack& t : list) {
      CWavSignalSpec spec;
      spec.signal = EWavSignal::kSweep;
      spec.rate = 44100;
      spec.channels = t.channels;
      spec.seconds = 60;
      spec.frequency = 100;
      spec.endFrequency = 12000;
      const std::string wav = dir + "/" + t.name + ".wav";
      std::ofstream(wav, std::ios::binary) << BuildWavFile(spec);
      t.path = dir + "/" + t.name + ".mp2";
      RunChild({"/usr/bin/twolame", "-b", t.bitRate, "-m", t.channels == 1 ? "m" : "s", wav, t.path}, "/dev/null");
      t.bytes = ReadAll(t.path);
      made.files.push_back(wav);
      made.files.push_back(t.path);
    }
    return list;
  }();
  return tracks;
}

void BM_DecodeTrack(benchmark::State& state) {
  CTrack& track = Tracks()[state.range(0)];
  state.SetLabel(track.name);
  double worstFrame = 0;
  int frames = 0;
  for (auto _ : state) {
    uint8_t* data = static_cast<uint8_t*>(malloc(track.bytes.size()));
    memcpy(data, track.bytes.data(), track.bytes.size());
    int32_t count = static_cast<int32_t>(track.bytes.size());
    auto* memory = new CMemoryStream;
    memory->Open(&data, &count, eStreamRead, count);
    CMp2Stream* stream = OpenMp2MemoryStream(memory);
    stream->Load();
    uint32_t position = 0;
    frames = 1;
    for (;;) {
      const auto start = std::chrono::steady_clock::now();
      const int more = stream->NextBlock(&position);
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      worstFrame = std::max(worstFrame, took);
      if (!more) break;
      ++frames;
      benchmark::DoNotOptimize(stream->SamplesAt(0));
    }
    stream->Release();
    free(data);
  }
  const double seconds = frames * 1152 / 44100.0;
  state.counters["audio_s"] = seconds;
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
  // The music ring's lead of 17,640 bytes is 100 ms of 44.1 kHz stereo.
  state.counters["worst_frame_ms"] = worstFrame * 1000;
  state.counters["lead_ms"] = 100;
  const double ffmpeg = BestOfThree({"/usr/bin/ffmpeg", "-threads", "1", "-v", "quiet", "-benchmark", "-i",
                                     track.path, "-f", "s16le", "-y", "/dev/null"},
                                    "/dev/null");
  const double mpg123 = BestOfThree({"/usr/bin/mpg123", "-q", "-s", track.path}, "/dev/null");
  state.counters["ffmpeg_cpu_s"] = ffmpeg;
  state.counters["mpg123_cpu_s"] = mpg123;
}
BENCHMARK(BM_DecodeTrack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
