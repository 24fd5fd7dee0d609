#pragma once
// Counts the program's heap allocations (operator new in all its forms), so
// that a benchmark can report how many allocations one operation costs.
// Link AllocationCounter.cpp into the benchmark to replace the allocator.
namespace vq {
long heapAllocationCount();
} // namespace vq
