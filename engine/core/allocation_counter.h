#pragma once
// Counts heap allocations made through operator new, process-wide, for the run report and
// the benchmarks. The counting replacement of operator new lives in the .cpp file and is
// linked into any program that calls these functions.

#include <cstdint>

namespace engine {

std::uint64_t AllocationCount();
// Bytes allocated through operator new and not yet freed, now and at most so far.
std::uint64_t AllocatedBytes();
std::uint64_t PeakAllocatedBytes();

}  // namespace engine
