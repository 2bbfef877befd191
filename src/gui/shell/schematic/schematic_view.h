#pragma once

class QWidget;
class StoreAreas;
class TGenFilter;

// What the main window needs of the schematic window, so the shell depends
// on these few calls and not on the editor itself.
class SchematicView {
 public:
  virtual ~SchematicView() = default;

  // The top-level window ("Schema"); it is never closed, only hidden.
  virtual QWidget* window() = 0;
  // Apply the current design's edit/simulate mode to the tabs and windows.
  virtual void UpdateEditMode() = 0;
  // Selection rectangle, full redraw, and the main window's component list.
  virtual void RedrawSchematic() = 0;
  virtual void UpdateDriverSetControls() {}
  // The store area recalled last is forgotten (a clone, a new design).
  virtual void ForgetRecalledStoreArea() {}
  // Another design is shown: the recalled area's label shows only with the
  // design it was recalled in.
  virtual void DesignShown(TGenFilter& design) { (void)design; }
  // The design is about to be destroyed: nothing may point into it.
  virtual void ForgetDesign(TGenFilter& design) { (void)design; }
  // "Insert > Passive HP/LP filter": the ladder wizard, modal, drawing into
  // this schematic at its insertion point.
  virtual void OpenPassiveWizard() {}
  // The eight store areas of the shown design (the optimizer's undo fills
  // the design through them); null when the window has none.
  virtual StoreAreas* storeAreaSet() { return nullptr; }
};
