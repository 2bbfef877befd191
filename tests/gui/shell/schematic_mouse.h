#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include "shell/schematic_window.h"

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
  // A pixel of the window's drawing.
  QRgb Pixel(int x, int y) { return mouseWindow().image().pixel(x, y); }
};
