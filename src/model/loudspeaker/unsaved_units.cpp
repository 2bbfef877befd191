/*
 * Collects the driver units with unsaved edits from a list of designs and asks about them one by
 * one. Yes saves the unit to its own file, or to a chosen path when it has no file name of its own
 * or that file must not be replaced; No passes on to the next unit; Cancel ends the round. Units
 * saved before a Cancel or a failed save stay saved.
 */
#include "unsaved_units.h"

#include <cctype>

#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "ts_driver_component.h"

namespace {

bool IsUntitled(const TTSSpeaker& unit) {
  return unit.fileName.empty() || unit.fileName.find('*') != std::string::npos;
}

std::string DriverName(const TTSSpeaker& unit) {
  return unit.owner ? DisplayText(unit.owner->nickName) : std::string();
}

// A unit whose named file was not read as a unit is saved under a new name,
// never over that file.
bool NeedsNewName(const TTSSpeaker& unit) { return IsUntitled(unit) || unit.SaveReplacesForeignFile(); }

std::string Question(const TTSSpeaker& unit) {
  const std::string who = "The driver unit \"" + DisplayText(unit.model) + "\" of \"" +
                          DriverName(unit) + "\"";
  // Tested first because the two texts below print the file name, which an untitled unit lacks.
  if (IsUntitled(unit))
    return who + " was edited and has no driver file.\nSave it as a driver file first?";
  if (unit.SaveReplacesForeignFile())
    return who + " was edited, and its file\n" + DisplayText(unit.fileName) +
           "\nis not a driver unit.\nSave it as a driver file first?";
  return who + " was edited since it was saved to\n" + DisplayText(unit.fileName) +
         "\nSave the driver file first?";
}

}  // namespace

std::vector<TTSSpeaker*> EditedDriverUnits(const std::vector<TGenFilter*>& designs) {
  // The pointers are borrowed: the drivers keep owning their units, so the list must not outlive
  // the designs.
  std::vector<TTSSpeaker*> edited;
  for (TGenFilter* design : designs) {
    for (TComponentBase* c : design->components.list(CL_ALL)) {
      auto* driver = c->typeId == CT_TSDRIVER ? dynamic_cast<TTSDriverComponent*>(c) : nullptr;
      if (!driver) continue;
      for (const auto& unit : driver->units)
        if (unit->HasUnsavedEdits()) edited.push_back(unit.get());
    }
  }
  return edited;
}

std::string SuggestedUnitPath(const TTSSpeaker& unit, const std::string& projectDir) {
  std::string base;
  // Read as unsigned char because isalnum is undefined for negative values. Characters outside the
  // accepted set are dropped and a run of spaces gives one underscore: "My (8 in) unit" becomes
  // "My_8_in_unit".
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
  for (TTSSpeaker* unit : EditedDriverUnits(designs)) {
    switch (prompter.question(Question(*unit), kUnsavedUnitCaption,
                              Prompter::Buttons::YesNoCancel)) {
      case Prompter::Answer::No:
        // Goes on with the next unit; the break under Yes leaves just the switch and reaches the
        // save below.
        continue;
      case Prompter::Answer::Cancel:
        return false;
      case Prompter::Answer::Yes:
        break;
    }
    const std::string path = NeedsNewName(*unit) ? choosePath(*unit) : unit->fileName;
    // An empty path from the chooser counts as a cancel.
    if (path.empty() || !unit->SaveToFile(path)) return false;
  }
  return true;
}
