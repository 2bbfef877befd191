#include "pool.h"

#include <algorithm>
#include <functional>
#include <new>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "dpozefilt.h"
#include "fft.h"
#include "core/document/prompter.h"

namespace {

constexpr const char* kFullCaption = "Memory";

void WarnFull(Prompter* prompter, const char* what) {
  if (prompter) {
    prompter->warning(std::string("Array pool is full: no more ") + what + " can be lent",
                      kFullCaption);
  }
}

// One pool of equal blocks. Allocated slots form an unbroken run from 0; a
// request takes the lowest given-back slot (kept in a min-heap), else a new
// block at the end of the run. Blocks are freed only with the pool.
template <typename T>
class SlotPool {
 public:
  using Allocate = T* (*)();
  using Free = void (*)(T*);

  SlotPool(int capacity, const char* what, Allocate allocate, Free free)
      : capacity_(capacity), what_(what), allocate_(allocate), free_(free) {}
  ~SlotPool() {
    for (T* block : blocks_) free_(block);
  }
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;

  T* Lend(Prompter* prompter, int* slot) {
    if (slot) *slot = -1;
    int index;
    if (!givenBack_.empty()) {
      index = givenBack_.top();
      givenBack_.pop();
      isGivenBack_[index] = false;
    } else {
      if (static_cast<int>(blocks_.size()) >= capacity_) {
        // Once per spell of fullness: a design that overflows the pool would
        // otherwise raise one message box per component.
        if (!warned_) WarnFull(prompter, what_);
        warned_ = true;
        return nullptr;
      }
      T* block = allocate_();
      if (!block) return nullptr;
      index = static_cast<int>(blocks_.size());
      blocks_.push_back(block);
      isGivenBack_.push_back(false);
      slotOf_.emplace(block, index);
    }
    if (slot) *slot = index;
    return blocks_[index];
  }

  void GiveBack(int index) {
    if (index < 0 || index >= static_cast<int>(blocks_.size()) || isGivenBack_[index]) return;
    isGivenBack_[index] = true;
    givenBack_.push(index);
    warned_ = false;
  }

  void GiveBack(const T* block) {
    if (!block) return;
    const auto it = slotOf_.find(block);
    if (it != slotOf_.end()) GiveBack(it->second);
  }

  int Count() const { return static_cast<int>(blocks_.size()); }

 private:
  int capacity_;
  const char* what_;
  Allocate allocate_;
  Free free_;
  std::vector<T*> blocks_;
  std::vector<bool> isGivenBack_;
  std::priority_queue<int, std::vector<int>, std::greater<int>> givenBack_;
  std::unordered_map<const T*, int> slotOf_;
  bool warned_ = false;
};

// New arrays start at zero so that no borrower reads uninitialised memory.
TComplex* NewComplexArray() {
  return new (std::nothrow) TComplex[TDPoZeFiltList::kArrayPoints]();
}
double* NewRealArray() { return new (std::nothrow) double[TDPoZeFiltList::kArrayPoints](); }
void DeleteComplexArray(TComplex* p) { delete[] p; }
void DeleteRealArray(double* p) { delete[] p; }

// Large buffers are FFT buffers: FFTW-aligned, and left uncleared so that the
// memory of an untouched buffer is not committed.
TComplex* NewBigBuffer() {
  return static_cast<TComplex*>(FftwMalloc(sizeof(TComplex) * TDPoZeFiltList::kBigBufferPoints));
}
void DeleteBigBuffer(TComplex* p) { FftwFree(p); }

}  // namespace

struct TDPoZeFiltList::Impl {
  explicit Impl(Prompter* p) : prompter(p) {}
  // Filters hold large buffers of this pool and give them back when deleted,
  // so they go before the buffer pools.
  ~Impl() {
    for (TDPoZeFilt* filter : filters) delete filter;
  }

  Prompter* prompter;
  SlotPool<TComplex> bigBuffers{kMaxBigBuffers, "large buffers", NewBigBuffer, DeleteBigBuffer};
  SlotPool<TComplex> complexArrays{kMaxComplexArrays, "complex arrays", NewComplexArray,
                                   DeleteComplexArray};
  SlotPool<double> realArrays{kMaxRealArrays, "real arrays", NewRealArray, DeleteRealArray};
  std::vector<TDPoZeFilt*> filters;  // creation order
  bool filtersWarned = false;
};

TDPoZeFiltList::TDPoZeFiltList(Prompter* prompter) : impl_(new Impl(prompter)) {}
TDPoZeFiltList::~TDPoZeFiltList() { delete impl_; }

TDPoZeFilt* TDPoZeFiltList::GetFilter(TComponentBase* owner) {
  // Whether a filter is lent is its own flag, which its owner sets when it
  // lets go; at most a few thousand filters make this scan cheap.
  auto& filters = impl_->filters;
  const auto it = std::find_if(filters.begin(), filters.end(),
                               [](const TDPoZeFilt* f) { return f->isFree; });
  TDPoZeFilt* filter = nullptr;
  if (it != filters.end()) {
    filter = *it;
  } else if (static_cast<int>(filters.size()) >= kMaxFilters) {
    if (!impl_->filtersWarned) WarnFull(impl_->prompter, "filters");
    impl_->filtersWarned = true;
    return nullptr;
  } else {
    filter = new (std::nothrow) TDPoZeFilt(owner, nullptr, nullptr, this);
    if (!filter) return nullptr;
    filters.push_back(filter);
  }
  impl_->filtersWarned = false;
  filter->isFree = false;
  filter->owner = owner;
  filter->mapL = -1;
  filter->mapR = -1;
  return filter;
}

TComplex* TDPoZeFiltList::GetBigBuffer(int* slot) {
  return impl_->bigBuffers.Lend(impl_->prompter, slot);
}

void TDPoZeFiltList::ReleaseBigBuffer(int slot) { impl_->bigBuffers.GiveBack(slot); }

TComplex* TDPoZeFiltList::GetComplexArray() {
  return impl_->complexArrays.Lend(impl_->prompter, nullptr);
}

void TDPoZeFiltList::ReleaseComplexArray(const TComplex* array) {
  impl_->complexArrays.GiveBack(array);
}

double* TDPoZeFiltList::GetRealArray() { return impl_->realArrays.Lend(impl_->prompter, nullptr); }

void TDPoZeFiltList::ReleaseRealArray(const double* array) { impl_->realArrays.GiveBack(array); }

int TDPoZeFiltList::filterCount() const { return static_cast<int>(impl_->filters.size()); }
int TDPoZeFiltList::complexArrayCount() const { return impl_->complexArrays.Count(); }
int TDPoZeFiltList::realArrayCount() const { return impl_->realArrays.Count(); }
int TDPoZeFiltList::bigBufferCount() const { return impl_->bigBuffers.Count(); }
