/*
 * Sets up the state the merge tool's pages share and reaches the prompter and FFT through the
 * application context, which is held by reference and must outlive this object.
 */
#include "lumo_settings.h"

#include <algorithm>

#include "core/document/app_context.h"

TLumoSettings::TLumoSettings(AppContext& context)
    : settings(nullptr, true),
      result(kPoints),
      resultDb(kPoints),
      resultPhase(kPoints),
      baffle(nullptr),
      context_(context) {
  count_ = GridOf(settings).count;
  Reset();
}

// Leaves the grid and the baffle alone. 1 + 0j is 0 dB at 0 degrees, so the three result arrays
// agree.
void TLumoSettings::Reset() {
  fLow = 20;
  fHigh = 20000;
  range = 50;
  std::fill(result.begin(), result.end(), TComplex(1, 0));
  std::fill(resultDb.begin(), resultDb.end(), 0.0);
  std::fill(resultPhase.begin(), resultPhase.end(), 0.0);
  showResOnly = false;
  hidePhase = false;
  page = 0;
}

Prompter& TLumoSettings::prompter() const { return context_.prompter(); }

TFFT& TLumoSettings::fft() const { return context_.fft(); }
