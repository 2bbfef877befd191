/*
 * Turns mouse events, page and mode changes and menu choices into edits of the current design. In
 * edit mode a press decides between placing, selecting, stretching a handle and opening a menu,
 * Move carries the drag out, and Release rebuilds the network and ends it. The selection lives
 * both as flags in the components and as a pointer list; a component with only a pin or label flag
 * set stays off the list, which is how Move tells stretching from moving. Hit tests and moves use
 * the cached selRect, so a changed list needs UpdateSelectionRect afterwards.
 */
#include "schematic_controller.h"

#include <algorithm>
#include <cmath>

#include "core/document/app_context.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/components/kind_roles.h"
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "component_list.h"
#include "schematic_grid.h"

using namespace schematic_grid;

SchematicController::SchematicController(SchematicHost& host, AppContext& context)
    : host_(host), context_(context) {}

SchematicController::~SchematicController() { DestroyFloating(); }

bool SchematicController::RotatableWhilePlacing(int t) {
  // These are range tests on the numeric type ids, so inserting or reordering CT_ constants
  // changes which kinds can be turned.
  return t == CT_SWITCH || (t >= CT_WIRE && t <= CT_COMPLEXZ) || (t >= CT_SUM2 && t <= CT_GAIN) ||
         (t >= CT_BOXLOAD && t <= CT_ABR);
}

bool SchematicController::RotatableWhenSelected(int t) {
  return t != CT_COMPLEXZ && RotatableWhilePlacing(t);
}

std::string SchematicController::Caption() const {
  const TGenFilter* d = design();
  // Pages are stored from 0 and shown from 1: page 0 reads "page 1", as does having no design.
  return "Schema, page " + std::string(FmtInt((d ? d->page : 0) + 1).view());
}

// --- selection list --------------------------------------------------------

bool SchematicController::AddToSelection(TComponentBase* c) {
  if (static_cast<int>(selection.size()) >= kMaxSelection) return false;
  selection.push_back(c);
  // selOrigin runs parallel to selection, index for index, so the two are filled and emptied
  // together.
  selOrigin.push_back(c->pt[0]);
  return true;
}

void SchematicController::ClearSelectionList() {
  selection.clear();
  selOrigin.clear();
}

bool SchematicController::AnyComponentSelected() const {
  TGenFilter* d = design();
  if (!d) return false;
  for (TComponentBase* c : d->components.list(CL_ALL))
    if (c->IsSelected()) return true;
  return false;
}

TComponentBase* SchematicController::FirstBodyHit(int x, int y) {
  TGenFilter* d = design();
  if (!d) return nullptr;
  for (TComponentBase* c : d->components.list(CL_ALL)) {
    // SelectAt changes the component's flags, so this search is not a pure query: the hit comes
    // back marked as selected, and the caller only has to add it to the list.
    c->SelectAt(x, y);
    if (c->selected[0]) return c;
  }
  return nullptr;
}

void SchematicController::UpdateSelectionRect() {
  if (selection.empty()) {
    selRect = {};
    return;
  }
  // Left and top start high and right and bottom at 0, so the first component's bounds replace
  // them. The result is in pixels with one grid unit of margin: grid bounds 10,5 to 20,15 give
  // 54,24 to 126,96.
  GridRect g{10000, 10000, 0, 0};
  for (TComponentBase* c : selection) c->UnionBounds(&g, false);
  selRect = {g.left * kUnit - kUnit, g.top * kUnit - kUnit, g.right * kUnit + kUnit,
             g.bottom * kUnit + kUnit};
}

void SchematicController::RebuildCircuit() {
  if (TGenFilter* d = design()) d->RebuildNetwork();
  host_.updateModifiedLabel();
}

// --- placing ---------------------------------------------------------------

void SchematicController::DestroyFloating() {
  if (!floating) return;
  // The preview is never appended to the design's components, so the controller owns and deletes
  // it. The member is cleared first, so nothing reached from ReleaseData finds a preview that is
  // going away.
  TComponentBase* c = floating;
  floating = nullptr;
  c->ReleaseData();
  delete c;
}

void SchematicController::StartPlacing(int typeId) {
  TGenFilter* d = design();
  if (!d) return;
  DestroyFloating();
  // Records whose design the preview belongs to, so that UpdateEditMode and ForgetDesign can tell
  // when it has to go.
  stateDesign_ = d;
  placeTypeId = typeId;
  d->components.ClearSelection();
  ClearSelectionList();
  handleDrag = false;
  backgroundCached = false;
  ForceRedraw(true);
  floating = CreateComponent(typeId, d);
  UpdateSelectionRect();
  if (floating) {
    floating->selected[0] = true;
    // mouseGrid starts at -2,-2 until the first move and is clamped only at its upper end, hence
    // the lower bound here.
    floating->pt[0] = {std::max(mouseGrid.x, 0), std::max(mouseGrid.y, 0)};
    floating->UpdateGeometry();
    d->modified = true;
  } else {
    placeTypeId = 0;
  }
}

void SchematicController::EndPlacing() {
  placeTypeId = 0;
  DestroyFloating();
}

void SchematicController::PlaceAt(int x, int y) {
  TGenFilter* d = design();
  // The placed component is a new one rather than the preview, which only lends its rotation. If
  // the factory returns null nothing is appended, but placing still ends below.
  if (TComponentBase* c = CreateComponent(placeTypeId, d)) {
    if (c->roles().holdsDriverUnits) host_.addToDriverSets(*c);
    // pressGrid was set by PressEdit for this same press, so that assignment has to come before
    // the call.
    c->pt[0] = pressGrid;
    if (floating) c->rot = floating->rot;
    c->UpdateGeometry();
    d->components.Append(c);
  }
  d->components.ClearSelection();
  DestroyFloating();
  anchor = {x, y};
  RebuildCircuit();
  ClearSelectionList();
  UpdateSelectionRect();
  placeTypeId = 0;
}

// --- presses ---------------------------------------------------------------

void SchematicController::Press(Button button, bool shift, int x, int y) {
  TGenFilter* d = design();
  if (!d) return;
  if (d->editMode)
    PressEdit(button, shift, x, y);
  else
    PressSimulate(button, shift, x, y);
}

void SchematicController::PressSimulate(Button button, bool shift, int x, int y) {
  TGenFilter* d = design();
  if (button == Button::Other) return;
  // A press goes to the part under the mouse, a group's member or not; a
  // group's frame takes only the presses that fall on no part, the
  // innermost group first (the lists file a nested group before the group
  // holding it). A copy: an opened window may rebuild the lists.
  d->components.Rebuild();
  const std::vector<TComponentBase*> parts = d->components.list(CL_ALL);
  for (TComponentBase* c : parts) {
    if (c->typeId == CT_GROUP) continue;
    // The first component that takes the press ends the walk. Left means Click, or EditName with
    // shift; right means Edit, or ShiftEdit with shift.
    bool taken = false;
    if (button == Button::Left)
      taken = shift ? c->EditName(x, y) : c->Click(x, y);
    else
      taken = shift ? c->ShiftEdit(x, y) : c->Edit(x, y);
    if (taken) return;
  }
  if (shift) return;  // a group has no name editor and no shift dialog of its own
  for (TComponentBase* c : parts) {
    auto* group = c->typeId == CT_GROUP ? dynamic_cast<TComponentGroup*>(c) : nullptr;
    if (group && group->OpenDialog(button == Button::Right, x, y)) return;
  }
}

void SchematicController::PressEdit(Button button, bool shift, int x, int y) {
  stateDesign_ = design();
  // Every edit-mode press is the paste target; every right press also the
  // insert position, before any menu shows.
  pressGrid = ToGrid(x, y);
  if (button == Button::Left) PressLeftEdit(shift, x, y);
  if (button == Button::Right) PressRightEdit(x, y);
}

void SchematicController::PressLeftEdit(bool shift, int x, int y) {
  TGenFilter* d = design();
  // Kept to compare at the end: a press that changes the list must repaint even if the mouse is
  // still in the grid cell drawn last.
  const std::vector<TComponentBase*> before = selection;
  if (placeTypeId) {
    PlaceAt(x, y);
    ForceRedraw(true);
    return;
  }

  bool handleHit = false;
  if (selection.size() == 1) {
    TComponentBase* c = selection.front();
    // The body flag is taken away before probing, so that a flag found afterwards comes from this
    // press. If only a handle answers, the component is stretched; otherwise the body flag is put
    // back and the frame test below decides.
    c->selected[0] = false;
    c->SelectAt(x, y);
    if (c->IsSelected() && !c->selected[0]) {
      // A pin or label handle: the component leaves the list, ready to be
      // stretched.
      ClearSelectionList();
      UpdateSelectionRect();
      handleHit = true;
    } else {
      c->selected[0] = true;
    }
  }

  if (!handleHit) {
    // The edges count as inside here but not in the test below. A press exactly on the frame
    // therefore keeps the selection without starting a new move from that point.
    if (!shift && !InsideWithEdges(selRect, x, y)) {
      d->components.ClearSelection();
      ClearSelectionList();
    }
    if (!shift && !selection.empty()) {
      if (StrictlyInside(selRect, x, y)) {
        anchor = {x, y};
        // The origins are taken afresh at the start of each move, together with the anchor.
        for (std::size_t i = 0; i < selection.size(); ++i) selOrigin[i] = selection[i]->pt[0];
      } else {
        UpdateSelectionRect();
      }
    } else {
      // Reached with shift, or with nothing selected. The list is built again from the flags in
      // walk order; without shift the walk stops at the first component hit, even if only a handle
      // was, and that one stays off the list for DragHandles.
      ClearSelectionList();
      for (TComponentBase* c : d->components.list(CL_ALL)) {
        c->SelectAt(x, y);
        if (!c->IsSelected()) continue;
        // When the list is full the flag is withdrawn too, so no component looks selected without
        // being moved or copied with the rest.
        if (c->selected[0] && !AddToSelection(c)) c->ClearSelection();
        if (!shift) break;
      }
      UpdateSelectionRect();
      anchor = {x, y};
    }
  }

  if (selection != before) ForceNextRedraw();
  Redraw(true);
}

void SchematicController::ShowMenu(SchematicMenu menu, SchematicMenuState state, int x, int y) {
  state.insertPassive = host_.passiveWizardAvailable();
  if (!menus_) return;
  // The chosen command runs before ShowMenu returns, so callers must expect the selection, the
  // preview and pasteDone to have changed.
  Execute(menus_->show(menu, state, x, y));
}

void SchematicController::PressRightEdit(int x, int y) {
  insertPos = ToClampedGrid(x, y);
  // While a component is being placed the selection is left alone, and only the type being placed
  // decides whether Rotate is offered.
  if (Placing() || placeTypeId) {
    SchematicMenuState state;
    state.rotate = RotatableWhilePlacing(placeTypeId);
    ShowMenu(SchematicMenu::Full, state, x, y);
    return;
  }

  TGenFilter* d = design();
  bool hit = false;
  if (!selection.empty()) {
    UpdateSelectionRect();
    if (StrictlyInside(selRect, x, y)) {
      anchor = {x, y};
      Redraw(true);
      hit = true;
    } else {
      // A right press outside the frame, or on its edge, drops the old selection and picks the
      // component under the mouse, if there is one.
      for (TComponentBase* c : selection) c->ClearSelection();
      ClearSelectionList();
      if (TComponentBase* c = FirstBodyHit(x, y)) {
        AddToSelection(c);
        hit = true;
      } else {
        SchematicMenuState state;
        state.paste = true;
        ShowMenu(SchematicMenu::Full, state, x, y);
      }
      anchor = {x, y};
      UpdateSelectionRect();
      ForceRedraw(true);
    }
  } else if (TComponentBase* c = FirstBodyHit(x, y)) {
    AddToSelection(c);
    hit = true;
    UpdateSelectionRect();
    ForceRedraw(true);
  } else if (!copyPath.empty()) {
    SchematicMenuState state;
    state.paste = true;
    ShowMenu(SchematicMenu::Full, state, x, y);
  }

  // Only what this press hit counts here, not what a Paste chosen in the
  // menu above selected; that Paste suppresses the second menu instead.
  if (hit && !selection.empty()) {
    SchematicMenuState state;
    state.copy = state.cut = state.del = true;
    if (selection.size() == 1) {
      state.rotate = RotatableWhenSelected(selection.front()->typeId);
      state.ungroup = selection.front()->typeId == CT_GROUP;
    } else {
      state.group = true;
    }
    ShowMenu(SchematicMenu::Full, state, x, y);
    return;
  }
  // Set by Paste and used up here, so it holds back the insert menu for one press only.
  if (pasteDone) {
    pasteDone = false;
    return;
  }
  (void)d;
  ShowMenu(SchematicMenu::InsertOnly, {}, x, y);
}

// --- moves -----------------------------------------------------------------

void SchematicController::Move(bool leftHeld, int x, int y) {
  TGenFilter* d = design();
  if (!d) return;
  // The position readout is updated in simulate mode too; what follows the editMode test is for
  // editing only.
  mouseGrid = ToClampedGrid(x, y);
  statusText = StatusText(mouseGrid);
  if (surface_) surface_->setStatusText(statusText);
  if (!d->editMode) return;

  if (floating) {
    floating->pt[0] = mouseGrid;
    floating->UpdateGeometry();
    // Redraw returns false while the mouse stays in the same grid cell. The preview is drawn only
    // over a fresh repaint, so it does not pile up on its earlier image.
    if (Redraw(true) && surface_) {
      floating->Draw(surface_->screen(), d->editMode);
      surface_->present();
    }
  }
  dragging = false;
  if (!leftHeld) return;

  // Two or more components move as a block by the anchor offset, a single one handles its own
  // drag, and an empty list means a handle is stretched or a rubber band drawn.
  if (selection.size() >= 2) {
    MoveSelection(x, y);
  } else if (selection.size() == 1) {
    d->modified = true;
    const bool changed = selection.front()->DragSelected(x, y);
    UpdateSelectionRect();
    dragging = true;
    if (changed) Redraw(true);
  } else {
    DragHandles(x, y);
  }
}

void SchematicController::MoveSelection(int x, int y) {
  design()->modified = true;
  const int dx = MoveStep(x - anchor.x);
  const int dy = MoveStep(y - anchor.y);
  if (dx == 0 && dy == 0) return;
  // The block moves as a whole or not at all: if the frame would touch the canvas border, no
  // component moves.
  if (StaysInsideCanvas(selRect, kUnit * dx, kUnit * dy)) {
    for (TComponentBase* c : selection) {
      c->MoveBy(dx, dy);
      c->UpdateGeometry();
    }
  }
  UpdateSelectionRect();
  dragging = true;
  Redraw(true);
  // The anchor advances by whole steps and the remainder counts towards the next move: an offset
  // of 13 pixels moves 2 units and the anchor 12 pixels. It also advances when the border stopped
  // the move, so the block responds as soon as the mouse turns back.
  anchor.x += kUnit * dx;
  anchor.y += kUnit * dy;
}

void SchematicController::DragHandles(int x, int y) {
  TGenFilter* d = design();
  bool changed = false;
  bool any = false;
  for (TComponentBase* c : d->components.list(CL_ALL)) {
    if (!c->IsSelected()) continue;
    any = true;
    // The call stands before the || so that it runs for every selected component; the other way
    // round, the first change would keep the rest from being dragged.
    changed = c->DragSelected(x, y) || changed;
    if (!c->selected[0]) handleDrag = dragging = true;
  }
  UpdateSelectionRect();
  if (changed) {
    Redraw(true);
  } else if (!any && !floating) {
    rubberBand = true;
    Redraw(true);
    if (surface_) {
      surface_->screen().setPen({COLOR_BLACK, PS_SOLID, 1});
      surface_->screen().focusRect({std::min(anchor.x, x), std::min(anchor.y, y),
                                    std::max(anchor.x, x), std::max(anchor.y, y)});
      surface_->present();
    }
  }
}

// --- release ---------------------------------------------------------------

void SchematicController::SelectByRubberBand(int x, int y) {
  TGenFilter* d = design();
  // The limits stay fractional, so no rounding lets in an origin outside the band: an edge at
  // pixel 10 is 1.67 units, which leaves out an origin at 1 and takes in one at 2.
  const double left = std::min(anchor.x, x) / static_cast<double>(kUnit);
  const double right = std::max(anchor.x, x) / static_cast<double>(kUnit);
  const double top = std::min(anchor.y, y) / static_cast<double>(kUnit);
  const double bottom = std::max(anchor.y, y) / static_cast<double>(kUnit);
  for (TComponentBase* c : d->components.list(CL_TOPLEVEL)) {
    if (c->page != d->page) continue;
    const GridPoint o = c->pt[0];
    if (o.x < left || o.x > right || o.y < top || o.y > bottom) continue;
    // Beyond the list's capacity the first ones in walk order stay selected.
    if (static_cast<int>(selection.size()) >= kMaxSelection) break;
    // Pin and label flags go first, so that the component is selected by its body alone.
    c->ClearSelection();
    c->selected[0] = true;
    AddToSelection(c);
  }
}

void SchematicController::Release(Button, bool, int x, int y) {
  TGenFilter* d = design();
  if (!d) return;
  RebuildCircuit();
  dragging = false;
  handleDrag = false;
  // AnyComponentSelected also sees components with only a handle flag, which the list does not
  // hold, so a stretch is not taken for a rubber band.
  if (selection.empty() && rubberBand && !AnyComponentSelected()) SelectByRubberBand(x, y);
  rubberBand = false;
  if (floating) {
    UpdateSelectionRect();
    Redraw(true);
    if (surface_) {
      floating->Draw(surface_->screen(), d->editMode);
      surface_->present();
    }
    // Placing goes on after a release: the preview stays and the cached background is kept.
    return;
  }
  backgroundCached = false;
  lastDrawnGrid.x = -1;
  // An empty list may still leave handle flags set after a stretch; clearing them ends it.
  if (selection.empty()) d->components.ClearSelection();
  UpdateSelectionRect();
  ForceRedraw(true);
}

// --- pages and modes -------------------------------------------------------

void SchematicController::ChangePage(int newPage) {
  TGenFilter* d = design();
  if (!d) return;
  // A page outside the range is pulled to the nearest one: 12 becomes 9, -1 becomes 0.
  d->page = std::clamp(newPage, 0, kPages - 1);
  for (TComponentBase* c : selection) c->ClearSelection();
  ClearSelectionList();
  backgroundCached = false;
  UpdateSelectionRect();
  ForceRedraw(true);
  if (surface_) surface_->setCaption(Caption());
}

void SchematicController::ChangeMode(bool editTab) {
  TGenFilter* d = design();
  if (!d) return;
  context_.closeActiveComponentDialog();
  d->editMode = editTab;
  UpdateEditMode();
}

void SchematicController::ForgetDesign(TGenFilter& gone) {
  // Must run while the design still exists, since releasing the preview may need its owner. The
  // list is then emptied without touching the components it points to.
  if (floating && floating->owner == &gone) EndPlacing();
  if (stateDesign_ == &gone) {
    ClearSelectionList();
    selRect = {};
    rubberBand = dragging = handleDrag = backgroundCached = false;
    stateDesign_ = nullptr;
  }
}

void SchematicController::UpdateEditMode() {
  TGenFilter* d = design();
  if (stateDesign_ && stateDesign_ != d) {
    // The selection and the preview belong to the design shown before.
    EndPlacing();
    // Only the pointers are dropped; the flags in the previous design's components stay as they
    // are.
    ClearSelectionList();
  }
  stateDesign_ = d;
  if (!d) return;
  backgroundCached = false;
  if (d->editMode) {
    if (surface_) surface_->showModeTab(true);
    host_.setGraphWindowVisible(false);
    host_.setComponentList({});
    host_.closeToolWindows();
  } else {
    if (surface_) surface_->showModeTab(false);
    // The preview and selection go before the simulation, and Simulate comes before the graphs,
    // the component list and the tool windows are refreshed, so that these show its results.
    EndPlacing();
    d->components.ClearSelection();
    d->Simulate();
    host_.refreshGraphs();
    UpdateComponentList();
    host_.setGraphWindowVisible(true);
    host_.refreshToolWindows();
  }
  if (surface_) surface_->updateDriverSetControls(d->editMode);
  ClearSelectionList();
  UpdateSelectionRect();
  ForceRedraw(true);
  if (surface_) surface_->setCaption(Caption());
}

void SchematicController::UpdateComponentList() {
  TGenFilter* d = design();
  if (!d) return;
  if (surface_) surface_->syncControls();
  host_.setComponentList(ComponentListLines(*d));
}

// --- commands --------------------------------------------------------------

void SchematicController::Execute(SchematicCommand command) {
  switch (command) {
    case SchematicCommand::Rotate: Rotate(); break;
    case SchematicCommand::Copy: Copy(); break;
    case SchematicCommand::Cut: Cut(); break;
    case SchematicCommand::Paste: Paste(); break;
    case SchematicCommand::Delete: Delete(); break;
    case SchematicCommand::Group: Group(); break;
    case SchematicCommand::Ungroup: Ungroup(); break;
    case SchematicCommand::InsertPassive: host_.openPassiveWizard(); break;
    case SchematicCommand::None: break;
  }
}
