#include "component_base.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "component_array.h"
#include "component_group.h"
#include "kind_roles.h"
#include "part_number.h"
#include "passive_component.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/document/loaded_values.h"
#include "core/document/unread_lines.h"
#include "core/document/prompter.h"
#include "core/support/pool.h"
#include "core/document/number_text.h"
#include "core/document/text_format.h"

namespace {

// The lowest number of 1..999 no other part of the design's list in the
// part's numbering holds: a new part's number once max + 1 is past 999. A
// design holds fewer parts than numbers, and every number saved reads back
// as it was.
int LowestFreeNumber(const TComponentBase& part) {
  constexpr int kHighest = static_cast<int>(kPartNumber.range.hi);
  std::vector<bool> used(kHighest + 1, false);
  for (const TComponentBase* c : part.owner->components.list(CL_ALL))
    if (c != &part && part.SharesNumbering(*c, part.typeId) && c->num >= 1 && c->num <= kHighest)
      used[static_cast<std::size_t>(c->num)] = true;
  for (int n = 1; n <= kHighest; ++n)
    if (!used[static_cast<std::size_t>(n)]) return n;
  return kHighest;
}

// The integer part of v + 0.5: the grid unit nearest a non-negative value.
int Nearest(double v) { return static_cast<int>(v + 0.5); }

// The grid units of the sheet a pin may stand on: one unit in from the
// edges, so that its handle shows whole (a moved selection keeps as far).
constexpr int kFirst = 1;
constexpr int kLastX = kDrawingAreaWidth - 1;
constexpr int kLastY = kDrawingAreaHeight - 1;

// Moves the part's origin the least that brings every pin onto the sheet,
// where it can be grabbed again.
void KeepPinsOnSheet(TComponentBase& c) {
  int lowX = c.pt[0].x, highX = c.pt[0].x, lowY = c.pt[0].y, highY = c.pt[0].y;
  for (int i = 1; i <= c.lastPinIndex; ++i) {
    const GridPoint p = c.GetPinPos(i);
    lowX = std::min(lowX, p.x);
    highX = std::max(highX, p.x);
    lowY = std::min(lowY, p.y);
    highY = std::max(highY, p.y);
  }
  // Off the far edge first, so that a part larger than the sheet keeps its
  // top left pins on it.
  const int dx = std::max(std::min(0, kLastX - highX), kFirst - lowX);
  const int dy = std::max(std::min(0, kLastY - highY), kFirst - lowY);
  c.pt[0] = {c.pt[0].x + dx, c.pt[0].y + dy};
}

bool Within5(int x, int y, GridPoint p) { return std::abs(x - p.x) <= 5 && std::abs(y - p.y) <= 5; }

GridPoint Turn(int quarterTurns, int x, int y) {
  switch (quarterTurns) {
    case 0: return {x, y};
    case 1: return {-y, x};
    case 2: return {-x, -y};
    case 3: return {y, -x};
    default: return {0, 0};
  }
}

std::pair<double, double> TurnF(int quarterTurns, double x, double y) {
  switch (quarterTurns) {
    case 0: return {x, y};
    case 1: return {-y, x};
    case 2: return {-x, -y};
    case 3: return {y, -x};
    default: return {0.0, 0.0};
  }
}

}  // namespace

TComponentBase::TComponentBase(int type, int pins, int scale, TGenFilter* design)
    : lastPinIndex(std::clamp(pins, 0, kMaxPins)),
      gridScale(scale),
      typeId(type),
      owner(design),
      roles_(&RolesOfKind(type)) {
  acoustic = roles_->acoustic;
  if (!owner) return;
  pt[0] = {20, 20};
  pt[1] = {-4, 0};
  pt[2] = {2, 0};
  pt[3] = {4, 0};
  pt[9] = {0, -4};
  pt[10] = {0, -5};
  pt[11] = {0, -6};
  page = owner->page;
  if (TDPoZeFiltList* pool = ArrayPool()) workArray = pool->GetComplexArray();
  ++owner->components.liveCount;
  UpdateGeometry();
  int max = 0;
  GetMaxNumber(typeId, &max);
  num = max < static_cast<int>(kPartNumber.range.hi) ? max + 1 : LowestFreeNumber(*this);
}


TComponentBase::~TComponentBase() {
  if (!owner) return;
  // Windows bound to the part close before its fields go away.
  context().componentAboutToBeDestroyed(*this);
  owner->driverSet.RemoveComponent(this);
  owner->components.Forget(this);
  if (workArray) context().pool().ReleaseComplexArray(workArray);
  --owner->components.liveCount;
}

AppContext& TComponentBase::context() const { return owner->context(); }

TDPoZeFiltList* TComponentBase::ArrayPool() const {
  return owner && !owner->IsStoredSet() ? &context().pool() : nullptr;
}

// --- numbering ---------------------------------------------------------

bool TComponentBase::SharesNumbering(const TComponentBase& other, int forType) const {
  if (other.typeId == forType) return true;
  const bool acousticSequence = RolesOfKind(forType).acousticRole != AcousticRole::None ||
                                roles_->acousticRole == AcousticRole::Driver;
  return acousticSequence && other.acoustic;
}

void TComponentBase::GetMaxNumber(int forType, int* max) {
  if (!owner) return;
  for (TComponentBase* c : owner->components.list(CL_ALL)) {
    if (c == this) continue;
    if (SharesNumbering(*c, forType)) *max = std::max(*max, c->num);
    // A group's stored value sets are in no list but keep their numbers.
    if (c->typeId == CT_GROUP && dynamic_cast<TComponentGroup*>(c)) c->GetMaxNumber(forType, max);
  }
}

void TComponentBase::SetNumber(int newNum) {
  if (owner) {
    for (TComponentBase* c : owner->components.list(CL_ALL)) {
      if (c != this && c->typeId == typeId && c->num == newNum) {
        c->num = num;
        break;
      }
    }
  }
  num = newNum;
}

// --- chain forwarding --------------------------------------------------

void TComponentBase::ResolveReferences(bool followChain) {
  if (followChain && next) next->ResolveReferences(true);
}

void TComponentBase::CollectReferences(std::vector<TRefPair>& pairs) {
  if (next) next->CollectReferences(pairs);
}

void TComponentBase::RemapReferences(int* count, const std::vector<TRefPair>& pairs) {
  if (next) next->RemapReferences(count, pairs);
}

void TComponentBase::ReloadData() {
  if (next) next->ReloadData();
}

TComponentBase* TComponentBase::FindGroupOf(TComponentBase* member) {
  return next ? next->FindGroupOf(member) : nullptr;
}

void TComponentBase::LinkMembers() {
  if (next) next->LinkMembers();
}

bool TComponentBase::IsInEnclosureCard(TGenFilter* design) {
  if (!design || !design->components.head) return false;
  TComponentBase* group = design->components.head->FindGroupOf(this);
  return group && group->ShownAsEnclosureCard();
}

bool TComponentBase::IsOptimizerTarget() {
  if (!owner || !context().optimizerVisible()) return false;
  // A part takes part when it is marked (in the optimizer's list or its
  // dialog) or when a group around it is marked.
  if (optM) return true;
  TComponentBase* head = owner->components.head;
  for (TComponentBase* part = this; head && part->inGroup;) {
    TComponentBase* group = head->FindGroupOf(part);
    if (!group) return false;
    if (group->optM) return true;
    part = group;
  }
  return false;
}

// --- geometry ----------------------------------------------------------

GridPoint TComponentBase::RotatePoint(int x, int y) { return Turn(rot, x, y); }

GridPoint TComponentBase::GetPinPos(int pin) {
  if (pin < 1 || pin > kMaxPins) return pt[0];
  GridPoint r = RotatePoint(pt[pin].x, pt[pin].y);
  return {pt[0].x + r.x, pt[0].y + r.y};
}

GridPoint TComponentBase::GetLabelPos(int k) {
  if (k < 0 || k > 2) return pt[0];
  GridPoint r = RotatePoint(pt[9 + k].x, pt[9 + k].y);
  return {pt[0].x + r.x, pt[0].y + r.y};
}

void TComponentBase::UpdateGeometry() {
  const GridPoint o = pt[0];
  for (int i = 1; i <= lastPinIndex; ++i) {
    GridPoint end = RotatePoint(pt[i].x, pt[i].y);
    GridPoint knee = RotatePoint(pt[i].x, 0);
    leads[i] = {GridPoint{o.x + end.x, o.y + end.y}, GridPoint{o.x + knee.x, o.y + knee.y}, o};
    leadCount[i] = 3;
  }
}

int TComponentBase::FindPinOnLead(int x, int y, int onPage) {
  if (onPage != page) return -1;
  UpdateGeometry();
  int found = -1;
  for (int i = 1; i <= lastPinIndex; ++i) {
    for (int j = 0; j + 1 < leadCount[i]; ++j) {
      GridPoint a = leads[i][j], b = leads[i][j + 1];
      bool onHorizontal = a.y == b.y && y == a.y && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x);
      bool onVertical = a.x == b.x && x == a.x && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
      if (onHorizontal || onVertical) found = i;
    }
  }
  return found;
}

void TComponentBase::ExtendRect(GridRect* r) {
  auto grow = [r](GridPoint p, int margin) {
    r->left = std::min(r->left, p.x - margin);
    r->top = std::min(r->top, p.y - margin);
    r->right = std::max(r->right, p.x + margin);
    r->bottom = std::max(r->bottom, p.y + margin);
  };
  grow(pt[0], 0);
  for (int i = 1; i <= lastPinIndex; ++i) grow(GetPinPos(i), 0);
  for (int k = 0; k < labelCount; ++k) grow(GetLabelPos(k), 20);
}

void TComponentBase::UnionBounds(GridRect* r, bool followChain) {
  auto grow = [r](GridPoint p) {
    r->left = std::min(r->left, p.x);
    r->top = std::min(r->top, p.y);
    r->right = std::max(r->right, p.x + 2);
    r->bottom = std::max(r->bottom, p.y + 2);
  };
  grow(pt[0]);
  for (int i = 1; i <= lastPinIndex; ++i) grow(GetPinPos(i));
  const GridPoint reach = roles_->drawingReach;
  if (reach.x != 0 || reach.y != 0) {
    // A drawing that reaches beyond the pins (the baffle's card).
    GridPoint last = GetPinPos(lastPinIndex);
    r->right = std::max(r->right, last.x + reach.x);
    r->bottom = std::max(r->bottom, last.y + reach.y);
  }
  if (followChain && next) next->UnionBounds(r, true);
}

void TComponentBase::MoveBy(int dx, int dy) {
  pt[0].x += dx;
  pt[0].y += dy;
}

// --- hit testing and selection -----------------------------------------

int TComponentBase::HitTest(int x, int y) {
  auto pixels = [this](GridPoint p) { return GridPoint{p.x * gridScale, p.y * gridScale}; };
  for (int k = 0; k < labelCount && k < 3; ++k)
    if (Within5(x, y, pixels(GetLabelPos(k)))) return 9 + k;
  if (inGroup) return -1;  // a member is reached through its group, bar its labels
  for (int n = lastPinIndex; n >= 1; --n)
    if (Within5(x, y, pixels(GetPinPos(n)))) return n;
  if (Within5(x, y, pixels(pt[0]))) return 0;
  return -1;
}

bool TComponentBase::PtInBounds(int x, int y) {
  return x >= bounds.left && x <= bounds.right && y >= bounds.top && y <= bounds.bottom;
}

bool TComponentBase::IsSelected() {
  for (bool s : selected)
    if (s) return true;
  if (typeId == CT_WIRE) return false;
  for (bool s : labelSelected)
    if (s) return true;
  return false;
}

int TComponentBase::GetSelectedItem() {
  for (int i = 0; i <= lastPinIndex; ++i)
    if (selected[i]) return i;
  for (int k = 0; k < 3; ++k)
    if (labelSelected[k]) return 9 + k;
  return 0;
}

bool TComponentBase::ClearSelection() {
  bool any = std::find(selected.begin(), selected.end(), true) != selected.end() ||
             std::find(labelSelected.begin(), labelSelected.end(), true) != labelSelected.end();
  if (!any) return false;
  selected.fill(false);
  labelSelected.fill(false);
  return true;
}

bool TComponentBase::SelectAt(int x, int y) {
  if (!owner || page != owner->page) return false;
  int hit = HitTest(x, y);
  if (hit < 0) return false;
  if (hit == 0) {
    ClearSelection();
    selected[0] = true;
    return false;
  }
  // A click on a handle of a component that has anything selected deselects.
  if (ClearSelection()) return true;
  if (hit >= 9)
    labelSelected[hit - 9] = true;
  else
    selected[hit] = true;
  return true;
}

bool TComponentBase::DragSelected(int x, int y) {
  if (!IsSelected()) return false;
  // The mouse held past the sheet's edge (outside the window) drags as at
  // the edge: a pin dropped off the sheet could not be grabbed again.
  const double gx = std::clamp(static_cast<double>(x) / gridScale, double{kFirst}, double{kLastX});
  const double gy = std::clamp(static_cast<double>(y) / gridScale, double{kFirst}, double{kLastY});
  const int h = GetSelectedItem();
  bool changed = false;
  if (h == 0) {
    const GridPoint before = pt[0];
    pt[0] = {Nearest(gx), Nearest(gy)};
    KeepPinsOnSheet(*this);
    changed = !(before == pt[0]);
  } else {
    // Back into the component's own frame: the inverse of rot quarter turns.
    auto [ux, uy] = TurnF((4 - rot % 4) % 4, gx - pt[0].x, gy - pt[0].y);
    auto signOf = [](double v) { return v > 0 ? 1.0 : -1.0; };  // 0 counts as negative
    uy = signOf(uy) * std::min<double>(Nearest(std::fabs(uy)), maxDrag);
    const bool isLabel = h >= 9 && h < 9 + labelCount;
    if (isLabel) {
      // A label keeps at least one unit off the symbol's axis.
      uy = signOf(uy) * std::max(Nearest(std::fabs(uy)), 1);
    } else {
      ux = signOf(ux) * std::min<double>(Nearest(std::fabs(ux)), maxDrag);
    }
    if (h < static_cast<int>(pt.size())) {
      GridPoint offset{static_cast<int>(ux), static_cast<int>(uy)};
      changed = !(offset == pt[h]);
      pt[h] = offset;
    }
  }
  UpdateGeometry();
  return changed;
}

// --- simulate-mode clicks -----------------------------------------------

bool TComponentBase::Click(int x, int y) {
  return owner && context().openComponentEditor(*this, AppContext::EditAction::Click, x, y);
}

bool TComponentBase::Edit(int x, int y) {
  return owner && context().openComponentEditor(*this, AppContext::EditAction::Edit, x, y);
}

bool TComponentBase::ShiftEdit(int x, int y) {
  return owner && context().openComponentEditor(*this, AppContext::EditAction::ShiftEdit, x, y);
}

bool TComponentBase::EditName(int x, int y) {
  if (!owner || !PtInBounds(x, y) || page != owner->page) return false;
  context().openComponentEditor(*this, AppContext::EditAction::EditName, x, y);
  return true;
}

// --- names -------------------------------------------------------------

void TComponentBase::SetGName(std::string text) {
  CutText(text, kMaxGName);
  gname = std::move(text);
}

void TComponentBase::SetNickName(std::string text) {
  CutText(text, kMaxNickName);
  nickName = std::move(text);
}

// --- filing --------------------------------------------------------------

void TComponentBase::AddToArray(TComponentArray* array) {
  array->File(CL_ALL, this);
  if (!inGroup) array->File(CL_TOPLEVEL, this);
  switch (typeId) {
    case CT_RESISTOR: case CT_INDUCTOR: case CT_CAPACITOR:
      array->File(CL_RLC, this);
      break;
    case CT_GENERATOR:
      array->File(CL_GEN_OP_GAIN, this);
      array->File(CL_IMPEDANCE, this);
      array->File(CL_GENERATORS, this);
      array->File(CL_SIGNAL_BLOCKS, this);
      break;
    case CT_OPAMP:
      array->File(CL_GEN_OP_GAIN, this);
      array->File(CL_IMPEDANCE, this);
      array->File(CL_SIGNAL_BLOCKS, this);
      break;
    case CT_DELAY:
      array->File(CL_DELAYS, this);
      break;
    case CT_GAIN:
      array->File(CL_GAINS, this);
      array->File(CL_IMPEDANCE, this);
      array->File(CL_SIGNAL_BLOCKS, this);
      array->File(CL_GEN_OP_GAIN, this);
      break;
    default:
      break;
  }
  // A kind of a subsystem files itself as it registered; a part with sound
  // files what it radiates for, which only a radiation element tells apart
  // from itself.
  for (int list = 0; list < CL_COUNT; ++list)
    if (InListSet(roles_->lists, list)) array->File(list, this);
  if (roles_->sound != KindSound::None)
    if (TComponentBase* entry = RadiatorEntry()) array->File(CL_RADIATORS, entry);
}

void LoadComponentSection(TComponentBase& c, std::istream& in) {
  // The section's header line is the one read last.
  const long long line = LinesRead(in);
  std::vector<std::string> refused;
  {
    const RefusedValuesScope scope(refused);
    c.Load(in);
  }
  // A file that ends inside the section names it in its note.
  if (!in) NoteCutInside("the section of " + PartNameForWarning(c) + " (line " + std::to_string(line) + ")");
  // Lines a group's list did not read are the file's to name, with their
  // line numbers.
  std::erase_if(refused, [](const std::string& note) { return IsUnreadLinesNote(note) && NoteRefusal(note); });
  if (refused.empty() || !c.owner) return;
  c.context().prompter().warning(PartValuesWarningText(PartNameForWarning(c), ReadingFile(), line, refused),
                                 "Load component");
}

std::string PartNameForWarning(const TComponentBase& c) {
  if (!c.nickName.empty()) return c.nickName;
  // A passive part is named by its designator ("R1").
  if (const auto* passive = dynamic_cast<const TPassiveComponent*>(&c)) {
    std::string designator = passive->GetValueDisplay().designator;
    if (!designator.empty()) return designator;
  }
  return "Component " + FmtInt(c.typeId).str() + " (number " + FmtInt(c.num).str() + ")";
}

void ReportPartNotes(TComponentBase& c, const std::vector<std::string>& notes) {
  bool joined = false;
  for (const std::string& note : notes) joined = NoteRefusalBeyond(notes, note);
  if (joined || notes.empty() || !c.owner) return;
  c.context().prompter().warning(PartValuesWarningText(PartNameForWarning(c), ReadingFile(), 0, notes),
                                 "Load component");
}
