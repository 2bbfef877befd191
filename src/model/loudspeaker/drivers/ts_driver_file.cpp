// The T/S driver's project-file block and its component-list lines.
#include <algorithm>
#include <cmath>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/line_reader.h"
#include "core/document/loaded_values.h"
#include "core/document/number_text.h"
#include "core/document/text_format.h"
#include "core/document/unread_lines.h"
#include "loudspeaker/radiation/describe_position.h"
#include "core/support/dpozefilt.h"
#include "ts_driver_component.h"
#include "unit_copies.h"

namespace {

// A default unit of the driver: one it was built with while there is one
// (a part is read as built, so it holds the defaults still), else a new one.
std::unique_ptr<TTSSpeaker> DefaultUnit(std::vector<std::unique_ptr<TTSSpeaker>>& built, TComponentBase* owner) {
  if (built.empty()) return std::make_unique<TTSSpeaker>(owner);
  std::unique_ptr<TTSSpeaker> unit = std::move(built.front());
  built.erase(built.begin());
  return unit;
}

// A unit that only names its file: a copy fills it (unit_copies.h).
std::unique_ptr<TTSSpeaker> NamedUnit(std::unique_ptr<TTSSpeaker> unit, const std::string& name) {
  unit->fileName = name;
  return unit;
}

std::unique_ptr<TTSSpeaker> ReadUnit(std::unique_ptr<TTSSpeaker> unit, const std::string& name) {
  unit->LoadFromFile(name);
  return unit;
}

}  // namespace

void TTSDriverComponent::Save(std::ostream& out) {
  // All eight pin positions are always written.
  const int pins = lastPinIndex;
  lastPinIndex = 8;
  TBoxComponentBase::Save(out);
  lastPinIndex = pins;
  WriteKeyInt(out, "    dIndex", dIndex);
  WriteKeyInt(out, "    nUnits", nUnits);
  WriteKeyInt(out, "    config", config);
  WriteKeyInt(out, "    showMakeModel", showMakeModel ? 1 : 0);
  WriteKeyInt(out, "    showz", showz ? 1 : 0);
  WriteKeyBools(out, "    showh", showh);
  WriteKeyBools(out, "    showg", showg);
  WriteKeyInt(out, "    combineR", combineR ? 1 : 0);
  WriteKeyInt(out, "    combineZ", combineZ ? 1 : 0);
  WriteKeyInt(out, "    indSim", indSim);
  WriteKeyInt(out, "    vcHeatEnable", vcHeatEnable ? 1 : 0);
  WriteKeyE9(out, "    B_", airLoadFactor);
  WriteKeyPen(out, "    zCurveMag", zCurveMagOwn.pen);
  WriteKeyPen(out, "    zCurvePhase", zCurvePhaseOwn.pen);
  WriteKeyPen(out, "    gCurveMag", gCurveMagOwn.pen);
  WriteKeyPen(out, "    gCurvePhase", gCurvePhaseOwn.pen);
  WriteKeyPen(out, "    hCurveGDelay", hCurveGDelayOwn.pen);
  WriteKeyPen(out, "    cExCurveMag", cExCurveOwn.pen);
  for (const auto& u : units) {
    std::string name = u->fileName;
    if (owner) owner->MakeRelativePath(name);
    WriteKeyString(out, "    driver unit", name, "   ");
  }
  keptBeforeFilter.Write(out);
  dFilt->Save(out);
  WriteClosing(out);
}

void TTSDriverComponent::Load(std::istream& in) {
  const int pins = lastPinIndex;
  lastPinIndex = 8;
  TBoxComponentBase::Load(in);
  lastPinIndex = pins;
  // The units read take the place of the ones the part was built with; the
  // parameter list points into those until the current unit is selected.
  std::vector<std::unique_ptr<TTSSpeaker>> built = std::move(units);
  units.clear();
  unitsUnread = UnitFilesUnread();
  loadProblems.clear();
  int storedIndex = 0;
  bool indSimRead = false;
  // Its keys stand four blanks in: a shallower line is another section's.
  keptBeforeFilter = KeptLines(4);
  if (commonBlockRead()) {
    // The block holds the driver filter's, written last in it: a stray
    // closing line there hands the filter's other lines back to this block,
    // followed by the filter's own closing line and then the block's. Lines
    // no key took after the filter are its rest when a second closing line
    // follows them (named, not read), else the block's own (kept).
    KeptLines afterFilter(4);
    bool filterRead = false;
    int depth = 0;  // of blocks opened among the block's own lines
    bool ownLinesEnded = false;
    int closingsAfterFilter = 0;
    long long firstAfterFilter = 0;
    long long firstClosing = 0;
    std::string firstAfterFilterText;
    UnreadLines passedOver;
    bool unitsAgain = false;  // the later block's first unit replaces the earlier's
    ReadKindBlock(in, kindBlockKept, [&](std::string& line) {
      std::array<bool, 3> flags{};
      std::string text;
      if (ReadKeyInt(line, "dIndex", storedIndex)) return true;
      if (ReadKeyInt(line, "nUnits", nUnits)) return true;
      if (ReadKeyChoice(line, "config", config, ChoiceRange{0, 2})) return true;
      if (ReadKeyBool(line, "showMakeModel", showMakeModel)) return true;
      if (ReadKeyBool(line, "showz", showz)) return true;
      flags = showh;
      if (ReadKeyBools(line, "showh", flags)) {
        showh = flags;
        return true;
      }
      flags = showg;
      if (ReadKeyBools(line, "showg", flags)) {
        showg = flags;
        return true;
      }
      if (ReadKeyBool(line, "combineR", combineR)) return true;
      if (ReadKeyBool(line, "combineZ", combineZ)) return true;
      if (ReadKeyBool(line, "zeroLe", zeroLe)) {
        if (!indSimRead) indSim = zeroLe ? 0 : 2;
        return true;
      }
      if (ReadKeyChoice(line, "indSim", indSim, ChoiceRange{0, 2})) {
        indSimRead = true;
        return true;
      }
      if (ReadKeyBool(line, "vcHeatEnable", vcHeatEnable)) return true;
      if (ReadKeyChecked(line, kAirLoadFactor, airLoadFactor)) return true;
      if (ReadKeyPen(line, "zCurveMag", zCurveMagOwn.pen)) return true;
      if (ReadKeyPen(line, "zCurvePhase", zCurvePhaseOwn.pen)) return true;
      if (ReadKeyPen(line, "gCurveMag", gCurveMagOwn.pen)) return true;
      if (ReadKeyPen(line, "gCurvePhase", gCurvePhaseOwn.pen)) return true;
      if (ReadKeyPen(line, "hCurveGDelay", hCurveGDelayOwn.pen)) return true;
      if (ReadKeyPen(line, "cExCurveMag", cExCurveOwn.pen)) return true;
      if (ReadKeyString(line, in, "driver unit", text)) {
        if (owner) owner->MakeAbsolutePath(text);
        if (text.find("*untitled 1*.unt") != std::string::npos) text = "*.unt";
        if (unitsAgain) units.clear();
        unitsAgain = false;
        if (!text.empty())
          units.push_back(UnitFilesUnread() ? NamedUnit(DefaultUnit(built, this), text)
                                            : ReadUnit(DefaultUnit(built, this), text));
        return true;
      }
      if (line.find("DFilter") != std::string::npos) {
        dFilt->Load(line, in, &loadProblems);
        filterRead = true;
        return true;
      }
      if (!filterRead) {
        // Only a line of the block's own is kept: one inside a block opened
        // among them, or after a closing line that ended them, is not.
        const std::string_view trimmed = TrimmedBlanks(line);
        if (trimmed == "{" || trimmed == "}") {
          depth += trimmed == "{" ? 1 : -1;
          ownLinesEnded = ownLinesEnded || depth < 0;
        } else if (depth == 0 && !ownLinesEnded) {
          keptBeforeFilter.Keep(in, line);
        }
        return true;
      }
      if (line.starts_with("   }") && TrimmedBlanks(line) == "}") {
        if (closingsAfterFilter++ == 0) {
          firstClosing = LinesRead(in);
          // After the filter's rest, the closing line right after this one
          // is the block's own: read here, it closes the block as it would
          // have without the stray line.
          std::string next;
          if (firstAfterFilter > 0 && PeekLine(in, next) && next.starts_with("   }") && TrimmedBlanks(next) == "}") {
            ReadLine(in, next);
            ++closingsAfterFilter;
          }
        }
        return true;
      }
      if (closingsAfterFilter > 0 || TrimmedBlanks(line).empty()) return false;
      if (const std::string_view t = TrimmedBlanks(line); t == "{" || t == "}") {
        depth += t == "{" ? 1 : -1;
        ownLinesEnded = ownLinesEnded || depth < 0;
      }
      if (depth != 0 || ownLinesEnded) {
        // A filter section ended early by a stray closing line hands its
        // lines back here; inside a block they are read by no key.
        passedOver.Skip(in, line);
        return true;
      }
      if (firstAfterFilter == 0) {
        firstAfterFilter = LinesRead(in);
        firstAfterFilterText = line;
      }
      afterFilter.Keep(in, line);
      return true;
    }, [&] {
      // A values block given again: its units, filter and own lines as
      // the earlier block's were read.
      unitsAgain = true;
      filterRead = false;
      depth = 0;
      ownLinesEnded = false;
      closingsAfterFilter = 0;
      firstAfterFilter = 0;
    }, GivenKeys({"driver unit"}));
    passedOver.NoteAll();
    if (firstAfterFilter > 0 && closingsAfterFilter > 1) {
      UnreadLines rest;
      rest.Skip(firstAfterFilter, firstAfterFilterText);
      rest.Skip(firstClosing, "   }");
      rest.NoteAll();
    } else {
      afterFilter.Append(kindBlockKept);
      kindBlockKept = afterFilter;
    }
  }
  if (units.empty()) {
    units.push_back(DefaultUnit(built, this));
    ++nextUnitNumber;
  }
  if (nUnits < 1 || nUnits > kMaxUnits) {
    const int used = std::clamp(nUnits, 1, kMaxUnits);
    loadProblems.push_back(HeldValueNote("nUnits", FmtInt(nUnits).str(), FmtInt(used).str()));
    nUnits = used;
  }
  if (config == 2 && nUnits != 4) {
    // "2-2" wires four units in two strings of two.
    const std::string units = FmtInt(nUnits).str() + (nUnits == 1 ? " unit" : " units");
    loadProblems.push_back(RefusedTextNote("config", HeldTextOr("config", "2"), "0", "\"2-2\" with " + units));
    config = 0;
  }
  if (storedIndex < 0 || storedIndex >= static_cast<int>(units.size())) {
    loadProblems.push_back(HeldValueNote("dIndex", FmtInt(storedIndex).str(), "0"));
    storedIndex = 0;
  }
  dIndex = storedIndex;
  ReportPartNotes(*this, loadProblems);
  UpdateCurveNames();
  SelectUnit();
}

std::vector<std::string> TTSDriverComponent::Describe() {
  const TTSSpeaker& u = unit();
  std::vector<std::string> lines{nickName};
  if (!u.manufacturer.empty()) lines.push_back(" " + u.manufacturer);
  if (!u.model.empty()) lines.push_back(" " + u.model);
  if (u.fileName.find('*') == std::string::npos) lines.push_back(" " + LastChars(u.fileName, 100));
  lines.push_back(nUnits == 1 ? " 1 driver unit" : " " + FmtInt(nUnits).str() + " driver units");
  power = DissipatedPower();
  if (power > 0.001) lines.push_back(" Power/driver unit = " + FixedText(power, 2, 3) + "W");
  if (u.dualVc) lines.push_back(" Dual voice coil");
  DescribeRadiationPosition(*this, nUnits, lines);
  DescribeParams(lines, true);
  if (u.hf.enable && u.hf.fName.find("*.txt") == std::string::npos) {
    lines.push_back(" Mid/High frequency modeling");
    lines.push_back("  " + LastChars(u.hf.fName, 100));
    lines.push_back("  freq = " + FixedText(u.hf.freq, 2, 0) + "Hz, offset = " +
                    FixedText(u.hf.offset, 2, 1) + "dB, delay = " +
                    FixedText(u.hf.delay * 1e6, 2, 1) + "us");
  }
  return lines;
}
