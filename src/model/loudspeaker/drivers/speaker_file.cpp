// The measured-data driver's setup and unit lines in the project file.
#include <algorithm>
#include <cmath>

#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/lone_braces.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "driver_component.h"
#include "speaker.h"

namespace {

constexpr std::string_view kMarkerIndent = "    ";

// The path is a copy, so making it relative to the design leaves the unit's own file name
// unchanged for later loads. Without a design the name is written as it stands.
void WritePath(std::ostream& out, const TGenFilter* design, std::string_view key, std::string path) {
  if (design) design->MakeRelativePath(path);
  WriteKeyString(out, std::string("    ") + std::string(key), path, kMarkerIndent);
}

// Mirrors WritePath: once the key has matched, the name is made absolute against the design. False
// means the line carries some other key, and Load goes on to try the next one.
bool ReadPath(const std::string& line, std::istream& in, const TGenFilter* design, std::string_view key,
              std::string& out) {
  if (!ReadKeyString(line, in, key, out)) return false;
  if (design) design->MakeAbsolutePath(out);
  return true;
}

}  // namespace

// Each key written here has its reader in Load, and the two must stay in step: a key known to Save
// alone would land in kept on loading and be written twice at the next save.
void TSpeaker::Save(std::ostream& out) const {
  const TGenFilter* design = Design();
  out << "   {\n";
  WriteKeyE9(out, "    dX", dX);
  WriteKeyE9(out, "    dY", dY);
  WriteKeyE9(out, "    dZ", dZ);
  WriteKeyE9(out, "    phiX", phiX);
  WriteKeyE9(out, "    phiY", phiY);
  WriteKeyE9(out, "    radius", radius);
  WriteKeyE9(out, "    height", height);
  WriteKeyE9(out, "    scSPL", scSPL);
  WriteKeyE9(out, "    scImp", scImp);
  WriteKeyE9(out, "    delay", delay);
  WriteKeyInt(out, "    splAs1", splAs1 ? 1 : 0);
  WriteKeyInt(out, "    impAs1", impAs1 ? 1 : 0);
  WriteKeyInt(out, "    splData->flat", splData->flat ? 1 : 0);
  WriteKeyInt(out, "    splData->valid", splData->valid ? 1 : 0);
  WriteKeyInt(out, "    splData->splSmoooth", splData->splSmoooth);
  WriteKeyInt(out, "    splData->dShape", splData->dShape);
  WritePath(out, design, "splData->fName", splData->fName);
  WriteKeyInt(out, "    impData->flat", impData->flat ? 1 : 0);
  WriteKeyInt(out, "    impData->valid", impData->valid ? 1 : 0);
  WritePath(out, design, "impData->fName", impData->fName);
  WriteKeyInt(out, "    tFuncData->flat", tFuncData->flat ? 1 : 0);
  WriteKeyInt(out, "    tFuncData->valid", tFuncData->valid ? 1 : 0);
  WritePath(out, design, "tFuncData->fName", tFuncData->fName);
  WriteKeyInt(out, "    tFuncEnable", tFuncEnable ? 1 : 0);
  WriteKeyE9(out, "    tFuncOffset", tFuncOffset);
  WritePath(out, design, "offAxis->fName", offAxis.fName);
  WriteKeyInt(out, "    offAxisModel", offAxisModel);
  out << kMarkerIndent << kEndOfString << " \n";
  WriteKeyPen(out, "    hCurveMag", curve.pen);
  WriteKeyInt(out, "    enPhaseLag", enPhaseLag ? 1 : 0);
  // Goes before the closing brace, so that the next Load meets these lines as part of the same
  // unit.
  kept.Write(out);
  out << "   }\n";
}

// Tries the known keys on one line after another until the unit's closing line; a field whose key
// does not occur keeps its present value. The data files are read only after the loop, when the
// names and flags are in.
void TSpeaker::Load(std::istream& in, std::vector<std::string>& problems) {
  const TGenFilter* design = Design();
  std::string line;
  std::string text;
  GivenKeys keys;
  // A lone brace that opens or closes nothing among its lines is named.
  LoneBraces braces(kInPartValues);
  kept.clear();
  while (ReadLine(in, line) && !braces.Ends(in, line, 3)) {
    if (braces.Stray(in, line)) continue;
    keys.See(in, line);
    struct DoubleKey {
      const ValueDescription& description;
      double* value;
    };
    // Each entry pairs a description, which carries the key and its range, with the field it
    // fills: kRadius stands for the key "radius" with a range of 0 to 1.
    const DoubleKey doubles[] = {{kOffsetX, &dX},    {kOffsetY, &dY},         {kOffsetZ, &dZ},
                                 {kAimX, &phiX},     {kAimY, &phiY},          {kRadius, &radius},
                                 {kHeight, &height}, {kSplScale, &scSPL},     {kImpScale, &scImp},
                                 {kDelay, &delay},   {kTFuncOffset, &tFuncOffset}};
    // The search runs in an inner loop, where continue would only move on to the next description;
    // the flag carries the match out to the line loop.
    bool taken = false;
    for (const DoubleKey& k : doubles) {
      if (ReadKeyChecked(line, k.description, *k.value)) {
        taken = true;
        break;
      }
    }
    if (taken) continue;
    if (ReadKeyBool(line, "splAs1", splAs1) || ReadKeyBool(line, "impAs1", impAs1) ||
        ReadKeyBool(line, "splData->flat", splData->flat) ||
        ReadKeyBool(line, "splData->valid", splData->valid) ||
        ReadKeyBool(line, "impData->flat", impData->flat) ||
        ReadKeyBool(line, "impData->valid", impData->valid) ||
        ReadKeyBool(line, "tFuncData->flat", tFuncData->flat) ||
        ReadKeyBool(line, "tFuncData->valid", tFuncData->valid) ||
        ReadKeyBool(line, "tFuncEnable", tFuncEnable) || ReadKeyBool(line, "enPhaseLag", enPhaseLag) ||
        ReadKeyPen(line, "hCurveMag", curve.pen))
      continue;
    // The ranges end at the last values of the header's enums, so a value added to an enum needs
    // its range widened here too.
    if (ReadKeyChoice(line, "splData->splSmoooth", splData->splSmoooth, ChoiceRange{kSmoothNone, kSmoothWide}) ||
        ReadKeyChoice(line, "splData->dShape", splData->dShape, ChoiceRange{kCircular, kRectangular}))
      continue;
    if (ReadKeyChoice(line, "offAxisModel", offAxisModel, ChoiceRange{kPistonModel, kImportedPraxis})) continue;
    // The four names share the scratch text, so a field is assigned only after its own key has
    // matched.
    if (ReadPath(line, in, design, "splData->fName", text)) {
      splData->fName = text;
    } else if (ReadPath(line, in, design, "impData->fName", text)) {
      impData->fName = text;
    } else if (ReadPath(line, in, design, "tFuncData->fName", text)) {
      tFuncData->fName = text;
    } else if (ReadPath(line, in, design, "offAxis->fName", text)) {
      offAxis.fName = text;
    } else {
      kept.Keep(in, line);
    }
  }
  braces.NoteAll();
  keys.NoteAll();
  // Save writes each valid flag before the matching fName, so loading as soon as the flag is read
  // would still use the old name. A set whose flag is off is not read from its file here.
  if (splData->valid) splData->LoadFromFile("");
  if (impData->valid) impData->LoadFromFile("");
  if (tFuncData->valid) tFuncData->LoadFromFile("");
  // Tried for every off-axis model, the piston included. A failure is not reported when the name
  // contains an asterisk or there is no context; a file that could not be opened is reported with
  // an empty reason.
  if (!offAxis.LoadFromFile() && offAxis.fName.find('*') == std::string::npos) {
    if (DataContext* context = Context())
      context->ReportMissingFile(offAxis.fName, offAxis.loadProblem.kind == CurveFileProblem::Kind::NotOpened
                                                    ? std::string()
                                                    : OffAxisLoadReason(offAxis, offAxisModel != 1));
  }
}

// --- setup ----------------------------------------------------------------------

void TDriver::Save(std::ostream& out) const {
  // nDriverUnits has to precede the driver[k] blocks, because Load decides by it which unit
  // numbers it accepts.
  out << "   Driver\n   {\n";
  WriteKeyInt(out, "    invert", invert ? 1 : 0);
  WriteKeyInt(out, "    nDriverUnits", nDriverUnits);
  WriteKeyInt(out, "    elConn", elConn);
  WriteKeyString(out, "    dText", dText, kMarkerIndent);
  WriteKeyString(out, "    nickName", nickName, kMarkerIndent);
  WriteKeyE9(out, "    vcHeatIncrement", vcHeatIncrement);
  WriteKeyE9(out, "    vcHeatCoeff", vcHeatCoeff);
  WriteKeyE9(out, "    vcHeatKperW", vcHeatKperW);
  WriteKeyInt(out, "    baffleRef", baffleRef);
  WriteKeyInt(out, "    df->dType", owner ? owner->dType : 0);
  // With nDriverUnits at 1, unit 2 still exists in memory but gets no block in the file.
  for (int k = 0; k < UsedUnits(); ++k) {
    out << "     driver[" << FmtInt(k) << "]=\n";
    units[static_cast<std::size_t>(k)]->Save(out);
  }
  kept.Write(out);
  out << "   }\n";
}

// Reads the setup's own keys and hands each driver[k] block to that unit's Load. Both closing
// lines have the same three-space indent, so a unit must consume its own; otherwise the setup
// would take that brace for its end.
void TDriver::Load(std::istream& in, std::vector<std::string>& problems) {
  std::string line;
  std::string text;
  int v = 0;
  GivenKeys keys;
  LoneBraces braces(kInPartValues);
  kept.clear();
  while (ReadLine(in, line) && !braces.Ends(in, line, 3)) {
    if (braces.Stray(in, line)) continue;
    const std::size_t unitAt = line.find("driver[");
    if (unitAt != std::string::npos) {
      // Steps over the seven characters of "driver[": in "     driver[1]=" unitAt is 5 and the
      // number is parsed from "1]=", which gives k = 1.
      const int k = ParseInt(std::string_view(line).substr(unitAt + 7));
      if (k >= 0 && k < UsedUnits()) {
        units[static_cast<std::size_t>(k)]->Load(in, problems);
      } else {
        problems.push_back(RefusedLineNote(
            line, "no unit", "the setup holds " + FmtInt(UsedUnits()).str() + (UsedUnits() == 1 ? " unit" : " units")));
        // The unit's lines, up to its closing line, belong to nothing.
        while (ReadLine(in, line) && !line.starts_with("   }")) {
        }
      }
      continue;
    }
    // Unit headers and unit lines do not get this far; each unit tracks its keys with a GivenKeys
    // of its own.
    keys.See(in, line);
    if (ReadKeyBool(line, "invert", invert)) continue;
    // The scratch value starts as the field, which a refused number keeps.
    if (v = nDriverUnits; ReadKeyInt(line, "nDriverUnits", v)) {
      // A file value of 3 becomes 2 and 0 becomes 1, with a note naming both numbers. UsedUnits
      // follows the new count for the blocks still to come.
      nDriverUnits = std::clamp(v, 1, 2);
      if (v != nDriverUnits)
        problems.push_back(HeldValueNote("nDriverUnits", FmtInt(v).str(), FmtInt(nDriverUnits).str()));
      continue;
    }
    if (v = elConn; ReadKeyInt(line, "elConn", v)) {
      // A setup holds at most two units: "2-2" has no meaning here.
      elConn = v == 1 ? 1 : 0;
      if (v != elConn) problems.push_back(HeldValueNote("elConn", FmtInt(v).str(), FmtInt(elConn).str()));
      continue;
    }
    if (ReadKeyInt(line, "baffleRef", baffleRef)) continue;
    // Without an owner the value is dropped, yet the line counts as taken; in kept it would be
    // written again beside the one Save always writes.
    if (v = owner ? owner->dType : 0; ReadKeyChoice(line, "df->dType", v, ChoiceRange{0, 2})) {
      if (owner) owner->dType = static_cast<std::uint8_t>(v);
      continue;
    }
    if (ReadKeyChecked(line, kVcHeatIncrement, vcHeatIncrement) ||
        ReadKeyChecked(line, kVcHeatCoeff, vcHeatCoeff) || ReadKeyChecked(line, kVcHeatKperW, vcHeatKperW))
      continue;
    if (ReadKeyString(line, in, "dText", text)) {
      SetText(text);
    } else if (ReadKeyString(line, in, "nickName", text)) {
      SetNickName(text);
    } else {
      kept.Keep(in, line);
    }
  }
  braces.NoteAll();
  keys.NoteAll();
}
