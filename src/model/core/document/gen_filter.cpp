#include "gen_filter.h"

#include <algorithm>
#include <set>

#include "core/circuit/admittance_matrices.h"
#include "core/curves/curve_load_cache.h"
#include "app_context.h"
#include "app_paths.h"
#include "core/components/component_base.h"
#include "core/components/component_group.h"
#include "core/components/kind_roles.h"
#include "core/settings/gen_settings.h"
#include "design_data_context.h"
#include "global_flag_scopes.h"
#include "core/support/helpers.h"
#include "core/circuit/netlist.h"
#include "program_values.h"
#include "project_paths.h"
#include "prompter.h"
#include "number_text.h"
#include "core/plot/graph_assignment.h"

namespace {

constexpr TRectD kDefaultLegend{0.1, 0.1, 0.2, 0.2};
// The polar plot fills the left half from the level labels on; its legend
// starts in the empty right half, not over the labels.
constexpr TRectD kDefaultPolarLegend{0.6, 0.1, 0.7, 0.2};
constexpr TRectD kDefaultCallout{0.95, 0.01, 0.98, 0.06};

// Whether `holder` keeps a reference to `target` that dies with it: box
// loads to their driver, ports and passive radiators to their box,
// radiation elements to the element they radiate for.
bool HoldsClearableReference(const TComponentBase& holder, const TComponentBase& target) {
  if (&holder == &target || holder.refNum != target.num) return false;
  return RoleRefersTo(holder.roles().acousticRole, target.roles().acousticRole);
}

}  // namespace

TGenFilter::TGenFilter(AppContext& ctx, bool shared, TGenFilter* mainDesign)
    : owner(ctx),
      nodes(std::make_unique<TCompNode>()),
      sharedSettings(shared),
      storedSet_(shared && mainDesign) {
  if (shared && mainDesign) {
    settings = mainDesign->settings;
  } else {
    ownSettings_ = std::make_unique<TGenSettings>(&ctx);
    settings = ownSettings_.get();
  }
  dataContext_ = std::make_unique<DesignDataContext>(*this);
  if (ownSettings_) CreateSettingsCurves(*this);
  components.Rebuild();
  driverSet.NewSet();

  zMag.fill(1.0);
  splMag.fill(1.0);
  tfMag.fill(1.0);
  legend.fill(kDefaultLegend);
  legend[GP_POLAR] = kDefaultPolarLegend;
  callout.fill(kDefaultCallout);
  for (int k = 0; k < kSetSlots; ++k) setName[k] = "Unused " + FmtInt(k).str();

  // The colours are drawn in this order, so seeded runs give the same ones.
  InitCurve(zCurveMag, zMag.data(), 4, 3, PS_SOLID, "Total impedance, mag");
  InitCurve(zCurvePhase, zPhase.data(), 4, 1, PS_DOT, "Total impedance, phase", &zPhase);
  InitCurve(hCurveMag, splMag.data(), 4, 3, PS_SOLID, "Total SPL, mag");
  InitCurve(hCurvePhase, splPhase.data(), 4, 1, PS_DOT, "Total SPL, phase");
  InitCurve(hCurveGDelay, groupDelay.data(), 4, 2, PS_SOLID, "Total group delay");
  InitCurve(tfCurveMag, tfMag.data(), 3, 2, PS_SOLID, "+++", &tfMag);
  InitCurve(tfCurvePhase, tfPhase.data(), 3, 1, PS_DOT, "+++,phase", &tfPhase);
}

TGenFilter::~TGenFilter() {
  if (GetModifiedFlag() == &modified) SetModifiedFlag(nullptr);
  // Stored sets use these settings, and components may still look at them
  // while they go: both go before the settings.
  for (auto& set : sets) set.reset();
  {
    KeepLinksOnReleaseScope keepLinks;
    components.Destroy();
  }
  matrices.reset();
  nodes.reset();
  ownSettings_.reset();
}

void TGenFilter::InitCurve(TCurve& curve, const double* data, int layer, int width, int style,
                           const char* title, const TCurveValues* lazy) {
  curve.SetValues(data, lazy);
  curve.layer = layer;
  curve.pen = TPen{RandomColor(), style, width};
  curve.SetName(title);
}

void TGenFilter::MakeRelativePath(std::string& path) const {
  if (relativePaths) ::MakeRelativePath(path, projectDir);
}

void TGenFilter::MakeAbsolutePath(std::string& path) const {
  if (relativePaths) ::MakeAbsolutePath(path, projectDir);
  // A file shipped with the program is found where this program keeps it.
  ResolveShippedFile(path, owner.paths().resourceDir());
}

void TGenFilter::RebuildNetwork() {
  components.Rebuild();
  nodes->Build(components);
  if (components.head) components.head->LinkMembers();
  matrices = std::make_unique<TAdmittanceMatrices>(*nodes, components);
  owner.rebindSettingsDialog();
}

bool TGenFilter::RemoveComponent(TComponentBase* c, bool destroy, bool* confirmed) {
  if (!c) return false;
  if (destroy && !(confirmed && *confirmed)) {
    const Prompter::Answer answer =
        owner.prompter().question("Do you really want to delete the component(s)",
                                  "Delete component(s)", Prompter::Buttons::YesNo);
    if (answer != Prompter::Answer::Yes) {
      components.Rebuild();
      return false;
    }
  }
  modified = true;
  if (confirmed) *confirmed = true;

  // Cut or deleted: no driver set may keep the component.
  driverSet.RemoveComponent(c);
  if (!destroy) {
    const bool unlinked = components.Unlink(c);
    components.Rebuild();
    return unlinked;
  }
  // A component that is not in the chain belongs to a group, which owns it.
  bool inChain = false;
  for (const TComponentBase* link = components.head; link && !inChain; link = link->next)
    inChain = link == c;
  if (!inChain) {
    components.Rebuild();
    return false;
  }
  // A group takes every member of every list with it.
  std::vector<TComponentBase*> doomed{c};
  if (auto* group = dynamic_cast<TComponentGroup*>(c)) group->CollectAllMembers(doomed);
  DropParts(doomed, [&] { components.Unlink(c); });
  c->ReleaseData();
  delete c;
  return true;
}

void TGenFilter::DropParts(const std::vector<TComponentBase*>& doomed,
                           const std::function<void()>& takeOut) {
  components.Rebuild();
  const std::vector<TComponentBase*> radiatorsBefore = components.list(CL_RADIATORS);
  owner.partsAboutToBeFreed(*this, doomed);
  takeOut();
  components.Rebuild();

  // Whoever kept a reference to a part that goes loses it, unless a part
  // that stays holds the same number and kind (the same element in the value
  // set now current); either way it resolves again.
  const std::set<const TComponentBase*> going(doomed.begin(), doomed.end());
  const std::vector<TComponentBase*> remaining = components.list(CL_ALL);
  std::set<std::pair<int, int>> staying;  // (num, typeId)
  for (const TComponentBase* c : remaining) staying.insert({c->num, c->typeId});
  for (TComponentBase* other : remaining) {
    if (going.count(other) || other->refNum == -1) continue;
    bool named = false, lost = false;
    for (const TComponentBase* d : doomed) {
      if (d->num != other->refNum) continue;
      named = true;
      lost = lost || (HoldsClearableReference(*other, *d) && !staying.count({d->num, d->typeId}));
    }
    if (!named) continue;
    if (lost) other->refNum = -1;
    other->ResolveReferences(false);
  }
  // A cleared reference files no radiator any more (a radiation part whose
  // reference changed marks the lists stale).
  if (components.listsStale) components.Rebuild();

  // The per-radiator marks of the radiators that went close up, so each
  // remaining radiator keeps its own. When other parts took their places
  // (a value set's members for the deleted set's), the marks stay by
  // position, as when the value set is switched.
  const std::vector<TComponentBase*>& after = components.list(CL_RADIATORS);
  std::vector<int> gone;
  std::size_t j = 0;
  for (std::size_t k = 0; k < radiatorsBefore.size(); ++k) {
    if (j < after.size() && after[j] == radiatorsBefore[k])
      ++j;
    else
      gone.push_back(static_cast<int>(k));
  }
  if (j != after.size()) return;
  for (auto k = gone.rbegin(); k != gone.rend(); ++k) {
    components.RemoveRadiator(*k);
    if (*k < kRadiators) {
      std::copy(radiator.begin() + *k + 1, radiator.end(), radiator.begin() + *k);
      radiator.back() = false;
    }
  }
}

void TGenFilter::Activate() {
  owner.closeActiveComponentDialog();
  SetModifiedFlag(&modified);
  owner.designBecameCurrent(*this);
}

GraphAssignment TGenFilter::UpdateGraphs() {
  // The current curves carry their owner's name in the legend.
  for (TComponentBase* c : components.list(CL_GEN_OP_GAIN)) {
    if (c->showi && c->cCurve) c->cCurve->SetName(c->nickName);
  }
  return AssignGraphs(*this);
}

bool TGenFilter::IsTransferFunctionInvalid() const {
  const int highest = nodes ? nodes->GetMaxNode() : 0;
  for (int n : {tfNum[0], tfNum[1], tfDen[0], tfDen[1]}) {
    if (n > highest || n < 0) return true;
  }
  return false;
}

void TGenFilter::ReloadData() {
  // Parts that name one curve file read it once.
  const CurveLoadScope curves;
  if (components.head) components.head->ReloadData();
}

TGenFilter* TGenFilter::StoredSet(int k) const {
  if (k < 1 || k >= kSetSlots || !setUsed[k]) return nullptr;
  return sets[k].get();
}

void TGenFilter::PutStoredSet(int k, std::unique_ptr<TGenFilter> set) {
  if (k < 1 || k >= kSetSlots) return;
  setUsed[k] = set != nullptr;
  if (set) setName[k] = set->storeText;
  sets[k] = std::move(set);
}
