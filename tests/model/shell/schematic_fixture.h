#pragma once
#include <gtest/gtest.h>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/components/passive_component.h"
#include "recording_context.h"
#include "recording_schematic.h"
#include "shell/schematic_controller.h"

// A new design in edit mode under a controller wired to recording fakes.
class SchematicFixture : public testing::Test {
 protected:
  using Button = SchematicController::Button;

  SchematicFixture() {
    host.design = &design;
    controller.setSurface(&surface);
    controller.setMenuPresenter(&menus);
  }

  // Places a component of the type with a tool button and a left press at
  // the pixel point; the placed component.
  TComponentBase* Place(int type, int x, int y) {
    controller.StartPlacing(type);
    controller.Press(Button::Left, false, x, y);
    controller.Release(Button::Left, false, x, y);
    return Last();
  }
  // A component added directly at a grid point.
  TComponentBase* Add(int type, int gx, int gy, int page = 0) {
    TComponentBase* c = CreateComponent(type, &design);
    c->pt[0] = {gx, gy};
    c->page = page;
    c->UpdateGeometry();
    design.components.Append(c);
    design.components.Rebuild();
    return c;
  }
  TComponentBase* Last() const {
    TComponentBase* c = design.components.head;
    while (c && c->next) c = c->next;
    return c;
  }
  int ChainLength() const {
    int n = 0;
    for (TComponentBase* c = design.components.head; c; c = c->next) ++n;
    return n;
  }
  void Click(int x, int y, bool shift = false) {
    controller.Press(Button::Left, shift, x, y);
    controller.Release(Button::Left, shift, x, y);
  }
  void Drag(int x0, int y0, int x1, int y1) {
    controller.Press(Button::Left, false, x0, y0);
    controller.Move(true, x1, y1);
    controller.Release(Button::Left, false, x1, y1);
  }
  ScriptedPrompter& prompter() { return ctx.script(); }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  RecordingSchematicHost host;
  RecordingSchematicSurface surface;
  ScriptedMenuPresenter menus;
  SchematicController controller{host, ctx};
};
