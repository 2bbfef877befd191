// Text typed into a field and never committed, through the running program:
// every way a design is closed or left drops it (Ctrl+W, File > Close, New,
// Open, a design switch, quitting); Escape and every way a window closes drop
// it in every window, the window manager's close included; a Cancel to the
// save question keeps it where it was; and a window nobody typed into never
// shows a refusal note.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../main_window/main_window_support.h"
#include "core/component_ui_registry.h"
#include "core/components/comp.h"
#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/dialogs/tcompdialog.h"
#include "core/param_grid.h"
#include "core/teditnum.h"
#include "dsp/gs_block.h"
#include "dsp/gs_config.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_driver_edit.h"
#include "loudspeaker/enclosures/adv_box.h"
#include "loudspeaker/enclosures/box_component.h"
#include "shell/main_window/tool_window_set.h"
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
      {"transfer function block, first parameter",
       [](TGenFilter& design, AppContext& context) -> OpenCell {
         auto* block = static_cast<TGsComponent*>(AddPart(design, CT_GS));
         if (!context.openComponentEditor(*block, AppContext::EditAction::Edit, 10, 10)) return {};
         auto* config = qobject_cast<TGsConfig*>(ComponentUi().active());
         if (!config) return {};
         Settle();
         TCompDialog* cell = DoubleClick(config->grid, 0);
         TComp* parameter = cell ? cell->parameter() : nullptr;
         if (!parameter) return {};
         return {cell, [parameter] { return parameter->val; }, nullptr};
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

// How a window with typed text is closed.
enum class Closing { Escape, CloseButton };

const char* Named(Closing way) { return way == Closing::Escape ? "Escape" : "the title bar's close button"; }

// The pages and tabs that hold `w` turned to it, so that it shows.
void Reveal(QWidget* w) {
  for (QWidget* child = w; child && !child->isWindow(); child = child->parentWidget()) {
    QWidget* parent = child->parentWidget();
    if (auto* stack = qobject_cast<QStackedWidget*>(parent)) stack->setCurrentWidget(child);
  }
}

// Text the field would take: a value a step from the one it shows, inside
// its limits (a text it refuses would prove nothing).
QString TakenText(const TEditNum& field) {
  const NumField& f = field.field();
  for (double v : {f.value() + f.stepSize(), f.value() - f.stepSize(), (f.minValue() + f.maxValue()) / 2})
    if (v != f.value() && f.insideLimits(v) && f.text(v) != f.text()) return QString::fromStdString(f.text(v));
  return "12345";
}

// Escape and the window manager's close button drop typed text in every
// window that has value fields, the settings dialog and the tool windows
// among them (the emulator's own test covers its window, a stand-in here):
// the value stays, nothing is marked and no note shows.
TEST_F(TypedTextWindows, EscapeAndTheCloseButtonDropTypedTextInEveryWindow) {
  struct Opening {
    std::string name;
    std::function<QWidget*(TQuenorMainForm&, TGenFilter&, AppContext&)> open;
  };
  std::vector<Opening> openings;
  openings.push_back({"settings dialog", [](TQuenorMainForm& main, TGenFilter&, AppContext&) -> QWidget* {
                        main.action("Settings")->trigger();
                        return main.settingsDialog();
                      }});
  openings.push_back({"snapshots window", [](TQuenorMainForm& main, TGenFilter&, AppContext&) -> QWidget* {
                        main.action("Snapshot")->trigger();
                        return main.snapshotsWindow();
                      }});
  openings.push_back({"optimizer", [](TQuenorMainForm& main, TGenFilter&, AppContext&) -> QWidget* {
                        main.action("Optimizer")->trigger();
                        return main.tools().optimizer();
                      }});
  openings.push_back({"lumo tool", [](TQuenorMainForm& main, TGenFilter&, AppContext&) -> QWidget* {
                        main.action("Lumo tool")->trigger();
                        return main.tools().mergeTool();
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
  for (int kind : {7, 8, 9, 10, 11, 12}) {
    openings.push_back({"enclosure card " + std::to_string(kind),
                        [kind](TQuenorMainForm&, TGenFilter& design, AppContext& context) -> QWidget* {
                          context.openGroupDialog(*AddCard(design, kind), AppContext::GroupDialog::Enclosure, 10, 10);
                          return ComponentUi().active();
                        }});
  }
  Start(true);
  window->show();
  for (Closing way : {Closing::Escape, Closing::CloseButton}) {
    int tried = 0;
    std::set<std::string> windowsTried;
    for (const Opening& opening : openings) {
      SCOPED_TRACE(opening.name + ", " + Named(way));
      QPointer<QWidget> w = opening.open(*window, current(), window->context());
      if (!w) continue;
      w->show();
      w->activateWindow();
      Settle();
      TEditNum* field = nullptr;
      for (TEditNum* f : w->findChildren<TEditNum*>()) {
        Reveal(f);
        if (f->isVisible() && f->isEnabled() && f->field().bound()) {
          field = f;
          break;
        }
      }
      if (!field) {
        if (w) w->close();
        Settle();
        continue;
      }
      ++tried;
      windowsTried.insert(opening.name);
      const QString shown = field->text();
      const int* boundInt = field->field().boundInt();
      const double* boundDouble = field->field().boundDouble();
      const double bound = boundInt ? *boundInt : *boundDouble;
      current().modified = false;
      Type(field, TakenText(*field));
      QPointer<TEditNum> still = field;
      if (way == Closing::Escape) {
        QTest::keyClick(field, Qt::Key_Escape);
        if (still) {
          EXPECT_EQ(field->text(), shown);
          field->DoExit();  // a later focus change takes nothing
          EXPECT_EQ(field->text(), shown);
        }
      } else {
        // What the window manager's close button brings under X: the
        // close, then the focus leaving the window as it goes (a field
        // that took its text then would have taken it after all).
        QCloseEvent closing;
        QCoreApplication::sendEvent(w, &closing);
        if (still) {
          QFocusEvent left(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
          QCoreApplication::sendEvent(field, &left);
        }
        if (w) w->windowHandle()->close();
      }
      Settle();
      if (way == Closing::CloseButton) {
        EXPECT_FALSE(w && w->isVisible());
      }
      EXPECT_EQ(boundInt ? *boundInt : *boundDouble, bound);
      EXPECT_FALSE(current().modified);
      EXPECT_TRUE(NotesShown().empty());
      CloseNotes();
      if (w) w->close();
      Settle();
    }
    EXPECT_GT(tried, 10);
    for (const char* name : {"settings dialog", "snapshots window", "optimizer", "lumo tool"})
      EXPECT_TRUE(windowsTried.count(name)) << name << " had no field to type into";
  }
}

// How the window an in-place editor was opened over is left or closed
// while the editor holds typed text. The window manager activates that
// window on a press on its title bar, before the close button's close.
enum class Leaving { PressOnCloseButton, CloseWhileEditing, EscapeInWindow, ClickInWindow, OtherWindow };

const char* Named(Leaving way) {
  switch (way) {
    case Leaving::PressOnCloseButton: return "press on the title bar's close button";
    case Leaving::CloseWhileEditing: return "the window manager's close while editing";
    case Leaving::EscapeInWindow: return "title bar, then Escape in the window";
    case Leaving::ClickInWindow: return "title bar, then a click in the window";
    case Leaving::OtherWindow: return "title bar, then another window";
  }
  return "";
}

// "77" typed in a cell's editor goes with the window closed, whichever way;
// a click in the window or leaving it for another takes it, as leaving a
// field does.
TEST_F(TypedTextWindows, AnInPlaceEditorsTextGoesWithTheWindowClosed) {
  for (const CellEditor& editor : CellEditors()) {
    for (Leaving way : {Leaving::PressOnCloseButton, Leaving::CloseWhileEditing, Leaving::EscapeInWindow,
                        Leaving::ClickInWindow, Leaving::OtherWindow}) {
      SCOPED_TRACE(editor.name + ", " + Named(way));
      StartTwoDesigns();
      TGenFilter& design = current();
      const OpenCell opened = editor.open(design, window->context());
      QPointer<TCompDialog> cell = opened.cell;
      QPointer<QWidget> dialog = ComponentUi().active();
      ASSERT_TRUE(cell);
      ASSERT_TRUE(dialog);
      QApplication::setActiveWindow(cell);
      Settle();
      const double before = opened.value();
      design.modified = false;
      QTest::keyClicks(cell->comp(), "77");

      if (way == Leaving::CloseWhileEditing) {
        dialog->windowHandle()->close();
      } else {
        QApplication::setActiveWindow(dialog);  // the press on its title bar
        Settle();
        ASSERT_TRUE(cell);
        EXPECT_EQ(opened.value(), before);  // not taken yet
        switch (way) {
          case Leaving::PressOnCloseButton: dialog->windowHandle()->close(); break;
          case Leaving::EscapeInWindow: QTest::keyClick(dialog, Qt::Key_Escape); break;
          case Leaving::ClickInWindow: QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2)); break;
          case Leaving::OtherWindow: QApplication::setActiveWindow(window.get()); break;
          case Leaving::CloseWhileEditing: break;
        }
      }
      Settle();
      Deliver();
      EXPECT_TRUE(cell.isNull());
      const bool taken = way == Leaving::ClickInWindow || way == Leaving::OtherWindow;
      EXPECT_EQ(opened.value() != before, taken);
      EXPECT_EQ(design.modified, taken);
      window.reset();
      Settle();
    }
  }
}

// Ctrl+W on a design with changes asks whether to save, in the program's
// real box; Cancel keeps everything as it was: the window open, the text
// typed in its editor, the value. The box taking the focus takes nothing.
TEST_F(TypedTextWindows, CancellingTheSaveQuestionKeepsTheWindowAndItsText) {
  for (const CellEditor& editor : CellEditors()) {
    SCOPED_TRACE(editor.name);
    StartTwoDesigns();
    TGenFilter& design = current();
    const int designs = session().Count();
    const OpenCell opened = editor.open(design, window->context());
    QPointer<TCompDialog> cell = opened.cell;
    QPointer<QWidget> dialog = ComponentUi().active();
    ASSERT_TRUE(cell);
    QApplication::setActiveWindow(cell);
    Settle();
    const double before = opened.value();
    design.modified = true;
    QTest::keyClicks(cell->comp(), "77");
    prompter.boxes.shown.clear();
    prompter.realBoxes = true;
    prompter.realBoxesFocused = 0;
    prompter.boxes.queue(Prompter::Answer::Cancel);
    QTest::keyClick(cell->comp(), Qt::Key_W, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(prompter.realBoxesFocused, 1);
    ASSERT_EQ(prompter.boxes.shown.size(), 1u);
    EXPECT_EQ(session().Count(), designs);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->comp()->text(), "77");
    EXPECT_EQ(QApplication::activeWindow(), cell.data());  // typing goes on in it
    EXPECT_EQ(ComponentUi().active(), dialog.data());
    EXPECT_EQ(opened.value(), before);
    prompter.realBoxes = false;
    design.modified = false;
    window.reset();
    Settle();
  }
}

// A cell's editor covers the value and its unit and no more: not the
// grid's next columns (the optimise boxes), its scroll bar or the window's
// controls beside the grid.
TEST_F(TypedTextWindows, ACellsEditorCoversItsValueAndUnitOnly) {
  Start(true);
  window->show();
  for (const CellEditor& editor : CellEditors()) {
    SCOPED_TRACE(editor.name);
    const OpenCell opened = editor.open(current(), window->context());
    ASSERT_TRUE(opened.cell);
    auto* grid = qobject_cast<ParamGrid*>(ComponentUi().active()->findChild<ParamGrid*>());
    ASSERT_TRUE(grid);
    Settle();
    const QRect value = grid->visualRect(grid->model()->index(0, ParamGrid::kValueColumn));
    const int unitRight = grid->viewport()->mapToGlobal(value.topLeft()).x() + value.width() +
                          grid->columnWidth(ParamGrid::kValueColumn + 1);
    const QRect shown = opened.cell->frameGeometry();
    EXPECT_LE(shown.right(), unitRight) << "editor " << shown.width() << " wide";
    EXPECT_GE(shown.width(), opened.cell->comp()->width());
    opened.cell->close();
    ComponentUi().active()->close();
    Settle();
  }
}

}  // namespace
