#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "core/components/component_base.h"
#include "shell/schematic/schematic_tools.h"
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

  // The mouse moved over the canvas without a button.
  void MoveTo(QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas(), &move);
  }
  // A key with Ctrl in the active schematic window.
  void CtrlKey(Qt::Key key) {
    mouseWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mouseWindow()));
    QTest::keyClick(&mouseWindow(), key, Qt::ControlModifier);
  }
  static const SchematicTool& Tool(int typeId) {
    const auto& tools = SchematicTools();
    return *std::find_if(tools.begin(), tools.end(), [typeId](const SchematicTool& t) { return t.typeId == typeId; });
  }
  // A tool button as the user reaches it: its tab first, then the button. A
  // button the tool bar keeps hidden (its kind comes in by paste or file)
  // cannot be clicked; its own click() stands in.
  void UseTool(const SchematicTool& tool) {
    QTabBar* tabs = mouseWindow().toolTabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tool.tab).center());
    QAbstractButton* button = mouseWindow().toolButton(tool.name);
    ASSERT_NE(button, nullptr) << tool.name;
    ASSERT_TRUE(button->isEnabled()) << tool.name;
    if (tool.shown) {
      ASSERT_TRUE(button->isVisible()) << tool.name;
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      button->click();
    }
  }
  // The Edit (true) or the Simulate tab, clicked.
  void ChooseMode(bool edit) {
    QTabBar* modes = mouseWindow().modeTabs()->tabBar();
    QTest::mouseClick(modes, Qt::LeftButton, {}, modes->tabRect(edit ? 0 : 1).center());
  }
  // A page from the page list, as the user picks it.
  void ChoosePage(int page) {
    mouseWindow().pageList()->setCurrentIndex(page);
    emit mouseWindow().pageList()->activated(page);
  }
  // The canvas pixel of a grid point.
  static QPoint PixelOf(GridPoint p, int gridScale = 6) { return {p.x * gridScale, p.y * gridScale}; }
  // The middle of a part's bounds.
  static QPoint Middle(const TComponentBase& c) {
    return {(c.bounds.left + c.bounds.right) / 2, (c.bounds.top + c.bounds.bottom) / 2};
  }

  // A press of the button at the point, then the item `path` of the one
  // context menu that opens (a submenu's item after its title), chosen by
  // keys in the real menu; `then` runs once the menu has returned (a modal
  // dialog the item opens is then the active modal widget). False when the
  // menu or the item was not there.
  bool ChooseFromMenu(QPoint at, std::vector<QString> path, std::function<void()> then = {},
                      Qt::MouseButton button = Qt::RightButton) {
    bool chosen = false;
    QTimer::singleShot(0, [&] {
      // Whatever was not found, no menu stays open.
      struct CloseMenus {
        bool& chosen;
        ~CloseMenus() {
          if (chosen) return;
          while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        }
      } closeMenus{chosen};
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      for (std::size_t level = 0; menu && level < path.size(); ++level) {
        const QList<QAction*> actions = menu->actions();
        int enabled = 0;
        for (QAction* a : actions) enabled += !a->isSeparator() && a->isEnabled() && a->isVisible();
        // Down from the top until the item is active; at most once round.
        for (int step = 0; step <= enabled && (!menu->activeAction() || menu->activeAction()->text() != path[level]); ++step)
          QTest::keyClick(menu, Qt::Key_Down);
        if (!menu->activeAction() || menu->activeAction()->text() != path[level]) return;
        if (level + 1 < path.size()) {
          QTest::keyClick(menu, Qt::Key_Right);
          auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          if (sub == menu) return;
          menu = sub;
          continue;
        }
        chosen = true;
        if (then) QTimer::singleShot(0, then);
        QTest::keyClick(menu, Qt::Key_Return);
      }
    });
    Press(at, button);
    return chosen;
  }
};
