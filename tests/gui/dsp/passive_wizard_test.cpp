// The passive LP/HP wizard: its defaults, Create, the refused grouping of
// nothing and closing without inserting.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QPushButton>
#include <cstdio>
#include <sstream>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "dsp/passive_hplp_wizard.h"
#include "recording_context.h"
#include "recording_schematic.h"
#include "shell/schematic_controller.h"
#include "test_environment.h"

namespace {

// Runs the wizard against a real design, with a recording context and a recording schematic host
// in place of the program's windows. The wizard reaches the design through the controller and its
// host, so the tests look at the wizard's fields first and then at the design's part list and
// saved text. A rejected or refused wizard must leave both as they were.
class gui_passive_wizard : public testing::Test {
 protected:
  gui_passive_wizard() {
    // The host is built without a design, so it gets its pointer here, before a test makes a
    // wizard on the controller.
    host.design = &design;
    controller.insertPos = {50, 40};
  }
  std::string Saved() {
    std::ostringstream out;
    design.Save(out);
    return out.str();
  }
  int Parts() {
    int n = 0;
    for (TComponentBase* c = design.components.head; c; c = c->next) ++n;
    return n;
  }

  // The order of these members matters: the design takes the context, and the controller takes the
  // host and the context, so those must be built earlier and destroyed later.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  RecordingSchematicHost host;
  SchematicController controller{host, ctx};
};

TEST_F(gui_passive_wizard, DefaultsAndCreate) {
  const std::string before = Saved();
  TPassiveHPLPWizard wizard(nullptr, controller);
  EXPECT_EQ(wizard.windowTitle(), "Passive LP/HP filter wizard");
  EXPECT_EQ(wizard.zEdit->text(), "8.00");
  EXPECT_EQ(wizard.fcHPEdit->text(), "500.0");
  EXPECT_EQ(wizard.fcLPEdit->text(), "5000.0");
  EXPECT_EQ(wizard.nHP->currentText(), "0");
  EXPECT_EQ(wizard.nLP->currentText(), "0");
  EXPECT_FALSE(wizard.groupBox->isChecked());
  wizard.show();
  wizard.grab().save(QString::fromStdString(TestOutputPath("wizard.png")));
  std::printf("picture: %s\n", TestOutputPath("wizard.png").c_str());
  // Building and showing the wizard must write nothing; the design changes on Create.
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(ctx.posted.empty());

  // Only the low-pass order is raised. The high-pass stays at 0 and adds no parts.
  wizard.nLP->setCurrentIndex(2);
  wizard.createBtn->click();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_EQ(Parts(), 3);  // L1, C2, ground
  EXPECT_TRUE(design.modified);
}

// A huge value typed is named in short form, and the note shows whole on
// the screen.
TEST_F(gui_passive_wizard, AHugeValueIsNamedShort) {
  TPassiveHPLPWizard wizard(nullptr, controller);
  wizard.show();
  struct Case {
    const char* typed;
    const char* named;
  };
  // One value is already short as typed; the other, a 1 with 24 zeros, has to be shortened to
  // -1e+24.
  for (const Case& c : {Case{"-1e300", "-1e300"}, Case{"-1000000000000000000000000", "-1e+24"}}) {
    SCOPED_TRACE(c.typed);
    wizard.zEdit->setFocus();
    wizard.zEdit->selectAll();
    QTest::keyClick(wizard.zEdit, Qt::Key_Backspace);
    QTest::keyClicks(wizard.zEdit, c.typed);
    QTest::keyClick(wizard.zEdit, Qt::Key_Return);
    EXPECT_EQ(wizard.zEdit->text(), "8.00");
    QLabel* note = wizard.zEdit->refusalNote();
    ASSERT_NE(note, nullptr);
    // rfind with start 0 can match at the beginning only, so this tests that the note starts with
    // the short name.
    EXPECT_EQ(note->text().toStdString().rfind(std::string(c.named) + " is out of range; allowed: ", 0), 0u)
        << note->text().toStdString();
    EXPECT_LT(note->text().size(), 60);
    const QRect area = wizard.zEdit->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(note->frameGeometry())) << note->x() << "," << note->y();
  }
}

TEST_F(gui_passive_wizard, GroupingNothingIsRefused) {
  const std::string before = Saved();
  TPassiveHPLPWizard wizard(nullptr, controller);
  wizard.show();
  wizard.groupBox->click();
  EXPECT_TRUE(wizard.spec.group);
  wizard.createBtn->click();
  // The message is recorded by the context, so no real box stops the test.
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, "Both filter orders are 0: there is nothing to insert or group.");
  EXPECT_EQ(ctx.script().shown[0].caption, "Passive LP/HP filter wizard");
  // A refusal leaves the wizard open, so the user can correct the orders.
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_FALSE(design.modified);
  EXPECT_EQ(Saved(), before);
  wizard.reject();  // the close button
  EXPECT_EQ(Parts(), 0);
}

}  // namespace
