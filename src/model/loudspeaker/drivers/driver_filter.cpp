#include "driver_filter.h"

#include "core/support/dpozefilt.h"
#include "core/support/pool.h"

void DriverFilter::Attach(TComponentBase* owner, TDPoZeFiltList* pool, TComplex* targetA,
                          TComplex* targetB) {
  filter_ = pool ? pool->GetFilter(owner) : nullptr;
  lent_ = filter_ != nullptr;
  if (lent_) {
    filter_->targetA = targetA;
    filter_->targetB = targetB;
  } else {
    own_ = std::make_unique<TDPoZeFilt>(owner, targetA, targetB, nullptr);
    filter_ = own_.get();
  }
  // A lent filter comes as it was given back; the defaults leave the cable
  // and protection values alone. Its state is cleared by its first design.
  filter_->SetDefaults();
  filter_->Rres = filter_->Lind = filter_->Ccap = 0;
}

DriverFilter::~DriverFilter() {
  if (!lent_) return;
  filter_->owner = nullptr;
  filter_->targetA = nullptr;
  filter_->targetB = nullptr;
  filter_->isFree = true;
}
