/*
 * Lists the curves of a kind that a design offers for freezing, says why one cannot be taken, and
 * copies a chosen one into the snapshot store. An entry number is only a place in the list
 * SnapshotSources builds, so the refusal and the taking both rebuild that list to find the source
 * behind the number. A component source holds a second place, among the kind's components, which
 * is looked up again when its values are fetched. The numbers therefore hold only as long as the
 * design's components stay the same.
 */
#include "snapshot_sources.h"

#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/components/radiator_items.h"
#include "core/curves/data.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/plot/empty_page_text.h"
#include "core/plot/graph_assignment.h"
#include "core/settings/curve_file_settings.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/common/box_base.h"
#include "settings_actions.h"
#include "snapshot_store.h"

namespace {

using Type = SnapshotSource::Type;

// The order must match the numbering of ToleranceCurves, since the place in this array is passed
// on as the curve number.
constexpr const char* kToleranceEntries[] = {"Tol. analysis (nominal)", "Tol. analysis (max)",
                                             "Tol. analysis (min)"};

bool ListsRadiators(int kind) {
  return kind == kSnapSplMag || kind == kSnapSplPhase || kind == kSnapGroupDelay;
}

// The components whose curves a kind lists, in list order, each the one the
// graph page draws: a driver's filing answers on the SPL pages with its
// radiation element, and on the group-delay page with the driver itself,
// which holds the group delay of that element's sound.
std::vector<TComponentBase*> KindComponents(TGenFilter& design, int kind) {
  const auto& lists = design.components;
  switch (kind) {
    case kSnapSplMag:
    case kSnapSplPhase:
      return RadiatorFlagOwners(lists);
    case kSnapGroupDelay:
      return lists.list(CL_RADIATORS);
    case kSnapImpedanceMag:
    case kSnapImpedancePhase:
      return lists.list(CL_IMPEDANCE);
    case kSnapTransfer:
      return lists.list(CL_LOUDSPEAKERS);
    case kSnapConeExcursion:
      return ExcursionComponents(design);
    case kSnapAirSpeed: {
      std::vector<TComponentBase*> out;
      for (TComponentBase* c : lists.list(CL_ALL)) {
        // Boxes without an air speed curve are skipped, so an index of this kind counts only the
        // boxes that have one, not places in the full list.
        auto* box = dynamic_cast<TBoxComponentBase*>(c);
        if (box && box->aSpCurveMag) out.push_back(c);
      }
      return out;
    }
    default:
      return {};
  }
}

// The component's own result array of the kind, or null.
const double* ComponentValues(TComponentBase& c, int kind) {
  // The cast gives null for a component that is not a box, so the excursion and air speed cases
  // test it before use.
  auto* box = dynamic_cast<TBoxComponentBase*>(&c);
  switch (kind) {
    case kSnapSplMag: return c.hMag;
    case kSnapSplPhase: return c.hPhase;
    case kSnapImpedanceMag: return c.zMag;
    // zPhase serves only when the component has no phase curve of its own.
    case kSnapImpedancePhase: return c.zCurvePhase ? c.zCurvePhase->Values() : c.zPhase;
    case kSnapTransfer: return c.gMag;
    case kSnapGroupDelay: return c.hGDelay;
    case kSnapConeExcursion: return box && box->cExCurveMag ? box->cExCurveMag->Values() : nullptr;
    case kSnapAirSpeed: return box && box->aSpCurveMag ? box->aSpCurveMag->Values() : nullptr;
    default: return nullptr;
  }
}

// Kinds without a total give null; SnapshotSources offers no "Combined" entry for them.
const double* DesignTotal(TGenFilter& design, int kind) {
  switch (kind) {
    case kSnapSplMag: return design.splMag.data();
    case kSnapSplPhase: return design.splPhase.data();
    case kSnapImpedanceMag: return design.zMag.data();
    case kSnapImpedancePhase: return design.zPhase.data();
    case kSnapGroupDelay: return design.groupDelay.data();
    default: return nullptr;
  }
}

}  // namespace

std::vector<SnapshotSource> SnapshotSources(TGenFilter& design, int kind) {
  std::vector<SnapshotSource> out;
  const auto fixed = [&out](const char* text, Type type, int index = 0) { out.push_back({text, type, index}); };
  const auto components = [&] {
    if (ListsRadiators(kind)) {
      // One entry per radiator, named with the part whose curve it stands for.
      const auto& radiators = design.components.list(CL_RADIATORS);
      // Owners and radiators are read with the same index below, so this list must hold one owner
      // per radiator in the same order.
      const std::vector<TComponentBase*> owners = RadiatorFlagOwners(design.components);
      for (std::size_t i = 0; i < radiators.size(); ++i) {
        // The index stored is the radiator's place. KindComponents returns the owners for the SPL
        // kinds and the radiators for group delay, so the same place finds the right curve in
        // both.
        out.push_back({RadiatorEntryText(*radiators[i], *owners[i]), Type::Component, static_cast<int>(i)});
      }
      return;
    }
    const std::vector<TComponentBase*> parts = KindComponents(design, kind);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      out.push_back({parts[i]->nickName, Type::Component, static_cast<int>(i)});
    }
  };
  const auto tolerance = [&] {
    for (int i = 0; i < 3; ++i) fixed(kToleranceEntries[i], Type::Tolerance, i);
  };
  // The order of these calls fixes the entry numbers. For SPL magnitude with two radiators,
  // "Combined" is 0, "Reference" 1, the radiators 2 and 3, the tolerance curves 4 to 6 and the
  // Ombrix entry 7. An entry put in between shifts all those after it.
  switch (kind) {
    case kSnapSplMag:
      fixed("Combined", Type::Combined);
      fixed("Reference", Type::Reference);
      components();
      tolerance();
      fixed("Ombrix SPL (mag)", Type::Ombrix);
      break;
    case kSnapSplPhase:
      fixed("Combined", Type::Combined);
      components();
      fixed("Ombrix SPL (phase)", Type::Ombrix);
      break;
    case kSnapImpedanceMag:
      fixed("Combined", Type::Combined);
      components();
      tolerance();
      fixed("Ombrix Z (mag)", Type::Ombrix);
      break;
    case kSnapImpedancePhase:
      fixed("Combined", Type::Combined);
      components();
      fixed("Ombrix Z (phase)", Type::Ombrix);
      break;
    case kSnapTransfer:
      fixed("Node difference", Type::NodeDifference);
      fixed("Reference", Type::Reference);
      components();
      fixed("Ombrix Xfer (mag)", Type::Ombrix);
      break;
    case kSnapGroupDelay:
      fixed("Combined", Type::Combined);
      components();
      break;
    case kSnapConeExcursion:
    case kSnapAirSpeed:
      components();
      break;
    default:
      break;
  }
  return out;
}

namespace {

// The design's total sound: nothing to take where the graph shows none (no
// driver or radiation element, or every level at the -240 dB floor).
std::string NoSoundRefusal(const TGenFilter& design, int kind) {
  // The combined impedance entries come through here too and are not refused for missing sound.
  if (!ListsRadiators(kind)) return {};
  const std::string why = design.components.list(CL_RADIATORS).empty() ? EmptyPageText(GP_SPL, design)
                                                                        : SilentPageText(GP_SPL, design);
  // An empty reason is handed back unchanged, because the callers read an empty text as no
  // refusal.
  return why.empty() ? why : "Nothing to take. " + why;
}

// The reference curve is a measured file's: nothing to take while no file
// of it has been read.
std::string NoReferenceRefusal(const TGenFilter& design) {
  const gensettings::RefSettings& reference = design.settings->refSettings;
  if (reference.data && reference.data->valid) return {};
  // A name holding '*' counts as no file chosen; any other name was chosen but has no valid data.
  if (reference.fileName.empty() || reference.fileName.find('*') != std::string::npos)
    return "Nothing to take: no reference curve file is chosen (Settings: SPL/Xfer).";
  return "Nothing to take: the reference curve file \"" + reference.fileName +
         "\" was not read (Settings: SPL/Xfer).";
}

}  // namespace

std::string SnapshotRefusal(TGenFilter& design, int kind, int entry, const ToleranceCurves* tolerance) {
  const std::vector<SnapshotSource> sources = SnapshotSources(design, kind);
  // An entry outside the list, or a design without settings, also gives an empty text. Empty alone
  // does not prove that the entry can be taken, so TakeSnapshot makes the same check itself.
  if (entry < 0 || entry >= static_cast<int>(sources.size()) || !design.settings) return {};
  const Type type = sources[static_cast<std::size_t>(entry)].type;
  if (type == Type::Combined) return NoSoundRefusal(design, kind);
  if (type == Type::Reference) return NoReferenceRefusal(design);
  if (type != Type::Tolerance) return {};
  // The tolerance object may be null; that is reported like a run that has not ended.
  const TGenFilter* of = tolerance ? tolerance->design() : nullptr;
  if (!of || tolerance->count() <= 0)
    return "The tolerance analysis has no ended run to take: press Iterate in its window and let the run end.";
  // Curves of another design would be filed under this one's name.
  if (of != &design)
    return "The tolerance analysis' curves are of \"" + of->nickName +
           "\", not of this design: iterate on this design, or make that one current, to take them.";
  return {};
}

SnapshotItem* TakeSnapshot(SnapshotStore& store, TGenFilter& design, int kind, int entry,
                           const SnapshotTexts& texts, const ToleranceCurves* tolerance,
                           const MeasurementTool* tool) {
  const std::vector<SnapshotSource> sources = SnapshotSources(design, kind);
  if (entry < 0 || entry >= static_cast<int>(sources.size()) || !design.settings) return nullptr;
  // The refusal is tested before the choice is stored, so a refused entry leaves the store's last
  // chosen kind and entry as they were.
  if (!SnapshotRefusal(design, kind, entry, tolerance).empty()) return nullptr;
  store.chosenKind = kind;
  store.chosenEntry = entry;
  const SnapshotSource& source = sources[static_cast<std::size_t>(entry)];
  const double* values = nullptr;
  // The design's own frequency grid, point count and step apply to every source but the tolerance
  // curves, which replace all three below.
  const double* f = design.settings->f.data();
  int n = GetFreqPointCount();
  int step = GetFreqStep();
  std::string label;
  switch (source.type) {
    case Type::Combined:
      values = DesignTotal(design, kind);
      break;
    case Type::NodeDifference:
      values = design.tfMag.data();
      break;
    case Type::Reference:
      values = design.settings->refSettings.display.data();
      break;
    case Type::Component: {
      const std::vector<TComponentBase*> parts = KindComponents(design, kind);
      // An index past the end leaves the values null, and the check after the switch then takes
      // nothing.
      if (source.index < static_cast<int>(parts.size())) {
        values = ComponentValues(*parts[static_cast<std::size_t>(source.index)], kind);
      }
      break;
    }
    case Type::Tolerance:
      if (!tolerance || tolerance->count() <= 0) return nullptr;
      values = kind == kSnapSplMag ? tolerance->spl(source.index) : tolerance->impedance(source.index);
      f = tolerance->frequencies();
      n = tolerance->count();
      // The analysis counts its own points, so each is used, whatever step the design's grid has.
      step = 1;
      label = kind == kSnapSplMag ? "Tol. analysis " + tolerance->name(source.index) : tolerance->name(source.index);
      break;
    case Type::Ombrix:
      // The measurement tool is not part of this program: no window, nothing taken.
      if (!tool || !tool->windowExists()) return nullptr;
      return nullptr;
  }
  // A component with no result of this kind ends here, for instance one whose hMag is null.
  if (!values || !f) return nullptr;
  // The store resamples the curve onto its own 1000-point grid, so the item keeps its values when
  // the design is computed again. It gives null when the group is full or no frequency is usable.
  SnapshotItem* item = store.AddItem(values, f, n, step, kind);
  if (!item) return nullptr;
  item->nickName = design.nickName;
  item->fileName = design.fileName;
  // Only the tolerance curves set a label; it replaces the design's name and file set just above.
  if (!label.empty()) {
    item->nickName = label;
    item->fileName = "---";
  }
  item->author = texts.author;
  item->description = texts.description;
  // The texts are cut to their field sizes before UpdateDisplay, which gives the nickname to the
  // item's curve. In the other order the curve would be named with the uncut text.
  item->FitTexts();
  item->UpdateDisplay();
  return item;
}
