// String handles: appends (with and without a reserve), formatting and copies.
#include <benchmark/benchmark.h>

#include "core/str.h"

namespace {

// Times common string operations, each on strings that live inside the benchmark function. Three
// benchmarks build the same text from five-character pieces, by plain appends, by appends after a
// reserve and by concatenation, and report items per second so that different counts compare
// directly. The rest time one format or one copy per pass. DoNotOptimize on the resulting pointer
// keeps the compiler from dropping the work.
void AppendInALoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CNarrowStr s;
    for (int i = 0; i < count; ++i) s.Append("word ", 5);
    benchmark::DoNotOptimize(s.c_str());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AppendInALoop)->Arg(16)->Arg(256)->Arg(4096);

void AppendAfterReserve(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CNarrowStr s;
    // Reserves the exact final length, not counting a terminator: 4096 pieces need 20480
    // characters.
    s.Reserve(count * 5);
    for (int i = 0; i < count; ++i) s.Append("word ", 5);
    benchmark::DoNotOptimize(s.c_str());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AppendAfterReserve)->Arg(16)->Arg(256)->Arg(4096);

void ConcatInALoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CNarrowStr s;
    // Every step makes a new string from all of s plus five characters, so the total work grows
    // with the square of the count; the last of 256 steps starts from 1275 characters.
    for (int i = 0; i < count; ++i) s = CNarrowStr::Concat(s, "word ");
    benchmark::DoNotOptimize(s.c_str());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ConcatInALoop)->Arg(16)->Arg(256);

void FormatNarrow(benchmark::State& state) {
  CNarrowStr s;
  int i = 0;
  for (auto _ : state) {
    // The counter changes the text on each pass, while s is reused and keeps its earlier contents
    // until this call replaces them.
    FormatString(s, "%s(%d) -> %f at %08X", "Display.Show", ++i, 1.5, 0xBEEFu);
    benchmark::DoNotOptimize(s.c_str());
  }
}
BENCHMARK(FormatNarrow);

void FormatWide(benchmark::State& state) {
  CWideStr s;
  int i = 0;
  for (auto _ : state) {
    // In this wide format %s takes the UTF-16 argument and %S the narrow one, so the call also
    // covers widening.
    FormatWideString(s, u"%s: %S %d/%d (%.1f%%)", u"Score", "player", ++i, 100, 12.5);
    benchmark::DoNotOptimize(s.c_str());
  }
}
BENCHMARK(FormatWide);

void Copy(benchmark::State& state) {
  CNarrowStr source("translateMainMenuExit");
  for (auto _ : state) {
    CNarrowStr copy = source;
    benchmark::DoNotOptimize(copy.GetBuffer());
  }
}
BENCHMARK(Copy);

void CopyThenChange(benchmark::State& state) {
  CNarrowStr source("translateMainMenuExit");
  for (auto _ : state) {
    CNarrowStr copy = source;
    // Appending changes only the copy; source keeps its 21 characters, so every pass starts from
    // the same string.
    copy.Append("!", 1);
    benchmark::DoNotOptimize(copy.GetBuffer());
  }
}
BENCHMARK(CopyThenChange);

}  // namespace
