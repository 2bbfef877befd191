#pragma once
#include <cstddef>
#include <vector>

#include "core/circuit/complex.h"

class Prompter;
class TComponentBase;
class TDPoZeFilt;

// Lends the memory components and filters need for their lifetime: 1000-point
// complex and real arrays, 131072-point buffers and the emulator's filters.
// A request takes the first slot given back, else a new block; a given-back
// block keeps its contents. Nothing is freed before the pool itself. New
// complex and real arrays are zero; new large buffers are FFTW-aligned and
// not cleared. GUI thread only.
//
// Arrays and buffers are lent as long as memory lasts: every part of every
// design a project may hold gets its arrays (a failed allocation throws
// std::bad_alloc, as any other does). Only filters have a capacity: a driver
// beyond it keeps a filter of its own (DriverFilter).
//
// Filters borrow large buffers from the pool that made them and give them
// back when deleted; the pool deletes its filters first, so a filter made
// elsewhere on this pool must be deleted before the pool.
class TDPoZeFiltList {
 public:
  static constexpr int kMaxFilters = 1000;
  static constexpr int kArrayPoints = 1000;
  static constexpr int kBigBufferPoints = 131072;

  // The prompter, when given, hears about a full filter pool (once, until a
  // filter is given back).
  explicit TDPoZeFiltList(Prompter* prompter = nullptr);
  ~TDPoZeFiltList();
  TDPoZeFiltList(const TDPoZeFiltList&) = delete;
  TDPoZeFiltList& operator=(const TDPoZeFiltList&) = delete;

  // The first filter whose isFree is set, else a new one; the filter comes
  // with the new owner, isFree clear and both channel maps -1, its other
  // settings as it was given back. Its owner gives it back by setting isFree.
  // Null (after the message) when kMaxFilters are lent.
  TDPoZeFilt* GetFilter(TComponentBase* owner);
  // slot receives the buffer's index for ReleaseBigBuffer.
  TComplex* GetBigBuffer(int* slot);
  void ReleaseBigBuffer(int slot);
  TComplex* GetComplexArray();
  void ReleaseComplexArray(const TComplex* array);  // unknown addresses are ignored
  double* GetRealArray();
  void ReleaseRealArray(const double* array);

  int filterCount() const;
  int complexArrayCount() const;  // allocated, lent or given back
  int realArrayCount() const;
  int bigBufferCount() const;

 private:
  struct Impl;
  Impl* impl_;
};
