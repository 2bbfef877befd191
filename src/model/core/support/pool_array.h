#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "pool.h"

// A 1000-point array of a part, complex or real, lent by the array pool and
// given back when the part goes; without a pool (a part of a stored set, or
// of no design) it has memory of its own. Either way it starts filled with
// the value given, as a zero-initialised member array would (a lent block
// keeps what its last borrower left). Lending spares every part made a
// large block of fresh memory to clear.
template <typename T>
class PoolArray {
  static_assert(std::is_same_v<T, TComplex> || std::is_same_v<T, double>);

 public:
  static constexpr int kPoints = TDPoZeFiltList::kArrayPoints;

  PoolArray() = default;
  ~PoolArray() { GiveBack(); }
  PoolArray(const PoolArray&) = delete;
  PoolArray& operator=(const PoolArray&) = delete;

  // Takes the array from the pool (null: memory of its own), every point
  // set to `value`.
  void Borrow(TDPoZeFiltList* pool, T value = T()) {
    GiveBack();
    pool_ = pool;
    if (!pool) {
      own_ = std::make_unique<T[]>(kPoints);
      data_ = own_.get();
    } else if constexpr (std::is_same_v<T, TComplex>) {
      data_ = pool->GetComplexArray();
    } else {
      data_ = pool->GetRealArray();
    }
    fill(value);
  }

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + kPoints; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + kPoints; }
  static constexpr std::size_t size() { return kPoints; }
  void fill(T value) { std::fill(data_, data_ + kPoints, value); }

 private:
  void GiveBack() {
    if (pool_ && data_) {
      if constexpr (std::is_same_v<T, TComplex>) {
        pool_->ReleaseComplexArray(data_);
      } else {
        pool_->ReleaseRealArray(data_);
      }
    }
    pool_ = nullptr;
    data_ = nullptr;
    own_.reset();
  }

  TDPoZeFiltList* pool_ = nullptr;
  T* data_ = nullptr;
  std::unique_ptr<T[]> own_;
};
