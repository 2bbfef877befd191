// A refusal note shows its whole text on the screen, whatever its length and
// wherever its field is: one line under the field, moved in from the
// screen's edges, wrapped when wider than the screen.
#include "core/refusal_note.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "refusal_note_check.h"

namespace {

TEST(refusal_note, ShowsItsWholeTextOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QString word = "400 is out of range; allowed: 200 to 340";
  struct Case {
    const char* what;
    QString text;
  };
  const Case texts[] = {
      {"one short line", word},
      // Wider than two thirds of the screen: a window's own adjusted size cuts it there.
      {"most of the screen", (word + " ").repeated(4).trimmed()},
      {"several screens", (word + " ").repeated(30).trimmed()},
  };
  QLineEdit field;
  field.resize(field.sizeHint());
  const QPoint places[] = {area.topLeft() + QPoint(20, 20),
                           {area.right() - field.width(), area.top() + 20},
                           {area.left() + area.width() / 2, area.bottom() - field.height()}};
  for (const Case& c : texts) {
    for (const QPoint& at : places) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
      field.move(at);
      field.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
      QPointer<QLabel> note = ShowRefusalNote(&field, c.text);
      ASSERT_NE(note, nullptr);
      EXPECT_TRUE(note->isVisible());
      EXPECT_EQ(note->text(), c.text);
      EXPECT_EQ(RefusalNoteCut(*note).toStdString(), "");
      note->close();
    }
  }
}

}  // namespace
