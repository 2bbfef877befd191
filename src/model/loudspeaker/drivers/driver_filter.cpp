#include "driver_filter.h"

#include "core/support/dpozefilt.h"
#include "core/support/pool.h"

void DriverFilter::Attach(TComponentBase* owner, TDPoZeFiltList* pool, TComplex* targetA,
                          TComplex* targetB) {
  const int made = pool ? pool->filterCount() : 0;
  filter_ = pool ? pool->GetFilter(owner) : nullptr;
  lent_ = filter_ != nullptr;
  if (lent_) {
    filter_->targetA = targetA;
    filter_->targetB = targetB;
  } else {
    own_ = std::make_unique<TDPoZeFilt>(owner, targetA, targetB, nullptr);
    filter_ = own_.get();
  }
  // One the pool lent before comes as it was given back, with what its last
  // driver's file or edits gave it: it starts again as a new one (drawing
  // its colours as a new one does). A new one takes the settings' defaults
  // (the pool leaves its channels unmapped).
  if (lent_ && pool->filterCount() == made) {
    filter_->RenewForNextOwner();
  } else {
    filter_->SetDefaults();
  }
}

DriverFilter::~DriverFilter() {
  if (!lent_) return;
  filter_->owner = nullptr;
  filter_->targetA = nullptr;
  filter_->targetB = nullptr;
  filter_->isFree = true;
}
