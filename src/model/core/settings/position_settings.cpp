/*
 * Turns listening angles and probe node numbers into curve titles, and saves and loads the
 * position and probe blocks. The constructors and Load both finish by rebuilding the title from
 * the current numbers. Code that writes those fields directly has to call UpdateLabel itself, or
 * the legend keeps the old text. The result arrays stay empty until EnsureArrays sizes them and
 * hands their storage to the curve.
 */
#include "position_settings.h"

#include <cmath>

#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "settings_ranges.h"
#include "core/document/program_values.h"
#include "core/document/settings_block.h"
#include "core/document/number_text.h"

namespace gensettings {

namespace {

// Makes up for missing digits and evens out the sign: 30 gets no pad, 5 gets two spaces, -5 gets
// three.
void AppendAnglePad(std::string& text, double angle) {
  if (std::fabs(angle) < 10) text += "  ";
  if (angle < 0) text += ' ';
}

}  // namespace

// Made in one buffer: every overlay of every design read names its curve.
std::string OverlayLabel(double phiX, double phiY) {
  std::string label;
  label.reserve(40);
  label += "X:";
  AppendAnglePad(label, phiX);
  label += PrintfText("%+2.1f", phiX);
  label += "\t Y:";
  AppendAnglePad(label, phiY);
  label += PrintfText("%+2.1f", phiY);
  return label;
}

std::string ProbeLabel(int n1, int n2) {
  // 0 means unset, so 3 and 5 give "node 3 - node 5", while 0 and 5 give "node 5". With both unset
  // the last line yields "node 0".
  if (n1 != 0 && n2 != 0) return "node " + FmtInt(n1).str() + " - node " + FmtInt(n2).str();
  if (n2 != 0) return "node " + FmtInt(n2).str();
  return "node " + FmtInt(n1).str();
}

OverlaySettings::OverlaySettings() {
  curve.pen.width = 1;
  curve.layer = 2;
  UpdateLabel();
}

void OverlaySettings::EnsureArrays() {
  // Only an empty array is filled, so repeated calls keep computed results and leave the storage
  // where the curve points.
  if (mag.empty()) mag.assign(kMaxFreqPoints, 1.0);
  if (phase.empty()) phase.assign(kMaxFreqPoints, 0.0);
  if (response.empty()) response.assign(kMaxFreqPoints, TComplex(1, 0));
  curve.SetValues(mag.data());
}

void OverlaySettings::UpdateLabel() { curve.SetName(OverlayLabel(phiX, phiY)); }

void OverlaySettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "OverlaySettings", index);
  WriteKeyE9(out, "   phiX", phiX);
  WriteKeyE9(out, "   phiY", phiY);
  WriteKeyE9(out, "   powerResponseWeight", powerResponseWeight);
  WriteKeyInt(out, "   show", show);
  WriteKeyPen(out, "   hCurveMag", curve.pen);
  WriteSubBlockClose(out, kept);
}

void OverlaySettings::Load(std::string& line, std::istream& in) {
  if (IsNumberedHeader(line, "OverlaySettings", index)) {
    // Cleared first, so a key absent from the block ends at its default and not at the previous
    // design's value. The pen is not reset.
    phiX = 0;
    phiY = 0;
    show = false;
    powerResponseWeight = 0;
    ReadSubBlockLines(line, in, kept, [this](std::string& l) {
      ReadKeyChecked(l, "phiX", phiX, kAngleRange);
      ReadKeyChecked(l, "phiY", phiY, kAngleRange);
      ReadKeyBool(l, "show", show);
      ReadKeyChecked(l, "powerResponseWeight", powerResponseWeight, kWeightRange);
      ReadKeyPen(l, "hCurveMag", curve.pen);
    });
    UpdateLabel();
  }
}

VoltageSettings::VoltageSettings() {
  curve.pen.width = 1;
  curve.layer = 2;
  UpdateLabel();
}

void VoltageSettings::EnsureArrays() {
  if (data.empty()) data.assign(kMaxFreqPoints, 0.0);
  curve.SetValues(data.data());
}

void VoltageSettings::UpdateLabel() { curve.SetName(ProbeLabel(n1, n2)); }

void VoltageSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "VoltageSettings", index);
  WriteKeyInt(out, "   n1", n1);
  WriteKeyInt(out, "   n2", n2);
  WriteKeyInt(out, "   show", show);
  WriteKeyPen(out, "   hCurve", curve.pen);
  WriteSubBlockClose(out, kept);
}

void VoltageSettings::Load(std::string& line, std::istream& in) {
  if (IsNumberedHeader(line, "VoltageSettings", index)) {
    n1 = 0;
    n2 = 0;
    show = false;
    ReadSubBlockLines(line, in, kept, [this](std::string& l) {
      ReadKeyInt(l, "n1", n1);
      ReadKeyInt(l, "n2", n2);
      ReadKeyBool(l, "show", show);
      ReadKeyPen(l, "hCurve", curve.pen);
    });
    // The title depends on both nodes, so it waits until the whole block is read.
    UpdateLabel();
  }
}

}  // namespace gensettings
