#pragma once
#include <cstddef>
#include <utility>
#include <vector>

// A buffer (a string or a vector) that a reader needs only while it reads
// one block or line, lent from a pool of the thread and handed back with
// its room when the reader is done: the next block's reader finds the room
// made. A design's read opens hundreds of blocks and offers thousands of
// lines; each buffer made afresh was an allocation, a tenth of reading
// (much more under the sanitizers). A lent buffer starts empty.
template <typename T>
class Lent {
 public:
  Lent() {
    std::vector<T>& pool = Pool();
    if (pool.empty()) return;
    value_ = std::move(pool.back());
    pool.pop_back();
    value_.clear();
  }
  ~Lent() {
    // A buffer grown large by one file goes, so as not to hold its room
    // for good; the pool is as deep as blocks nest.
    constexpr std::size_t kLargestKept = std::size_t{1} << 16;
    if (value_.capacity() == 0 || value_.capacity() * sizeof(*value_.data()) > kLargestKept) return;
    std::vector<T>& pool = Pool();
    if (pool.size() < kDeepestPool) pool.push_back(std::move(value_));
  }
  Lent(Lent&& other) noexcept : value_(std::move(other.value_)) { other.value_ = T(); }
  Lent(const Lent&) = delete;
  Lent& operator=(const Lent&) = delete;
  Lent& operator=(Lent&&) = delete;

  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  static constexpr std::size_t kDeepestPool = 64;
  static std::vector<T>& Pool() {
    thread_local std::vector<T> pool;
    return pool;
  }
  T value_;
};
