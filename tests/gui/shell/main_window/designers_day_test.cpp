// A designer's day in one sitting, through the real widgets of the running
// program: File > New; the bass-reflex enclosure copied from the Templates
// and pasted; its wizard (QB3) applied from its card; a measured tweeter; a
// high-pass and a low-pass filter from Insert > Passive HP/LP filter with
// "Group items", the enclosure on the low-pass output and the tweeter on
// the high-pass output, both fed by one generator; the optimizer run to a
// flat target (the error falls, Undo restores every value); the tolerance
// analysis over the ticked parts inside the high-pass group (the spread is
// not zero); the emulator lists both drivers; save, close, open and save
// again to the same bytes; the enclosure group deleted without a crash.
// Every step leaves a picture of the schematic in the test's output folder.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <cstdlib>

#include "../schematic/schematic_mouse.h"
#include "core/component_ui_registry.h"
#include "core/dialogs/passive_config.h"
#include "core/ticheckbox.h"
#include "dsp/passive_hplp_wizard.h"
#include "group_designs.h"
#include "loudspeaker/drivers/driver_edit.h"
#include "loudspeaker/enclosures/adv_box.h"
#include "loudspeaker/enclosures/kav_wizard.h"
#include "main_window_support.h"
#include "shell/main_window/tool_window_set.h"
#include "test_environment.h"
#include "tools/emulator/emulator_dialog.h"
#include "tools/net_opt_window.h"
#include "tools/tolerance/tol_analysis.h"
#include "tools/tolerance_window.h"

namespace {

constexpr GridPoint kFree{150, 105};      // an empty spot where new parts are put down first
constexpr GridPoint kLowPassIn{40, 40};   // the low-pass filter's input
constexpr GridPoint kHighPassIn{40, 95};  // the high-pass filter's input
constexpr GridPoint kGeneratorPin{16, 68};

class DesignersDay : public MainWindowTest, protected SchematicMouse {
 protected:
  void SetUp() override {
    ::setenv("QUENOR6_AUDIO_BACKEND", "null", 1);
    standInEmulator = false;
    Start(true);
    schema = ShowSchematic();
    ASSERT_NE(schema, nullptr);
    TKavWizard::SetRunner([this](TKavWizard& w) {
      wizard = &w;
      w.open();
    });
    files = MakeTestDir("day");
  }
  void TearDown() override {
    window->context().closeActiveComponentDialog();
    TKavWizard::SetRunner(nullptr);
    TDriverEdit::SetFileChooser(nullptr);
    ::unsetenv("QUENOR6_AUDIO_BACKEND");
  }
  TSchematic& mouseWindow() override { return *schema; }

  // A design picked in the main window's project list.
  void ChooseDesign(int index) {
    QComboBox* combo = window->filterComboBox();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    Deliver();
  }
  TComponentBase* Newest() {
    TComponentBase* c = current().components.head;
    while (c && c->next) c = c->next;
    return c;
  }
  // The schematic as it stands, kept as a picture.
  void Picture(const std::string& name) {
    schema->RedrawSchematic();
    schema->image().save(QString::fromStdString(TestOutputPath("day_" + name + ".png")));
  }

  // A part from its tool button, put down on the free spot, then dragged by
  // its body until its pin meets the point.
  TComponentBase* PlaceWithPinAt(int type, int pin, GridPoint at) {
    UseTool(Tool(type));
    Press(PixelOf(kFree));
    Deliver();
    TComponentBase* part = Newest();
    if (!part || part->typeId != type) return nullptr;
    // Its middle, or for a small symbol its origin, selects it.
    QPoint body = Middle(*part);
    for (const QPoint candidate : {Middle(*part), PixelOf(part->pt[0])}) {
      body = candidate;
      Press(body);
      if (schema->controller().selection == std::vector<TComponentBase*>{part}) break;
    }
    EXPECT_EQ(schema->controller().selection, std::vector<TComponentBase*>{part}) << "type " << type;
    const GridPoint p = part->GetPinPos(pin);
    Drag(body, body + PixelOf({at.x - p.x, at.y - p.y}));
    Deliver();
    EXPECT_EQ(part->GetPinPos(pin), at) << "type " << type;
    return part;
  }
  // A wire from a to b: put down on the free spot, moved with its pin 1 to
  // a, then its pin 2 stretched to b.
  void Wire(GridPoint a, GridPoint b) {
    TComponentBase* wire = PlaceWithPinAt(CT_WIRE, 1, a);
    ASSERT_NE(wire, nullptr);
    Drag(PixelOf(wire->GetPinPos(2)), PixelOf(b));
    Deliver();
    ASSERT_EQ(wire->GetPinPos(1), a);
    ASSERT_EQ(wire->GetPinPos(2), b);
  }
  // A left press on the empty spot (nothing stays selected, so one menu
  // opens), a right press, Insert > Passive HP/LP filter, and the wizard
  // filled in: one section of second order, "Group items" ticked.
  TComponentGroup* InsertFilter(GridPoint at, bool highPass) {
    const std::size_t before = GroupsOf(current()).size();
    Press(PixelOf(at));
    const bool chosen = ChooseFromMenu(PixelOf(at), {"Insert", "Passive HP/LP filter"}, [highPass] {
      auto* wizard = qobject_cast<TPassiveHPLPWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      // The lists' rows are the orders.
      (highPass ? wizard->nHP : wizard->nLP)->setCurrentIndex(2);
      (highPass ? wizard->nLP : wizard->nHP)->setCurrentIndex(0);
      if (!wizard->groupBox->isChecked()) wizard->groupBox->click();
      QTest::mouseClick(wizard->createBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(chosen);
    Deliver();
    const std::vector<TComponentGroup*> groups = GroupsOf(current());
    return groups.size() == before + 1 ? groups.back() : nullptr;
  }
  // The open end of the group's parts furthest right.
  static GridPoint OutputOf(TGenFilter& design, TComponentGroup& group) {
    const std::vector<OpenEnd> ends = OpenEnds(design, group);
    GridPoint out{-1, -1};
    for (const OpenEnd& e : ends)
      if (e.at.x > out.x) out = e.at;
    return out;
  }
  static bool MemberPinAt(TComponentGroup& group, GridPoint at) {
    for (TComponentBase* m : group.CurrentList()->Members())
      for (int pin = 1; pin <= m->lastPinIndex; ++pin)
        if (m->GetPinPos(pin) == at) return true;
    return false;
  }
  static std::string DesignText(TGenFilter& design) {
    std::ostringstream out;
    design.Save(out);
    return out.str();
  }
  static GridPoint InputOf(TGenFilter& design, TComponentGroup& group) {
    const std::vector<OpenEnd> ends = OpenEnds(design, group);
    GridPoint in{1000000, 0};
    for (const OpenEnd& e : ends)
      if (e.at.x < in.x) in = e.at;
    return in;
  }
  // The windows shown now that were not before.
  static std::vector<QWidget*> NewWindows(const std::set<QWidget*>& before) {
    std::vector<QWidget*> opened;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !before.count(w)) opened.push_back(w);
    return opened;
  }
  static std::set<QWidget*> Shown() {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) shown.insert(w);
    return shown;
  }
  // The dialog a press opens, or null.
  template <class Dialog>
  Dialog* Opened(QPoint at, Qt::MouseButton button) {
    window->context().closeActiveComponentDialog();
    Press(at, button);
    Deliver();
    return qobject_cast<Dialog*>(ComponentUi().active());
  }

  TSchematic* schema = nullptr;
  TKavWizard* wizard = nullptr;
  std::string files;
};

TEST_F(DesignersDay, FromNewProjectToSavedDesign) {
  // File > New.
  window->action("New")->trigger();
  Deliver();
  const int project = window->filterComboBox()->currentIndex();
  ASSERT_TRUE(current().editMode);

  // The two filters, each grouped.
  TComponentGroup* lowPass = InsertFilter(kLowPassIn, false);
  ASSERT_NE(lowPass, nullptr);
  TComponentGroup* highPass = InsertFilter(kHighPassIn, true);
  ASSERT_NE(highPass, nullptr);
  EXPECT_EQ(lowPass->wizardType, TComponentGroup::WT_PASSIVE_HPLP);
  EXPECT_EQ(InputOf(current(), *lowPass), kLowPassIn);
  EXPECT_EQ(InputOf(current(), *highPass), kHighPassIn);
  const GridPoint lowOut = OutputOf(current(), *lowPass);
  const GridPoint highOut = OutputOf(current(), *highPass);
  Picture("1_filters");

  // The bass-reflex enclosure from the Templates: a rubber band around it
  // on its page, Ctrl+C; in the project Ctrl+V where its input meets the
  // low-pass output.
  ChooseDesign(0);
  ASSERT_EQ(current().nickName, ProjectSession::kTemplatesName);
  TComponentGroup* source = nullptr;
  for (TComponentGroup* g : GroupsOf(current()))
    if (g->wizardType == TComponentGroup::WT_BASS_REFLEX) source = g;
  ASSERT_NE(source, nullptr);
  ChooseMode(true);
  ChoosePage(source->page);
  Deliver();
  source->UpdateExtent();
  const GridRect e = source->extent;
  Drag(PixelOf({e.left - 1, e.top - 1}), PixelOf({e.right + 1, e.bottom + 1}));
  ASSERT_EQ(schema->controller().selection, std::vector<TComponentBase*>{source});
  GridRect outline{1000000, 1000000, 0, 0};
  source->UnionBounds(&outline, false);
  const GridPoint sourceIn = InputOf(current(), *source);
  CtrlKey(Qt::Key_C);
  ChooseDesign(project);
  ChooseMode(true);
  ChoosePage(0);
  const GridPoint corner{lowOut.x - (sourceIn.x - outline.left), lowOut.y - (sourceIn.y - outline.top)};
  ASSERT_GE(corner.y, 0) << "the enclosure fits above the low-pass output";
  MoveTo(PixelOf(corner));
  CtrlKey(Qt::Key_V);
  Deliver();
  TComponentGroup* enclosure = nullptr;
  for (TComponentGroup* g : GroupsOf(current()))
    if (g->wizardType == TComponentGroup::WT_BASS_REFLEX) enclosure = g;
  ASSERT_NE(enclosure, nullptr) << "pasted";
  EXPECT_TRUE(MemberPinAt(*enclosure, lowOut)) << "the enclosure's input on the low-pass output";

  // One generator feeds both filters.
  ASSERT_NE(PlaceWithPinAt(CT_GENERATOR, 1, kGeneratorPin), nullptr);
  Wire(kGeneratorPin, {kGeneratorPin.x, kLowPassIn.y});
  Wire({kGeneratorPin.x, kLowPassIn.y}, kLowPassIn);
  Wire(kGeneratorPin, {kGeneratorPin.x, kHighPassIn.y});
  Wire({kGeneratorPin.x, kHighPassIn.y}, kHighPassIn);

  // The measured tweeter on the high-pass output, its minus to ground.
  auto* tweeter = dynamic_cast<TDriverComponent*>(PlaceWithPinAt(CT_DRIVER, 1, highOut));
  ASSERT_NE(tweeter, nullptr);
  const GridPoint minus = tweeter->GetPinPos(2);
  TComponentBase* ground = PlaceWithPinAt(CT_GND, 1, {minus.x + 10, minus.y + 10});
  ASSERT_NE(ground, nullptr);
  Wire(minus, {minus.x, ground->GetPinPos(1).y});
  Wire({minus.x, ground->GetPinPos(1).y}, ground->GetPinPos(1));
  Picture("2_wired");

  // Simulate: the tweeter's dialog from a left click on it, its measured
  // files chosen with Browse.
  ChooseMode(false);
  Deliver();
  const MeasuredFiles measured = WriteMeasuredDriverFiles(files, "tweeter", 90, 2000, 0, 6);
  auto* driverEdit = Opened<TDriverEdit>(Middle(*tweeter), Qt::LeftButton);
  EXPECT_NE(driverEdit, nullptr) << "a click on the tweeter, inside the high-pass group's frame, opens its dialog";
  if (!driverEdit) {  // the rest of the day still runs
    window->context().closeActiveComponentDialog();
    ComponentUi().open(*tweeter, AppContext::EditAction::Click, Middle(*tweeter).x(), Middle(*tweeter).y());
    driverEdit = qobject_cast<TDriverEdit*>(ComponentUi().active());
  }
  ASSERT_NE(driverEdit, nullptr);
  EXPECT_EQ(ComponentUi().boundComponent(driverEdit), tweeter);
  TDriverEdit::SetFileChooser([&](TDriverEdit::FileKind, const std::string&) { return std::optional<std::string>(measured.spl); });
  driverEdit->splBrowse->click();
  TDriverEdit::SetFileChooser([&](TDriverEdit::FileKind, const std::string&) { return std::optional<std::string>(measured.impedance); });
  driverEdit->impBrowse->click();
  window->context().closeActiveComponentDialog();
  Deliver();
  EXPECT_TRUE(tweeter->current().units[0]->splData->valid);
  EXPECT_EQ(tweeter->current().units[0]->impData->fName, measured.impedance);

  // The enclosure's card, its wizard: QB3, Apply.
  auto* card = Opened<TAdvBox>({enclosure->ClickRect().right - 20, enclosure->ClickRect().bottom - 8}, Qt::LeftButton);
  ASSERT_NE(card, nullptr) << "the card opens the enclosure's window";
  card->wizardBtn->click();
  Deliver();
  ASSERT_NE(wizard, nullptr);
  const int qb3 = wizard->aList->findText("QB3 / SQB3");
  ASSERT_GE(qb3, 0);
  wizard->aList->setCurrentIndex(qb3);
  emit wizard->aList->activated(qb3);
  wizard->applyBtn->click();
  Deliver();
  wizard->close();
  window->context().closeActiveComponentDialog();
  Deliver();
  ASSERT_TRUE(current().Simulate().Solved());
  Picture("3_simulated");

  // The tolerance analysis: the high-pass group's parts ticked +-10 % in
  // their own dialogs (a right click), then Iterate to the end.
  std::vector<TComponentBase*> toleranced;
  for (TComponentBase* m : highPass->CurrentList()->Members()) {
    if (m->typeId != CT_CAPACITOR && m->typeId != CT_INDUCTOR) continue;
    auto* dialog = Opened<TPassiveConfig>(Middle(*m), Qt::RightButton);
    ASSERT_NE(dialog, nullptr) << "a right click on " << m->gname << " opens its dialog";
    EXPECT_EQ(&dialog->part(), m);
    if (!dialog->tolBox->isChecked()) dialog->tolBox->click();
    window->context().closeActiveComponentDialog();
    Deliver();
    EXPECT_TRUE(static_cast<TPassiveComponent*>(m)->current().tol.enable) << m->gname;
    toleranced.push_back(m);
  }
  ASSERT_EQ(toleranced.size(), 2u);
  window->action("Tolerance analysis")->trigger();
  Deliver();
  ToleranceWindow* tolerance = window->tools().tolerance();
  ASSERT_NE(tolerance, nullptr);
  tolerance->random.Seed(1);
  tolerance->IterateBtn->click();
  for (int k = 0; k < 1000 && tolerance->running(); ++k) tolerance->Timer1Timer();
  ASSERT_FALSE(tolerance->running());
  const TolAnalysis& tol = tolerance->engine();
  EXPECT_GE(tol.runCount, 4) << "both grouped parts vary";
  double spread = 0;
  for (int i = 0; i < tol.pointCount; ++i) spread = std::max(spread, tol.splMax[i] - tol.splMin[i]);
  EXPECT_GT(spread, 1e-3) << "the grouped parts spread the SPL";
  tolerance->close();
  Deliver();

  // The emulator lists both drivers.
  window->action("Emulator")->trigger();
  Deliver();
  auto* emulator = dynamic_cast<EmulatorDialog*>(window->tools().emulatorWindow());
  ASSERT_NE(emulator, nullptr);
  EXPECT_EQ(emulator->emulateList->count(), 2) << "the woofer in its enclosure and the tweeter";
  emulator->close();
  Deliver();

  // The optimizer: every part in its list (">>>") ticked, both drivers
  // summed, a flat target; Start, passes, Stop: the error falls; Undo
  // restores every value.
  window->action("Optimizer")->trigger();
  Deliver();
  NetOptWindow* optimizer = window->tools().optimizer();
  ASSERT_NE(optimizer, nullptr);
  optimizer->random.Seed(1);
  optimizer->expBtn->click();
  ASSERT_GT(optimizer->optList->count(), 0);
  for (int k = 0; k < optimizer->optList->count(); ++k) optimizer->optList->item(k)->setCheckState(Qt::Checked);
  optimizer->optDriverOutput->click();
  for (int k = 0; k < optimizer->driverList->count(); ++k)
    optimizer->driverList->item(k)->setCheckState(Qt::Checked);
  for (TICheckBox* box : {optimizer->hpEnable, optimizer->lpEnable})
    if (box->isChecked()) box->click();
  Deliver();
  const std::string marked = DesignText(current());
  optimizer->startStop->click();
  EXPECT_TRUE(optimizer->IsRunning()) << "Start runs on the parts marked inside the groups";
  if (optimizer->IsRunning()) {
    auto pass = [&] {
      optimizer->timerTimer();
      QCoreApplication::sendPostedEvents(optimizer);
    };
    pass();
    const double first = optimizer->error->text().toDouble();
    for (int k = 0; k < 30; ++k) pass();
    const double last = optimizer->error->text().toDouble();
    optimizer->startStop->click();
    Deliver();
    EXPECT_LT(last, first) << "the error falls";
    EXPECT_NE(FirstDifference(DesignText(current()), marked), "") << "the run changed the grouped parts";
    ASSERT_TRUE(optimizer->undo->isEnabled());
    optimizer->undo->click();
    Deliver();
    EXPECT_EQ(FirstDifference(DesignText(current()), marked), "") << "Undo restores every value";
  }
  optimizer->close();
  Deliver();
  Picture("4_tools");

  // Save, close, open, save again: the same bytes.
  const std::string file = files + "/day.kav";
  prompter.savePaths.push_back(file);
  window->action("current project as..")->trigger();
  Deliver();
  const std::string saved = FileBytes(file);
  ASSERT_FALSE(saved.empty());
  window->action("Close")->trigger();
  Deliver();
  prompter.openPaths.push_back(file);
  window->action("Open...")->trigger();
  Deliver();
  ASSERT_EQ(current().fileName, file);
  window->action("current project")->trigger();
  Deliver();
  EXPECT_EQ(FirstDifference(FileBytes(file), saved), "") << "saved again byte for byte";

  // The enclosure group deleted from its menu: no crash, the rest simulates.
  ChooseMode(true);
  ChoosePage(0);
  TComponentGroup* reopened = nullptr;
  for (TComponentGroup* g : GroupsOf(current()))
    if (g->wizardType == TComponentGroup::WT_BASS_REFLEX) reopened = g;
  ASSERT_NE(reopened, nullptr);
  const QPoint marker = PixelOf(reopened->pt[0], reopened->gridScale);
  Press(marker);
  ASSERT_EQ(schema->controller().selection, std::vector<TComponentBase*>{reopened});
  prompter.boxes.queue(Prompter::Answer::Yes);
  EXPECT_TRUE(ChooseFromMenu(marker, {"Delete"}));
  Deliver();
  EXPECT_EQ(GroupsOf(current()).size(), 2u) << "the filters stay";
  ChooseMode(false);
  Deliver();
  EXPECT_TRUE(current().Simulate().Solved());
  Picture("5_deleted");
  for (const auto& shown : prompter.boxes.shown) EXPECT_TRUE(shown.isQuestion) << "no warning: " << shown.text;
}

}  // namespace
