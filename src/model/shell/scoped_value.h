#pragma once
#include <utility>

// Gives a variable a value for one scope and puts the old one back on every
// way out, exceptions included.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& target, T value) : target_(target), old_(std::move(target)) { target_ = std::move(value); }
  ~ScopedValue() { target_ = std::move(old_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& target_;
  T old_;
};
