#include "timedomain_settings.h"

#include <algorithm>

#include "core/document/key_value.h"
#include "core/document/settings_block.h"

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

void TimedomainSettings::EnsureBuffers() {
  if (!y.empty()) return;
  y.assign(kMaxTransform, 0.0);
  t.resize(kMaxTransform);
  for (int i = 0; i < kMaxTransform; ++i) t[static_cast<std::size_t>(i)] = i * 1000.0 / fs;
  timeRate_ = fs;
  timeCount_ = kMaxTransform;
  curve.data = y.data();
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
  WriteSubBlockClose(out);
}

void TimedomainSettings::Load(std::string& line, std::istream& in) {
  if (!Contains(line, " TimedomainSettings")) return;
  ReadSubBlockLines(line, in, [this](std::string& l) {
    ReadKeyBool(l, "enable", enable);
    ReadKeyInt(l, "N_", N_);
    ReadKeyInt(l, "ND", ND);
    ReadKeyInt(l, "f_", f_);
    ReadKeyInt(l, "fs", fs);
    ReadKeyByte(l, "type", type);
    ReadKeyPen(l, "hCurve", curve.pen);
  });
}

}  // namespace gensettings
