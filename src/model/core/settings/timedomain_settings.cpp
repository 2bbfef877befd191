/*
 * Sets up the time-domain curve, sizes its sample buffers and saves or loads the settings. N_ is
 * the requested length, while y and t hold the length last fitted. Load changes only the settings
 * and the curve's pen, so the buffers keep their old size until FitBuffers next compares them with
 * N_.
 */
#include "timedomain_settings.h"

#include <algorithm>

#include "core/document/key_value.h"
#include "core/document/settings_block.h"
#include "settings_choices.h"

namespace gensettings {

TimedomainSettings::TimedomainSettings() {
  curve.nPoints = N_;
  curve.step = 1;
  curve.pen.width = 1;
  curve.layer = 2;
  curve.name.clear();
  curves.layer = 2;
  curves.Add(&curve);
}

// Vectors of the right size stay in place; otherwise both are replaced, so earlier pointers into
// them go stale and the curve is pointed at y again.
void TimedomainSettings::FitBuffers(bool evenWhenEmpty) {
  const auto n = static_cast<std::size_t>(N_);
  if (y.size() == n || (y.empty() && !evenWhenEmpty)) return;
  const std::size_t held = std::min(t.size(), n);
  // Fresh vectors, so that a shorter view gives the memory back.
  std::vector<double> newY(n, 0.0);
  std::vector<double> newT(n);
  std::copy_n(y.begin(), std::min(y.size(), n), newY.begin());
  std::copy_n(t.begin(), held, newT.begin());
  // Only new entries need a time: growing from 128 to 256 at 44100 Hz starts with t[128] = 128000
  // / 44100, about 2.90 ms.
  for (std::size_t k = held; k < n; ++k) newT[k] = static_cast<double>(k) * 1000.0 / timeRate_;
  y.swap(newY);
  t.swap(newT);
  curve.SetValues(y.data());
}

void TimedomainSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "TimedomainSettings");
  WriteKeyInt(out, "   N_", N_);
  WriteKeyInt(out, "   ND", ND);
  WriteKeyInt(out, "   f_", f_);
  WriteKeyInt(out, "   fs", fs);
  WriteKeyInt(out, "   enable", enable);
  WriteKeyInt(out, "   type", type);
  WriteKeyPen(out, "   hCurve", curve.pen);
  WriteSubBlockClose(out, kept);
}

void TimedomainSettings::Load(std::string& line, std::istream& in) {
  if (!Contains(line, " TimedomainSettings")) return;
  ReadSubBlockLines(line, in, kept, [this](std::string& l) {
    ReadKeyBool(l, "enable", enable);
    ReadKeyInt(l, "N_", N_);
    ReadKeyInt(l, "ND", ND);
    ReadKeyInt(l, "f_", f_);
    ReadKeyInt(l, "fs", fs);
    ReadKeyChoice(l, "type", type, kResponseTypeChoices);
    ReadKeyPen(l, "hCurve", curve.pen);
  });
}

}  // namespace gensettings
