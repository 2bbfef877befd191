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

void WarnFiltersFull(Prompter* prompter) {
  if (prompter) prompter->warning("Array pool is full: no more filters can be lent", kFullCaption);
}

// One pool of equal blocks. Allocated slots form an unbroken run from 0; a
// request takes the lowest given-back slot (kept in a min-heap), else a new
// block at the end of the run, however long the run already is. Blocks are
// freed only with the pool.
template <typename T>
class SlotPool {
 public:
  using Allocate = T* (*)();
  using Free = void (*)(T*);

  SlotPool(Allocate allocate, Free free) : allocate_(allocate), free_(free) {}
  ~SlotPool() {
    for (T* block : blocks_) free_(block);
  }
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;

  T* Lend(int* slot) {
    int index;
    if (!givenBack_.empty()) {
      index = givenBack_.top();
      givenBack_.pop();
      isGivenBack_[index] = false;
    } else {
      index = static_cast<int>(blocks_.size());
      T* block = allocate_();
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
  }

  void GiveBack(const T* block) {
    if (!block) return;
    const auto it = slotOf_.find(block);
    if (it != slotOf_.end()) GiveBack(it->second);
  }

  int Count() const { return static_cast<int>(blocks_.size()); }

 private:
  Allocate allocate_;
  Free free_;
  std::vector<T*> blocks_;
  std::vector<bool> isGivenBack_;
  std::priority_queue<int, std::vector<int>, std::greater<int>> givenBack_;
  std::unordered_map<const T*, int> slotOf_;
};

// New arrays start at zero so that no borrower reads uninitialised memory.
// A complex array starts a cache line: the solver reads eight points of
// many parts' arrays at a time, two lines each, rather than three where
// they straddle one more.
constexpr std::align_val_t kComplexArrayAlignment{64};
TComplex* NewComplexArray() {
  return new (kComplexArrayAlignment) TComplex[TDPoZeFiltList::kArrayPoints]();
}
double* NewRealArray() { return new double[TDPoZeFiltList::kArrayPoints](); }
void DeleteComplexArray(TComplex* p) { ::operator delete[](p, kComplexArrayAlignment); }
void DeleteRealArray(double* p) { delete[] p; }

// Large buffers are FFT buffers: FFTW-aligned, and left uncleared so that the
// memory of an untouched buffer is not committed.
TComplex* NewBigBuffer() {
  auto* p = static_cast<TComplex*>(FftwMalloc(sizeof(TComplex) * TDPoZeFiltList::kBigBufferPoints));
  if (!p) throw std::bad_alloc();
  return p;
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
  SlotPool<TComplex> bigBuffers{NewBigBuffer, DeleteBigBuffer};
  SlotPool<TComplex> complexArrays{NewComplexArray, DeleteComplexArray};
  SlotPool<double> realArrays{NewRealArray, DeleteRealArray};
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
    // Once per spell of fullness: a design of many drivers would otherwise
    // raise one message box per driver.
    if (!impl_->filtersWarned) WarnFiltersFull(impl_->prompter);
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
  return impl_->bigBuffers.Lend(slot);
}

void TDPoZeFiltList::ReleaseBigBuffer(int slot) { impl_->bigBuffers.GiveBack(slot); }

TComplex* TDPoZeFiltList::GetComplexArray() {
  return impl_->complexArrays.Lend(nullptr);
}

void TDPoZeFiltList::ReleaseComplexArray(const TComplex* array) {
  impl_->complexArrays.GiveBack(array);
}

double* TDPoZeFiltList::GetRealArray() { return impl_->realArrays.Lend(nullptr); }

void TDPoZeFiltList::ReleaseRealArray(const double* array) { impl_->realArrays.GiveBack(array); }

int TDPoZeFiltList::filterCount() const { return static_cast<int>(impl_->filters.size()); }
int TDPoZeFiltList::complexArrayCount() const { return impl_->complexArrays.Count(); }
int TDPoZeFiltList::realArrayCount() const { return impl_->realArrays.Count(); }
int TDPoZeFiltList::bigBufferCount() const { return impl_->bigBuffers.Count(); }
