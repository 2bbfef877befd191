// The sealed woofer as a user meets it in the program: opened from File >
// Open, its graph window shows the excursion and in-box pressure pages and
// its schematic draws the driver, box and radiation element with their
// labels; saving after an edit of the driver unit asks about the unit file,
// and a store area keeps the edited unit.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "test_environment.h"
#include "../shell/main_window/main_window_support.h"
#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/component_ui_registry.h"
#include "core/plot/graph_assignment.h"
#include "loudspeaker/loudspeaker_uis.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_driver_edit.h"
#include "loudspeaker/drivers/unsaved_units.h"
#include "recording_canvas.h"
#include "shell/graph/graph_host.h"
#include "shell/graph/graph_window.h"
#include "shell/schematic/schematic_window.h"

namespace fs = std::filesystem;

namespace {

class sealed_woofer_window : public MainWindowTest {
 protected:
  void SetUp() override {
    Start(true);
    // The project with its unit beside it and the unit's HF curve where
    // the unit names it ("..\curves\woofer17_hf.txt").
    project = MakeDir("project") + "/sealed_woofer17.kav";
    fs::copy_file(TestDataPath("loudspeaker/sealed_woofer17.kav"), project);
    fs::copy_file(TestDataPath("loudspeaker/woofer17.unt"), dir + "/project/woofer17.unt");
    fs::copy_file(TestDataPath("curves/woofer17_hf.txt"), MakeDir("curves") + "/woofer17_hf.txt");
    prompter.openPaths.push_back(project);
    window->action("Open...")->trigger();
    Deliver();
    schema = ShowSchematic();
    ASSERT_NE(schema, nullptr);
    schema->RedrawSchematic();
  }

  TTSDriverComponent* Driver() {
    for (TComponentBase* c : current().components.list(CL_ALL))
      if (c->typeId == CT_TSDRIVER) return static_cast<TTSDriverComponent*>(c);
    return nullptr;
  }

  std::string project;
  TSchematic* schema = nullptr;
};

TEST_F(sealed_woofer_window, OpensWithItsPagesAndSchematic) {
  ASSERT_EQ(current().nickName, "sealed_woofer17");
  EXPECT_FALSE(current().editMode);
  EXPECT_EQ(window->missingFilesShown(), 0);
  EXPECT_TRUE(prompter.boxes.shown.empty());
  ASSERT_NE(Driver(), nullptr);
  EXPECT_TRUE(Driver()->unit().loaded);

  GraphWindow* graph = window->graph()->graphWindow();
  ASSERT_NE(graph, nullptr);
  const QStringList tabs = graph->VisibleTabCaptions();
  EXPECT_TRUE(tabs.contains("Cone excursion")) << tabs.join(", ").toStdString();
  EXPECT_TRUE(tabs.contains("In-box pressure")) << tabs.join(", ").toStdString();
  for (int page : {GP_SPL, GP_IMPEDANCE, GP_CONEEX, GP_PRESSURE}) {
    graph->SetActivePage(page);
    graph->grab().save(QString::fromStdString(
        TestOutputPath("page" + std::to_string(page) + ".png")));
  }

  // The schematic draws each part's symbol and its labels: the names and
  // the driver's make and model.
  RecordingCanvas canvas;
  current().DrawSchematic(canvas, false);
  for (const char* symbol : {"tsdriversvc", "radiation", "box"}) {
    bool drawn = false;
    for (const auto& call : canvas.calls) drawn |= call.op == "symbol" && call.text.starts_with(symbol);
    EXPECT_TRUE(drawn) << symbol;
  }
  for (const char* label : {"Woofer", "Box 1", "Radiation Z 2", "W17-08"})
    EXPECT_FALSE(canvas.FindText(label).empty()) << label;

  // On screen: dark strokes inside each part's bounds.
  const QImage& image = schema->image();
  image.save(QString::fromStdString(TestOutputPath("schematic.png")));
  // The drawn area, twice as large, for a closer look.
  QRect drawn;
  for (TComponentBase* c : current().components.list(CL_ALL))
    drawn |= QRect(QPoint(c->bounds.left, c->bounds.top), QPoint(c->bounds.right, c->bounds.bottom));
  drawn = drawn.adjusted(-60, -40, 60, 80).intersected(image.rect());
  image.copy(drawn).scaled(drawn.size() * 2).save(
      QString::fromStdString(TestOutputPath("schematic-parts.png")));
  for (TComponentBase* c : current().components.list(CL_ALL)) {
    if (c->typeId != CT_TSDRIVER && c->typeId != CT_BOX && c->typeId != CT_RADIATION) continue;
    int dark = 0;
    for (int y = c->bounds.top; y < c->bounds.bottom; ++y)
      for (int x = c->bounds.left; x < c->bounds.right; ++x) dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20) << c->nickName;
  }
}

// In simulate mode a click on a part opens its dialog.
TEST_F(sealed_woofer_window, ClicksOnThePartsOpenTheirDialogs) {
  const std::pair<int, const char*> parts[] = {
      {CT_RADIATION, "TRadConfig"}, {CT_BOX, "TBoxConfig"}, {CT_TSDRIVER, "TTSDriverEdit"}};
  for (auto [type, dialog] : parts) {
    TComponentBase* part = nullptr;
    for (TComponentBase* c : current().components.list(CL_ALL))
      if (c->typeId == type) part = c;
    ASSERT_NE(part, nullptr);
    const QPoint at((part->bounds.left + part->bounds.right) / 2, (part->bounds.top + part->bounds.bottom) / 2);
    QTest::mousePress(schema->canvasWidget(), Qt::RightButton, {}, at);
    QTest::mouseRelease(schema->canvasWidget(), Qt::RightButton, {}, at);
    // Only the part under the mouse opens its dialog.
    ASSERT_NE(ComponentUi().active(), nullptr) << dialog;
    EXPECT_STREQ(ComponentUi().active()->metaObject()->className(), dialog);
    ComponentUi().closeActive();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A click on empty paper asks nothing.
  QTest::mouseClick(schema->canvasWidget(), Qt::LeftButton, {}, QPoint(900, 600));
  EXPECT_EQ(ComponentUi().active(), nullptr);
}

// File > Save after the unit was edited: Yes writes the unit file first,
// and the reopened project has the edit.
TEST_F(sealed_woofer_window, SavingAfterAUnitEditAsksAboutTheUnitFile) {
  TTSDriverComponent* driver = Driver();
  ASSERT_NE(driver, nullptr);
  const std::string unitPath = dir + "/project/woofer17.unt";
  driver->unit().P(TTSSpeaker::kBl).val = 6.5;
  current().modified = true;
  prompter.boxes.queue(Prompter::Answer::Yes);
  window->action("current project")->trigger();
  ASSERT_EQ(prompter.boxes.countCaption(kUnsavedUnitCaption), 1);
  EXPECT_FALSE(current().modified);
  TTSSpeaker reread(nullptr);
  reread.LoadFromFile(unitPath);
  EXPECT_EQ(reread.V(TTSSpeaker::kBl), 6.5);

  // An untitled unit gets the unit file dialog, starting beside the project.
  driver->AddUnit(nullptr);
  driver->unit().P(TTSSpeaker::kBl).val = 4.0;
  current().modified = true;
  prompter.boxes.queue(Prompter::Answer::Yes);
  prompter.unitPaths.push_back(dir + "/project/second.unt");
  window->action("current project")->trigger();
  EXPECT_EQ(prompter.lastStartDir, dir + "/project/driver.unt");
  EXPECT_EQ(driver->unit().fileName, dir + "/project/second.unt");
  EXPECT_FALSE(current().modified);

  // Cancel leaves the project unsaved.
  driver->unit().P(TTSSpeaker::kBl).val = 4.5;
  current().modified = true;
  prompter.boxes.queue(Prompter::Answer::Cancel);
  window->action("current project")->trigger();
  EXPECT_TRUE(current().modified);
}

// The store and recall buttons with an edited unit not saved to its file:
// the area gives back the unit as stored, not what its file holds, and
// the save question, asked once for the unit and its stored copy, says
// what No loses.
TEST_F(sealed_woofer_window, AStoreAreaGivesBackTheEditedUnit) {
  TTSDriverComponent* driver = Driver();
  ASSERT_NE(driver, nullptr);
  driver->unit().P(TTSSpeaker::kBl).val = 6.5;
  prompter.texts.push_back("Bl 6.5");
  QTest::mouseClick(schema->storeButton(1), Qt::LeftButton);
  ASSERT_TRUE(schema->recallButton(1)->isEnabled());

  driver->unit().P(TTSSpeaker::kBl).val = 3.0;
  fs::copy_file(TestDataPath("loudspeaker/w40.unt"), dir + "/project/woofer17.unt",
                fs::copy_options::overwrite_existing);
  QTest::mouseClick(schema->recallButton(1), Qt::LeftButton);
  driver = Driver();
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->unit().V(TTSSpeaker::kBl), 6.5);
  EXPECT_EQ(driver->unit().model, "W17-08");
  EXPECT_TRUE(driver->unit().HasUnsavedEdits());

  prompter.boxes.queue(Prompter::Answer::No);
  window->action("current project")->trigger();
  ASSERT_EQ(prompter.boxes.countCaption(kUnsavedUnitCaption), 1);
  EXPECT_NE(prompter.boxes.shown.back().text.find(
                "No: the project will reopen with the values the file holds now, without these edits."),
            std::string::npos)
      << prompter.boxes.shown.back().text;
  EXPECT_FALSE(current().modified);
}

// Yes to "Save it as a driver file first?" while the unit's editor is open:
// the editor shows the unit saved under its new name at once.
TEST_F(sealed_woofer_window, SavingTheProjectShowsTheSavedUnitInItsEditor) {
  TTSDriverComponent* driver = Driver();
  ASSERT_NE(driver, nullptr);
  ASSERT_TRUE(ComponentUi().open(*driver, AppContext::EditAction::Edit, 10, 10));
  auto* editor = qobject_cast<TTSDriverEdit*>(ComponentUi().active());
  ASSERT_NE(editor, nullptr);
  editor->show();
  editor->fileNew();
  driver->unit().model = "W 17";
  editor->UpdateControls(false);
  ASSERT_TRUE(editor->modifiedLabel->isVisibleTo(editor));
  ASSERT_EQ(editor->driverList->currentText(), " 2 *.unt");
  prompter.boxes.queue(Prompter::Answer::Yes);
  const std::string unitPath = dir + "/project/w17.unt";
  prompter.unitPaths.push_back(unitPath);
  window->action("current project")->trigger();
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(prompter.boxes.countCaption(kUnsavedUnitCaption), 1);
  EXPECT_EQ(driver->unit().fileName, unitPath);
  EXPECT_FALSE(editor->modifiedLabel->isVisibleTo(editor));
  EXPECT_EQ(editor->driverList->currentText().toStdString(), " 2 " + unitPath.substr(unitPath.size() - 38));
  EXPECT_FALSE(current().modified);
}

// A message over the main window leaves the focus in the project box; the
// next click into the open editor takes it away, which must not close the
// editor.
TEST_F(sealed_woofer_window, LeavingTheProjectBoxKeepsTheEditorOpen) {
  TTSDriverComponent* driver = Driver();
  ASSERT_NE(driver, nullptr);
  ASSERT_TRUE(ComponentUi().open(*driver, AppContext::EditAction::Edit, 10, 10));
  QWidget* editor = ComponentUi().active();
  ASSERT_NE(editor, nullptr);
  for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::MouseFocusReason, Qt::TabFocusReason}) {
    QFocusEvent left(QEvent::FocusOut, reason);
    QApplication::sendEvent(window->filterComboBox(), &left);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ComponentUi().active(), editor) << reason;
  }
  EXPECT_EQ(window->filterComboBox()->currentText().toStdString(), " 5 sealed_woofer17");
}

}  // namespace
