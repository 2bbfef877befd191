#pragma once
// Counts the heap allocations of the benchmark program: operator new is
// replaced program-wide (alloc_counter.cpp), so a benchmark can check
// that a loop it times allocates nothing.
#include <cstdint>

std::uint64_t HeapAllocationCount();
