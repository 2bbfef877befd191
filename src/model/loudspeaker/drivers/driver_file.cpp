// The measured-data driver's project-file section and its component-list
// lines.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/common/box_base.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/given_keys.h"
#include "core/document/given_records.h"
#include "core/document/key_value.h"
#include "core/document/lone_braces.h"
#include "core/document/unread_lines.h"
#include "core/document/loaded_values.h"
#include "core/document/number_text.h"
#include "driver_component.h"
#include "core/support/dpozefilt.h"
#include "loudspeaker/radiation/describe_position.h"

namespace {

// True only when the whole line, stripped of blanks and tabs at both ends, is "Driver". A blank
// line gives false, and so does a longer word that merely contains it.
bool IsSetupStart(const std::string& line) {
  const std::size_t a = line.find_first_not_of(" \t");
  if (a == std::string::npos) return false;
  const std::size_t b = line.find_last_not_of(" \t");
  return line.compare(a, b - a + 1, "Driver") == 0;
}

// Takes metres and prints millimetres, so 0.0125 at 3 decimals prints as 12.500.
std::string Millimetres(double metres, int decimals) { return FixedText(metres * 1000, 2, decimals); }

// Choices 1 to 5 map to entries 0 to 4. Every other choice gives null, which Describe takes as a
// sign to leave the smoothing line out.
const char* SmoothingName(int choice) {
  static const char* const kNames[] = {"1/24th octave", "1/12th octave", "1/6th octave", "1/3rd octave",
                                       "1 octave"};
  return choice >= 1 && choice <= 5 ? kNames[choice - 1] : nullptr;
}

}  // namespace

// The setups go out in list order because dIndex, written before them, is a position in that list.
// The filter's block follows the last setup.
void TDriverComponent::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  WriteKeyBools(out, "   showh", showh);
  WriteKeyBools(out, "   showg", showg);
  WriteKeyInt(out, "   showz", showz ? 1 : 0);
  WriteKeyInt(out, "   combineR", combineR ? 1 : 0);
  WriteKeyInt(out, "   combineZ", combineZ ? 1 : 0);
  WriteKeyInt(out, "   dIndex", dIndex);
  WriteKeyInt(out, "   vcHeatEnable", vcHeatEnable ? 1 : 0);
  WriteKeyPen(out, "   hCurveMag", hCurveMagOwn.pen);
  WriteKeyPen(out, "   hCurvePhase", hCurvePhaseOwn.pen);
  WriteKeyPen(out, "   hCurveGDelay", hCurveGDelayOwn.pen);
  WriteKeyPen(out, "   gCurveMag", gCurveMagOwn.pen);
  WriteKeyPen(out, "   gCurvePhase", gCurvePhaseOwn.pen);
  WriteKeyPen(out, "   zCurveMag", zCurveMagOwn.pen);
  for (const auto& d : setups) d->Save(out);
  dFilt->Save(out);
  WriteBodyEnd(out);
}

// Reads the section line by line, offering each line to one reader after another until one takes
// it. When the header cannot be read it returns early with setups, flags and curves untouched and
// only loadProblems emptied.
void TDriverComponent::Load(std::istream& in) {
  loadProblems.clear();
  if (!LoadHeader(in)) return;
  // Keeps the first setup to be loaded over and drops the rest. A setup must already be held here,
  // since resize on an empty list would add a null pointer that the Load below would follow.
  setups.resize(1);
  // The index is held back until the end because Save writes it ahead of the setups, and it can
  // only be checked once their number is known.
  int storedIndex = 0;
  int read = 0;
  std::string line;
  // Its keys, its setups' and its filter's headers stand three blanks in.
  SubBlockRest rest(3);
  LoneBraces braces(kInPartValues);
  GivenKeys keys;
  // A values block given again is read over the earlier one: its first
  // setup over the first, and its setups stand for the earlier ones.
  PartValuesBlocks blocks(LinesRead(in));
  bool setupsAgain = false;
  // Only a closing brace exactly one blank in ends the part; one indented by two or more blanks
  // does not match and stays inside the loop.
  while (ReadLine(in, line) && !line.starts_with(" }")) {
    if (rest.Skip(in, line) || braces.Stray(in, line)) continue;
    keys.See(in, line);
    // Only a flag is set here. The earlier setups are dropped when the repeated block brings its
    // first setup, so a repeated block without one leaves them in place.
    if (blocks.See(in, line)) {
      setupsAgain = true;
      continue;
    }
    if (IsSetupStart(line)) {
      if (setupsAgain) {
        setups.resize(1);
        read = 0;
        setupsAgain = false;
      }
      // The first setup read fills the one already held and each later one is appended. With three
      // in the file, read is 0, 1 and 2 on arrival, so two are added and three are held.
      if (read > 0) setups.push_back(std::make_unique<TDriver>(this));
      setups.back()->Load(in, loadProblems);
      ++read;
      continue;
    }
    // This matches the word anywhere in the line. The header line has already been consumed from
    // the stream, so it is handed on together with it.
    if (line.find("DFilter") != std::string::npos) {
      dFilt->Load(line, in, &loadProblems);
      continue;
    }
    // Parsed into a copy, so showh changes only when ReadKeyBools reports that it took the line.
    std::array<bool, 3> flags = showh;
    if (ReadKeyBools(line, "showh", flags)) {
      showh = flags;
      continue;
    }
    flags = showg;
    if (ReadKeyBools(line, "showg", flags)) {
      showg = flags;
      continue;
    }
    // The chain stops at the first reader that accepts the line, and the variables of the readers
    // after it are not touched.
    if (ReadKeyBool(line, "showz", showz) || ReadKeyBool(line, "combineR", combineR) ||
        ReadKeyBool(line, "combineZ", combineZ) || ReadKeyBool(line, "vcHeatEnable", vcHeatEnable) ||
        ReadKeyInt(line, "dIndex", storedIndex) || ReadKeyPen(line, "hCurveMag", hCurveMagOwn.pen) ||
        ReadKeyPen(line, "hCurvePhase", hCurvePhaseOwn.pen) ||
        ReadKeyPen(line, "hCurveGDelay", hCurveGDelayOwn.pen) ||
        ReadKeyPen(line, "gCurveMag", gCurveMagOwn.pen) || ReadKeyPen(line, "gCurvePhase", gCurvePhaseOwn.pen) ||
        ReadKeyPen(line, "zCurveMag", zCurveMagOwn.pen))
      continue;
    // Reached only by lines that no reader above has taken.
    bodyKept.Keep(in, line);
  }
  rest.NoteAll();
  braces.NoteAll();
  keys.NoteAll();
  // The count always equals the setups held, one when none was read.
  dCount = static_cast<int>(setups.size());
  // Valid indexes run from 0 to dCount - 1. With two setups, a stored 2 is noted as a problem and
  // replaced by 0, so dIndex cannot point past the list.
  if (storedIndex < 0 || storedIndex >= dCount) {
    loadProblems.push_back(HeldValueNote("dIndex", FmtInt(storedIndex).str(), "0"));
    storedIndex = 0;
  }
  dIndex = storedIndex;
  ReportPartNotes(*this, loadProblems);
  // Selecting comes after the index check because it works on the setup at dIndex.
  SelectDriver();
  UpdateCurveNames();
}

// Besides building the text, this stores power and the current setup's baffle pointer. It follows
// splSrc and impSrc, so the units must have been linked by LinkUnitData beforehand.
std::vector<std::string> TDriverComponent::Describe() {
  TDriver& d = current();
  const int n = d.UsedUnits();
  std::vector<std::string> lines{nickName, n == 1 ? " 1 driver unit" : " 2 driver units"};
  power = DissipatedPower();
  if (power > 0.001) lines.push_back(" Power/driver unit = " + FixedText(power, 2, 3) + "W");
  // The baffle, looked up again: the last one so numbered.
  d.baffle = nullptr;
  // With no owner or no baffle of that number the pointer stays null, and the diffraction lines at
  // the end are left out.
  if (owner) {
    for (TComponentBase* c : owner->components.list(CL_BAFFLES))
      if (c->num == d.baffleRef)
        if (auto* b = dynamic_cast<TBaffleComponent*>(c)) d.baffle = b;
  }
  for (int k = 0; k < n; ++k) {
    // Position and tilt come from the unit itself, while scaling, delay, shape and files come from
    // the unit whose data it uses. For unit 2 that may be unit 1.
    const TSpeaker& u = *d.units[static_cast<std::size_t>(k)];
    const TSpeaker& s = *u.splSrc;
    const TSpeaker& z = *u.impSrc;
    if (n == 2) lines.push_back(" Driver unit " + FmtInt(k + 1).str());
    lines.push_back("  Rel. pos  : X = " + Millimetres(u.dX, 3) + ", Y = " + Millimetres(u.dY, 3) +
                    ", Z = " + Millimetres(u.dZ, 3) + " [mm]");
    if (u.phiX != 0 || u.phiY != 0)
      lines.push_back("  Direction : X = " + FixedText(u.phiX, 2, 1) + ", Y = " + FixedText(u.phiY, 2, 1) +
                      " [deg]");
    const TData& spl = *s.splData;
    // A name that still holds the pattern *.txt leaves out the whole SPL section; the other two
    // file sections are tested the same way.
    if (spl.fName.find("*.txt") == std::string::npos) {
      lines.push_back("  SPL data");
      lines.push_back("   " + LastChars(spl.fName, 100));
      // The small addend keeps the logarithm finite at a scaling of 0, which then prints as
      // -240.0dB. A scaling of 2 prints as 6.0dB.
      lines.push_back("   scaling = " + FixedText(20 * std::log10(s.scSPL + 1e-12), 2, 1) + "dB");
      // SmoothSpl copies data with off-axis blocks unsmoothed, so no smoothing is named for it.
      if (const char* name = SmoothingName(spl.splSmoooth); name && !spl.hasOffAxis)
        lines.push_back(std::string("   ") + name + " smoothing");
    }
    const TData& tf = *s.tFuncData;
    if (tf.fName.find("*.txt") == std::string::npos && s.tFuncEnable && tf.valid) {
      lines.push_back("  Extra transfer function");
      lines.push_back("   " + LastChars(tf.fName, 100));
      lines.push_back("   offset = " + FixedText(20 * std::log10(s.tFuncOffset), 2, 1) + "dB");
    }
    const TData& imp = *z.impData;
    if (imp.fName.find("*.txt") == std::string::npos) {
      lines.push_back("  Impedance data");
      lines.push_back("   " + LastChars(imp.fName, 100));
      lines.push_back("   scaling = " + FixedText(z.scImp, 2, 3));
    }
    // The delay is held in seconds: 0.00005 prints as 50.0us.
    if (s.delay != 0) lines.push_back("  Delay = " + FixedText(s.delay * 1e6, 2, 1) + "us");
    // Off-axis blocks in the SPL data come first, as in TSpeaker::Compute, where they override the
    // chosen off-axis model.
    if (spl.hasOffAxis) {
      lines.push_back("  Extended off axis data");
    } else if (s.offAxisModel != kPistonModel) {
      lines.push_back("  Imported off axis data");
      lines.push_back("   " + LastChars(s.offAxis.fName, 100));
    } else {
      lines.push_back("  Piston off axis model");
      // For a rectangle, radius carries the horizontal size and height the vertical one, matching
      // how Compute pairs them with the two angles.
      if (spl.dShape == kRectangular) {
        lines.push_back("   Rectangular shape: width = " + Millimetres(s.radius, 1) +
                        ", height = " + Millimetres(s.height, 1) + " [mm]");
      } else {
        lines.push_back("   Circular shape: radius = " + Millimetres(s.radius, 1) + " mm");
      }
    }
    if (dType != 0 && d.baffle) {
      lines.push_back(dType == 1 ? "  Additive diffraction model" : "  Subtractive diffraction model");
      lines.push_back("   Baffle : " + d.baffle->nickName);
      // The unit's offset is added to the baffle's own: dX = 0.1 and xo = 0.2 give 300.0 mm.
      lines.push_back("   Driver pos. on baffle: X = " + Millimetres(u.dX + d.baffle->xo, 1) +
                      ", Y = " + Millimetres(u.dY + d.baffle->yo, 1) + " [mm]");
    }
  }
  return lines;
}
