// The parameter types of the ground unit benchmarks: one walker type at record 0 that stands on
// every terrain class with time 64.
#pragma once

namespace vt_bench {

inline const char kWalkerTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1fffe
type 1
record WALKER
  cell 0 0x1100101
  cell 1 "walker"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 64 64 64 64 64 64 64
  cell 34 0x1000
)";

}  // namespace vt_bench
