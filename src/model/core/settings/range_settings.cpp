#include "range_settings.h"

#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "settings_ranges.h"
#include "core/document/settings_block.h"

namespace gensettings {

void RangeSettings::ResetKeepingSpacing() {
  fLow = kDefaultFLow;
  fHigh = kDefaultFHigh;
  fLowW = kDefaultFLowW;
  fHighW = kDefaultFHighW;
  nPoint = kDefaultNPoint;
  vIn = kDefaultVIn;
}

void RangeSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, std::string("RangeSettings") + FmtInt(index).str());
  WriteKeyE9(out, "   fLow", fLow);
  WriteKeyE9(out, "   fHigh", fHigh);
  WriteKeyE9(out, "   fLowW", fLowW);
  WriteKeyE9(out, "   fHighW", fHighW);
  WriteKeyInt(out, "   nPoint", nPoint);
  WriteKeyE9(out, "   vIn", vIn);
  WriteKeyInt(out, "   logFScale", logFScale);
  WriteSubBlockClose(out);
}

void RangeSettings::Load(std::string& line, std::istream& in) {
  if (!IsNumberedHeader(line, "RangeSettings", index)) return;
  ResetKeepingSpacing();
  // The keys carry their "=" so that "fLow" does not take the "fLowW" line.
  ReadSubBlockLines(line, in, [this](std::string& l) {
    ReadKeyChecked(l, "fLow=", fLow, kDisplayFLowRange);
    ReadKeyChecked(l, "fHigh=", fHigh, kDisplayFHighRange);
    ReadKeyDouble(l, "fLowW=", fLowW);
    ReadKeyDouble(l, "fHighW=", fHighW);
    ReadKeyInt(l, "nPoint=", nPoint);
    ReadKeyChecked(l, "vIn=", vIn, kInputVoltageRange);
    ReadKeyBool(l, "logFScale", logFScale);
  });
}

}  // namespace gensettings
