/*
 * Checks how a TEditNum commits typed text and arrow steps to the number bound with setRef,
 * refuses bad input and notifies its parent target. A table of rows drives most cases: each row
 * configures a fresh edit, then plays steps of input and compares the bound number, the text, the
 * notifications and the refusal. The remaining tests cover what a table can't express, such as
 * disabled edits, a deleted target and event propagation.
 */
#include "core/teditnum.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cmath>

#include "edit_num_rows.h"
#include "german_locale.h"
#include "gui_update_recorder.h"

namespace {

using namespace edit_num_rows;

class gui_editnum : public testing::Test {
 protected:
  void SetUp() override { AdoptGermanLocaleWhenAsked(); }

  // Replaces the whole text as a user selecting all and typing does.
  static void TypeInto(TEditNum& e, const QString& text) {
    // Backspace empties the field first, so typing an empty text leaves it empty instead of
    // keeping the old number.
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_Backspace);
    QTest::keyClicks(&e, text);
  }
  static void FocusOut(TEditNum& e) {
    // The reason matters: a focus loss with PopupFocusReason doesn't commit, as a later test
    // shows. Sending the event directly avoids the need for a second widget to take the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&e, &out);
  }
};

TEST_F(gui_editnum, BehaviourTable) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    TEditNum e;
    UpdateRecorder target;
    Configure(e, row);
    e.setNotifyParent(&target, WM_UPDATE_NOTIFY, 7, 3);
    // Both variables get the start value, but just one is bound; the int drops any fraction.
    double d = row.initial;
    int n = static_cast<int>(row.initial);
    if (row.boundInt)
      e.setRef(&n);
    else
      e.setRef(&d);
    for (std::size_t s = 0; s < row.steps.size(); ++s) {
      SCOPED_TRACE("step " + std::to_string(s));
      const Step& step = row.steps[s];
      // Cleared per step, so step.notifies counts the messages of this step alone.
      target.received.clear();
      for (const Input& in : step.inputs) {
        switch (in.act) {
          case Act::Type: TypeInto(e, QString::fromStdString(in.text)); break;
          case Act::Enter: QTest::keyClick(&e, Qt::Key_Return); break;
          case Act::FocusOut: FocusOut(e); break;
          case Act::Up: QTest::keyClick(&e, Qt::Key_Up); break;
          case Act::CtrlUp: QTest::keyClick(&e, Qt::Key_Up, Qt::ControlModifier); break;
          case Act::Down: QTest::keyClick(&e, Qt::Key_Down); break;
          case Act::CtrlDown: QTest::keyClick(&e, Qt::Key_Down, Qt::ControlModifier); break;
        }
      }
      const double bound = row.boundInt ? n : d;
      // A zero tolerance demands exact equality; otherwise it scales with the expected value, so
      // 0.001 on 200 allows 0.2.
      if (step.relTol == 0) {
        EXPECT_EQ(bound, step.bound);
      } else {
        EXPECT_NEAR(bound, step.bound, step.relTol * std::fabs(step.bound));
      }
      // An empty text in the table means "not checked", whereas an empty refusal below means that
      // there must be none.
      if (!step.text.empty()) {
        EXPECT_EQ(e.text().toStdString(), step.text);
      }
      EXPECT_EQ(target.count(), step.notifies);
      if (step.refusal.empty()) {
        EXPECT_EQ(e.field().refusal(), "");
      } else {
        // Compares the beginning only, so a row may give just the first words of a refusal.
        EXPECT_EQ(e.field().refusal().substr(0, step.refusal.size()), step.refusal);
      }
      for (const auto& r : target.received) {
        EXPECT_EQ(r, (UpdateRecorder::Received{1124, 7, 3}));
      }
    }
  }
}

TEST_F(gui_editnum, EnterIsConsumedAndTheEnterKeyWorksToo) {
  QWidget parent;
  TEditNum e(&parent);
  double d = 1;
  e.init("%2.3f", 0, 10, 1, 1, EMode::Additive);
  e.setRef(&d);
  TypeInto(e, "4");
  // The keypad's Enter is a different key code from Key_Return. The event is built by hand so that
  // its accepted flag can be read afterwards; an ignored key would go on to the parent.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
  QCoreApplication::sendEvent(&e, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(d, 4);
}

TEST_F(gui_editnum, DisabledPopupAndDeadTargetsCommitNothing) {
  double d = 1;
  // On the heap, because the test deletes it while the edit still refers to it.
  auto* target = new UpdateRecorder;
  TEditNum e;
  e.init("%2.3f", 0, 10, 1, 1, EMode::Additive);
  e.setRef(&d);
  e.setNotifyParent(target, WM_UPDATE_NOTIFY, 1, 0);

  TypeInto(e, "2");
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QCoreApplication::sendEvent(&e, &popup);
  EXPECT_EQ(d, 1);

  e.setEnabled(false);
  e.DoExit();
  EXPECT_EQ(d, 1);
  EXPECT_EQ(target->count(), 0);

  e.setEnabled(true);
  delete target;  // the dialog went away: the edit must not send to it
  // The "2" typed at the start was still pending; Enter now commits it to the double although
  // nobody is left to notify.
  QTest::keyClick(&e, Qt::Key_Return);
  EXPECT_EQ(d, 2);
}

TEST_F(gui_editnum, ProgrammaticChangesNeverNotifyAndTextIsCapped) {
  UpdateRecorder target;
  TEditNum e;
  double d = 1;
  int n = 5;
  e.setNotifyParent(&target, WM_UPDATE_NOTIFY, 1, 0);
  e.setRef(&d);
  e.setRef(&n);  // the int wins; the double stays bound
  EXPECT_EQ(e.getValue(), 5);
  e.setValue(3.0);
  EXPECT_EQ(target.count(), 0);
  EXPECT_EQ(e.maxLength(), 99);
  EXPECT_EQ(e.contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(gui_editnum, RightButtonReachesTheParent) {
  struct Parent : QWidget {
    int rightPresses = 0;
    void mousePressEvent(QMouseEvent* e) override {
      if (e->button() == Qt::RightButton) ++rightPresses;
    }
  } parent;
  // Declared after its parent, so it is destroyed first and leaves the parent's child list;
  // otherwise the parent would try to delete an object on the stack.
  TEditNum e(&parent);
  parent.resize(200, 40);
  parent.show();
  QTest::mouseClick(&e, Qt::RightButton);
  EXPECT_EQ(parent.rightPresses, 1);
}

}  // namespace
