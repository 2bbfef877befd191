#pragma once

class QWidget;

// What the main window needs of the schematic window. The stand-in viewer
// and the real editor both implement it, so the shell never names either.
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
  // A recall of store area 1..8 posted to the window; others are ignored.
  virtual void RecallStoreArea(int area) { (void)area; }
};
