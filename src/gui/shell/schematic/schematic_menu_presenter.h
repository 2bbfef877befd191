#pragma once
#include "shell/schematic_ports.h"

class QMenu;
class QWidget;

// The two context menus of the schematic, shown with a blocking popup over
// the canvas widget.
class QMenuPresenter : public MenuPresenter {
 public:
  explicit QMenuPresenter(QWidget* canvas) : canvas_(canvas) {}
  SchematicCommand show(SchematicMenu menu, const SchematicMenuState& state, int x, int y) override;

 private:
  QWidget* canvas_;
};
