// The edit-mode context-menu commands: rotate, delete, copy and cut.
// Paste is in schematic_paste.cpp, group and ungroup in schematic_group.cpp.
#include <ostream>

#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/document/atomic_file.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "schematic_controller.h"
#include "scoped_value.h"

void SchematicController::Rotate() {
  TGenFilter* d = design();
  if (!d) return;
  d->modified = true;
  if (floating) {
    floating->Rotate();
    floating->UpdateGeometry();
  } else if (selection.size() == 1) {
    selection.front()->Rotate();
    selection.front()->UpdateGeometry();
    UpdateSelectionRect();
  }
  ForceRedraw(true);
}

bool SchematicController::KeyCommand(SchematicCommand command) {
  TGenFilter* d = design();
  if (!d || !d->editMode || dragging) return false;
  switch (command) {
    case SchematicCommand::Delete:
    case SchematicCommand::Cut:
      if (!floating && selection.empty()) return false;
      break;
    case SchematicCommand::Copy:
      if (floating || selection.empty()) return false;
      break;
    case SchematicCommand::Paste:
      if (floating || copyPath.empty()) return false;
      // At the mouse's last grid point; before any move over the canvas, at
      // the last press.
      PasteAt(mouseGrid.x >= 0 && mouseGrid.y >= 0 ? mouseGrid : pressGrid);
      return true;
    default:
      return false;
  }
  Execute(command);
  return true;
}

bool SchematicController::DropFloating(TGenFilter& d) {
  if (!floating) return false;
  // The next left press still places a component of the preview's type.
  DestroyFloating();
  d.modified = true;
  ForceRedraw(true);
  return true;
}

void SchematicController::Delete() {
  TGenFilter* d = design();
  if (!d) return;
  if (DropFloating(*d)) return;
  // One question for all; the removal closes the windows bound to each
  // component (and to every member of a group) before it is destroyed.
  // No leaves the design as it was, unmodified too.
  bool confirmed = !selection.empty() &&
                   context_.prompter().question("Do you really want to delete the component(s)",
                                                "Delete component(s)",
                                                Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
  if (confirmed) {
    d->modified = true;
    for (TComponentBase* c : selection) d->RemoveComponent(c, true, &confirmed);
  } else {
    d->components.ClearSelection();
  }
  ClearSelectionList();
  UpdateSelectionRect();
  RebuildCircuit();
  ForceRedraw(true);
}

bool SchematicController::Copy() {
  TGenFilter* d = design();
  if (!d || selection.empty()) return false;
  const std::string path = context_.paths().copyPasteFile();
  bool written = false;
  {
    // Copies carry absolute data-file paths, so they paste anywhere.
    ScopedValue<bool> absolute(d->relativePaths, false);
    const WriteResult result = WriteFileAtomically(path, [&](std::ostream& out) {
      out << "{\n";
      for (TComponentBase* c : selection) c->Save(out);
      out << "}\n";
      return static_cast<bool>(out);
    });
    written = result.ok;
    if (!written)
      context_.prompter().warning("Could not write the copy file \"" + result.path + "\":\n" +
                                      result.reason,
                                  "Copy");
  }
  if (written) copyPath = path;
  return written;
}

void SchematicController::Cut() {
  TGenFilter* d = design();
  if (!d) return;
  if (DropFloating(*d)) return;
  if (selection.empty()) return;
  // Nothing is deleted that could not be put aside first; the deletion
  // marks the design.
  if (Copy()) Delete();
}
