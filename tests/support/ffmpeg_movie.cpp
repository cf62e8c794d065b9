// Test movies through ffmpeg, run by the shell with its messages kept in a log beside the files.
#include "tests/support/ffmpeg_movie.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vt_test {

namespace {

// Makes, decodes and times MPEG-1 test movies by running ffmpeg through the shell. The encoder
// writes generated frames to a raw file and the decoder reads its output back from one, while the
// timer reads a figure out of the log. Each of them goes through RunFfmpeg, which finds the
// program on PATH and, when the run fails, returns the command with the logged messages.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Runs ffmpeg with `arguments`, its messages into `log`; false with them in `error`.
bool RunFfmpeg(const std::string& arguments, const std::string& log, std::string* error) {
  std::string ffmpeg = FindOnPath("ffmpeg");
  if (ffmpeg.empty()) {
    *error = "ffmpeg is not on PATH (scripts/install-deps installs it)";
    return false;
  }
  // ffmpeg writes its messages to the error stream, so this redirection also catches the benchmark
  // figures that TimeFfmpegDecode parses.
  std::string command = Quoted(ffmpeg) + " -nostdin -hide_banner " + arguments + " 2> " + Quoted(log);
  if (std::system(command.c_str()) == 0) return true;
  std::ifstream in(log);
  std::stringstream messages;
  messages << in.rdbuf();
  *error = "ffmpeg failed: " + command + "\n" + messages.str();
  return false;
}

}  // namespace

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry is skipped, not taken as the current folder: "/bin::/usr/bin" gives two
    // candidates.
    if (folder.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(folder) / program;
    std::error_code ec;
    // With the error code passed in, a missing or unreadable folder counts as no match and does
    // not throw.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

bool EncodePatternMovie(const PatternMovie& movie, const TempFolder& folder, const std::string& name,
                        std::string* m1vPath, std::string* error) {
  const std::string frames = folder.Native(name + ".yuv");
  {
    // The stream lives in its own block so that the file is flushed and closed before ffmpeg opens
    // it.
    std::ofstream out(frames, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < movie.frames; ++i) {
      std::vector<uint8_t> frame = PatternFrame(movie.kind, movie.width, movie.height, i);
      out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
    }
    if (!out) {
      *error = "cannot write " + frames;
      return false;
    }
  }
  *m1vPath = folder.Native(name + ".m1v");
  // Rounds up to whole macroblock rows of 16 lines: a height of 240 gives 15 slices, 250 gives 16.
  const int rows = (movie.height + 15) / 16;
  std::string arguments = "-loglevel error -y -f rawvideo -pix_fmt yuv420p -s " +
                          std::to_string(movie.width) + "x" + std::to_string(movie.height) + " -r 25 -i " +
                          Quoted(frames) + " -threads 1 -c:v mpeg1video -bf 0 -g " +
                          std::to_string(movie.gop) + " -slices " + std::to_string(rows) + " " +
                          movie.rateOptions + " -f mpeg1video " + Quoted(*m1vPath);
  bool encoded = RunFfmpeg(arguments, folder.Native(name + ".encode.log"), error);
  // The raw frames go whether or not the encoding worked; the log stays.
  std::filesystem::remove(frames);
  return encoded;
}

bool DecodeWithFfmpeg(const std::string& m1vPath, std::vector<uint8_t>* yuv, std::string* error) {
  const std::string out = m1vPath + ".yuv";
  // Passthrough writes each decoded picture once, with none repeated or dropped to hold a frame
  // rate.
  std::string arguments = "-loglevel error -y -threads 1 -i " + Quoted(m1vPath) +
                          " -f rawvideo -pix_fmt yuv420p -fps_mode passthrough " + Quoted(out);
  if (!RunFfmpeg(arguments, m1vPath + ".decode.log", error)) return false;
  if (ReadWholeFile(out, yuv)) return true;
  *error = "cannot read " + out;
  return false;
}

bool TimeFfmpegDecode(const std::string& m1vPath, double* seconds, std::string* error) {
  const std::string log = m1vPath + ".benchmark.log";
  // The null output discards the pictures, so no file writing is timed. The log level stays at its
  // default because the benchmark line is an informational message that "error" would hide.
  if (!RunFfmpeg("-benchmark -threads 1 -i " + Quoted(m1vPath) + " -f null -", log, error)) return false;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    // A line holding "utime=1.250s" stores 1.25; lines without a number after the key are passed
    // over.
    size_t at = line.find("utime=");
    if (at != std::string::npos && std::sscanf(line.c_str() + at, "utime=%lfs", seconds) == 1) return true;
  }
  *error = "ffmpeg -benchmark printed no user time";
  return false;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Earlier contents are replaced, and an empty file gives an empty vector and true.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace vt_test
