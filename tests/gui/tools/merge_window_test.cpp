// The Lumo tool's window offscreen: its controls, drops, copy, paste, save
// and pictures.
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "test_environment.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/plot_view.h"
#include "core/document/program_values.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "merge_window_support.h"
#include "tools/baffle_sketch_widget.h"

namespace {

// Fixture that gives a test its own directory, a recording context and a shown window. The helpers
// feed the window the way a user does: they write a file, queue its path as the dialog's answer
// and call the click handler.
class gui_merge_window : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name joins suite and test, so files such as item0.frd written by one test are not met by
    // another.
    dir = MakeTestDir(std::string(info->test_suite_name()) + "_" + info->name());
    window = std::make_unique<RecordingLumoForm>(ctx);
    window->show();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is handed on. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Two rows with level 0 and phase 0 at 1 and 60000: a curve constant at 0 dB, against which a
  // gain or a copied result is easy to tell.
  QString Flat(const std::string& name) { return QString::fromStdString(Write(name, "1 0 0\n60000 0 0\n")); }
  LumoTool& model() { return window->model(); }
  // There is no range check: item k must have been added first.
  TAddData& Item(int k = 0) { return *model().add.list.items[static_cast<std::size_t>(k)]; }
  // The path must be queued before the click, since an empty queue answers as a cancelled dialog.
  // The name takes the current count, so successive calls write item0.frd, item1.frd and so on.
  void AddCalculatorItem() {
    window->openPaths.push_back(Flat("item" + std::to_string(model().add.Count()) + ".frd"));
    window->AddFileClick(window->fileList);
  }

  // Declared before window and therefore destroyed after it: the window is built on a reference to
  // this context.
  RecordingContext ctx;
  std::unique_ptr<RecordingLumoForm> window;
  std::string dir;
};

TEST_F(gui_merge_window, WindowFrame) {
  EXPECT_EQ(window->windowTitle(), "Lumo tool");
  EXPECT_EQ(window->size(), QSize(768, 712));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(window->PageCntrl->currentIndex(), 0);
  EXPECT_EQ(window->PageCntrl->tabText(0), "Nearfield calculator");
  EXPECT_EQ(window->PageCntrl->tabText(1), "Farfield/Nearfield merger");
  EXPECT_EQ(window->Image->size(), QSize(700, 520));
  EXPECT_EQ(window->Image->toolTip(), "Right click to copy to clipboard or save result as text file");
  EXPECT_EQ(window->popupCopy->text(), "Copy graph to clipboard ");
  EXPECT_EQ(window->popupSave->text(), "Save result to text file");
  window->close();
  EXPECT_FALSE(window->isVisible());
}

// Every bound edit: a committed value reaches exactly its field, and the
// window receives the edit's code once.
TEST_F(gui_merge_window, ControlTableRows) {
  AddCalculatorItem();
  TAddData& item = Item();
  TLumoSettings& s = model().settings;
  TAdd& add = model().add;
  // One edit and what committing it must do. The typed text is in the edit's unit and stored in
  // the model's: 100 in addDelayus becomes 1e-4, 50 in addRadius becomes 0.05, while 34.4 in
  // addDelaycm stays 34.4. The field is a function so that it is read after the commit, not when
  // the table is built.
  struct Row {
    TEditNum* edit;
    const char* typed;
    std::function<double()> field;
    double stored;
    int code;
    int baffleModel;  // -1: no change
    bool side;
  };
  const std::vector<Row> rows = {
      {window->fLow, "100", [&] { return s.fLow; }, 100, 1, -1, false},
      {window->fHigh, "10000", [&] { return s.fHigh; }, 10000, 1, -1, false},
      {window->range, "60", [&] { return s.range; }, 60, 5, -1, false},
      {window->addGain, "-6.0", [&] { return item.gainDb; }, -6, 3, -1, false},
      {window->addDelayus, "100", [&] { return item.delay; }, 1e-4, 3, -1, false},
      {window->addDelaycm, "34.4", [&] { return item.delayCm; }, 34.4, 6, -1, false},
      {window->addRadius, "50", [&] { return item.radius; }, 0.05, 6, -1, false},
      {window->addRefRadius, "50", [&] { return add.refRadius; }, 0.05, 1, -1, false},
      {window->mergeStep, "300", [&] { return item.stepFreq; }, 300, 2, 1, false},
      {window->mergeBaffleHeight, "500", [&] { return add.baffleH; }, 0.5, 4, 2, false},
      {window->mergeBaffleWidth, "350", [&] { return add.baffleW; }, 0.35, 4, 2, false},
      {window->mergeBaffleDepth, "250", [&] { return add.baffleD; }, 0.25, 4, 2, false},
      {window->mergex, "120", [&] { return item.x; }, 0.12, 4, 2, false},
      {window->mergey, "300", [&] { return item.y; }, 0.3, 4, 2, false},
      {window->mergez, "100", [&] { return item.z; }, 0.1, 4, 2, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.edit->objectName().toStdString());
    if (r.baffleModel >= 0) {
      // The side mount box belongs to the diffraction model, so model 2 is chosen before it is
      // changed. setChecked does not emit clicked, hence the direct call of the handler. Only the
      // mergez row needs this; the rows before it leave the item front-mounted.
      if (r.side != item.sideMount) {
        window->baffleModelClick(2);
        window->mergeSideMount->setChecked(r.side);
        window->mergeSideMountClick();
      }
      window->baffleModelClick(r.baffleModel);
    }
    ASSERT_TRUE(r.edit->isVisible());
    ASSERT_TRUE(r.edit->isEnabled());
    // Cleared after the model and side changes, so that only codes caused by the commit are
    // compared. Comparing with a one-element vector checks both the code and that it came once.
    window->codes.clear();
    Commit(*r.edit, r.typed);
    // The tolerance is relative, 6e-12 for a stored -6. A row storing 0 would get no tolerance at
    // all.
    EXPECT_NEAR(r.field(), r.stored, 1e-12 * std::abs(r.stored));
    EXPECT_EQ(window->codes, std::vector<int>{r.code});
  }

  // The merger's edits need their page in front and an item in the lower list; lists[0] is that
  // list.
  window->PageCntrl->setCurrentIndex(1);
  window->openPaths.push_back(Flat("lower.frd"));
  window->AddFileClick(window->mergeListLower);
  TMergeData& lower = *model().merge.lists[0].items[0];
  const std::vector<Row> merger = {
      {window->mergeGainLower, "-6.0", [&] { return lower.gainDb; }, -6, 2, -1, false},
      {window->mergeDelayLower, "100", [&] { return lower.delay; }, 1e-4, 2, -1, false},
      {window->mergeFreq, "300", [&] { return model().merge.fTrans; }, 300, 2, -1, false},
  };
  for (const Row& r : merger) {
    SCOPED_TRACE(r.edit->objectName().toStdString());
    window->codes.clear();
    Commit(*r.edit, r.typed);
    EXPECT_NEAR(r.field(), r.stored, 1e-12 * std::abs(r.stored));
    EXPECT_EQ(window->codes, std::vector<int>{r.code});
  }
  // The linear gain follows the committed decibels: 10^(-6/20) = 0.501187.
  EXPECT_NEAR(lower.gain, 0.501187, 1e-6);
}

TEST_F(gui_merge_window, DelayGainAndPositionEdges) {
  AddCalculatorItem();
  // Both delay edits show one delay, converted at 344 m/s: 34.4 cm is 0.344 / 344 = 1 ms, or
  // 1000.0 us. The other way, 100 us is 3.44 cm, shown with one decimal as 3.4.
  Commit(*window->addDelaycm, "34.4");
  EXPECT_EQ(window->addDelayus->text(), "1000.0");
  Commit(*window->addDelayus, "100");
  EXPECT_EQ(window->addDelaycm->text(), "3.4");
  Commit(*window->addGain, "-6.0");
  EXPECT_NEAR(Item().gain, 0.501187, 1e-6);
  window->baffleModelClick(2);
  Commit(*window->addRadius, "100");
  // The colour depends on the radius committed just before: an x of 50 is less than the radius of
  // 100 and turns red, 200 is more and turns black again.
  Commit(*window->mergex, "50");
  EXPECT_EQ(window->mergex->palette().color(QPalette::Text), QColor(Qt::red));
  Commit(*window->mergex, "200");
  EXPECT_EQ(window->mergex->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(gui_merge_window, PasteAsksForANickname) {
  window->nicknames.push_back("My near field");
  window->PasteInto(window->fileList);
  ASSERT_EQ(model().add.Count(), 1);
  EXPECT_EQ(Item().name, "My near field");
  EXPECT_EQ(window->fileList->item(0)->text(), "My near field");
  // Nothing was copied before this paste, and the new item still has a defined curve: 0 dB at the
  // 500 points.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(Item().dB[i], 0);
  // The single queued nickname is used up, so askNickname returns nullopt and the count must stay
  // at 1.
  window->PasteInto(window->fileList);  // cancelled
  EXPECT_EQ(model().add.Count(), 1);
}

TEST_F(gui_merge_window, MergerPageBindsTheLowerEdits) {
  window->PageCntrl->setCurrentIndex(1);
  EXPECT_EQ(model().settings.page, 1);
  // Pointer identity: the plot draws the merger's own curves, not a copy that could go stale.
  EXPECT_EQ(window->model().plot.groups[0], &model().merge.magCurves);
  // Gain and delay belong to a lower item and there is none yet. The merge frequency belongs to
  // the merger as a whole, so it can be edited with empty lists.
  EXPECT_FALSE(window->mergeGainLower->isEnabled());
  EXPECT_FALSE(window->mergeDelayLower->isEnabled());
  EXPECT_TRUE(window->mergeFreq->isEnabled());
}

TEST_F(gui_merge_window, DropsPickTheListUnderThePoint) {
  window->PageCntrl->setCurrentIndex(1);
  QStringList files;
  for (int k = 0; k < 3; ++k) files << Flat("f" + std::to_string(k) + ".frd");
  DropOn(*window, CentreOf(*window, *window->mergeListLower), files);
  EXPECT_EQ(model().merge.Count(TMerge::Lower), 3);
  // The last of the dropped files ends up selected, index 2 of three, in the model and in the list
  // widget alike.
  EXPECT_EQ(model().merge.lists[0].selection, 2);
  EXPECT_EQ(window->mergeListLower->currentRow(), 2);
  EXPECT_EQ(model().merge.Count(TMerge::Upper), 0);
  EXPECT_TRUE(window->mergeGainLower->isEnabled());
  // Image is not a list, so this drop must add nothing. DropOn sends the drop whether or not the
  // enter event was accepted, so the drop handling itself has to turn the point down.
  DropOn(*window, CentreOf(*window, *window->Image), files);
  EXPECT_EQ(model().merge.Count(TMerge::Lower), 3);
  DropOn(*window, CentreOf(*window, *window->mergeListUpper), {files[0]});
  EXPECT_EQ(model().merge.Count(TMerge::Upper), 1);
}

TEST_F(gui_merge_window, TwelveFilesOnAnEmptyList) {
  QStringList files;
  for (int k = 0; k < 12; ++k) files << Flat("f" + std::to_string(k) + ".frd");
  DropOn(*window, CentreOf(*window, *window->fileList), files);
  // The list takes ten items. The two files left over are each refused with their own message.
  EXPECT_EQ(model().add.Count(), 10);
  EXPECT_EQ(window->fileList->count(), 10);
  EXPECT_EQ(ctx.script().countCaption("Add item"), 2);
}

// A long path keeps its end, the file name, in sight: the item is no wider
// than its list, which gives up the start of the text rather than scroll,
// and the tooltip holds the whole path.
TEST_F(gui_merge_window, ALongPathShowsItsFileName) {
  // The 80-character directory name is there to make the path wider than the list.
  const std::string deep = dir + "/" + std::string(80, 'd');
  std::filesystem::create_directories(deep);
  const std::string path = deep + "/near_field_woofer.frd";
  std::ofstream(path, std::ios::binary) << "1 0 0\n60000 0 0\n";
  const std::pair<int, QListWidget*> lists[] = {{0, window->fileList}, {1, window->mergeListLower}};
  for (const auto& [page, list] : lists) {
    // A scroll bar on a page not in front is never visible, so without this switch the check on
    // the horizontal bar would pass for nothing.
    window->PageCntrl->setCurrentIndex(page);
    window->openPaths.push_back(QString::fromStdString(path));
    window->AddFileClick(list);
    ASSERT_EQ(list->count(), 1) << page;
    const QListWidgetItem* item = list->item(0);
    // Guards the test itself: if the text fitted the list, the width check below would prove
    // nothing.
    ASSERT_GT(list->fontMetrics().horizontalAdvance(item->text()), list->viewport()->width());
    EXPECT_LE(list->visualItemRect(item).width(), list->viewport()->width()) << page;
    EXPECT_EQ(list->textElideMode(), Qt::ElideLeft) << page;
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << page;
    EXPECT_EQ(item->toolTip(), QString::fromStdString(path)) << page;
  }
  // Enough files to bring the list's scroll bar: still no item passes it.
  window->PageCntrl->setCurrentIndex(0);
  // Nine more on top of the first make ten, the most the list holds.
  for (int k = 0; k < 9; ++k) {
    window->openPaths.push_back(QString::fromStdString(path));
    window->AddFileClick(window->fileList);
  }
  // Lets the list finish its layout, so that the vertical scroll bar is shown and has narrowed the
  // viewport before widths are measured.
  QApplication::processEvents();
  ASSERT_TRUE(window->fileList->verticalScrollBar()->isVisible());
  for (int row = 0; row < window->fileList->count(); ++row)
    EXPECT_LE(window->fileList->visualItemRect(window->fileList->item(row)).width(),
              window->fileList->viewport()->width())
        << row;
}

TEST_F(gui_merge_window, HostileDropsWarnAndTheToolGoesOn) {
  // A directory, a device that never reaches an end, and a name that does not exist. A reader that
  // went on to the end of /dev/zero would never return.
  QStringList files = {QString::fromStdString(dir), "/dev/zero",
                       QString::fromStdString(dir + "/missing.frd")};
  DropOn(*window, CentreOf(*window, *window->fileList), files);
  // A file that cannot be read still leaves its item in the list, with one message each.
  EXPECT_EQ(model().add.Count(), 3);
  EXPECT_EQ(ctx.script().countCaption("Browse file"), 3);
  // The total is computed with those three items in it, so a NaN or infinity from one of them
  // would show up here.
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(std::isfinite(model().add.totalDb[i]));
}

TEST_F(gui_merge_window, CopyGivesPictureAndPasteSource) {
  AddCalculatorItem();
  // The gain makes the total differ from 0 dB. A result never copied into also pastes as 0 dB, so
  // without it the comparison below could pass with no copy made.
  Commit(*window->addGain, "3.0");
  window->PopupCopyClick();
  const QImage picture = QApplication::clipboard()->image();
  EXPECT_EQ(picture.size(), QSize(700, 520));
  // Besides filling the clipboard, the copy stores the calculator's total in the settings,
  // unrounded, hence the exact comparison.
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(model().settings.result[i], model().add.total[i]);
    ASSERT_EQ(model().settings.resultDb[i], model().add.totalDb[i]);
  }
}

TEST_F(gui_merge_window, FailedSaveIsReported) {
  AddCalculatorItem();
  // The directory "missing" is never created, so the file cannot be opened for writing.
  const std::string target = dir + "/missing/x.txt";
  window->savePaths.push_back(QString::fromStdString(target));
  window->PopupSaveClick();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Save result to text file");
  // rfind with position 0 tests for a prefix: the message must begin with this text and the full
  // path, and what follows is left open.
  EXPECT_EQ(ctx.script().shown[0].text.rfind("Could not save file.\n" + target + "\n", 0), 0u);
  window->savePaths.push_back(QString::fromStdString(dir + "/ok.txt"));
  window->PopupSaveClick();
  // The count stays at 1 from the failed save: a successful one shows no message.
  EXPECT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir + "/ok.txt"));
}

TEST_F(gui_merge_window, ReadoutEmptiesWhenLeavingThePlot) {
  AddCalculatorItem();
  QTest::mouseMove(window->Image, QPoint(350, 200));
  // The move is also sent straight to Image, so the readout does not depend on how the platform
  // delivers the simulated pointer. No button is down, as when hovering.
  QMouseEvent move(QEvent::MouseMove, QPointF(350, 200), QPointF(350, 200), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window->Image, &move);
  EXPECT_FALSE(window->statusReadout->text().isEmpty());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window->Image, &leave);
  EXPECT_TRUE(window->statusReadout->text().isEmpty());
}

// Using the tool leaves the open design as it was.
TEST_F(gui_merge_window, TheDesignIsUntouched) {
  TGenFilter design(ctx, false);
  // 200 points differ from the tool's 500, so a tool that rebuilt the program's grid would be
  // caught by the point count at the end.
  design.Settings().activeRange->nPoint = 200;
  design.Settings().BuildFrequencyGrid();
  std::ostringstream before;
  design.Save(before);
  // The fixture's window was made before the design, so the tool is opened anew with the design
  // present. Resetting first matters: plain assignment would build the new window while the old
  // one still existed.
  window.reset();
  window = std::make_unique<RecordingLumoForm>(ctx);
  window->show();
  QStringList files = {Flat("a.frd"), Flat("b.frd")};
  DropOn(*window, CentreOf(*window, *window->fileList), files);
  window->baffleModelClick(2);
  Commit(*window->addGain, "-3.0");
  window->PopupCopyClick();
  window->savePaths.push_back(QString::fromStdString(dir + "/r.txt"));
  window->PopupSaveClick();
  window->PageCntrl->setCurrentIndex(1);
  window->close();
  std::ostringstream after;
  design.Save(after);
  // Comparing the saved text covers whatever Save writes; the modified flag, the grid and the
  // posted notifications are checked apart from it.
  EXPECT_EQ(before.str(), after.str());
  EXPECT_FALSE(design.modified);
  EXPECT_EQ(GetFreqPointCount(), 200);
  EXPECT_TRUE(ctx.posted.empty());
  // A baffle made now still gets number 1, so the tool's use of the diffraction model took no
  // number from the design.
  TBaffleComponent next(&design);
  EXPECT_EQ(next.nickName, "Baffle/Near-boundary 1");
}

// The baffle groups follow the model: only the step frequency for the
// baffle step; cabinet, y and x (z when side-mounted) and the sketch for
// the diffraction model.
TEST_F(gui_merge_window, BaffleControlsFollowTheModel) {
  AddCalculatorItem();
  EXPECT_FALSE(window->mergeBaffleGroup->isVisible());
  EXPECT_TRUE(window->mergeNoStepBtn->isChecked());
  window->mergeBaffleStepBtn->click();
  EXPECT_EQ(Item().baffleModel, 1);
  EXPECT_TRUE(window->mergeStep->isVisible());
  EXPECT_FALSE(window->mergeBaffleHeight->isVisible());
  EXPECT_FALSE(window->mergeSideMount->isVisible());
  EXPECT_FALSE(window->mergeBaffleImage->isVisible());
  window->mergeBaffleDiffractionBtn->click();
  EXPECT_FALSE(window->mergeStep->isVisible());
  for (TEditNum* e : {window->mergeBaffleHeight, window->mergeBaffleWidth, window->mergeBaffleDepth,
                      window->mergey, window->mergex})
    EXPECT_TRUE(e->isVisible()) << e->objectName().toStdString();
  EXPECT_FALSE(window->mergez->isVisible());
  EXPECT_TRUE(window->mergeBaffleImage->isVisible());
  // Side mounting swaps the horizontal position for the depth: z appears and x goes.
  window->mergeSideMount->click();
  EXPECT_TRUE(Item().sideMount);
  EXPECT_TRUE(window->mergez->isVisible());
  EXPECT_FALSE(window->mergex->isVisible());
  const QImage shot = window->grab().toImage();
  ASSERT_TRUE(shot.save(QString::fromStdString(
      TestOutputPath("merge_tool_diffraction.png"))));
  window->mergeNoStepBtn->click();
  EXPECT_FALSE(window->mergeBaffleGroup->isVisible());
  EXPECT_FALSE(window->mergeBaffleImage->isVisible());
  // This removes the only item, and the controls that edit an item are disabled with it.
  window->RemoveFileClick(window->fileList);
  EXPECT_FALSE(window->addGain->isEnabled());
  EXPECT_FALSE(window->mergeNoStepBtn->isEnabled());
}

// Counts the strongly blue pixels of an area, edges included, and gives their leftmost and
// rightmost column. The limits start swapped, so with no blue pixel maxX - minX is negative: for
// columns 10 to 109 it is 10 - 109 = -99, and a width check fails as it should.
int CountBlue(const QImage& image, const QRect& area, int* minX, int* maxX) {
  int count = 0;
  *minX = area.right();
  *maxX = area.left();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Strong blue only: (0, 0, 255) counts, while white, greys and a paler (100, 100, 255) do
      // not.
      if (c.blue() > 200 && c.red() < 60 && c.green() < 60) {
        ++count;
        *minX = std::min(*minX, x);
        *maxX = std::max(*maxX, x);
      }
    }
  }
  return count;
}

// Before any measurement each page says what to do in its plot area, not an
// axis at the level of nothing (-640 dB); the first measurement brings the plot.
TEST_F(gui_merge_window, EmptyPagesSayWhatToDo) {
  for (int page : {0, 1}) {
    window->PageCntrl->setCurrentIndex(page);
    EXPECT_EQ(window->Image->emptyNote().toStdString(), model().EmptyText()) << page;
    // Without this, two empty texts would satisfy the comparison above.
    EXPECT_FALSE(window->Image->emptyNote().isEmpty()) << page;
    ASSERT_TRUE(window->grab().save(
        QString::fromStdString(TestOutputPath("merge_tool_empty_page" + std::to_string(page) + ".png"))));
  }
  // The helper adds to the calculator's list, so the note has to be judged on that page.
  window->PageCntrl->setCurrentIndex(0);
  AddCalculatorItem();
  EXPECT_TRUE(window->Image->emptyNote().isEmpty());
}

TEST_F(gui_merge_window, Screenshots) {
  ASSERT_TRUE(GenerateMergeFixtures(dir));
  const QString d = QString::fromStdString(dir) + "/";
  DropOn(*window, CentreOf(*window, *window->fileList), {d + "cone.frd", d + "port.frd"});
  // The item edits act on the selected row, so gain, inversion, delay and radius below go to
  // port.frd and leave cone.frd as loaded.
  window->fileList->setCurrentRow(1);
  Commit(*window->addGain, "-10.0");
  window->addInvert->click();
  // A negative delay is accepted; at 344 m/s, -8.6 cm is -250 us.
  Commit(*window->addDelaycm, "-8.6");
  Commit(*window->addRadius, "25.0");
  // Stores the sum of cone and port as the paste source. It must come before the second round of
  // the loop, which pastes it into the lower list.
  window->PopupCopyClick();
  for (const char* name : {"merge_tool_calculator.png", "merge_tool_merger.png"}) {
    if (std::string(name) == "merge_tool_merger.png") {
      window->PageCntrl->setCurrentIndex(1);
      window->nicknames.push_back("Near field");
      window->PasteInto(window->mergeListLower);
      DropOn(*window, CentreOf(*window, *window->mergeListUpper), {d + "far.frd"});
      // Gain and delay of the lower list go to its selected item, here the pasted near field.
      window->mergeListLower->setCurrentRow(0);
      Commit(*window->mergeGainLower, "-6.0");
      Commit(*window->mergeDelayLower, "100.0");
      Commit(*window->mergeFreq, "300");
    }
    const QImage shot = window->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(TestOutputPath(name))));
    // Also holds the picture to one pixel per window unit, which the plot rectangle below relies
    // on.
    EXPECT_EQ(shot.size(), QSize(768, 712));
    const QRect plot = window->Image->geometry();
    int minX = 0, maxX = 0;
    EXPECT_GE(CountBlue(shot, plot, &minX, &maxX), 300) << name;
    // The blue pixels must span at least 80% of the plot's width, 480 pixels for a plot of 600, so
    // a short stub of a curve does not pass on its pixel count alone.
    EXPECT_GE(maxX - minX, 0.8 * model().plot.plotRect.width()) << name;
  }
}

}  // namespace

namespace {

// Each of the three Add buttons opens the program's file dialog with the
// patterns every curve Browse offers (.frd and .zma among them), then all
// files.
TEST(gui_merge_window_dialogs, AddOffersTheCurveFilePatterns) {
  RecordingContext ctx;
  // The plain form rather than the recording one, whose replaced askOpenFile would never open a
  // dialog.
  TLumoForm window(nullptr, ctx);
  window.show();
  for (QPushButton* add : {window.addFileBtn, window.mergeLowerAddFileBtn, window.mergeUpperAddFileBtn}) {
    SCOPED_TRACE(add->objectName().toStdString());
    window.PageCntrl->setCurrentIndex(add == window.addFileBtn ? 0 : 1);
    QStringList filters;
    bool seen = false;
    // The click below does not return while the modal dialog is open, so the inspection is queued
    // first and runs inside the dialog's event loop. It reads the filters, then rejects the
    // dialog, which lets the click return.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = true;
      filters = dialog->nameFilters();
      dialog->reject();
    });
    QTest::mouseClick(add, Qt::LeftButton);
    // If no file dialog came up, the callback left seen false and the test stops here, before the
    // filters are indexed.
    ASSERT_TRUE(seen);
    ASSERT_EQ(filters.size(), 2);
    for (const char* pattern : {"*.frd", "*.zma", "*.txt", "*.csv", "*.dat"})
      EXPECT_TRUE(filters[0].contains(pattern)) << filters[0].toStdString();
    EXPECT_EQ(filters[1], "All files (*)");
  }
  EXPECT_EQ(window.model().add.Count(), 0);
}

}  // namespace
