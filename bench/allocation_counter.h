// A count of the program's heap allocations, for benchmarks whose goal is none per step: linking
// allocation_counter.cpp replaces the global allocation functions with counting ones.
#pragma once

// The allocations made through operator new so far.
long AllocationCount();
