/*
 * Changes the model for the settings dialog and hands back what has to be refreshed, leaving the
 * posting and redrawing to the caller. ApplySettingsCode runs after a control has written its
 * value and brings dependent values into line. BindSettingsRows and FindFlag have to number the
 * items of a check list alike, because ToggleSettingsRow finds the flag to flip by the row number
 * alone; both take their entries from the same helpers for that reason. ImportSettings reads a
 * settings block from a stream, then repairs the values, points the active range at its set again
 * and rebuilds the frequency grid.
 */
#include "settings_actions.h"

#include <algorithm>
#include <cmath>

#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/components/kind_roles.h"
#include "core/components/radiator_items.h"
#include "core/document/number_text.h"
#include "core/document/gen_filter.h"
#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/settings_block.h"
#include "core/document/unread_lines.h"
#include "core/document/update_codes.h"
#include "core/settings/gen_settings.h"
#include "core/settings/settings_checks.h"
#include "core/settings/settings_choices.h"
#include "core/settings/settings_ranges.h"
#include "loudspeaker/common/box_base.h"

namespace {

constexpr double kRangeGap = 100;     // Hz between the low and the high limit
constexpr double kMinDisplayLow = 1;  // the edits' lower limits
constexpr double kMinWorkingLow = kWorkingFLowRange.lo;

// A low limit that came too near the high one goes down, but never below
// its edit's limit (a zero low limit broke the logarithmic grid and axis);
// the high one then keeps its distance.
void KeepLowApart(double& low, double& high, double lowest) {
  // With lowest 1, a low of 950 under a high of 1000 becomes 900 and the high one stays. A low of
  // 50 under a high of 60 would become -40, so it stops at 1 and the next line lifts the high one
  // to 101.
  low = std::max(lowest, std::min(low, high - kRangeGap));
  high = std::max(low + kRangeGap, high);
}

// A high limit that came too near the low one goes up.
void KeepHighApart(double low, double& high) { high = std::max(low + kRangeGap, high); }

// The entries of the radiator list as the dialog shows them: a T/S driver
// radiates through its radiation element, which lends the item its name
// after a colon and the flags the totals and the group-delay page read
// (combineR, showh[2]); the SPL and phase pages draw the entry by its own
// flags. Every other entry shows itself with its own flags.
struct RadiatorItem {
  std::string text;
  TComponentBase* entry = nullptr;
  TComponentBase* flags = nullptr;
};

std::vector<RadiatorItem> RadiatorItems(TGenFilter& design) {
  const auto& radiators = design.components.list(CL_RADIATORS);
  const std::vector<TComponentBase*> owners = RadiatorFlagOwners(design.components);
  std::vector<RadiatorItem> items;
  for (std::size_t k = 0; k < radiators.size(); ++k) {
    TComponentBase* entry = radiators[k];
    // Both lists are read with the same index, so RadiatorFlagOwners has to give one owner for
    // each radiator, in the order of CL_RADIATORS.
    TComponentBase* flags = owners[k];
    items.push_back({RadiatorEntryText(*entry, *flags), entry, flags});
  }
  return items;
}

// Null for a component that is not a box, so callers test the pointer before they read or hand on
// the flag.
bool* ExcursionFlag(TComponentBase* c) {
  auto* box = dynamic_cast<TBoxComponentBase*>(c);
  return box ? &box->showExcursion : nullptr;
}

// Leaves out the components whose role keeps them outside the total impedance. Row k is therefore
// not always entry k of CL_IMPEDANCE, and both the display and the click have to go through this
// function.
std::vector<TComponentBase*> ImpedanceCombineEntries(TGenFilter& design) {
  std::vector<TComponentBase*> entries;
  for (TComponentBase* c : design.components.list(CL_IMPEDANCE)) {
    if (!c->roles().outsideTotalImpedance) entries.push_back(c);
  }
  return entries;
}

// The flag item k of the list stands for, with its update code and whether
// it runs at once; null when k names no item.
struct FlagOfItem {
  // Points straight into the design, its settings or a component, so a write through it changes
  // the model at once.
  bool* flag = nullptr;
  int code = 0;
  bool synchronous = false;
};

// Gives null for an index outside the list at either end, so a row number with the fixed rows
// already subtracted can be passed in unchecked.
template <typename Vector>
TComponentBase* At(const Vector& v, int k) {
  return k >= 0 && k < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(k)] : nullptr;
}

// Fixed rows come first in some lists, and the component rows are shifted by their number: row 3
// is entry 2 of CL_IMPEDANCE in ImpedanceShow, but radiator 1 in SplShow, which has two fixed
// rows. A row added to a list here needs the same place in BindSettingsRows.
FlagOfItem FindFlag(TGenFilter& design, SettingsList list, int k) {
  // The SplShow case relies on this test: it checks only the upper end, so a negative row would
  // pass there and index outside the items.
  if (k < 0) return {};
  TGenSettings& s = *design.settings;
  const auto& components = design.components;
  switch (list) {
    case SettingsList::ImpedanceShow:
      if (k == 0) return {&s.impedanceSettings.showTotal, UPD_RESIMULATE_GRAPHS, true};
      if (TComponentBase* c = At(components.list(CL_IMPEDANCE), k - 1)) return {&c->showz, UPD_GRAPHS};
      return {};
    case SettingsList::ImpedanceCombine:
      if (TComponentBase* c = At(ImpedanceCombineEntries(design), k)) return {&c->combineZ, UPD_RESIMULATE_GRAPHS};
      return {};
    case SettingsList::SplShow: {
      if (k == 0) return {&s.splSettings.showTotal, UPD_RESIMULATE_GRAPHS};
      if (k == 1) return {&s.splSettings.showReference, UPD_RESIMULATE_GRAPHS};
      const auto items = RadiatorItems(design);
      // The items are a local list, but the address taken is that of a flag inside the component,
      // so it stays good after the list is gone.
      if (k - 2 < static_cast<int>(items.size())) return {&items[static_cast<std::size_t>(k - 2)].entry->showh[0], UPD_GRAPHS};
      return {};
    }
    case SettingsList::SplCombine:
    case SettingsList::PhaseShow:
    case SettingsList::GDelayShow: {
      const auto items = RadiatorItems(design);
      if (k < 0 || k >= static_cast<int>(items.size())) return {};
      const RadiatorItem& item = items[static_cast<std::size_t>(k)];
      if (list == SettingsList::SplCombine) return {&item.flags->combineR, UPD_RESIMULATE_GRAPHS};
      if (list == SettingsList::PhaseShow) return {&item.entry->showh[1], UPD_GRAPHS};
      return {&item.flags->showh[2], UPD_RESIMULATE_GRAPHS};
    }
    case SettingsList::XferShow:
      if (k == 0) return {&design.tfShow, UPD_GRAPHS};
      if (k == 1) return {&s.xferSettings.showRef, UPD_GRAPHS};
      if (TComponentBase* c = At(components.list(CL_LOUDSPEAKERS), k - 2)) return {&c->showg[0], UPD_GRAPHS};
      return {};
    case SettingsList::ConeExShow:
      if (TComponentBase* c = At(ExcursionComponents(design), k)) {
        if (bool* flag = ExcursionFlag(c)) return {flag, UPD_GRAPHS};
      }
      return {};
    case SettingsList::CurrentShow:
      if (TComponentBase* c = At(components.list(CL_GEN_OP_GAIN), k)) return {&c->showi, UPD_GRAPHS};
      return {};
  }
  return {};
}

}  // namespace

// Membership hangs on cExCurveMag being set and not on the type alone, so row numbers in the
// excursion list shift when a part gains or loses its curve.
std::vector<TComponentBase*> ExcursionComponents(TGenFilter& design) {
  std::vector<TComponentBase*> parts;
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    auto* box = dynamic_cast<TBoxComponentBase*>(c);
    if (box && box->cExCurveMag) parts.push_back(c);
  }
  return parts;
}

// The settings and their activeRange must exist, since both are dereferenced before the code is
// looked at. The frequency limits handled below are those of the active range set only.
SettingsCodeOutcome ApplySettingsCode(TGenFilter& design, int code) {
  design.modified = true;
  TGenSettings& s = *design.settings;
  TGenSettings::RangeSettings& range = *s.activeRange;
  SettingsCodeOutcome out;
  switch (code) {
    case kChangeGraphLook:
      out.lockEnable = true;
      out.update = UPD_GRAPHS;
      break;
    case kChangeImpedanceRange: {
      auto& z = s.impedanceSettings;
      // The upper limit gives way whichever of the two was edited: with minZ and maxZ both 8, the
      // test reads 7 < 8 and maxZ becomes 9. The rebind then lets the dialog show the corrected
      // value.
      if (z.maxZ - 1 < z.minZ) z.maxZ = z.minZ + 1;
      out.rebind = true;
      out.update = UPD_GRAPHS;
      break;
    }
    case kChangeListening:
      out.rebind = true;
      out.update = UPD_RESPONSE_REDRAW;
      break;
    case kChangeOverlay:
      for (auto& position : s.overlaySettings) position.UpdateLabel();
      out.rebind = true;
      out.update = UPD_RESPONSE_GRAPHS;
      break;
    case kChangeTransferNodes:
      out.transferCheck = true;
      out.update = UPD_RESIMULATE_GRAPHS;
      break;
    case kChangeSchematic:
      out.update = UPD_REDRAW;
      break;
    case kChangeSampleRate:
      out.update = UPD_ALL;
      break;
    case kChangePolar:
      out.polar = true;
      out.update = UPD_RESPONSE_GRAPHS;
      break;
    case kChangeDisplayLow:
    case kChangeDisplayHigh:
      // The limit that was edited is the one corrected, and the other keeps its value, except
      // where a low limit stops at its floor and pushes the high one up.
      if (code == kChangeDisplayLow) KeepLowApart(range.fLow, range.fHigh, kMinDisplayLow);
      else KeepHighApart(range.fLow, range.fHigh);
      out.rebind = true;
      out.rangeList = true;
      out.update = UPD_REDRAW;
      break;
    case kChangeWorkingLow:
    case kChangeWorkingHigh:
      if (code == kChangeWorkingLow) KeepLowApart(range.fLowW, range.fHighW, kMinWorkingLow);
      else KeepHighApart(range.fLowW, range.fHighW);
      // Has to follow the correction of the limits, or the grid would be built from a pair that is
      // still too close together. The display limits above need no new grid and so ask for no
      // reload of data.
      s.BuildFrequencyGrid();
      out.rebind = true;
      out.rangeList = true;
      out.reloadData = true;
      out.update = UPD_ALL;
      break;
    case kChangeTimeFrequency:
      out.update = UPD_RESPONSE_GRAPHS;
      break;
    case kChangeTimeShown: {
      auto& time = s.timedomainSettings;
      // With N_ at 1024, an ND of 2048 becomes 1024, while a smaller ND is kept.
      if (time.N_ < time.ND) time.ND = time.N_;
      out.timeView = true;
      out.update = UPD_RESPONSE_GRAPHS;
      break;
    }
    case kChangeTimeEnable:
      out.timeView = true;
      out.update = UPD_RESPONSE_GRAPHS;
      break;
    case kChangeReference:
      s.refSettings.Apply();
      out.update = UPD_GRAPHS;
      break;
    case kChangeGraphLabels:
      out.attachSettings = true;
      out.update = UPD_GRAPHS;
      break;
    case kChangeInputLevel:
      out.rangeList = true;
      out.update = UPD_ALL;
      break;
    case kChangePolarMapMargin:
      out.update = UPD_GRAPHS;
      break;
    case kChangeThermal:
      out.update = UPD_ALL;
      break;
    case kChangeVoltageProbe:
      out.rebind = true;
      out.update = UPD_ALL;
      break;
    default:
      out.update = UPD_GRAPHS;
      break;
  }
  return out;
}

// k counts from 0 and must name an existing range set; the label counts from 1. Set 0 might read
// "1 200pt 20-20000Hz (10-40000Hz) 2.830V".
std::string RangeLabel(const TGenSettings& settings, int k) {
  const TGenSettings::RangeSettings& r = settings.rangeSettings[static_cast<std::size_t>(k)];
  return FmtInt(k + 1).str() + " " + FmtInt(r.nPoint).str() + "pt " + FixedText(r.fLow, 2, 0) + "-" +
         FixedText(r.fHigh, 2, 0) + "Hz (" + FixedText(r.fLowW, 2, 0) + "-" + FixedText(r.fHighW, 2, 0) +
         "Hz) " + FixedText(r.vIn, 2, 3) + "V";
}

// Each row holds a copy of the flag's value, not a link to it, so a later change in the model
// shows only after another call.
std::vector<SettingsRow> BindSettingsRows(TGenFilter& design, SettingsList list) {
  TGenSettings& s = *design.settings;
  const auto& components = design.components;
  std::vector<SettingsRow> rows;
  const auto add = [&rows](const std::vector<TComponentBase*>& entries, auto flag) {
    for (TComponentBase* c : entries) rows.push_back({c->nickName, flag(*c)});
  };
  // ownFlags chooses whose flag the row shows, the entry's or that of its flag owner. The choice
  // for each list has to match the one in FindFlag; otherwise a click would flip a flag other than
  // the one on display.
  const auto addRadiators = [&](auto flag, bool ownFlags) {
    for (const RadiatorItem& item : RadiatorItems(design)) {
      rows.push_back({item.text, flag(ownFlags ? *item.entry : *item.flags)});
    }
  };
  switch (list) {
    case SettingsList::ImpedanceShow:
      rows.push_back({"Combined", s.impedanceSettings.showTotal});
      add(components.list(CL_IMPEDANCE), [](TComponentBase& c) { return c.showz; });
      break;
    case SettingsList::ImpedanceCombine:
      add(ImpedanceCombineEntries(design), [](TComponentBase& c) { return c.combineZ; });
      break;
    case SettingsList::SplShow:
      rows.push_back({"Combined", s.splSettings.showTotal});
      rows.push_back({"Reference", s.splSettings.showReference});
      addRadiators([](TComponentBase& c) { return c.showh[0]; }, true);
      break;
    case SettingsList::SplCombine:
      addRadiators([](TComponentBase& c) { return c.combineR; }, false);
      break;
    case SettingsList::PhaseShow:
      addRadiators([](TComponentBase& c) { return c.showh[1]; }, true);
      break;
    case SettingsList::GDelayShow:
      addRadiators([](TComponentBase& c) { return c.showh[2]; }, false);
      break;
    case SettingsList::XferShow:
      rows.push_back({"Node difference", design.tfShow});
      rows.push_back({"Reference", s.xferSettings.showRef});
      add(components.list(CL_LOUDSPEAKERS), [](TComponentBase& c) { return c.showg[0]; });
      break;
    case SettingsList::ConeExShow:
      add(ExcursionComponents(design), [](TComponentBase& c) {
        const bool* flag = ExcursionFlag(&c);
        return flag && *flag;
      });
      break;
    case SettingsList::CurrentShow:
      add(components.list(CL_GEN_OP_GAIN), [](TComponentBase& c) { return c.showi; });
      break;
  }
  return rows;
}

// The entries are gathered anew for each click, so k is right only while the components are the
// same as when the rows were bound. A k that names nothing returns before the design is marked
// modified.
SettingsToggle ToggleSettingsRow(TGenFilter& design, SettingsList list, int k) {
  const FlagOfItem item = FindFlag(design, list, k);
  if (!item.flag) return {};
  *item.flag = !*item.flag;
  design.modified = true;
  return {item.code, item.synchronous};
}

ImportOutcome ImportSettings(std::istream& in, const ImportChoices& choices, TGenSettings& settings) {
  ImportOutcome outcome;
  std::string line;
  bool more = ReadLine(in, line);
  while (more && !BeginsWith(line, "}") && !Contains(line, "GenSettings")) more = ReadLine(in, line);
  // The search also ends at a line beginning with a closing brace or at the end of the stream, so
  // the name is tested once more. Returning here leaves the settings untouched.
  if (!more || !Contains(line, "GenSettings")) return outcome;
  // Holds even when no choice is checked: the block is then still read through, and the repair and
  // the grid rebuild at the end still run.
  outcome.found = true;
  outcome.rangesTaken = choices[kImportRange];
  // Stays in force until the function returns, so it spans the main keys, the sub-blocks and the
  // repair at the end.
  const RefusedValuesScope refused(outcome.refused);

  more = ReadLine(in, line);
  GivenKeys keys;
  // The main keys end at the first line that opens a sub-block, with two blanks before the brace,
  // or at the line that closes the whole block, with one blank before it.
  while (more && !BeginsWith(line, "  {") && !BeginsWith(line, " }")) {
    // Runs ahead of the choices, so a main line is seen here even when its group is not taken.
    keys.See(in, line);
    if (choices[kImportGeneral]) {
      ReadKeyBool(line, "infDist", settings.infDist);
      ReadKeyChecked(line, "mDist", settings.mDist, kDistanceRange);
      ReadKeyChoice(line, "snapType", settings.snapType, kSnapTypeChoices);
      ReadKeyBool(line, "showGroupBorders", settings.showGroupBorders);
      ReadKeyBool(line, "showNodeNum", settings.showNodeNum);
    }
    // Goes with the range sets and not with the general keys because it is an index into them;
    // taken alone, it would select one of the sets already present.
    if (choices[kImportRange]) ReadKeyInt(line, "numSetting", settings.numSetting);
    more = ReadLine(in, line);
  }
  keys.NoteAll();
  if (more && !BeginsWith(line, " }")) {
    // The header is `line` of `in` itself.
    more = ReadSubBlocks(line, in, [&](std::string&, std::istream&) {
      // Only the chosen readers see the line, in the order of the block.
      if (choices[kImportRange]) {
        // The readers share one stream, so lines that one Load takes are gone for those after it.
        // Keep their order when adding a reader.
        for (int i = 0; i < TGenSettings::kUsedRangeSets; ++i) settings.rangeSettings[static_cast<std::size_t>(i)].Load(line, in);
      }
      if (choices[kImportSpl]) settings.splSettings.Load(line, in);
      if (choices[kImportImpedance]) settings.impedanceSettings.Load(line, in);
      if (choices[kImportXfer]) settings.xferSettings.Load(line, in);
      if (choices[kImportGDelay]) settings.groupDelaySettings.Load(line, in);
      if (choices[kImportOverlay]) {
        for (auto& position : settings.overlaySettings) position.Load(line, in);
      }
      if (choices[kImportPolar]) settings.polarSettings.Load(line, in);
      if (choices[kImportTimedomain]) settings.timedomainSettings.Load(line, in);
      if (choices[kImportReference]) settings.refSettings.Load(line, in);
    });
  }
  // The block's lines stand two blanks in; deeper ones after its closing
  // line are the rest of it, ended by a stray one.
  if (more) SkipDeeperLines(in, line, 1);
  // Comes before numSetting is used as an index, since that number may just have been read from
  // the file.
  RepairLoadedSettings(settings, nullptr);
  // activeRange is a pointer into rangeSettings and does not follow numSetting by itself. It is
  // set before the grid is built, so that the grid belongs to the set now chosen.
  settings.activeRange = &settings.rangeSettings[static_cast<std::size_t>(settings.numSetting)];
  // Reads the reference curve, once, onto the grid the import leaves.
  settings.BuildFrequencyGrid();
  return outcome;
}
