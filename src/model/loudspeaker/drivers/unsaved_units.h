#pragma once
#include <functional>
#include <string>
#include <vector>

class Prompter;
class TGenFilter;
class TTSSpeaker;

// A project file names the driver files of its T/S units but does not hold
// the units, so edits not saved to a unit's file are lost on reopening.
// Before a project is written, each unit of the designs and of their stored
// sets with such edits is offered for saving, one question per unit, which
// says what No loses: Yes saves its file (an untitled unit, one whose file
// was not read as a unit or is one the program ships, or one whose file
// another unit was just saved to, first gets a name from choosePath), No writes the project referring
// to the file as it is on disk (reopened, the unit holds what the file
// holds, or the default unit), Cancel stops. A unit with the same file
// name and content as one already asked about (a stored set's copy) takes
// its answer unasked. False when the project must not be written:
// cancelled, no name chosen, or a unit file could not be saved (its warning
// has been shown).
using UnitPathChooser = std::function<std::string(const TTSSpeaker& unit)>;
bool OfferToSaveEditedUnits(const std::vector<TGenFilter*>& designs, Prompter& prompter,
                            const UnitPathChooser& choosePath);

// The units of the designs' T/S drivers that HasUnsavedEdits, in list
// order, then those of each design's stored sets.
std::vector<TTSSpeaker*> EditedDriverUnits(const std::vector<TGenFilter*>& designs);

// Where an untitled unit is offered to be saved: in projectDir (with its
// trailing separator), named after its model text ("driver.unt" without
// one).
std::string SuggestedUnitPath(const TTSSpeaker& unit, const std::string& projectDir);

inline constexpr const char* kUnsavedUnitCaption = "Driver unit not saved";
