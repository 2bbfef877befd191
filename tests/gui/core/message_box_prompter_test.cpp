#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "core/message_box_prompter.h"

namespace {

struct QuestionCase {
  Prompter::Buttons buttons;
  QMessageBox::StandardButtons expected;
  QMessageBox::StandardButton escape;
};

}  // namespace

TEST(MessageBoxPrompter, WarningBoxHasTextCaptionIconAndOk) {
  QWidget owner;
  auto box = makeWarningBox(&owner, "Cannot close templates or scratch pad", "Close project");
  EXPECT_EQ(box->text(), "Cannot close templates or scratch pad");
  EXPECT_EQ(box->windowTitle(), "Close project");
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->parentWidget(), &owner);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

TEST(MessageBoxPrompter, MultiLineAndLegacyTextShowsAsWritten) {
  // Line breaks stay; a Windows-1252 degree sign from an old file decodes.
  auto box = makeWarningBox(nullptr, "first line\n second <b>line</b>", "Angle 90\xB0");
  EXPECT_EQ(box->text(), "first line\n second <b>line</b>");
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Angle 90\u00B0"));
}

TEST(MessageBoxPrompter, QuestionBoxesHaveQuestionIconAndButtons) {
  const QuestionCase cases[] = {
      {Prompter::Buttons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
      {Prompter::Buttons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Cancel},
  };
  QWidget owner;
  for (const QuestionCase& c : cases) {
    auto box = makeQuestionBox(&owner, "Save changes?", "Quenor", c.buttons);
    EXPECT_EQ(box->text(), "Save changes?");
    EXPECT_EQ(box->windowTitle(), "Quenor");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->standardButtons(), c.expected);
    EXPECT_EQ(box->standardButton(box->escapeButton()), c.escape);
    EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Yes);
    EXPECT_EQ(box->parentWidget(), &owner);
  }
}
