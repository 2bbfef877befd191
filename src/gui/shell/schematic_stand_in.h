#pragma once
#include <QWidget>

#include "schematic_view.h"
#include "schematic_window_factory.h"

class QTabBar;
class QScrollArea;

// The schematic window until the editor exists: the "Schema" window with
// the "Edit"/"Simulate" tabs and the mode switch, drawing the current page
// of the current design read-only. Closing it only hides it (the window
// lives as long as the program); the main window's "Schema" shows it again.
// It never refuses to close, so quitting the program is never held up.
class SchematicStandIn : public QWidget, public SchematicView {
  Q_OBJECT
 public:
  explicit SchematicStandIn(SchematicWindowParts parts);

  QWidget* window() override { return this; }
  void UpdateEditMode() override;
  void RedrawSchematic() override;

  // Tab 0 is edit mode, tab 1 simulate mode.
  QTabBar* modeTabs() const { return tabs_; }
  // The drawing of the current page as the window shows it.
  QWidget* drawing() const { return drawing_; }

 private:
  void ModeTabChanged(int tab);

  SchematicWindowParts p_;
  QTabBar* tabs_;
  QScrollArea* scroll_;
  QWidget* drawing_;
};
