/*
 * Checks the two directions between a TICheckBox and its bool: set() shows the bool without
 * notifying, while a click or the space bar writes it and sends one message.
 */
#include "core/ticheckbox.h"

#include <gtest/gtest.h>

#include <QTest>

#include "gui_update_recorder.h"

namespace {

TEST(gui_icheckbox, UnboundIsDisabledAndClear) {
  TICheckBox box;
  EXPECT_FALSE(box.isEnabled());
  EXPECT_FALSE(box.isChecked());
  bool b = true;
  box.setRef(&b);
  // Unbinding must also clear the tick that the true value had set.
  box.setRef(nullptr);
  EXPECT_FALSE(box.isEnabled());
  EXPECT_FALSE(box.isChecked());
}

TEST(gui_icheckbox, ProgramShowsSilentlyUserWritesAndNotifies) {
  UpdateRecorder target;
  TICheckBox box("opt", nullptr);
  bool b = true;
  box.setNotifyParent(&target, WM_UPDATE_NOTIFY, 16, 0);
  box.setRef(&b);
  EXPECT_TRUE(box.isEnabled());
  EXPECT_TRUE(box.isChecked());

  b = false;
  // The bool changed behind the box's back, so set() has to fetch it.
  box.set();
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(target.count(), 0);
  EXPECT_FALSE(b);

  box.show();
  QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
  EXPECT_TRUE(b);
  EXPECT_EQ(target.count(), 1);

  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_FALSE(b);
  ASSERT_EQ(target.count(), 2);
  EXPECT_EQ(target.received[1], (UpdateRecorder::Received{1124, 16, 0}));
}

}  // namespace
