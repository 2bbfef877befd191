// The project-file section of a passive part.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/lent_buffer.h"
#include "core/document/app_context.h"
#include "core/document/given_keys.h"
#include "core/document/given_records.h"
#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/typed_number.h"
#include "core/document/lone_braces.h"
#include "passive_component.h"
#include "core/document/prompter.h"
#include "core/document/number_text.h"

namespace {

// Values read from a file that the simulation cannot use, collected per
// section and reported once.
class LoadProblems {
 public:
  // A number key held to its dialog's range (ValueRange::Taken).
  bool ReadInRange(std::string& line, std::string_view key, double& field, double fallback, ValueRange range) {
    return ReadIf(line, key, field, fallback, [range](double v) { return range.Taken(v); });
  }
  // A value of the part, or one of its optimizer limits: the kind's limits.
  bool ReadPartValue(std::string& line, std::string_view key, double& field, double fallback,
                     const PassiveValueLimits& limits) {
    return ReadIf(line, key, field, fallback,
                  [&limits](double v) { return limits.Holds(v) ? std::optional<double>(v) : std::nullopt; });
  }

  // A value the reader does not take whole, or one that is not usable, is
  // named as the file holds it and takes the fallback.
  template <typename Taking>
  bool ReadIf(std::string& line, std::string_view key, double& field, double fallback, Taking take) {
    const bool noValue = HoldsEmptyValue(line, key);
    std::string text;
    if (!ReadKeyText(line, key, text)) return false;
    if (text.empty() && !noValue) return true;  // a line an earlier key took
    std::optional<double> value = readFileNumber(text);
    if (value) value = take(*value);
    if (value) {
      field = *value;
      // As the token readers hold it: a key given twice names what is used.
      RememberHeldText(key, text);
    } else {
      items_.push_back(RefusedTextNote(key, text, FmtE9(fallback).str()));
      field = fallback;
    }
    return true;
  }

  void Note(std::string_view key, double read, const std::string& used) {
    items_.push_back(RefusedTextNote(key, HeldTextOr(key, FmtInt(static_cast<long long>(read)).str()), used));
  }

  void Report(TComponentBase& part) { ReportPartNotes(part, items_); }

 private:
  std::vector<std::string> items_;
};

}  // namespace

void TPassiveComponent::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  if (!nickName.empty()) WriteKeyString(out, "   nickName", nickName, "   ");
  const TCData& d = values[0];
  if (typeId == CT_SWITCH) WriteKeyInt(out, "   swmode", d.swmode);
  if (typeId == CT_COMPLEXZ && d.file) {
    std::string name = d.file->fName;
    if (owner) owner->MakeRelativePath(name);
    WriteKeyString(out, "   fileName", name, "   ");
    WriteKeyE9(out, "   scale", d.file->scale);
  }
  if (HasValue()) {
    WriteKeyE9(out, "   val", d.val);
    WriteKeyE9(out, "   minVal", d.minVal);
    WriteKeyE9(out, "   maxVal", d.maxVal);
    WriteKeyInt(out, "   tol.enable", d.tol.enable ? 1 : 0);
    WriteKeyE9(out, "   tol.tup", d.tol.tup);
    WriteKeyE9(out, "   tol.tdown", d.tol.tdown);
  }
  if (typeId == CT_INDUCTOR) WriteKeyE9(out, "   ri", d.ri);
  if (typeId == CT_CAPACITOR) {
    WriteKeyE9(out, "   esr", d.esr);
    WriteKeyE9(out, "   loss", d.loss);
  }
  WriteBodyEnd(out);
}

void TPassiveComponent::Load(std::istream& in) {
  // Defaults of this kind, for values that cannot be used.
  TCData fresh;
  InitRecord(fresh, 0);
  const TTolerance freshTol;
  TCData& d = values[0];
  LoadProblems problems;

  Lent<std::string> lent;
  std::string& line = *lent;
  const bool bodyFollows = LoadHeader(in);
  LoneBraces braces(kInPartValues);
  GivenKeys keys;
  PartValuesBlocks valueBlocks(LinesRead(in));
  while (bodyFollows && ReadLine(in, line) && !line.starts_with(" }")) {
    // No block opens among a passive part's values: a lone brace there is
    // named. A line holding more than the brace ("   {=0") is a key line,
    // read or kept as one whatever follows it, so that its save reads back
    // the same.
    if (braces.Stray(in, line)) continue;
    valueBlocks.See(in, line);
    keys.See(in, line);
    std::string text;
    if (ReadKeyString(line, in, "nickName", text)) {
      // An empty name is saved as none (the part's default name); read so.
      if (!text.empty()) SetNickName(std::move(text));
      continue;
    }
    if (typeId == CT_SWITCH) {
      int mode = d.swmode;
      if (ReadKeyInt(line, "swmode", mode)) {
        if (mode == 0 || mode == 1) {
          d.swmode = static_cast<std::uint8_t>(mode);
        } else {
          problems.Note("swmode", mode, "0");
          d.swmode = 0;
        }
        continue;
      }
    }
    if (typeId == CT_COMPLEXZ && d.file) {
      if (ReadKeyString(line, in, "fileName", text)) {
        if (owner) owner->MakeAbsolutePath(text);
        d.file->fName = std::move(text);
        continue;
      }
      if (problems.ReadInRange(line, "scale", d.file->scale, 1.0, kFileScaleRange)) continue;
    }
    if (HasValue()) {
      const PassiveValueLimits limits = PassiveValueLimitsOf(typeId);
      if (problems.ReadPartValue(line, "val", d.val, fresh.val, limits)) continue;
      if (problems.ReadPartValue(line, "minVal", d.minVal, fresh.minVal, limits)) continue;
      if (problems.ReadPartValue(line, "maxVal", d.maxVal, fresh.maxVal, limits)) continue;
      if (ReadKeyBool(line, "tol.enable", d.tol.enable)) continue;
      if (problems.ReadInRange(line, "tol.tup", d.tol.tup, freshTol.tup, kToleranceLimits.up)) continue;
      if (problems.ReadInRange(line, "tol.tdown", d.tol.tdown, freshTol.tdown, kToleranceLimits.down)) continue;
    }
    if (typeId == CT_INDUCTOR && problems.ReadInRange(line, "ri", d.ri, 0.0, kSeriesResistanceRange)) continue;
    if (typeId == CT_CAPACITOR) {
      if (problems.ReadInRange(line, "esr", d.esr, 0.0, kSeriesResistanceRange)) continue;
      if (problems.ReadInRange(line, "loss", d.loss, 0.0, kLossRange)) continue;
    }
    bodyKept.Keep(in, line);
  }
  braces.NoteAll();
  keys.NoteAll();
  problems.Report(*this);

  if (typeId == CT_SWITCH) Compute(nullptr);
  if (typeId == CT_COMPLEXZ) LoadCurve();
}
