// Stream throughput in bytes per second: memory and file streams, plain and zlib, written and
// read, beside raw zlib on the same data. Written file streams sync the file at close.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>

#include "core/file_stream.h"
#include "core/memory_stream.h"
#include "platform/path.h"
#include "tests/core/stream_fixture.h"

namespace {

// Pushes the same 4 MB pattern through memory streams, file streams and plain zlib calls, and
// reports bytes per second. Stream benchmarks run at level 0 and level 6, which Level turns into
// open flags; WriteAll and ReadAll do the transfer in 4096-byte chunks for all of them. Read
// benchmarks prepare their stored bytes or file before the timed loop. Rates count the
// uncompressed size, so compressed and plain runs compare directly.
constexpr size_t kSize = 4 << 20;

const std::string& Data() {
  static const std::string data = vt_test::PatternBytes(kSize);
  return data;
}

uint32_t Level(const benchmark::State& state) {
  // The compression level shares one word with the open mode, so it is shifted to its own bits and
  // can be combined with eStreamRead or eStreamWrite.
  return static_cast<uint32_t>(state.range(0)) << kStreamLevelShift;
}

// The process id keeps parallel runs apart, while repeated calls in one process give the same
// path, which the later remove relies on. An unset or empty TMPDIR falls back to /tmp.
std::string TempFile() {
  const char* base = getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/vt-bench-stream-" + std::to_string(getpid()) + ".bin";
}

void WriteAll(CStream& s) {
  const std::string& data = Data();
  // The size must be a multiple of 4096, as each write takes a full chunk: 4 MB makes exactly 1024
  // writes, and a remainder would read past the end of the data.
  for (size_t at = 0; at < data.size(); at += 4096) s.Write(data.data() + at, 4096);
}

// Reads until the stream's state is no longer eStreamOk, so the end of the data is what stops the
// loop. Each chunk overwrites the one before.
void ReadAll(CStream& s) {
  char chunk[4096];
  while (s.GetError() == eStreamOk) s.Read(chunk, sizeof chunk);
  benchmark::DoNotOptimize(chunk);
}

// The bytes the stream stores for the data at the state's level.
std::string Stored(uint32_t level) {
  uint8_t* block = nullptr;
  int32_t count = 0;
  CMemoryStream s;
  s.Open(&block, &count, eStreamWrite | level);
  WriteAll(s);
  // The block and its count are read only after Close, when the stream has finished its output;
  // the block then belongs to the caller, who frees it.
  s.Close();
  std::string stored(reinterpret_cast<char*>(block), count);
  free(block);
  return stored;
}

void MemoryWrite(benchmark::State& state) {
  for (auto _ : state) {
    uint8_t* block = nullptr;
    int32_t count = 0;
    CMemoryStream s;
    s.Open(&block, &count, eStreamWrite | Level(state), -1, 1 << 20);
    WriteAll(s);
    s.Close();
    free(block);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(MemoryWrite)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

void MemoryRead(benchmark::State& state) {
  std::string stored = Stored(Level(state));
  for (auto _ : state) {
    // The stream reads straight from the string's memory, so there is nothing to free here, and
    // stored must outlive each stream.
    uint8_t* block = reinterpret_cast<uint8_t*>(stored.data());
    int32_t count = static_cast<int32_t>(stored.size());
    CMemoryStream s;
    s.Open(&block, &count, eStreamRead | Level(state));
    ReadAll(s);
    s.Close();
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(MemoryRead)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

void FileWrite(benchmark::State& state) {
  // The stream opens the engine form of the path, while remove below needs the native one.
  std::string path = pal::ToEnginePath(TempFile());
  for (auto _ : state) {
    CFileStream s(path.c_str(), eStreamWrite | Level(state));
    WriteAll(s);
    s.Close();
  }
  remove(TempFile().c_str());
  state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(FileWrite)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

void FileRead(benchmark::State& state) {
  std::string path = pal::ToEnginePath(TempFile());
  // Written once and closed before the loop, with the same level flags that the reads use.
  CFileStream out(path.c_str(), eStreamWrite | Level(state));
  WriteAll(out);
  out.Close();
  for (auto _ : state) {
    CFileStream s(path.c_str(), eStreamRead | Level(state));
    ReadAll(s);
    s.Close();
  }
  remove(TempFile().c_str());
  state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(FileRead)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

void RawZlibCompress(benchmark::State& state) {
  const std::string& data = Data();
  // compressBound gives the worst-case compressed size, so compress2 cannot run out of room.
  std::string out(compressBound(data.size()), '\0');
  for (auto _ : state) {
    // size is both input and output: it goes in as the buffer's capacity and comes back as the
    // compressed length. It must be reset on each pass, or the next call would be told the buffer
    // is only as large as the last result.
    uLongf size = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              data.size(), 6);
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(RawZlibCompress)->Unit(benchmark::kMillisecond);

void RawZlibUncompress(benchmark::State& state) {
  std::string stored = Stored(6 << kStreamLevelShift);
  std::string out(kSize, '\0');
  for (auto _ : state) {
    // Reset for the same reason: uncompress takes the capacity here and overwrites it with the
    // number of bytes produced.
    uLongf size = out.size();
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(stored.data()),
               stored.size());
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(RawZlibUncompress)->Unit(benchmark::kMillisecond);

}  // namespace
