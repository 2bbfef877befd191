#pragma once
#include <memory>

#include "core/circuit/complex.h"

class TComponentBase;
class TDPoZeFilt;
class TDPoZeFiltList;

// The emulator filter a driver holds, designed from targetA * targetB: lent
// by its design's pool (which also lends the filter its two large buffers)
// and given back when the driver goes; a driver without a pool, or facing a
// full one, owns a filter of its own that can only run as IIR.
class DriverFilter {
 public:
  DriverFilter() = default;
  ~DriverFilter();
  DriverFilter(const DriverFilter&) = delete;
  DriverFilter& operator=(const DriverFilter&) = delete;

  TDPoZeFilt* get() const { return filter_; }
  TDPoZeFilt* operator->() const { return filter_; }
  TDPoZeFilt& operator*() const { return *filter_; }
  explicit operator bool() const { return filter_ != nullptr; }

  // Takes a filter (once, from the driver's constructor) with its defaults;
  // it plays nothing before its first design.
  void Attach(TComponentBase* owner, TDPoZeFiltList* pool, TComplex* targetA, TComplex* targetB);

 private:
  TDPoZeFilt* filter_ = nullptr;
  bool lent_ = false;
  std::unique_ptr<TDPoZeFilt> own_;
};
