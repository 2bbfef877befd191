// Text typed into a field and never committed, through the running program:
// every way a design is closed or left drops it (Ctrl+W, File > Close, New,
// Open, a design switch, quitting); Escape drops it in every window; and a
// window nobody typed into never shows a refusal note.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "../main_window/main_window_support.h"
#include "core/component_ui_registry.h"
#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/dialogs/tcompdialog.h"
#include "core/param_grid.h"
#include "core/teditnum.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_driver_edit.h"
#include "loudspeaker/enclosures/adv_box.h"
#include "loudspeaker/enclosures/box_component.h"
#include "shell/settings/settings_dialog.h"

namespace {

using S = TTSSpeaker;

void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The refusal notes showing anywhere.
std::vector<std::string> NotesShown() {
  std::vector<std::string> notes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "refusalNote" && w->isVisible())
      notes.push_back(static_cast<QLabel*>(w)->text().toStdString());
  return notes;
}

void CloseNotes() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "refusalNote") w->close();
  Settle();
}

// The in-place editor of a grid cell, opened by a double click on it.
TCompDialog* DoubleClick(ParamGrid* grid, int row) {
  const QRect cell = grid->visualRect(grid->model()->index(row, ParamGrid::kValueColumn));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  return qobject_cast<TCompDialog*>(ComponentUi().lastValueEditor());
}

TComponentBase* AddPart(TGenFilter& design, int typeId) {
  TComponentBase* part = CreateComponent(typeId, &design);
  design.components.Append(part);
  design.components.Rebuild();
  return part;
}

// A bass-reflex enclosure card: a box of 50 l and a port tuned to it.
TComponentGroup* AddCard(TGenFilter& design, int wizardType = TComponentGroup::WT_BASS_REFLEX) {
  TComponentGroup* group = TComponentGroup::Create(&design);
  group->AddList();
  group->wizardType = static_cast<unsigned char>(wizardType);
  design.components.Append(group);
  TComponentBase* box = nullptr;
  for (auto [type, role] : {std::pair{CT_BOX, "Box"}, std::pair{CT_PORT, "Port"}}) {
    TComponentBase* member = CreateComponent(type, &design);
    member->gname = role;
    group->CurrentList()->Append(member);
    design.components.Rebuild();
    if (!box) {
      box = member;
      static_cast<TBoxComponent*>(box)->current().V.val = 0.05;
    } else {
      member->refNum = box->num;
      member->ResolveReferences(false);
    }
  }
  return group;
}

// An in-place editor opened on a value of the design; value reads what it
// edits, unit the driver unit it belongs to (or null).
struct OpenCell {
  TCompDialog* cell = nullptr;
  std::function<double()> value;
  TTSSpeaker* unit = nullptr;
};
struct CellEditor {
  std::string name;
  std::function<OpenCell(TGenFilter&, AppContext&)> open;
};

std::vector<CellEditor> CellEditors() {
  return {
      {"T/S driver, Re",
       [](TGenFilter& design, AppContext& context) -> OpenCell {
         auto* driver = static_cast<TTSDriverComponent*>(AddPart(design, CT_TSDRIVER));
         if (!context.openComponentEditor(*driver, AppContext::EditAction::Edit, 10, 10)) return {};
         auto* edit = qobject_cast<TTSDriverEdit*>(ComponentUi().active());
         if (!edit) return {};
         Settle();
         return {DoubleClick(edit->grid, S::kRe), [driver] { return driver->unit().V(S::kRe); }, &driver->unit()};
       }},
      {"enclosure card, V",
       [](TGenFilter& design, AppContext& context) -> OpenCell {
         TComponentGroup* group = AddCard(design);
         context.openGroupDialog(*group, AppContext::GroupDialog::Enclosure, 10, 10);
         auto* card = qobject_cast<TAdvBox*>(ComponentUi().active());
         if (!card) return {};
         Settle();
         auto* box = static_cast<TBoxComponent*>(group->CurrentList()->first);
         return {DoubleClick(card->box1_list, 0), [box] { return box->current().V.val; }, nullptr};
       }},
  };
}

enum class Way { CtrlW, FileClose, FileNew, FileOpen, DesignSwitch, Quit };

const char* Named(Way way) {
  switch (way) {
    case Way::CtrlW: return "Ctrl+W";
    case Way::FileClose: return "File > Close";
    case Way::FileNew: return "File > New";
    case Way::FileOpen: return "File > Open";
    case Way::DesignSwitch: return "design switch";
    case Way::Quit: return "closing the main window";
  }
  return "";
}

class TypedTextWindows : public MainWindowTest {
 protected:
  void TearDown() override {
    CloseNotes();
    window.reset();
    Settle();
  }
  // The program with a second design to switch to, the current one fresh.
  void StartTwoDesigns() {
    Start(true);
    window->show();
    ASSERT_TRUE(session().Open(ShellData("series_rc.kav")));
    session().New();
    Deliver();
    QApplication::processEvents();
  }
  // The whole text replaced as a user selecting all and typing does.
  static void Type(TEditNum* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
  }
};

// Typed and never committed, "77" reaches no design, whichever way the
// design is closed or left: nothing is marked, no save question comes, the
// value stays.
TEST_F(TypedTextWindows, EveryWayOutDropsTextTypedInAnInPlaceEditor) {
  for (const CellEditor& editor : CellEditors()) {
    for (Way way : {Way::CtrlW, Way::FileClose, Way::FileNew, Way::FileOpen, Way::DesignSwitch, Way::Quit}) {
      SCOPED_TRACE(editor.name + ", " + Named(way));
      StartTwoDesigns();
      TGenFilter& design = current();
      const int designs = session().Count();
      const OpenCell opened = editor.open(design, window->context());
      QPointer<TCompDialog> cell = opened.cell;
      ASSERT_TRUE(cell);
      Settle();
      const double before = opened.value();
      design.modified = false;
      if (opened.unit) opened.unit->modified = false;
      prompter.boxes.shown.clear();
      QTest::keyClicks(cell->comp(), "77");
      ASSERT_EQ(cell->comp()->text(), "77");

      switch (way) {
        case Way::CtrlW: QTest::keyClick(cell->comp(), Qt::Key_W, Qt::ControlModifier); break;
        case Way::FileClose: window->action("Close")->trigger(); break;
        case Way::FileNew: window->action("New")->trigger(); break;
        case Way::FileOpen:
          prompter.openPaths.push_back(ShellData("series_rc.kav"));
          window->action("Open...")->trigger();
          break;
        case Way::DesignSwitch: emit window->filterComboBox()->activated(designs - 2); break;
        case Way::Quit:
          prompter.boxes.queue(Prompter::Answer::Cancel);
          window->close();
          break;
      }
      Settle();
      Deliver();

      std::string boxes;
      for (const auto& box : prompter.boxes.shown) boxes += box.caption + ": " + box.text + "\n";
      EXPECT_TRUE(prompter.boxes.shown.empty()) << boxes;
      EXPECT_TRUE(cell.isNull());
      EXPECT_EQ(ComponentUi().active(), nullptr);
      EXPECT_TRUE(NotesShown().empty());
      if (way == Way::CtrlW || way == Way::FileClose) {
        EXPECT_EQ(session().Count(), designs - 1);  // closed without a question
      } else {
        EXPECT_EQ(opened.value(), before);
        EXPECT_FALSE(design.modified);
        if (opened.unit) {
          EXPECT_FALSE(opened.unit->modified);
        }
      }
      window.reset();
      Settle();
    }
  }
}

// The refusal notes: a window opened, left for another and closed without
// an edit shows none, whatever it holds (hidden or unbound fields, values
// its own rules set past a field's limits).
TEST_F(TypedTextWindows, NoRefusalNoteWithoutAnEdit) {
  struct Opening {
    std::string name;
    std::function<QWidget*(TGenFilter&, AppContext&)> open;
  };
  std::vector<Opening> openings;
  for (int type : ComponentUi().typeIds()) {
    openings.push_back({"part type " + std::to_string(type), [type](TGenFilter& design, AppContext& context) -> QWidget* {
                          TComponentBase* part = AddPart(design, type);
                          if (!part || !context.openComponentEditor(*part, AppContext::EditAction::Edit, 10, 10))
                            return nullptr;
                          return ComponentUi().active();
                        }});
  }
  for (int kind : {7, 8, 9, 10, 11, 12}) {
    openings.push_back({"enclosure card " + std::to_string(kind), [kind](TGenFilter& design, AppContext& context) -> QWidget* {
                          TComponentGroup* group = AddCard(design, kind);
                          context.openGroupDialog(*group, AppContext::GroupDialog::Enclosure, 10, 10);
                          return ComponentUi().active();
                        }});
  }
  Start(true);
  window->show();
  QWidget other;
  other.resize(60, 60);
  other.show();
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.name);
    QPointer<QWidget> w = opening.open(current(), window->context());
    if (!w) continue;
    w->show();
    w->activateWindow();
    Settle();
    EXPECT_TRUE(NotesShown().empty()) << "on opening: " << NotesShown().front();
    // Every field loses the focus, and the window is left for another.
    for (TEditNum* field : w->findChildren<TEditNum*>()) field->DoExit();
    other.activateWindow();
    Settle();
    EXPECT_TRUE(NotesShown().empty()) << "on leaving: " << NotesShown().front();
    if (w) w->close();
    Settle();
    EXPECT_TRUE(NotesShown().empty()) << "on closing: " << NotesShown().front();
    CloseNotes();
  }
  // The settings dialog, its pages turned one by one.
  window->action("Settings")->trigger();
  SettingsDialog* settings = window->settingsDialog();
  ASSERT_NE(settings, nullptr);
  for (TEditNum* field : settings->findChildren<TEditNum*>()) field->DoExit();
  other.activateWindow();
  Settle();
  EXPECT_TRUE(NotesShown().empty());
}

// Escape drops typed text in every window that has value fields, the
// settings dialog among them: the field shows its value again, and a later
// focus change takes nothing.
TEST_F(TypedTextWindows, EscapeDropsTypedTextInEveryWindow) {
  struct Opening {
    std::string name;
    std::function<QWidget*(TQuenorMainForm&, TGenFilter&, AppContext&)> open;
  };
  std::vector<Opening> openings;
  openings.push_back({"settings dialog", [](TQuenorMainForm& main, TGenFilter&, AppContext&) -> QWidget* {
                        main.action("Settings")->trigger();
                        return main.settingsDialog();
                      }});
  for (int type : ComponentUi().typeIds()) {
    openings.push_back({"part type " + std::to_string(type),
                        [type](TQuenorMainForm&, TGenFilter& design, AppContext& context) -> QWidget* {
                          TComponentBase* part = AddPart(design, type);
                          if (!part || !context.openComponentEditor(*part, AppContext::EditAction::Edit, 10, 10))
                            return nullptr;
                          return ComponentUi().active();
                        }});
  }
  openings.push_back({"enclosure card", [](TQuenorMainForm&, TGenFilter& design, AppContext& context) -> QWidget* {
                        context.openGroupDialog(*AddCard(design), AppContext::GroupDialog::Enclosure, 10, 10);
                        return ComponentUi().active();
                      }});
  Start(true);
  window->show();
  int tried = 0;
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.name);
    QPointer<QWidget> w = opening.open(*window, current(), window->context());
    if (!w) continue;
    w->show();
    w->activateWindow();
    Settle();
    TEditNum* field = nullptr;
    for (TEditNum* f : w->findChildren<TEditNum*>())
      if (f->isVisible() && f->isEnabled() && f->field().bound()) {
        field = f;
        break;
      }
    if (!field) {
      if (w) w->close();
      Settle();
      continue;
    }
    ++tried;
    const QString shown = field->text();
    const double bound = field->field().boundInt() ? *field->field().boundInt() : *field->field().boundDouble();
    current().modified = false;
    Type(field, "12345");
    QTest::keyClick(field, Qt::Key_Escape);
    QPointer<TEditNum> still = field;
    if (still) {
      EXPECT_EQ(field->text(), shown);
      field->DoExit();
      EXPECT_EQ(field->text(), shown);
      const double now = field->field().boundInt() ? *field->field().boundInt() : *field->field().boundDouble();
      EXPECT_EQ(now, bound);
    }
    Settle();
    EXPECT_FALSE(current().modified);
    EXPECT_TRUE(NotesShown().empty());
    if (w) w->close();
    Settle();
  }
  EXPECT_GT(tried, 10);
}

}  // namespace
