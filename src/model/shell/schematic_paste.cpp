// Paste: the copy file's sections become new components on the current
// page, renumbered after the existing ones, their references following the
// copies, the block's top-left corner at the last press.
#include <map>
#include <string>
#include <sstream>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/global_flag_scopes.h"
#include "core/document/key_value.h"
#include "core/document/prompter.h"
#include "core/components/opaque_component.h"
#include "core/document/text_format.h"
#include "core/plot/geometry.h"
#include "schematic_controller.h"

namespace {

// The pasted components and, for groups, the members of their current
// lists: every component that took a fresh number.
std::vector<TComponentBase*> WithMembers(TGenFilter& design, const std::vector<TComponentBase*>& pasted) {
  std::vector<TComponentBase*> all;
  for (TComponentBase* c : pasted) {
    all.push_back(c);
    if (c->typeId == CT_GROUP) {
      const auto members = WithMembers(design, CurrentMembers(design, c));
      all.insert(all.end(), members.begin(), members.end());
    }
  }
  return all;
}

// The move that brings the copy's top-left corner to the press point,
// shortened where it would take a part past the drawing range: the file
// reader keeps a point within it, so a part saved past it would read back
// elsewhere.
GridPoint MoveWithinDrawingRange(const std::vector<TComponentBase*>& parts, GridPoint move) {
  for (TComponentBase* c : parts) {
    const GridPoint to{c->pt[0].x + move.x, c->pt[0].y + move.y};
    const GridPoint kept = ClampToDrawingRange(to);
    move.x += kept.x - to.x;
    move.y += kept.y - to.y;
  }
  return move;
}

}  // namespace

void SchematicController::RemapPastedReferences(const std::vector<TComponentBase*>& pasted) {
  TGenFilter* d = design();
  // Old number -> new number of every pasted acoustic element: references
  // only ever name those, and they share one numbering.
  std::map<int, int> renumbered;
  for (TComponentBase* c : WithMembers(*d, pasted))
    if (c->acoustic) renumbered[c->loadedNum] = c->num;

  std::vector<TRefPair> pairs;
  pasted.front()->CollectReferences(pairs);
  // The kinds move a reference by their holder's renumbering offset
  // (ref + num - loadedNum). A reference to a copied element is set up so
  // that this lands on the copy; any other keeps the original (-1, -1).
  for (TRefPair& p : pairs) {
    const auto target = renumbered.find(p.refNum);
    const auto holder = renumbered.find(p.loadedNum);
    if (p.refNum != -1 && target != renumbered.end() && holder != renumbered.end()) {
      p.refNum = target->second - holder->second + p.loadedNum;
    } else if (p.refNum != -1) {
      p = TRefPair{};
    }
  }
  int count = 0;
  pasted.front()->RemapReferences(&count, pairs);
  pasted.front()->ResolveReferences(true);
}

void SchematicController::LinkPastedDriver(const std::vector<TComponentBase*>& pasted) {
  TComponentBase* driver = nullptr;
  TComponentBase* group = nullptr;
  for (TComponentBase* c : pasted) {
    if (c->typeId == CT_TSDRIVER) driver = c;
    if (c->typeId == CT_GROUP) group = c;
  }
  if (!driver || !group) return;
  // A pasted enclosure's box load and radiation elements without a driver
  // take the pasted driver.
  for (TComponentBase* m : CurrentMembers(*design(), group)) {
    if ((m->typeId == CT_RADIATION || m->typeId == CT_BOXLOAD) && m->refNum == -1) m->refNum = driver->num;
  }
  group->ResolveReferences(true);
}

void SchematicController::Paste() {
  pasteDone = true;
  PasteAt(pressGrid);
}

void SchematicController::PasteAt(GridPoint target) {
  TGenFilter* d = design();
  if (!d || copyPath.empty()) return;
  std::string bytes;
  if (ReadDataFile(copyPath, bytes)) {
    std::istringstream in(std::move(bytes));
    RenumberOnLoadScope renumber;
    // The copy's warnings make one report; a refused copy's none.
    PrompterBatch batch(d->context().prompter());
    const int partsBefore = d->components.liveCount;
    d->components.readPastCapacity = false;
    GridRect outline{1000000, 1000000, 0, 0};
    d->components.ClearSelection();
    ClearSelectionList();
    std::vector<TComponentBase*> pasted;
    std::string line;
    while (ReadLine(in, line)) {
      if (line.empty() || line[0] == '}') break;
      if (line.find("Component") == std::string::npos) continue;
      TComponentBase* c = CreateReadComponent(std::string_view(line), d);
      if (!c) {
        if (d->components.readPastCapacity) break;
        SkipSection(in);
        continue;
      }
      d->components.Append(c);
      pasted.push_back(c);
      LoadComponentSection(*c, in);
      if (d->components.readPastCapacity) break;
      c->UnionBounds(&outline, false);
      c->SetPage(d->page);
      d->components.Rebuild();
      // Beyond the list's capacity a copy is still placed, just not selected.
      if (AddToSelection(c)) c->selected[0] = true;
    }
    if (d->components.readPastCapacity) {
      batch.drop();
      TakeBackPaste(pasted, partsBefore);
      return;
    }
    if (!pasted.empty()) {
      RemapPastedReferences(pasted);
      LinkPastedDriver(pasted);
      const GridPoint move =
          MoveWithinDrawingRange(WithMembers(*d, pasted), {target.x - outline.left, target.y - outline.top});
      for (TComponentBase* c : pasted) {
        c->MoveBy(move.x, move.y);
        c->UpdateGeometry();
      }
      // Connected and linked at once: an enclosure card shows its members.
      d->RebuildNetwork();
    }
    UpdateSelectionRect();
    ForceRedraw(true);
  }
  d->modified = true;
  host_.updateModifiedLabel();  // shown at once, not at the next click
}

void SchematicController::TakeBackPaste(const std::vector<TComponentBase*>& pasted, int partsBefore) {
  TGenFilter* d = design();
  const bool modified = d->modified;
  bool confirmed = true;
  for (TComponentBase* c : pasted) d->RemoveComponent(c, true, &confirmed);
  d->modified = modified;
  d->components.readPastCapacity = false;
  ClearSelectionList();
  d->RebuildNetwork();
  const int limit = TComponentArray::kCapacity;
  d->context().prompter().warning("Nothing was pasted: the design holds " + std::to_string(partsBefore) +
                                      " parts, and with the copy it would hold more than the " +
                                      std::to_string(limit) + " a design may hold (reading stopped at part " +
                                      std::to_string(limit + 1) + ").",
                                  kPasteCaption);
  ForceRedraw(true);
}
