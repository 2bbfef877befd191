// A design that uses a file shipped with the program opens wherever the
// program is installed. The user pastes the Templates' closed box (its
// woofer's unit lives in the program's resource folder) into the new
// project and saves it; the program is then rebuilt elsewhere (its resource
// folder moves) and the project opened again: the woofer is the template's,
// read from the new place, and no file is reported missing.
#include <QComboBox>
#include <QMouseEvent>
#include <QTest>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "main_window_support.h"
#include "shell/schematic/schematic_window.h"

namespace {

namespace fs = std::filesystem;
constexpr int kUnit = 6;  // pixels per grid unit of the schematic
constexpr const char* kWoofer = "Quenor_templates_woofer.unt";

TTSDriverComponent* Woofer(TGenFilter& design) {
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (c->typeId == CT_TSDRIVER) return static_cast<TTSDriverComponent*>(c);
  return nullptr;
}

TComponentGroup* ClosedBox(TGenFilter& design) {
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (auto* g = dynamic_cast<TComponentGroup*>(c); g && g->wizardType == TComponentGroup::WT_CLOSED_BOX) return g;
  return nullptr;
}

class shipped_file_names : public MainWindowTest {
 protected:
  // Makes the design of the list current, as its item in the combo box.
  void Show(int index) {
    emit window->filterComboBox()->activated(index);
    Deliver();
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QWidget* canvas = schema->canvasWidget();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &event);
  }

  TSchematic* schema = nullptr;
};

TEST_F(shipped_file_names, AProjectWithTheTemplatesWooferOpensAfterTheProgramMoved) {
  const std::string home = MakeTestDir("shipped_file_names");
  const std::string before = home + "/build-a/resources", after = home + "/build-b/resources";
  fs::create_directories(before);
  fs::copy(ShippedResources(), before, fs::copy_options::recursive);
  Start(false, before);
  schema = ShowSchematic();
  ASSERT_NE(schema, nullptr);
  // The keys are the schematic window's own: it is the active window.
  schema->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(schema));

  // In the Templates, on the closed box's page, a rubber band around its
  // group; Ctrl+C.
  Show(0);
  TGenFilter& templates = current();
  ASSERT_EQ(templates.nickName, "Templates");
  TComponentGroup* source = ClosedBox(templates);
  ASSERT_NE(source, nullptr);
  emit schema->pageList()->activated(source->page);
  Deliver();
  ASSERT_EQ(templates.page, source->page);
  source->UpdateExtent();
  const GridRect e = source->extent;
  const QPoint from((e.left - 1) * kUnit, (e.top - 1) * kUnit), to((e.right + 1) * kUnit, (e.bottom + 1) * kUnit);
  Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
  Mouse(QEvent::MouseMove, to, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  ASSERT_EQ(schema->controller().selection, std::vector<TComponentBase*>{source});
  QTest::keyClick(schema, Qt::Key_C, Qt::ControlModifier);

  // The new project: Ctrl+V, a click places it; File > Save current project as.
  Show(3);
  ASSERT_EQ(current().nickName, "New project");
  Mouse(QEvent::MouseMove, {120, 120}, Qt::NoButton);
  QTest::keyClick(schema, Qt::Key_V, Qt::ControlModifier);
  Mouse(QEvent::MouseButtonPress, {120, 120}, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {120, 120}, Qt::NoButton);
  TTSDriverComponent* pasted = Woofer(current());
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(fs::path(pasted->unit().fileName), fs::path(before) / kWoofer);
  const std::string project = home + "/projects/closed_box.kav";
  fs::create_directories(home + "/projects");
  prompter.savePaths.push_back(project);
  window->action("current project as..")->trigger();
  ASSERT_TRUE(fs::exists(project));
  // Written as before: the place the unit was read from, relative to the
  // project (both live in the user's folder).
  EXPECT_NE(FileBytes(project).find(std::string("\n../build-a/resources/") + kWoofer + "\n"), std::string::npos);
  window.reset();

  // Rebuilt elsewhere: the old build folder is gone.
  fs::rename(home + "/build-a", home + "/build-b");
  Start(false, after);
  prompter.openPaths.push_back(project);
  window->action("Open...")->trigger();
  Deliver();
  EXPECT_EQ(current().fileName, project);
  EXPECT_EQ(window->missingFilesShown(), 0);
  EXPECT_TRUE(prompter.boxes.shown.empty()) << prompter.boxes.shown.front().text;
  TTSDriverComponent* reopened = Woofer(current());
  TTSDriverComponent* shipped = Woofer(session().Design(0));
  ASSERT_TRUE(reopened && shipped);
  EXPECT_EQ(reopened->unit().fileName, after + "/" + kWoofer);
  EXPECT_EQ(reopened->unit().model, "Template woofer 8 inch");
  for (int k = 0; k < TTSSpeaker::kParamCount; ++k)
    EXPECT_EQ(reopened->unit().P(k).val, shipped->unit().P(k).val) << k;
}

}  // namespace
