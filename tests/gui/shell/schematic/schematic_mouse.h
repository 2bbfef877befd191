#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include "shell/schematic/schematic_window.h"

// Real mouse input on a schematic window: its tool buttons and its canvas.
// A fixture derives from it and names the window it drives.
class SchematicMouse {
 protected:
  virtual ~SchematicMouse() = default;
  virtual TSchematic& mouseWindow() = 0;

  QWidget* canvas() { return mouseWindow().canvasWidget(); }
  void ClickTool(const char* name) {
    QAbstractButton* b = mouseWindow().toolButton(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(canvas(), button, {}, at);
    QTest::mouseRelease(canvas(), button, {}, at);
  }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas(), &move);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
  }
  // The RC circuit of the mouse tests placed with the tools, in this list
  // order: generator, R1, C1, a wire left open, and ground.
  void PlaceRcParts() {
    ClickTool("GeneratorBtn");
    Press({96, 144});
    ClickTool("ResistorBtn");
    Press({120, 120});
    ClickTool("CapacitorBtn");
    Press({168, 120});
    ClickTool("WireBtn");
    Press({216, 120});
    ClickTool("GNDBtn");
    Press({264, 144});
  }
  // Selects the wire, then stretches its pin 2 onto the ground's pin.
  void StretchRcWire() {
    Press({216, 120});
    Drag({240, 120}, {264, 120});
  }
  // A pixel of the window's drawing.
  QRgb Pixel(int x, int y) { return mouseWindow().image().pixel(x, y); }
};
