// The loudspeaker editors on a screen too small for them (their font made
// large on the offscreen screen, as a 1000-pixel screen is for the
// measured-data editor) open inside the screen's available area, capped to
// it, and every control stays reachable by scrolling.
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "../lsdlg_fixture.h"
#include "core/components/component_types.h"
#include "core/window_placement.h"

namespace {

class EditorsOnASmallScreen : public LsDialogFixture {};

TEST_F(EditorsOnASmallScreen, TheEditorsAreCappedToTheAreaAndScroll) {
  const QRect area = AvailableAreaAt(QPoint(0, 0));
  for (int type : {CT_DRIVER, CT_TSDRIVER}) {
    SCOPED_TRACE(type);
    TComponentBase* c = Add(type);
    ASSERT_TRUE(ComponentUi().open(*c, AppContext::EditAction::Edit, 10, 10));
    QWidget* d = ComponentUi().active();
    ASSERT_NE(d, nullptr);
    QFont large = d->font();
    if (large.pixelSize() > 0) {
      large.setPixelSize(large.pixelSize() * 3);
    } else {
      large.setPointSizeF(large.pointSizeF() * 3);
    }
    d->setFont(large);
    Settle();
    ASSERT_GT(d->sizeHint().height(), area.height());
    d->show();
    Settle();
    EXPECT_TRUE(area.contains(d->frameGeometry()))
        << d->metaObject()->className() << " " << d->frameGeometry().x() << "," << d->frameGeometry().y() << " "
        << d->frameGeometry().width() << "x" << d->frameGeometry().height();
    // The pages scroll: their bottom can be brought into view.
    auto* pages = d->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    auto* scroll = qobject_cast<QScrollArea*>(pages->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->ensureVisible(0, pages->height() - 1);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    d->close();
    Settle();
  }
}

// On a screen large enough the editor opens whole, without scroll bars.
TEST_F(EditorsOnASmallScreen, OnALargeEnoughScreenNothingScrolls) {
  for (int type : {CT_DRIVER, CT_TSDRIVER}) {
    SCOPED_TRACE(type);
    TComponentBase* c = Add(type);
    ASSERT_TRUE(ComponentUi().open(*c, AppContext::EditAction::Edit, 10, 10));
    QWidget* d = ComponentUi().active();
    ASSERT_NE(d, nullptr);
    d->show();
    Settle();
    auto* scroll = qobject_cast<QScrollArea*>(d->findChild<QTabWidget*>()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    d->close();
    Settle();
  }
}

}  // namespace
