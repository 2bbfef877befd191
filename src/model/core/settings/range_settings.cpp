/*
 * Saves and loads one numbered set of frequency ranges, grid size and input voltage. Load resets
 * the set, reads its keys while collecting refusals, then passes each refusal on with the set's
 * name in front.
 */
#include "range_settings.h"

#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "settings_ranges.h"
#include "core/document/settings_block.h"
#include "core/document/number_text.h"

namespace gensettings {

namespace {

void ReadKeys(RangeSettings& r, std::string& line, std::istream& in) {
  // The keys carry their "=" so that "fLow" does not take the "fLowW" line.
  ReadSubBlockLines(line, in, r.kept, [&r](std::string& l) {
    ReadKeyChecked(l, "fLow=", r.fLow, kDisplayFLowRange);
    ReadKeyChecked(l, "fHigh=", r.fHigh, kDisplayFHighRange);
    ReadKeyChecked(l, "fLowW=", r.fLowW, kWorkingFLowRange);
    ReadKeyChecked(l, "fHighW=", r.fHighW, kWorkingFHighRange);
    // Read without a range here; RepairLoadedSettings later clamps the count to 2..kMaxFreqPoints.
    ReadKeyInt(l, "nPoint=", r.nPoint);
    ReadKeyChecked(l, "vIn=", r.vIn, kInputVoltageRange);
    ReadKeyBool(l, "logFScale", r.logFScale);
  });
}

}  // namespace

// Leaves logFScale alone, so a block without that key keeps the spacing the set already had.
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
  WriteSubBlockClose(out, kept);
}

void RangeSettings::Load(std::string& line, std::istream& in) {
  if (!IsNumberedHeader(line, "RangeSettings", index)) return;
  ResetKeepingSpacing();
  std::vector<std::string> refused;
  {
    // Collects this block's refusals in the local list. The braces end the scope before the loop
    // below reports them again, so they are not added to the list being walked. For set 3, a note
    // starting "fLow=" goes out as "RangeSettings3 fLow=".
    const RefusedValuesScope scope(refused);
    ReadKeys(*this, line, in);
  }
  // Eight sets hold the same keys: a refusal names its set.
  for (const std::string& note : refused) NoteRefusal("RangeSettings" + FmtInt(index).str() + " " + note);
}


}  // namespace gensettings
