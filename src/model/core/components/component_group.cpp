// Component groups: member lists, the framework operations a group passes
// on to its members, and the value-set operations.
#include "component_group.h"
#include "component_group_limits.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "component_array.h"
#include "part_walk.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/global_flag_scopes.h"
#include "core/document/prompter.h"
#include "core/document/program_values.h"
#include "core/document/text_format.h"

namespace {

// Frees a whole chain. The successor is read before the delete, and each part is unlinked first so
// that nothing it does while going can forward along `next` to its neighbours. ReleaseData is
// virtual and has to run while the object is still whole.
void DeleteChain(TComponentBase* c) {
  while (c) {
    TComponentBase* following = c->next;
    c->next = nullptr;
    c->ReleaseData();
    delete c;
    c = following;
  }
}

}  // namespace

// --- TComponentLList -------------------------------------------------------

TComponentLList::TComponentLList(TComponentGroup* group) : owner(group) {}

TComponentLList::~TComponentLList() { DeleteChain(Release()); }

// Takes one detached part: its `next` is cut, so the rest of a chain passed by its head would be
// lost to the list. Walking the links rather than the nodes makes an empty list no special case.
void TComponentLList::Append(TComponentBase* member) {
  if (!member) return;
  member->inGroup = true;
  member->next = nullptr;
  TComponentBase** link = &first;
  while (*link) link = &(*link)->next;
  *link = member;
}

// Hands the chain to the caller, who then owns it. The list is left empty, so its destructor no
// longer deletes those parts; they stay linked to each other and keep `inGroup` set.
TComponentBase* TComponentLList::Release() {
  TComponentBase* head = first;
  first = nullptr;
  return head;
}

// A snapshot of the direct members; those of a nested group are not in it.
std::vector<TComponentBase*> TComponentLList::Members() const {
  std::vector<TComponentBase*> out;
  for (TComponentBase* m = first; m; m = m->next) out.push_back(m);
  return out;
}

int TComponentLList::Count() const {
  int n = 0;
  for (TComponentBase* m = first; m; m = m->next) ++n;
  return n;
}

void TComponentLList::GetMaxNumber(int typeId, int* max) {
  for (TComponentBase* m = first; m; m = m->next) {
    // The numbering rule is asked through the group that holds the list, while a nested group
    // applies it to its own lists in the call below.
    if (owner && owner->SharesNumbering(*m, typeId)) *max = std::max(*max, m->num);
    if (m->typeId == CT_GROUP) m->GetMaxNumber(typeId, max);
  }
}

// --- TComponentGroup: lifetime and lists -------------------------------------

TComponentGroup::TComponentGroup(TGenFilter* design, int scale)
    : TComponentBase(CT_GROUP, 0, scale, design) {
  labelCount = 2;
  maxDrag = 100;
  rot = 0;
  // The group's own keys stand two blanks in, as its header's.
  bodyKept = KeptLines(2);
}

TComponentGroup::~TComponentGroup() {
  // `current_` points into `lists_` without owning, so it is cleared before the lists delete their
  // members.
  current_ = nullptr;
  lists_.clear();
}

// Null when CreateComponent refuses, as it does without a design or with a full one.
TComponentGroup* TComponentGroup::Create(TGenFilter* design) {
  TComponentBase* made = CreateComponent(CT_GROUP, design);
  auto* group = dynamic_cast<TComponentGroup*>(made);
  if (!group) delete made;
  return group;
}

TComponentLList& TComponentGroup::AddList() {
  lists_.push_back(std::make_unique<TComponentLList>(this));
  TComponentLList& list = *lists_.back();
  // Only the first list becomes current by itself; a later one waits for ActivateCurrentList. The
  // lists are held by pointer, so references to them stay valid while the vector grows.
  if (!current_) {
    current_ = &list;
    index = static_cast<int>(lists_.size()) - 1;
  }
  return list;
}

int TComponentGroup::CurrentPosition() const {
  for (std::size_t i = 0; i < lists_.size(); ++i)
    if (lists_[i].get() == current_) return static_cast<int>(i);
  return -1;
}

// Goes through every list, shown or not, and lists a nested group before its own members.
void TComponentGroup::CollectAllMembers(std::vector<TComponentBase*>& out) const {
  for (const auto& list : lists_) CollectListMembers(*list, out);
}

void TComponentGroup::CollectListMembers(const TComponentLList& list, std::vector<TComponentBase*>& out) {
  for (TComponentBase* m = list.first; m; m = m->next) {
    out.push_back(m);
    if (auto* nested = dynamic_cast<TComponentGroup*>(m)) nested->CollectAllMembers(out);
  }
}

int TComponentGroup::CountFiled(const TComponentLList* list) const {
  if (!list) return 0;
  int n = 0;
  ForEachPart(list->first, [&n](TComponentBase&) { ++n; });
  return n;
}

// --- value sets --------------------------------------------------------------

void TComponentGroup::CloneCurrentList() {
  if (!current_ || !owner || ListCount() >= kMaxGroupLists) return;
  TComponentLList* source = current_;
  TComponentLList& copy = AddList();
  {
    // The copy is made by the same writer and reader as the project file.
    std::stringstream text;
    source->Save(text);
    // While this scope lasts the loaded parts get new numbers, and `loadedNum` keeps the number of
    // the part each was copied from; the map below depends on both.
    RenumberOnLoadScope renumber;
    std::string header;
    ReadLine(text, header);  // "   ComponentList"
    copy.Load(text);
  }
  std::string name = "Clone - " + source->nickName;
  CutText(name, TComponentLList::kMaxNickName);
  copy.nickName = name;

  // The copies must be filed before their references can be resolved.
  current_ = &copy;
  owner->components.Rebuild();

  // A reference to a copied element goes to its copy; one to anything
  // outside the list (a driver, most often) keeps its target.
  std::map<int, int> copiedNumbers;
  // If element 4 was copied as 9, the map holds 4 -> 9, and a copy whose refNum is 4 is turned to
  // 9.
  for (TComponentBase* m : copy.Members())
    if (m->acoustic) copiedNumbers[m->loadedNum] = m->num;
  for (TComponentBase* m : copy.Members()) {
    if (m->refNum == -1) continue;
    auto found = copiedNumbers.find(m->refNum);
    if (found != copiedNumbers.end()) m->refNum = found->second;
  }
  if (copy.first) copy.first->ResolveReferences(true);

  // Going back to the source makes the copy a real change of list for ActivateCurrentList, so the
  // capacity check runs. If it fails, the source stays current and the copy remains in the group
  // unshown.
  current_ = source;
  index = ListCount() - 1;
  ActivateCurrentList();
}

void TComponentGroup::DeleteCurrentList() {
  if (lists_.size() <= 1 || !current_) return;
  const int pos = CurrentPosition();
  // The neighbour before takes over, or the one after when the first list goes. `index` is already
  // given as it will be after the erase: deleting position 0 shows list 1, which then moves to 0;
  // deleting 2 shows 1.
  const int next = pos == 0 ? 1 : pos - 1;
  TComponentLList* doomed = current_;
  std::vector<TComponentBase*> parts;
  CollectListMembers(*doomed, parts);
  auto takeOut = [&] {
    current_ = lists_[static_cast<std::size_t>(next)].get();
    index = pos == 0 ? 0 : pos - 1;
  };
  // No list and no other part may keep pointing at the members about to
  // go; the windows bound to them close first, while the group's own
  // window, which asked for the deletion, stays open.
  if (owner)
    owner->DropParts(parts, takeOut);
  else
    takeOut();
  lists_.erase(std::find_if(lists_.begin(), lists_.end(),
                            [doomed](const auto& l) { return l.get() == doomed; }));
  ActivateCurrentList();
}

bool TComponentGroup::ActivateCurrentList() {
  if (lists_.empty()) return false;
  index = std::clamp(index, 0, ListCount() - 1);
  TComponentLList* target = lists_[static_cast<std::size_t>(index)].get();
  if (owner && target != current_) {
    owner->components.Rebuild();
    // Only the current list's parts are filed, so a switch trades one count for the other: 100
    // filed, 10 of them in the old list and 25 in the new, makes 115. The Rebuild above brings the
    // count up to date first.
    const int total =
        owner->components.count(CL_ALL) - CountFiled(current_) + CountFiled(target);
    if (total > TComponentArray::kCapacity) {
      owner->context().prompter().warning("Max number of components reached", "Create component");
      // The refused switch puts `index` back on the list still current; the network is not
      // touched.
      index = std::max(CurrentPosition(), 0);
      return false;
    }
  }
  current_ = target;
  if (owner) {
    owner->RebuildNetwork();
    owner->ComputeComponents();
  }
  return true;
}

// --- framework operations ------------------------------------------------------

void TComponentGroup::GetMaxNumber(int typeId, int* max) {
  // Lists that are not current count too, so a new part cannot take a number used in another value
  // set.
  for (const auto& list : lists_) list->GetMaxNumber(typeId, max);
}

void TComponentGroup::ResolveReferences(bool followChain) {
  if (current_ && current_->first) current_->first->ResolveReferences(true);
  if (followChain && next) next->ResolveReferences(true);
}

// Must visit lists and chain in the same order as RemapReferences, which consumes the pairs by a
// running count.
void TComponentGroup::CollectReferences(std::vector<TRefPair>& pairs) {
  for (const auto& list : lists_)
    if (list->first) list->first->CollectReferences(pairs);
  if (next) next->CollectReferences(pairs);
}

void TComponentGroup::RemapReferences(int* count, const std::vector<TRefPair>& pairs) {
  for (const auto& list : lists_)
    if (list->first) list->first->RemapReferences(count, pairs);
  if (next) next->RemapReferences(count, pairs);
}

void TComponentGroup::ReloadData() {
  for (const auto& list : lists_)
    if (list->first) list->first->ReloadData();
  if (next) next->ReloadData();
}

// Answers with the innermost group, and looks only at current lists, so a member of another value
// set is not found.
TComponentBase* TComponentGroup::FindGroupOf(TComponentBase* member) {
  if (current_) {
    for (TComponentBase* m = current_->first; m; m = m->next)
      if (m == member) return this;
    // A group nested in the current list answers for its own members.
    if (current_->first)
      if (TComponentBase* nested = current_->first->FindGroupOf(member)) return nested;
  }
  return next ? next->FindGroupOf(member) : nullptr;
}

void TComponentGroup::UpdateExtent() {
  // Starts inside out, so that the first bounds merged in replace the large left and top.
  extent = {1000000, 1000000, 0, 0};
  UnionBounds(&extent, false);
}

void TComponentGroup::UnionBounds(GridRect* r, bool followChain) {
  TComponentBase::UnionBounds(r, false);
  if (ShownAsEnclosureCard()) {
    // Keeps room for the card even when the members need less: an origin at (10, 20) gives a right
    // edge of at least 27 and a bottom of at least 29.
    r->right = std::max(r->right, pt[0].x + 2 + 15);
    r->bottom = std::max(r->bottom, pt[0].y + 2 + 7);
  }
  if (current_ && current_->first) current_->first->UnionBounds(r, true);
  if (followChain && next) next->UnionBounds(r, true);
}

void TComponentGroup::MoveBy(int dx, int dy) {
  TComponentBase::MoveBy(dx, dy);
  for (const auto& list : lists_)
    for (TComponentBase* m = list->first; m; m = m->next) {
      m->MoveBy(dx, dy);
      m->UpdateGeometry();
    }
}

bool TComponentGroup::DragSelected(int x, int y) {
  const GridPoint before = pt[0];
  const bool changed = TComponentBase::DragSelected(x, y);
  // The difference is old minus new because ShiftMembers subtracts it: an origin dragged from 10
  // to 13 gives -3, and a member at 20 moves to 23.
  ShiftMembers(before.x - pt[0].x, before.y - pt[0].y);
  return changed;
}

void TComponentGroup::ShiftMembers(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (const auto& list : lists_)
    for (TComponentBase* m = list->first; m; m = m->next) {
      // A nested group's origin moves here like any member's, but its own members follow only
      // through this call.
      if (m->typeId == CT_GROUP) m->ShiftMembers(dx, dy);
      m->pt[0].x -= dx;
      m->pt[0].y -= dy;
      m->UpdateGeometry();
    }
}

// Frees the current list alone; the other lists stay with the group. The caller owns the returned
// chain, which is null for an empty list.
TComponentBase* TComponentGroup::Ungroup() {
  if (!current_) return nullptr;
  for (TComponentBase* m = current_->first; m; m = m->next) m->inGroup = false;
  return current_->Release();
}

bool TComponentGroup::EditName(int x, int y) {
  if (!current_) return false;
  for (TComponentBase* m : current_->Members())
    if (m->EditName(x, y)) return true;
  return false;
}

void TComponentGroup::SetPage(int newPage) {
  page = newPage;
  for (const auto& list : lists_)
    for (TComponentBase* m = list->first; m; m = m->next) m->SetPage(newPage);
}

bool TComponentGroup::ShownAsEnclosureCard() {
  return IsEnclosureGroup() && useAdvWizard && owner && !owner->editMode;
}
