#pragma once
// Counts the heap allocations made while a test runs a piece of code, by
// replacing the global allocation functions of the test binary: include
// this in one source file of a binary only (a second one does not link).
// The replacements count only while CountAllocations arms them and
// otherwise behave as the standard ones.
#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_count {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
}  // namespace allocation_count

// A place for a debugger's breakpoint when a count is not 0.
[[gnu::noinline]] void AllocationSeen() {
  allocation_count::allocations.fetch_add(1, std::memory_order_relaxed);
}

// These replace the standard pair, so memory from this operator new goes
// back through free; the compiler cannot see that pairing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (allocation_count::counting.load(std::memory_order_relaxed)) AllocationSeen();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
// The array forms too, so that no block from the standard new[] comes back
// through the free above.
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (allocation_count::counting.load(std::memory_order_relaxed)) AllocationSeen();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
#pragma GCC diagnostic pop

// Allocations made while f runs.
template <class F>
long CountAllocations(F f) {
  allocation_count::allocations = 0;
  allocation_count::counting = true;
  f();
  allocation_count::counting = false;
  return allocation_count::allocations.load();
}
