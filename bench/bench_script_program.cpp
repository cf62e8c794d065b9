// Script programs: loading one of 1 MB of code with 100,000 native calls and 100,000 data
// addresses (read, check, link, relocate, make executable), and a load served by the cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory_stream.h"
#include "script/native_list.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "tools/ecobuilder/eco_builder.h"

namespace {

// Builds one large program record in memory and times two ways of getting a program from it. The
// load benchmark parses the whole record through a memory stream on each pass and releases the
// result; the cache benchmark loads it once, holds that reference and then asks for the same
// identity again and again. Both share one static record, built on first use, before the timed
// loops start.
constexpr int kCallSites = 100000;

// Flags, count, identity, then the image: what a saved game holds.
std::string BigRecord(const pal::Guid& identity) {
  CEcoBuilder b(GetNativeWords);
  uint32_t text = b.AddString("bench.key");
  b.BeginFunction(3);
  for (int i = 0; i < kCallSites; ++i) {
    b.PushDataAddress(text);
    b.CallNative(903, 1);
  }
  b.Ret(4);
  std::string image;
  if (!b.Build(&image)) std::abort();
  // Eight zero bytes are two little-endian words; setting byte 4 to 1 leaves the flags at 0 and
  // makes the count 1.
  std::string record(8, '\0');
  record[4] = 1;
  record.append(identity.bytes.begin(), identity.bytes.end());
  return record + image;
}

struct CBenchProgram {
  pal::Guid identity;
  std::string record;
  CBenchProgram() {
    identity.bytes.fill(7);
    record = BigRecord(identity);
    RegisterScriptLibrary();
  }
};

CBenchProgram& Bench() {
  static CBenchProgram bench;
  return bench;
}

// Returns a program the caller must Release. The malloc copy gives the stream a mutable block of
// its own, and the inner scope destroys the stream before that block is freed.
CScriptProgram* LoadRecord(const std::string& record) {
  uint8_t* block = static_cast<uint8_t*>(std::malloc(record.size()));
  std::memcpy(block, record.data(), record.size());
  int32_t count = static_cast<int32_t>(record.size());
  auto* program = new CScriptProgram;
  {
    CMemoryStream stream;
    stream.Open(&block, &count, eStreamRead);
    if (!program->Load(stream)) std::abort();
  }
  std::free(block);
  return program;
}

void BM_LoadLinkAndRelocate(benchmark::State& state) {
  const std::string& record = Bench().record;
  for (auto _ : state) {
    CScriptProgram* program = LoadRecord(record);
    benchmark::DoNotOptimize(program->GetFunctionEntry(3));
    program->Release();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(record.size()));
}
BENCHMARK(BM_LoadLinkAndRelocate)->Unit(benchmark::kMillisecond);

void BM_CacheHit(benchmark::State& state) {
  // This reference stays outstanding through the loop, so the Release in each pass does not give
  // up the last one.
  CScriptProgram* held = LoadRecord(Bench().record);
  for (auto _ : state) {
    CScriptProgram* program = CScriptProgram::LoadByIdentity(Bench().identity);
    benchmark::DoNotOptimize(program);
    program->Release();
  }
  held->Release();
}
BENCHMARK(BM_CacheHit);

}  // namespace
