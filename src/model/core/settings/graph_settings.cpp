/*
 * Saves and loads the display options of the SPL, impedance, transfer and group delay graphs, each
 * as a named sub-block of the settings. Each Load returns at once unless the line holds its own
 * header, so the readers can be tried one after another on the same line. Inside a block every
 * line is offered to each key, and lines that no key takes are held in kept for the next Save. Key
 * names must match between Save and Load, or a saved value is not read back.
 */
#include "graph_settings.h"

#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "settings_choices.h"
#include "settings_ranges.h"
#include "core/document/settings_block.h"

namespace gensettings {

void SplSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "SplSettings");
  WriteKeyE9(out, "   range", range);
  WriteKeyE9(out, "   headRoom", headRoom);
  WriteKeyInt(out, "   showIndividual", showIndividual);
  WriteKeyInt(out, "   showPhase", showPhase);
  WriteKeyInt(out, "   showTotal", showTotal);
  WriteKeyInt(out, "   showReference", showReference);
  WriteKeyE9(out, "   phiX", phiX);
  WriteKeyE9(out, "   phiY", phiY);
  WriteKeyInt(out, "   _lock", _lock);
  WriteKeyE9(out, "   lockValue", lockValue);
  WriteSubBlockClose(out, kept);
}

// No field is reset first, so one whose key is absent from the block keeps its value.
void SplSettings::Load(std::string& line, std::istream& in) {
  if (!Contains(line, "SplSettings")) return;
  ReadSubBlockLines(line, in, kept, [this](std::string& l) {
    ReadKeyChecked(l, "range", range, kSplRangeRange);
    ReadKeyChecked(l, "headRoom", headRoom, kHeadRoomRange);
    ReadKeyChoice(l, "showIndividual", showIndividual, kShowIndividualChoices);
    ReadKeyBool(l, "showPhase", showPhase);
    ReadKeyBool(l, "showTotal", showTotal);
    ReadKeyBool(l, "showReference", showReference);
    ReadKeyChecked(l, "phiX", phiX, kAngleRange);
    ReadKeyChecked(l, "phiY", phiY, kAngleRange);
    ReadKeyBool(l, "_lock", _lock);
    ReadKeyChecked(l, "lockValue", lockValue, kSplLockRange);
  });
}

void ImpedanceSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "ImpedanceSettings");
  WriteKeyInt(out, "   showPhase", showPhase);
  WriteKeyInt(out, "   showTotal", showTotal);
  WriteKeyInt(out, "   useLogScale", useLogScale);
  WriteKeyE9(out, "   minZ", minZ);
  WriteKeyE9(out, "   maxZ", maxZ);
  WriteSubBlockClose(out, kept);
}

// The two limits are checked singly as their lines arrive; whether maxZ lies above minZ can only
// be judged once both are read.
void ImpedanceSettings::Load(std::string& line, std::istream& in) {
  if (!Contains(line, "ImpedanceSettings")) return;
  ReadSubBlockLines(line, in, kept, [this](std::string& l) {
    ReadKeyBool(l, "showPhase", showPhase);
    ReadKeyBool(l, "showTotal", showTotal);
    ReadKeyBool(l, "useLogScale", useLogScale);
    ReadKeyChecked(l, "minZ", minZ, kMinZRange);
    ReadKeyChecked(l, "maxZ", maxZ, kMaxZRange);
  });
}

void XferSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "XferSettings");
  WriteKeyInt(out, "   showPhase", showPhase);
  // The transfer graph has its own switch for the reference curve, separate from showReference of
  // the SPL graph.
  WriteKeyInt(out, "   showRef", showRef);
  WriteSubBlockClose(out, kept);
}

void XferSettings::Load(std::string& line, std::istream& in) {
  if (!Contains(line, "XferSettings")) return;
  ReadSubBlockLines(line, in, kept, [this](std::string& l) {
    ReadKeyBool(l, "showPhase", showPhase);
    ReadKeyBool(l, "showRef", showRef);
  });
}

void GroupDelaySettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "GroupDelaySettings");
  WriteKeyE9(out, "   minGd", minGd);
  WriteKeyE9(out, "   maxGd", maxGd);
  WriteSubBlockClose(out, kept);
}

// Each end of the span is checked against its own range, and the two are not compared with each
// other here.
void GroupDelaySettings::Load(std::string& line, std::istream& in) {
  if (!Contains(line, "GroupDelaySettings")) return;
  ReadSubBlockLines(line, in, kept, [this](std::string& l) {
    ReadKeyChecked(l, "minGd", minGd, kMinGroupDelayRange);
    ReadKeyChecked(l, "maxGd", maxGd, kMaxGroupDelayRange);
  });
}

}  // namespace gensettings
