#include "position_settings.h"

#include <cmath>

#include "core/document/key_value.h"
#include "core/document/program_values.h"
#include "core/document/settings_block.h"

namespace gensettings {

namespace {

// "%+2.1f": the sign always shown (the value is never shorter than 2).
std::string SignedOneDecimal(double v) {
  std::string text = FmtFixed(v, 1).str();
  if (text.empty() || (text[0] != '-' && text[0] != '+')) text.insert(text.begin(), '+');
  return text;
}

std::string AnglePad(double angle) {
  std::string pad;
  if (std::fabs(angle) < 10) pad += "  ";
  if (angle < 0) pad += ' ';
  return pad;
}

}  // namespace

std::string OverlayLabel(double phiX, double phiY) {
  return "X:" + AnglePad(phiX) + SignedOneDecimal(phiX) + "\t Y:" + AnglePad(phiY) +
         SignedOneDecimal(phiY);
}

std::string ProbeLabel(int n1, int n2) {
  if (n1 != 0 && n2 != 0) return "node " + FmtInt(n1).str() + " - node " + FmtInt(n2).str();
  if (n2 != 0) return "node " + FmtInt(n2).str();
  return "node " + FmtInt(n1).str();
}

OverlaySettings::OverlaySettings()
    : mag(kMaxFreqPoints, 1.0), phase(kMaxFreqPoints, 0.0), response(kMaxFreqPoints, TComplex(1, 0)) {
  curve.data = mag.data();
  curve.pen.width = 1;
  curve.layer = 2;
  UpdateLabel();
}

void OverlaySettings::UpdateLabel() { curve.SetName(OverlayLabel(phiX, phiY)); }

void OverlaySettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, std::string("OverlaySettings") + FmtInt(index).str());
  WriteKeyE9(out, "   phiX", phiX);
  WriteKeyE9(out, "   phiY", phiY);
  WriteKeyE9(out, "   powerResponseWeight", powerResponseWeight);
  WriteKeyInt(out, "   show", show);
  WriteKeyPen(out, "   hCurveMag", curve.pen);
  WriteSubBlockClose(out);
}

void OverlaySettings::Load(std::string& line, std::istream& in) {
  if (IsNumberedHeader(line, "OverlaySettings", index)) {
    phiX = 0;
    phiY = 0;
    show = false;
    powerResponseWeight = 0;
    ReadSubBlockLines(line, in, [this](std::string& l) {
      ReadKeyDouble(l, "phiX", phiX);
      ReadKeyDouble(l, "phiY", phiY);
      ReadKeyBool(l, "show", show);
      ReadKeyDouble(l, "powerResponseWeight", powerResponseWeight);
      ReadKeyPen(l, "hCurveMag", curve.pen);
    });
  }
  UpdateLabel();
}

VoltageSettings::VoltageSettings() : data(kMaxFreqPoints, 0.0) {
  curve.data = data.data();
  curve.pen.width = 1;
  curve.layer = 2;
  UpdateLabel();
}

void VoltageSettings::UpdateLabel() { curve.SetName(ProbeLabel(n1, n2)); }

void VoltageSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, std::string("VoltageSettings") + FmtInt(index).str());
  WriteKeyInt(out, "   n1", n1);
  WriteKeyInt(out, "   n2", n2);
  WriteKeyInt(out, "   show", show);
  WriteKeyPen(out, "   hCurve", curve.pen);
  WriteSubBlockClose(out);
}

void VoltageSettings::Load(std::string& line, std::istream& in) {
  if (IsNumberedHeader(line, "VoltageSettings", index)) {
    n1 = 0;
    n2 = 0;
    show = false;
    ReadSubBlockLines(line, in, [this](std::string& l) {
      ReadKeyInt(l, "n1", n1);
      ReadKeyInt(l, "n2", n2);
      ReadKeyBool(l, "show", show);
      ReadKeyPen(l, "hCurve", curve.pen);
    });
  }
  UpdateLabel();
}

}  // namespace gensettings
