#pragma once
// Counts the heap allocations made while a test runs a piece of code, by
// replacing the global allocation functions of the test binary: include
// this in one source file of a binary only (a second one does not link).
// The replacements count only while CountAllocations arms them and
// otherwise behave as the standard ones.
//
// Defining ALLOCATION_COUNT_C_HEAP before the include also replaces the C
// library's malloc, calloc, realloc, posix_memalign and free (over glibc's
// own entry points), counting the calls the arming thread makes: what C
// code and libraries such as FFTW allocate shows up too. The sanitizers
// bring their own allocator, so under them only operator new is counted.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace allocation_count {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
// Set on the thread that armed the count.
inline thread_local bool countingHere = false;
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

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ALLOCATION_COUNT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOCATION_COUNT_SANITIZED 1
#endif

#if defined(ALLOCATION_COUNT_C_HEAP) && !defined(ALLOCATION_COUNT_SANITIZED) && defined(__GLIBC__)
#define ALLOCATION_COUNT_COUNTS_C_HEAP 1
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

inline void CountCHeapCall() {
  if (allocation_count::countingHere) AllocationSeen();
}
void* malloc(std::size_t size) {
  CountCHeapCall();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  CountCHeapCall();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  CountCHeapCall();
  return __libc_realloc(p, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  CountCHeapCall();
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  CountCHeapCall();
  __libc_free(p);
}
}
#endif

// Allocations made while f runs.
template <class F>
long CountAllocations(F f) {
  allocation_count::allocations = 0;
  allocation_count::counting = true;
  allocation_count::countingHere = true;
  f();
  allocation_count::countingHere = false;
  allocation_count::counting = false;
  return allocation_count::allocations.load();
}
