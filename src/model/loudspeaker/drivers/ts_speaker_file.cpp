// The driver file of a Thiele/Small unit: the text form, read and written,
// and the import of the old binary form.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/document/atomic_file.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/damaged_lines.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/given_keys.h"
#include "core/document/given_records.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/project_paths.h"
#include "core/document/prompter.h"
#include "core/document/number_text.h"
#include "loudspeaker/radiation/curve_files.h"
#include "core/curves/data_text.h"
#include "ts_speaker.h"
#include "ts_speaker_binary.h"
#include "core/document/release_stamp.h"
#include "core/document/unread_lines.h"

namespace {

TGenFilter* DesignOf(const TComponentBase* c) { return c ? c->owner : nullptr; }

// A unit's names and its curve's file name are one line each: the empty
// lines around one come from a file whose every line end is doubled (CR
// CR, LF CR: two line ends each), and are no part of it.
std::string OneLineText(std::string text) {
  constexpr std::string_view kBreak = "\r\n";
  while (text.starts_with(kBreak)) text.erase(0, kBreak.size());
  while (text.ends_with(kBreak)) text.resize(text.size() - kBreak.size());
  return text;
}

bool ReadFileBytes(const std::string& name, std::vector<unsigned char>& bytes) {
  std::string text;
  if (!ReadDataFile(name, text)) return false;
  bytes.assign(text.begin(), text.end());
  return true;
}

}  // namespace

std::string TTSSpeaker::ParamsNotRead(const std::array<bool, kParamCount>& read) const {
  constexpr int kNamed = 4;
  std::string names;
  int missing = 0;
  for (int k = 0; k < kParamCount; ++k) {
    if (read[static_cast<std::size_t>(k)]) continue;
    if (missing++ < kNamed) names += (names.empty() ? "" : ", ") + params[static_cast<std::size_t>(k)]->KeyStem();
  }
  if (missing == 0) return {};
  if (missing > kNamed) names += " and " + std::to_string(missing - kNamed) + " more";
  return "among them the parameters " + names;
}

void TTSSpeaker::WriteText(std::ostream& out, bool relativeNames) const {
  out << " Driver unit\n {\n";
  WriteKeyInts(out, " release", kRelease);
  WriteKeyString(out, "  manufacturer", manufacturer, "  ");
  WriteKeyString(out, "  model", model, "  ");
  WriteKeyInt(out, "  dualVc", dualVc ? 1 : 0);
  WriteKeyE9(out, "  vcHeatIncrement", vcHeatIncrement);
  WriteKeyE9(out, "  vcHeatCoeff", vcHeatCoeff);
  WriteKeyE9(out, "  vcHeatKperW", vcHeatKperW);
  WriteKeyInt(out, "  hf.enable", hf.enable ? 1 : 0);
  WriteKeyE9(out, "  hf.offset", hf.offset);
  WriteKeyE9(out, "  hf.delay", hf.delay);
  WriteKeyE9(out, "  hf.freq", hf.freq);
  std::string name = hf.fName;
  if (TGenFilter* design = DesignOf(owner); design && relativeNames) design->MakeRelativePath(name);
  if (relativeNames && name.find('*') == std::string::npos && !name.starts_with("/"))
    std::replace(name.begin(), name.end(), '\\', '/');
  WriteKeyString(out, "  hf.fName", name, "  ");
  WriteKeyInt(out, "  autoCompute", autoCompute ? 1 : 0);
  WriteKeyInt(out, "  creepModel", creepModel);
  WriteKeyE9(out, "  acDelay", acDelay);
  nonLin->Save(out);
  for (const auto& p : params) p->Save(out, "  ");
  out << " }\n";
}

int TTSSpeaker::ReadText(std::istream& in) {
  int unitLines = 0;
  ForgetCutTrail();  // a unit file is read on its own
  // Refused numbers join the problems the file's warning names.
  const RefusedValuesScope refused(loadProblems);
  std::array<bool, kParamCount> paramRead{};
  std::string line;
  bool closed = false;
  // Its keys and its table block's header and closing line stand two blanks in.
  SubBlockRest rest(2);
  GivenKeys keys;
  GivenRecords tableBlocks;
  while (ReadLine(in, line)) {
    if (line.starts_with(" }")) {
      closed = true;
      break;
    }
    if (rest.Skip(in, line)) continue;
    keys.See(in, line);
    ++unitLines;
    // Most lines are a parameter's ("Re.val"), whose keys no other key of
    // the unit begins with: they are offered to the parameters first.
    bool taken = false;
    for (std::size_t k = 0; k < params.size(); ++k) {
      if (params[k]->Load(line)) {
        taken = paramRead[k] = true;
        break;
      }
    }
    if (taken) continue;
    std::string text;
    // Project and settings files carry the same stamp: it says nothing of a unit.
    if (ReadKeyInts(line, "release", release)) {
      --unitLines;
      continue;
    }
    if (ReadKeyString(line, in, "manufacturer", text)) {
      manufacturer = OneLineText(std::move(text));
      continue;
    }
    if (ReadKeyString(line, in, "model", text)) {
      model = OneLineText(std::move(text));
      continue;
    }
    if (ReadKeyBool(line, "dualVc", dualVc)) continue;
    if (ReadKeyChecked(line, "vcHeatIncrement", vcHeatIncrement, kVcHeatIncrementRange)) continue;
    if (ReadKeyChecked(line, "vcHeatCoeff", vcHeatCoeff, kVcHeatCoeffRange)) continue;
    if (ReadKeyChecked(line, "vcHeatKperW", vcHeatKperW, kVcHeatKperWRange)) continue;
    if (ReadKeyBool(line, "hf.enable", hf.enable)) continue;
    if (ReadKeyChecked(line, "hf.offset", hf.offset, kHfOffsetRange)) continue;
    if (ReadKeyChecked(line, "hf.delay", hf.delay, kHfDelayRange)) continue;
    if (ReadKeyChecked(line, "hf.freq", hf.freq, kHfFreqRange)) continue;
    if (ReadKeyString(line, in, "hf.fName", text)) {
      text = OneLineText(std::move(text));
      if (TGenFilter* design = DesignOf(owner)) design->MakeAbsolutePath(text);
      hf.fName = std::move(text);
      continue;
    }
    if (ReadKeyBool(line, "autoCompute", autoCompute)) continue;
    if (ReadKeyInt(line, "creepModel", creepModel)) {
      if (creepModel < 0 || creepModel > 4) {
        NoteHeldValue("creepModel", creepModel, "0");
        creepModel = 0;
      }
      continue;
    }
    if (ReadKeyChecked(line, "acDelay", acDelay, kAcDelayRange)) continue;
    // A table block given again stands over the earlier one.
    if (const long long at = LinesRead(in); nonLin->Load(line, in, loadProblems)) {
      tableBlocks.See("NonLinModel", at);
    } else {
      --unitLines;
    }
  }
  rest.NoteAll();
  keys.NoteAll();
  // A unit cut short (a partial copy, a full disk) holds only what came
  // before the cut; the rest are defaults, which the load warning says.
  if (!closed && unitLines > 0) NoteRefusal(EndsEarlyNote(kEndsEarlyNote, LinesRead(in), ParamsNotRead(paramRead)));
  // A unit file holds the unit alone: lines after its closing line are the
  // rest of it, ended by a stray one, or lines after its end.
  if (closed && unitLines > 0) NoteUnreadRest(in, "after the unit's end");
  return unitLines;
}

std::string TTSSpeaker::UsedValueText(std::string_view key) const {
  for (const auto& p : params) {
    const std::string stem = p->KeyStem();
    if (key == stem + ".val") return FmtE9(p->val).str();
    if (key == stem + ".minVal") return FmtE9(p->minVal).str();
    if (key == stem + ".maxVal") return FmtE9(p->maxVal).str();
  }
  const std::pair<std::string_view, double> scalars[] = {
      {"vcHeatIncrement", vcHeatIncrement}, {"vcHeatCoeff", vcHeatCoeff}, {"vcHeatKperW", vcHeatKperW},
      {"hf.offset", hf.offset},             {"hf.delay", hf.delay},       {"hf.freq", hf.freq},
      {"acDelay", acDelay}};
  for (const auto& [name, value] : scalars)
    if (key == name) return FmtE9(value).str();
  return {};
}

bool TTSSpeaker::ImportBinary(const std::vector<unsigned char>& bytes) {
  BinaryUnit unit;
  if (!ParseBinaryUnit(bytes, unit)) return false;
  manufacturer = unit.manufacturer;
  model = unit.model;
  // A refused value leaves its parameter unfixed, holding what it held, and
  // is named with the value the file held and the value used.
  std::vector<std::string> refused;
  std::array<bool, kParamCount> taken{};
  taken.fill(true);
  for (const auto& [index, value] : unit.values) {
    TComp& p = *params[index];
    if (std::isfinite(value) && value >= p.hardMin && value <= p.hardMax) {
      p.val = value;
    } else {
      taken[static_cast<std::size_t>(index)] = false;
      refused.push_back(RefusedTextNote(p.name, FmtE9(value).str(), FmtE9(p.val).str()));
    }
  }
  for (int i = 0; i < kParamCount; ++i) params[i]->fixed = taken[static_cast<std::size_t>(i)];
  loaded = true;
  modified = false;
  std::string text =
      "The opened file was an Quenor 5.25 or older .unt file.\nIf you save this file later in "
      "Quenor 6\nit cannot be opened in older versions of Quenor";
  if (!refused.empty()) {
    text += "\n\nValues of \"" + fileName + "\" that could not be used:";
    for (const std::string& note : refused) text += "\n" + note;
  }
  Warn(text, "Quenor 5.25 or older .unt file");
  return true;
}

TTSSpeaker::LoadResult TTSSpeaker::LoadFromFile(const std::string& name) {
  LoadResult result;
  loadProblems.clear();
  loaded = false;
  fileName = name;
  std::vector<unsigned char> bytes;
  bool open = ReadFileBytes(fileName, bytes);
  TGenFilter* design = DesignOf(owner);
  // A name ending in a separator has no base name: retrying would open the
  // project directory itself.
  const std::string_view base = BaseFileName(name);
  if (!open && !base.empty() && design && !design->projectDir.empty()) {
    const std::string moved = design->projectDir + std::string(base);
    if (ReadFileBytes(moved, bytes)) {
      open = true;
      fileName = moved;
    }
  }
  result.opened = open;
  if (open && IsBinaryUnit(bytes) && ImportBinary(bytes)) {
    result.unitRead = true;
    result.wasBinary = true;
    MarkSaved();
    return result;
  }
  if (open) {
    std::string text(bytes.begin(), bytes.end());
    const std::vector<DamagedLine> damaged = BlankDamagedLines(text);
    std::istringstream in(std::move(text));
    // A file with none of a unit's lines (a project, a curve, an empty
    // file) is no unit: it is reported like a missing one.
    loaded = ReadText(in) > 0;
    if (!damaged.empty()) {
      // Named first, with what the unit uses once read (a value the others
      // give, such as Qms from Rms, or its default).
      std::vector<std::string> notes;
      {
        const RefusedValuesScope refused(notes);
        NoteDamagedLines(damaged, [this](std::string_view key) { return UsedValueText(key); });
      }
      loadProblems.insert(loadProblems.begin(), notes.begin(), notes.end());
    }
    if (!loaded) {
      // Reported as no unit: its damaged bytes say nothing more.
      release = {};
      loadProblems.clear();
    }
    result.unitRead = loaded;
  }
  if (!loaded && owner && owner->owner && fileName.find('*') == std::string::npos &&
      fileName.find("test.unt") == std::string::npos) {
    owner->context().addMissingFile(fileName);
  }
  if (!loadProblems.empty()) Warn(RefusedValuesInFileText(fileName, loadProblems), "Load driver unit");
  result.hfRead = LoadHFData(hf);
  modified = false;
  MarkSaved();
  return result;
}

bool TTSSpeaker::SaveToFile(const std::string& name) {
  if (IsShippedFile(name)) {
    Warn("The driver file " + name + " is one of the program's own files and is never changed.\n"
         "Save the unit under a name of its own.",
         "Save driver unit");
    return false;
  }
  const WriteResult written = WriteFileAtomically(name, [this](std::ostream& out) {
    WriteText(out);
    return static_cast<bool>(out);
  });
  if (!written.ok) {
    Warn("The driver file " + written.path + " could not be saved: " + written.reason,
         "Save driver unit");
    return false;
  }
  fileName = name;
  loaded = true;
  std::copy(std::begin(kRelease), std::end(kRelease), release.begin());
  modified = false;
  MarkSaved();
  return true;
}

std::string TTSSpeaker::StateText() const {
  std::ostringstream out;
  WriteText(out, false);
  return out.str();
}

bool TTSSpeaker::HasUnsavedEdits() const {
  return fileName != savedFile_ || StateText() != savedState_;
}

bool TTSSpeaker::SaveReplacesForeignFile() const {
  if (loaded || fileName.empty() || fileName.find('*') != std::string::npos) return false;
  std::error_code ec;
  return std::filesystem::exists(fileName, ec);
}

bool TTSSpeaker::IsShippedFile(const std::string& name) const {
  return owner && owner->owner && ::IsShippedFile(name, owner->context().paths().resourceDir());
}

void TTSSpeaker::MarkSaved() {
  savedState_ = StateText();
  savedFile_ = fileName;
}
