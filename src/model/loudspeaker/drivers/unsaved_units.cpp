#include "unsaved_units.h"

#include <cctype>
#include <map>
#include <sstream>
#include <utility>

#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "ts_driver_component.h"
#include "unit_copies.h"

namespace {

// An edited unit and where it is: a design's driver, or a stored set's.
struct EditedUnit {
  TTSSpeaker* unit = nullptr;
  std::string setLabel;  // "stored set R3 "Name"", or empty for the design itself
};

void CollectEdited(const TGenFilter& design, const std::string& setLabel,
                   std::vector<EditedUnit>& edited) {
  for (TTSDriverComponent* driver : EveryTSDriver(design)) {
    for (const auto& unit : driver->units)
      if (unit->HasUnsavedEdits()) edited.push_back({unit.get(), setLabel});
  }
}

// The designs' units first, then those of their stored sets, which a
// project file keeps the same way.
std::vector<EditedUnit> EditedUnits(const std::vector<TGenFilter*>& designs) {
  std::vector<EditedUnit> edited;
  for (TGenFilter* design : designs) {
    CollectEdited(*design, {}, edited);
    for (int k = 1; k < TGenFilter::kSetSlots; ++k) {
      if (const TGenFilter* set = design->StoredSet(k)) {
        const std::string label = "stored set R" + std::to_string(k) + " \"" +
                                  DisplayText(design->setName[static_cast<std::size_t>(k)]) + "\"";
        CollectEdited(*set, label, edited);
      }
    }
  }
  return edited;
}

bool IsUntitled(const TTSSpeaker& unit) {
  return unit.fileName.empty() || unit.fileName.find('*') != std::string::npos;
}

std::string DriverName(const TTSSpeaker& unit) {
  return unit.owner ? DisplayText(unit.owner->nickName) : std::string();
}

// What answering No keeps: the project names the unit's file, and reopens
// with what that file then holds.
constexpr const char* kNoGivesDefault = "\nNo: the project will reopen with the default driver unit in its place.";
constexpr const char* kNoGivesFile = "\nNo: the project will reopen with the values the file holds now, without these edits.";
constexpr const char* kNoGivesOther = "\nNo: the project will reopen with that other unit's values in its place.";

// Why a unit is saved under a new name, never over its file: it has none,
// its file was not read as a unit, is one the program ships, or another
// unit was just saved there.
enum class NewName { No, Untitled, ForeignFile, Shipped, TakenThisSave };

NewName NewNameReason(const TTSSpeaker& unit, const std::vector<std::string>& savedPaths) {
  if (IsUntitled(unit)) return NewName::Untitled;
  if (unit.SaveReplacesForeignFile()) return NewName::ForeignFile;
  if (unit.IsShippedFile(unit.fileName)) return NewName::Shipped;
  for (const std::string& path : savedPaths)
    if (path == unit.fileName) return NewName::TakenThisSave;
  return NewName::No;
}

std::string Question(const EditedUnit& edited, NewName reason) {
  const TTSSpeaker& unit = *edited.unit;
  std::string who = "The driver unit \"" + DisplayText(unit.model) + "\" of \"" + DriverName(unit) + "\"";
  if (!edited.setLabel.empty()) who += " in " + edited.setLabel;
  switch (reason) {
    case NewName::Untitled:
      return who + " was edited and has no driver file.\nSave it as a driver file first?" + kNoGivesDefault;
    case NewName::ForeignFile:
      return who + " was edited, and its file\n" + DisplayText(unit.fileName) +
             "\nis not a driver unit.\nSave it as a driver file first?" + kNoGivesDefault;
    case NewName::Shipped:
      return who + " was edited, and its file\n" + DisplayText(unit.fileName) +
             "\nis one of the program's own files, which are never changed.\n"
             "Save it as a driver file of its own first?" + kNoGivesFile;
    case NewName::TakenThisSave:
      return who + " was edited, and its file\n" + DisplayText(unit.fileName) +
             "\nwas just saved from another unit.\nSave it as a driver file of its own first?" + kNoGivesOther;
    case NewName::No:
      break;
  }
  return who + " was edited since it was saved to\n" + DisplayText(unit.fileName) +
         "\nSave the driver file first?" + kNoGivesFile;
}

// The unit as its file would hold it.
std::string Content(const TTSSpeaker& unit) {
  std::ostringstream text;
  unit.WriteText(text, false);
  return std::move(text).str();
}

// A unit asked about before, by its file name then and its content: a unit
// with both the same (a stored set's copy of the design's unit) takes the
// same answer.
struct Answered {
  const TTSSpeaker* unit;
  std::string savedPath;  // where Yes saved it
};
using AnsweredUnits = std::map<std::pair<std::string, std::string>, Answered>;

}  // namespace

std::vector<TTSSpeaker*> EditedDriverUnits(const std::vector<TGenFilter*>& designs) {
  std::vector<TTSSpeaker*> units;
  for (const EditedUnit& edited : EditedUnits(designs)) units.push_back(edited.unit);
  return units;
}

std::string SuggestedUnitPath(const TTSSpeaker& unit, const std::string& projectDir) {
  std::string base;
  for (unsigned char ch : unit.model) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.') {
      base += static_cast<char>(ch);
    } else if (ch == ' ' && !base.empty() && base.back() != '_') {
      base += '_';
    }
  }
  while (!base.empty() && (base.back() == '_' || base.back() == '.')) base.pop_back();
  if (base.empty() || unit.model == "Enter model here") base = "driver";
  return projectDir + base + ".unt";
}

bool OfferToSaveEditedUnits(const std::vector<TGenFilter*>& designs, Prompter& prompter,
                            const UnitPathChooser& choosePath) {
  AnsweredUnits answered;
  std::vector<std::string> savedPaths;
  for (const EditedUnit& edited : EditedUnits(designs)) {
    TTSSpeaker& unit = *edited.unit;
    auto [asked, isNew] = answered.try_emplace({unit.fileName, Content(unit)}, Answered{&unit, {}});
    if (!isNew) {
      // Its twin's file now holds it too, or it stays as unsaved as its twin.
      if (!asked->second.savedPath.empty()) unit.CopyFrom(*asked->second.unit);
      continue;
    }
    const NewName reason = NewNameReason(unit, savedPaths);
    const Prompter::Answer answer =
        prompter.question(Question(edited, reason), kUnsavedUnitCaption, Prompter::Buttons::YesNoCancel);
    if (answer == Prompter::Answer::Cancel) return false;
    if (answer == Prompter::Answer::No) continue;
    const std::string path = reason != NewName::No ? choosePath(unit) : unit.fileName;
    if (path.empty() || !unit.SaveToFile(path)) return false;
    asked->second.savedPath = path;
    savedPaths.push_back(path);
  }
  return true;
}
