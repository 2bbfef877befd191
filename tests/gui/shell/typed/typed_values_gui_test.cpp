// Typed values through the real widgets of the running program's context:
// a dialog field, a grid cell's in-place editor, and Escape in each editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <memory>

#include "core/component_ui_registry.h"
#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/dialogs/passive_config.h"
#include "core/dialogs/tcompdialog.h"
#include "core/document/gen_filter.h"
#include "core/param_grid.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/box_family_config.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "loudspeaker/enclosures/horn_config.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_driver_edit.h"
#include "../main_window/main_window_support.h"
#include "core/support/angles.h"
#include "refusal_note_check.h"

namespace {

using S = TTSSpeaker;

// The program's context, with the posted update codes recorded.
class RecordingShellContext : public ShellContext {
 public:
  using ShellContext::ShellContext;
  void postUpdate(int code) override { posted.push_back(code); }
  std::vector<int> posted;
};

class typed_values_gui : public testing::Test {
 protected:
  void SetUp() override {
    ComponentUi().reset();
    ComponentUi().setDefaultOwner(nullptr);
    design = std::make_unique<TGenFilter>(context, false);
    design->editMode = false;
    TGenSettings& st = design->Settings();
    st.f.assign(1000, 0);
    st.s.assign(1000, TComplex());
    for (std::size_t i = 0; i < 1000; ++i) {
      st.f[i] = 20 * std::pow(1000.0, static_cast<double>(i) / 999);
      st.s[i] = TComplex(0, kTwoPiRounded * st.f[i]);
    }
    other.resize(50, 50);
    other.show();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<ComponentDialog*>(w)) w->close();
    Settle();
    design.reset();
    ComponentUi().reset();
  }
  template <class T>
  T* Add(int typeId) {
    TComponentBase* c = CreateComponent(typeId, design.get());
    design->components.Append(c);
    design->components.Rebuild();
    return static_cast<T*>(c);
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The whole text replaced as a user selecting all and typing does.
  static void Type(TEditNum* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
  }
  // The in-place editor of a grid cell, opened by a double click on it.
  static TCompDialog* DoubleClick(ParamGrid* grid, int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row, ParamGrid::kValueColumn));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    return qobject_cast<TCompDialog*>(ComponentUi().lastValueEditor());
  }
  void Ready() {
    design->modified = false;
    context.posted.clear();
  }

  ScriptedShellPrompter prompter;
  std::string dir = MakeTestDir("typed_values_gui");
  RecordingShellContext context{AppPaths(dir, dir, dir), prompter, nullptr};
  std::unique_ptr<TGenFilter> design;
  QWidget other;
};

// "6,8" in the capacitor dialog's value field is 6.8 uF; text that is not a
// number, or a value outside the limits, leaves the value and says why in
// one line under the field.
TEST_F(typed_values_gui, CapacitorDialogFieldReadsTypedTexts) {
  auto* cap = Add<TPassiveComponent>(CT_CAPACITOR);
  cap->current().val = 3.3e-6;
  ASSERT_TRUE(ComponentUi().open(*cap, AppContext::EditAction::Edit, 10, 10));
  auto* dialog = qobject_cast<TCapConfig*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  Ready();
  struct Case {
    const char* typed;
    double stored;
    const char* note;  // empty: taken, no note
  };
  const Case cases[] = {
      {"6,8", 6.8e-6, ""},
      {"6.8e-6", 6.8e-6, ""},
      {"4.7", 4.7e-6, ""},
      {"6x8", 4.7e-6, "\"6x8\" is not a number; allowed: above 0"},
      {"", 4.7e-6, "\"\" is not a number; allowed: above 0"},
      {"-1", 4.7e-6, "-1 is out of range; allowed: above 0"},
      {"nan", 4.7e-6, "\"nan\" is not a number; allowed: above 0"},
      {" 2,2 ", 2.2e-6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(dialog->val, c.typed);
    QTest::keyClick(dialog->val, Qt::Key_Return);
    EXPECT_NEAR(cap->current().val, c.stored, 1e-18);
    QLabel* note = dialog->val->refusalNote();
    if (*c.note == 0) {
      EXPECT_EQ(note, nullptr);
      continue;
    }
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), c.note);
    EXPECT_GE(note->width(), note->sizeHint().width());  // the line is whole
  }
  EXPECT_EQ(dialog->val->text(), "2.200");
  // The next key closes the note.
  Type(dialog->val, "1");
  EXPECT_EQ(dialog->val->refusalNote(), nullptr);
}

// A resistor may be any value of its limits, 0 (a wire) included, but none
// nearer 0 than 1e-30 ohm, which a file would not give back: its value and
// range fields refuse them, naming the rule in the units shown.
TEST_F(typed_values_gui, ResistorFieldsRefuseValuesRoundZero) {
  auto* res = Add<TPassiveComponent>(CT_RESISTOR);
  res->current().val = 8;
  ASSERT_TRUE(ComponentUi().open(*res, AppContext::EditAction::Edit, 10, 10));
  auto* dialog = qobject_cast<TResConfig*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  Ready();
  for (TEditNum* field : {dialog->val, dialog->minVal, dialog->maxVal}) {
    SCOPED_TRACE(field->objectName().toStdString());
    Type(field, "1e-31");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_NE(field->refusalNote(), nullptr);
    // In the unit the field shows: ohm, mOhm (1e-27) or MOhm (1e-36).
    EXPECT_EQ(field->refusalNote()->text().toStdString().rfind(
                  "1e-31 is out of range; allowed: 0, or a size of at least 1e-", 0),
              0u)
        << field->refusalNote()->text().toStdString();
  }
  EXPECT_EQ(res->current().val, 8);
  Type(dialog->val, "0");
  QTest::keyClick(dialog->val, Qt::Key_Return);
  EXPECT_EQ(res->current().val, 0);
  EXPECT_EQ(dialog->val->refusalNote(), nullptr);
}

// Escape in the value dialog drops text typed and not committed.
TEST_F(typed_values_gui, ValueDialogEscapeDropsTypedText) {
  auto* cap = Add<TPassiveComponent>(CT_CAPACITOR);
  cap->current().val = 3.3e-6;
  ASSERT_TRUE(ComponentUi().open(*cap, AppContext::EditAction::Edit, 10, 10));
  auto* dialog = qobject_cast<TCapConfig*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  Settle();
  Ready();
  Type(dialog->val, "10");
  QTest::keyClick(dialog->val, Qt::Key_Escape);
  Settle();
  EXPECT_EQ(cap->current().val, 3.3e-6);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(context.posted.empty());
  EXPECT_EQ(ComponentUi().active(), nullptr);
}

// The in-place editor of a schematic part: Escape drops what is typed and
// leaves the design as it was; what Enter committed stays.
TEST_F(typed_values_gui, InPlaceEditorEscapeKeepsTheValue) {
  auto* cap = Add<TPassiveComponent>(CT_CAPACITOR);
  cap->current().val = 3.3e-6;
  ASSERT_TRUE(ComponentUi().open(*cap, AppContext::EditAction::Click, 10, 10));
  auto* editor = qobject_cast<TCompDialog*>(ComponentUi().active());
  ASSERT_NE(editor, nullptr);
  Settle();
  Ready();
  Type(editor->comp(), "3333");
  QTest::keyClick(editor->comp(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(cap->current().val, 3.3e-6);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(context.posted.empty());
  EXPECT_EQ(ComponentUi().active(), nullptr);

  ASSERT_TRUE(ComponentUi().open(*cap, AppContext::EditAction::Click, 10, 10));
  editor = qobject_cast<TCompDialog*>(ComponentUi().active());
  ASSERT_NE(editor, nullptr);
  Settle();
  EXPECT_EQ(editor->comp()->selectedText(), editor->comp()->text());
  Type(editor->comp(), "4,7");
  QTest::keyClick(editor->comp(), Qt::Key_Return);
  EXPECT_NEAR(cap->current().val, 4.7e-6, 1e-18);
  EXPECT_EQ(context.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});
  Type(editor->comp(), "8");
  QTest::keyClick(editor->comp(), Qt::Key_Escape);
  Settle();
  EXPECT_NEAR(cap->current().val, 4.7e-6, 1e-18);
  EXPECT_EQ(context.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});
}

// The T/S editor's grid: a double click opens the cell's editor; typed texts
// are read by the one rule, and Escape leaves Re, the unit and the design
// untouched.
TEST_F(typed_values_gui, DriverGridCellReadsTypedTextsAndEscapeCancels) {
  auto* driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  ASSERT_TRUE(ComponentUi().open(*driver, AppContext::EditAction::Edit, 10, 10));
  auto* edit = qobject_cast<TTSDriverEdit*>(ComponentUi().active());
  ASSERT_NE(edit, nullptr);
  edit->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(edit));
  Settle();
  const double re = driver->unit().V(S::kRe);
  driver->unit().modified = false;
  const bool markedBefore = edit->modifiedLabel->isVisibleTo(edit);
  Ready();

  TCompDialog* cell = DoubleClick(edit->grid, S::kRe);
  ASSERT_NE(cell, nullptr);
  Settle();
  // The value shows selected: typing replaces it.
  EXPECT_EQ(cell->comp()->selectedText(), cell->comp()->text());
  QTest::keyClicks(cell->comp(), "12");
  EXPECT_EQ(cell->comp()->text(), "12");
  QTest::keyClick(cell->comp(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(driver->unit().V(S::kRe), re);
  EXPECT_FALSE(driver->unit().modified);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(context.posted.empty());
  EXPECT_EQ(edit->modifiedLabel->isVisibleTo(edit), markedBefore);
  EXPECT_EQ(edit->grid->item(S::kRe, ParamGrid::kValueColumn)->text(), QString::asprintf("%1.2f", re));

  struct Case {
    const char* typed;
    double stored;
    const char* note;
  };
  const Case cases[] = {
      {"6,2", 6.2, ""},
      {"-5", 6.2, "-5 is out of range; allowed: 0.01 to 10000"},
      {"abc", 6.2, "\"abc\" is not a number; allowed: 0.01 to 10000"},
      {"7.5 Ohm", 6.2, "\"7.5 Ohm\" is not a number; allowed: 0.01 to 10000"},
      {"1e5", 6.2, "1e5 is out of range; allowed: 0.01 to 10000"},
      {"", 6.2, "\"\" is not a number; allowed: 0.01 to 10000"},
      {"NaN", 6.2, "\"NaN\" is not a number; allowed: 0.01 to 10000"},
      {"7.2.5", 6.2, "\"7.2.5\" is not a number; allowed: 0.01 to 10000"},
      {"7.25", 7.25, ""},
  };
  cell = DoubleClick(edit->grid, S::kRe);
  ASSERT_NE(cell, nullptr);
  Settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(cell->comp(), c.typed);
    QTest::keyClick(cell->comp(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(driver->unit().V(S::kRe), c.stored);
    QLabel* note = cell->comp()->refusalNote();
    EXPECT_EQ(note ? note->text().toStdString() : std::string(), c.note);
  }
  QTest::keyClick(cell->comp(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(edit->grid->item(S::kRe, ParamGrid::kValueColumn)->text(), "7.25");
  EXPECT_TRUE(design->modified);
}

// The box's fill is a fraction shown in percent: 150 % is refused, naming
// the range 0 to 100; 70 % stores 0.7.
TEST_F(typed_values_gui, BoxFillStaysWithinAHundredPercent) {
  auto* box = Add<TBoxComponent>(CT_BOX);
  ASSERT_TRUE(ComponentUi().open(*box, AppContext::EditAction::Edit, 10, 10));
  auto* dialog = qobject_cast<BoxFamilyConfig*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
  Settle();
  int row = -1;
  for (int r = 0; r < dialog->grid->rowCount(); ++r) {
    if (dialog->grid->item(r, 0)->text().trimmed() == "fill") row = r;
  }
  ASSERT_GE(row, 0);
  TCompDialog* cell = DoubleClick(dialog->grid, row);
  ASSERT_NE(cell, nullptr);
  Settle();
  Type(cell->comp(), "150");
  QTest::keyClick(cell->comp(), Qt::Key_Return);
  EXPECT_EQ(box->current().fill.val, 0);
  ASSERT_NE(cell->comp()->refusalNote(), nullptr);
  EXPECT_EQ(cell->comp()->refusalNote()->text(), "150 is out of range; allowed: 0 to 100");
  Type(cell->comp(), "70");
  QTest::keyClick(cell->comp(), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(box->current().fill.val, 0.7);
}

// The horn's speed of sound typed out of range in its in-place editor, the
// window at the screen's right edge: the note says why in whole, on screen.
TEST_F(typed_values_gui, HornSpeedOfSoundNoteShowsWhole) {
  auto* horn = Add<THornComponent>(CT_HORN);
  ASSERT_TRUE(ComponentUi().open(*horn, AppContext::EditAction::Edit, 10, 10));
  auto* dialog = qobject_cast<THornConfig*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  const QRect area = dialog->screen()->availableGeometry();
  dialog->move(area.right() + 1 - dialog->frameGeometry().width(), area.top() + 40);
  Settle();
  ParamGrid* grid = dialog->componentList;
  int row = -1;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text().trimmed() == "Co") row = r;
  ASSERT_GE(row, 0);
  TCompDialog* cell = DoubleClick(grid, row);
  ASSERT_NE(cell, nullptr);
  Settle();
  Type(cell->comp(), "400");
  QTest::keyClick(cell->comp(), Qt::Key_Return);
  EXPECT_EQ(horn->current().co.val, 340);
  QLabel* note = cell->comp()->refusalNote();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), "400 is out of range; allowed: 200 to 340");
  EXPECT_EQ(RefusalNoteCut(*note).toStdString(), "");
}

}  // namespace
