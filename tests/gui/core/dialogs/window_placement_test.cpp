// Every window opened at a point keeps its whole frame on the screen: each
// kind's dialog, opened from a click at each corner of the screen, lies
// inside the screen's available area, moved no further than needed, and is
// wide enough for its caption.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <set>
#include <string>

#include "core/components/component_base.h"
#include "core/window_placement.h"
#include "dialog_fixture.h"

namespace {

TEST(WindowPlacement, LeastMoveIntoTheArea) {
  const QRect area(0, 20, 800, 580);  // a panel along the top
  struct Case {
    QRect frame;
    QPoint expected;
  } cases[] = {
      {{10, 30, 100, 50}, {10, 30}},     // inside: stays
      {{750, 30, 100, 50}, {700, 30}},   // over the right edge
      {{10, 590, 100, 50}, {10, 550}},   // below the bottom
      {{-40, 0, 100, 50}, {0, 20}},      // left of and above the area
      {{790, 590, 100, 50}, {700, 550}}, // the bottom-right corner
      {{300, 300, 900, 700}, {0, 20}},   // too big: its top-left stays reachable
  };
  for (const Case& c : cases) EXPECT_EQ(TopLeftInside(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
}

// A tool's second window beside the tool's: right, else left, else below,
// else above, never over it; with no room anywhere, where it covers least.
TEST(WindowPlacement, BesideItsCompanionWhereThereIsRoom) {
  const QRect area(0, 20, 1280, 760);
  const QSize graph(600, 400);
  struct Case {
    const char* where;
    QRect companion;
    QPoint expected;
  } cases[] = {
      {"right", {100, 120, 500, 300}, {600, 120}},
      {"right, moved up into the area", {100, 500, 500, 300}, {600, 380}},
      {"left", {700, 120, 500, 300}, {100, 120}},
      {"below", {300, 20, 700, 300}, {300, 320}},
      {"above", {300, 440, 700, 300}, {300, 40}},
      {"nowhere: left, covering least", {200, 100, 1000, 600}, {0, 100}},
  };
  for (const Case& c : cases) {
    const QPoint at = TopLeftBeside(c.companion, graph, area);
    EXPECT_EQ(at, c.expected) << c.where;
    if (std::string(c.where).rfind("nowhere", 0) != 0) {
      EXPECT_FALSE(QRect(at, graph).intersects(c.companion)) << c.where;
    }
  }
}

TEST(WindowPlacement, AWindowPlacedAtTheScreenCornerIsMovedInsideWhenShown) {
  const QRect area = AvailableAreaAt(QPoint(0, 0));
  QWidget window;
  window.resize(300, 200);
  PlaceWindowAt(window, area.bottomRight());
  window.show();
  EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().x() << "," << window.frameGeometry().y();
  EXPECT_EQ(window.frameGeometry().bottomRight(), area.bottomRight());  // moved no further than needed
  // Grown by its layout later, it is moved in again.
  window.resize(400, 300);
  EXPECT_TRUE(area.contains(window.frameGeometry()));
}

// The program's own move of a shown window is the place it keeps: the next
// growth (or a frame told late) put it back where it first showed.
TEST(WindowPlacement, AWindowMovedByTheProgramKeepsItsNewPlaceAsItGrows) {
  const QRect area = AvailableAreaAt(QPoint(0, 0));
  QWidget window;
  window.resize(200, 100);
  PlaceWindowAt(window, area.topLeft() + QPoint(20, 20));
  window.show();
  const QPoint moved = area.topLeft() + QPoint(200, 150);
  window.move(moved);
  window.resize(260, 140);
  EXPECT_EQ(window.pos(), moved);
}

// A window larger than the area that can shrink is made as small as the
// area; one whose minimum is larger keeps its title bar on the screen.
TEST(WindowPlacement, AWindowLargerThanTheAreaIsCappedToIt) {
  const QRect area = AvailableAreaAt(QPoint(0, 0));
  QWidget window;
  window.resize(area.width() + 200, area.height() + 300);
  PlaceWindowAt(window, area.topLeft() + QPoint(50, 50));
  window.show();
  EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().width() << "x" << window.frameGeometry().height();
  QWidget rigid;
  rigid.setMinimumSize(area.width() + 100, area.height() + 100);
  PlaceWindowAt(rigid, area.center());
  rigid.show();
  EXPECT_EQ(rigid.size(), rigid.minimumSize());
  EXPECT_TRUE(area.contains(rigid.frameGeometry().topLeft()));
}

// A window whose row layout fixes its size keeps its caption whole, and a
// row wider than the caption takes no more than its items: the caption's
// strut is a minimum, not a width added beside them (the emulator and every
// kind's dialog showed that much blank at their right).
TEST(WindowPlacement, ARowLaidWindowIsAsWideAsItsItemsOrItsCaption) {
  for (const bool wide : {true, false}) {
    QWidget window;
    window.setWindowTitle("Emulator");
    auto* row = new QHBoxLayout(&window);
    auto* first = new QLabel(wide ? QString(60, 'x') : QString("x"), &window);
    auto* second = new QLabel(&window);
    second->setText(wide ? QString(40, 'y') : QString("y"));
    row->addWidget(first);
    row->addWidget(second);
    row->setSizeConstraint(QLayout::SetFixedSize);
    PlaceWindowAt(window, AvailableAreaAt(QPoint(0, 0)).topLeft() + QPoint(20, 20));
    window.show();
    QCoreApplication::processEvents();
    const int items = first->sizeHint().width() + second->sizeHint().width() + row->spacing() +
                      row->contentsMargins().left() + row->contentsMargins().right();
    EXPECT_GE(window.width(), CaptionWidth(window)) << wide;
    EXPECT_GE(window.width(), items) << wide;
    if (wide) {
      ASSERT_GT(items, CaptionWidth(window));
      EXPECT_EQ(window.width(), items);
    }
    // A row that loses an item still keeps the caption whole.
    second->hide();
    first->setText("x");
    QCoreApplication::processEvents();
    EXPECT_GE(window.width(), CaptionWidth(window)) << wide;
  }
}

class WindowPlacementOfKinds : public DialogFixture {};

TEST_F(WindowPlacementOfKinds, EveryKindsDialogOpensInsideTheScreenFromEachCorner) {
  const QRect area = AvailableAreaAt(QPoint(0, 0));
  const QPoint corners[] = {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()};
  int opened = 0;
  for (int typeId : ComponentUi().typeIds()) {
    for (const QPoint corner : corners) {
      SCOPED_TRACE(testing::Message() << "type " << typeId << " at " << corner.x() << "," << corner.y());
      TComponentBase* c = Add(typeId);
      ASSERT_NE(c, nullptr);
      ComponentUi().setPixelMapper([corner](QPoint) { return corner; });
      std::set<QWidget*> before;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before.insert(w);
      if (!ComponentUi().open(*c, AppContext::EditAction::Edit, 0, 0)) continue;
      Settle();
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || before.count(w)) continue;
        ++opened;
        EXPECT_TRUE(area.contains(w->frameGeometry()))
            << w->metaObject()->className() << " " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        // Its caption shows whole ("Box lo... config" was cut).
        EXPECT_GE(w->width(), CaptionWidth(*w)) << w->windowTitle().toStdString();
        w->close();
      }
      Settle();
    }
  }
  EXPECT_GT(opened, 40);
}

}  // namespace
