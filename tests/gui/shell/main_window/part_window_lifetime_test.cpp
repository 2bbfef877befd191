// Windows that edit a part of a design never outlive it: the parameter
// window (value, min, max) opened by a right click on a grid row closes
// with the part's dialog when the design is closed (Ctrl+W) or the program
// quits. The save question comes first, in the program's own box, with
// every window as it was; a Cancel keeps them all open.
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "main_window_support.h"
#include "core/component_ui_registry.h"
#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/param_grid.h"
#include "shell/graph/parameter_dialog.h"

namespace {

ParameterDialog* OpenParameterWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<ParameterDialog*>(w); found && found->isVisible()) return found;
  return nullptr;
}

void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Brings the page holding the widget to the front, as a click on its tab.
void ShowPageOf(QWidget* widget) {
  for (QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (!stack) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
      tabs->setCurrentWidget(w);
    } else {
      stack->setCurrentWidget(w);
    }
  }
}

// A right click on the first row of each grid of the window, as the user
// opens the parameter window; the first one that opens it.
ParameterDialog* RightClickGridRows(QWidget& window) {
  for (ParamGrid* grid : window.findChildren<ParamGrid*>()) {
    ShowPageOf(grid);
    if (!grid->isVisible() || grid->rowCount() == 0 || !grid->item(0, ParamGrid::kValueColumn)) continue;
    const QPoint at = grid->visualItemRect(grid->item(0, ParamGrid::kValueColumn)).center();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
    if (ParameterDialog* opened = OpenParameterWindow()) return opened;
  }
  return nullptr;
}

// Who opens the parameter window: a part's dialog or an enclosure card's
// window, opened in the current design.
struct Opener {
  std::string name;
  std::function<QWidget*(TGenFilter&, AppContext&)> open;
};

QWidget* OpenPartDialog(int typeId, TGenFilter& design, AppContext& context) {
  TComponentBase* part = CreateComponent(typeId, &design);
  if (!part) return nullptr;
  design.components.Append(part);
  design.components.Rebuild();
  if (!context.openComponentEditor(*part, AppContext::EditAction::Edit, 10, 10)) return nullptr;
  return ComponentUi().active();
}

QWidget* OpenEnclosureCard(TGenFilter& design, AppContext& context) {
  TComponentGroup* group = TComponentGroup::Create(&design);
  group->AddList();
  group->wizardType = TComponentGroup::WT_BASS_REFLEX;
  design.components.Append(group);
  // A bass-reflex card's box and port, found by their roles.
  TComponentBase* box = nullptr;
  for (auto [type, role] : {std::pair{CT_BOX, "Box"}, std::pair{CT_PORT, "Port"}}) {
    TComponentBase* member = CreateComponent(type, &design);
    member->gname = role;
    group->CurrentList()->Append(member);
    design.components.Rebuild();
    if (!box) {
      box = member;
    } else {
      member->refNum = box->num;
      member->ResolveReferences(false);
    }
  }
  context.openGroupDialog(*group, AppContext::GroupDialog::Enclosure, 10, 10);
  return ComponentUi().active();
}

enum class Closing { CtrlW, MainWindow };

class PartWindowLifetime : public MainWindowTest {
 protected:
  // Opens the window in a fresh design and, from it, the parameter window.
  QPointer<ParameterDialog> OpenFrom(const Opener& opener) {
    Start(true);
    window->show();
    QApplication::processEvents();  // the start's own updates
    QWidget* partWindow = opener.open(current(), window->context());
    if (!partWindow) return nullptr;
    QPointer<ParameterDialog> range = RightClickGridRows(*partWindow);
    if (range) {
      range->activateWindow();
      QApplication::processEvents();
    }
    current().modified = true;
    prompter.boxes.shown.clear();  // what the opening told (a card without its box load)
    return range;
  }

  // Closes the design or the program as the user does with the parameter
  // window in front; what stood open when the save question came.
  std::vector<std::string> CloseWith(Closing closing, ParameterDialog* range) {
    std::vector<std::string> openAtQuestion;
    prompter.whileRealBoxShows = [&openAtQuestion] {
      if (ParameterDialog* d = OpenParameterWindow()) openAtQuestion.push_back(d->windowTitle().toStdString());
    };
    prompter.realBoxes = true;
    prompter.realBoxesFocused = 0;
    if (closing == Closing::CtrlW) {
      QTest::keyClick(range, Qt::Key_W, Qt::ControlModifier);
    } else {
      window->close();  // Cancel: the program stays
    }
    prompter.realBoxes = false;
    prompter.whileRealBoxShows = nullptr;
    return openAtQuestion;
  }
};

// Every window whose grid opens the parameter window: the part dialogs of
// every kind the program registers, and the enclosure card's window.
std::vector<Opener> ParameterWindowOpeners() {
  std::vector<Opener> openers;
  for (int type = 1; type < 256; ++type) {
    if (!ComponentUi().contains(type)) continue;
    openers.push_back({"part type " + std::to_string(type), [type](TGenFilter& d, AppContext& c) {
                         return OpenPartDialog(type, d, c);
                       }});
  }
  openers.push_back({"enclosure card", OpenEnclosureCard});
  return openers;
}

TEST_F(PartWindowLifetime, ParameterWindowClosesBeforeItsDesignOrTheProgram) {
  std::vector<std::string> found;
  for (const Opener& opener : ParameterWindowOpeners()) {
    for (Closing closing : {Closing::CtrlW, Closing::MainWindow}) {
      SCOPED_TRACE(opener.name + (closing == Closing::CtrlW ? ", Ctrl+W" : ", main window"));
      QPointer<ParameterDialog> range = OpenFrom(opener);
      if (!range) {
        window.reset();
        break;  // this window opens no parameter window
      }
      if (closing == Closing::CtrlW) found.push_back(opener.name);
      const int designs = session().Count();
      prompter.boxes.queue(closing == Closing::CtrlW ? Prompter::Answer::No : Prompter::Answer::Cancel);

      const std::vector<std::string> openAtQuestion = CloseWith(closing, range);

      std::string boxes;
      for (const auto& box : prompter.boxes.shown) boxes += box.caption + ": " + box.text + "\n";
      ASSERT_EQ(prompter.boxes.shown.size(), 1u) << boxes;
      EXPECT_TRUE(prompter.boxes.shown[0].isQuestion);
      EXPECT_EQ(prompter.realBoxesFocused, 1);
      EXPECT_EQ(openAtQuestion.size(), 1u);  // the box taking the focus closed nothing
      DeleteClosedWindows();
      if (closing == Closing::CtrlW) {
        EXPECT_TRUE(range.isNull());
        EXPECT_EQ(ComponentUi().active(), nullptr);
        EXPECT_EQ(session().Count(), designs - 1);
      } else {
        EXPECT_FALSE(range.isNull());
        EXPECT_NE(ComponentUi().active(), nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(session().Count(), designs);
        current().modified = false;  // leaves without a question
      }
      window.reset();
      DeleteClosedWindows();
    }
  }
  // The windows known to open it (their grids have a range editor) are all
  // found: the search reaches every one.
  for (int type : {CT_GS, CT_TSDRIVER, CT_BOX, CT_PORT, CT_ABR, CT_HORN, CT_NAIM_BIQUAD}) {
    const std::string name = "part type " + std::to_string(type);
    EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << name;
  }
  EXPECT_NE(std::find(found.begin(), found.end(), "enclosure card"), found.end());
}

}  // namespace
