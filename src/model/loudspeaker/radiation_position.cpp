// The response at a listening position. For now the element's pressure at
// 1 m as it stands: one or several identical units at zero offsets, far
// field, on axis, no diffraction and no transfer function.
#include <cmath>

#include "acoustics.h"
#include "core/gen_filter.h"
#include "core/gen_settings.h"
#include "core/program_values.h"
#include "radiation_component.h"

void TRadiationComponent::ComputeAtPosition(double, double, int freqIndex) {
  if (!refComponent || !owner || !owner->settings) return;
  TComponentBase& ref = *refComponent;
  const bool driver = ref.typeId == CT_TSDRIVER;
  TComplex* response = driver ? positionResponse : ref.positionResponse;
  double* mag = driver ? hMag : ref.hMag;
  double* phase = driver ? hPhase : ref.hPhase;
  double* gdelay = ref.hGDelay;
  if (!response) return;
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  const int from = freqIndex < 0 ? 0 : freqIndex;
  const int to = freqIndex < 0 ? count : std::min(count, freqIndex + 1);
  for (int i = from; i < to; i += step) {
    response[i] = pressure[i] + TComplex(1e-32, 0);
    if (mag) mag[i] = 20 * std::log10(std::abs(response[i]) + 1e-12);
    if (phase)
      phase[i] = std::atan2(response[i].imag(), response[i].real() + 1e-12) *
                 acoustics::kDegreesPerRadian;
  }
  if (phase && gdelay) GroupDelayFromPhase(*owner->settings, phase, gdelay);
}
