// The measured-data driver editor: opening, setups, units, the layout its
// data allows, driver sets after a delete and the pages it remembers.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "../lsdlg_fixture.h"
#include "core/components/component_types.h"
#include "core/curves/curve_check.h"
#include "core/document/app_paths.h"
#include "core/ticheckbox.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/drivers/driver_edit.h"
#include "loudspeaker/driver_edit_model.h"
#include "file_bytes.h"

namespace {

// The tests work the measured-data driver editor through its widgets, as a user would, and compare
// three things: what the widgets show, what the driver component holds, and what reached the
// design and the program (the modified flag, posted updates, warnings). Each test starts from one
// fresh driver, often shapes it before the editor opens, and then opens the editor on it. Curve
// files are written on the spot into the test output directory, and a chooser installed on the
// editor class stands in for the file dialog. That chooser is shared by the whole class, so it
// must be taken away after each test.
class lsdlg_driver : public LsDialogFixture {
 protected:
  void SetUp() override {
    LsDialogFixture::SetUp();
    driver = Add<TDriverComponent>(CT_DRIVER);
    dir = TestOutputDir();
  }
  void TearDown() override {
    // The chooser is static and the tests install lambdas that capture their locals by reference;
    // left in place, it would be called in a later test with those locals gone.
    TDriverEdit::SetFileChooser(nullptr);
    LsDialogFixture::TearDown();
  }
  TDriverEdit* Open() { return LsDialogFixture::Open<TDriverEdit>(*driver); }
  std::string File(const std::string& name, const std::string& text) const {
    const std::string path = dir + "/" + name;
    // Binary mode keeps each "\n" a single byte on any platform. The temporary stream closes at
    // the end of the statement, so the text is on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Two points, 10 and 30000 Hz, both of magnitude 90 and phase 0: the smallest curve the tests
  // load as a good one.
  std::string Flat(const std::string& name) const { return File(name, "10 90 0\n30000 90 0\n"); }
  std::string StateFile() const { return ctx.paths().userDir() + "/" + TDriverEdit::kStateFile; }
  // Gives the driver one setup per name. The list must not be empty: its first name goes to the
  // setup the driver already has, and only the others add one, so three names make three setups.
  void Names(const std::vector<std::string>& names) {
    driver->setups.front()->SetNickName(names.front());
    for (std::size_t k = 1; k < names.size(); ++k) {
      AddDriverSetup(*driver);
      // Relies on AddDriverSetup leaving the new setup current; otherwise the name would land on
      // an older one.
      driver->current().SetNickName(names[k]);
    }
    // Adding moved the choice to the last setup, so the first is selected again and the tests
    // start from index 0.
    driver->dIndex = 0;
    driver->SelectDriver();
  }

  TDriverComponent* driver = nullptr;
  std::string dir;
};

TEST_F(lsdlg_driver, OpeningShowsAndChangesNothing) {
  // Two setups of two units, unit 1 with measured files.
  Names({"Bass", "Mid"});
  for (int k = 0; k < 2; ++k) {
    TDriver& s = *driver->setups[static_cast<std::size_t>(k)];
    s.nDriverUnits = 2;
    ASSERT_TRUE(s.units[0]->splData->LoadFromFile(Flat("spl.txt")));
    ASSERT_TRUE(s.units[0]->impData->LoadFromFile(File("z.txt", "10 8 0\n30000 8 0\n")));
  }
  driver->SelectDriver();
  // The flag is cleared and the design saved only after the preparation, so that a difference
  // found at the end can come only from the editor.
  design->modified = false;
  const std::string before = Saved();
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Driver edit");
  // A refill of the widgets must not pass for an edit either; the checks after closing cover this
  // message too.
  Send(d, UPD_DIALOG_VALUES);
  EXPECT_EQ(d->driverList->count(), 2);
  EXPECT_EQ(d->driverList->currentText(), "Bass");
  EXPECT_EQ(d->pages->currentIndex(), 1);
  EXPECT_EQ(d->splPages->currentIndex(), 0);
  EXPECT_EQ(d->nDriverUnits->currentText(), "2 driver units");
  EXPECT_TRUE(d->nDriverNum->isVisibleTo(d));
  EXPECT_EQ(d->nDriverNum->count(), 2);
  // Asked relative to its own page, not the dialog: page 1 is in front, so a control on page 0
  // would count as hidden when asked relative to the dialog.
  EXPECT_TRUE(d->connection->isVisibleTo(d->pages->widget(0)));
  EXPECT_TRUE(d->ecSeries->isChecked());
  EXPECT_FALSE(d->splAs1->isVisibleTo(d));
  EXPECT_EQ(d->splFilename->text().toStdString(), DriverFileField(dir + "/spl.txt", true));
  EXPECT_EQ(d->tFuncFilename->text(), "Not in use");
  EXPECT_EQ(d->splSmooth->count(), 6);
  Grab(d, "lsdlg_driver");
  d->pages->setCurrentIndex(0);
  Grab(d, "lsdlg_driver_general");
  d->close();
  Settle();
  // Compared after the close, so that anything written back on closing would show as well.
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(lsdlg_driver, CloneNewAndDeleteThroughTheButtons) {
  Names({"Bass", "Mid", "Top"});
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  // The clone goes to the end of the list, not next to its source: with three setups and Bass
  // current, it becomes index 3 and is selected.
  d->cloneBtn->click();
  EXPECT_EQ(driver->setups.size(), 4u);
  EXPECT_EQ(driver->dIndex, 3);
  EXPECT_EQ(d->driverList->currentText(), "Clone - Bass");
  EXPECT_EQ(d->driverList->count(), 4);
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);

  // Deleting the first of the setups keeps dIndex 0: the former second is current.
  Choose(d->driverList, 0);
  EXPECT_EQ(driver->dIndex, 0);
  d->deleteBtn->click();
  EXPECT_EQ(driver->dIndex, 0);
  EXPECT_EQ(driver->current().nickName, "Mid");
  EXPECT_EQ(d->driverList->currentText(), "Mid");
  // Mid, Top and the clone are left, so the new setup below again gets index 3.
  EXPECT_EQ(d->driverList->count(), 3);

  d->newBtn->click();
  EXPECT_EQ(d->driverList->currentText(), "New driver setup");
  EXPECT_EQ(driver->dIndex, 3);
  while (driver->setups.size() > 1) d->deleteBtn->click();
  d->deleteBtn->click();  // the only setup stays
  EXPECT_EQ(driver->setups.size(), 1u);
  EXPECT_EQ(d->driverList->count(), 1);
}

TEST_F(lsdlg_driver, RenamingCutsTheNameTo49Bytes) {
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  // Typing alone already cuts and stores the name and marks the design modified; Enter is needed
  // for the redraw. The letter takes one byte, so 49 bytes are 49 characters here.
  Type(d->driverList->lineEdit(), QString(60, 'w'));
  EXPECT_EQ(driver->current().nickName, std::string(49, 'w'));
  EXPECT_EQ(d->driverList->lineEdit()->text(), QString(49, 'w'));
  EXPECT_TRUE(design->modified);
  // Drops whatever the typing posted, so the comparison below shows that Enter posts one redraw
  // and nothing else.
  ctx.posted.clear();
  Enter(d->driverList->lineEdit());
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_REDRAW});
  // The component carries the name of its current setup, so it has to follow the rename.
  EXPECT_EQ(driver->nickName, std::string(49, 'w'));
}

TEST_F(lsdlg_driver, FewerUnitsWhileUnitTwoIsEdited) {
  driver->current().nDriverUnits = 2;
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  // The list counts from 0, so entry 1 is unit 2.
  Choose(d->nDriverNum, 1);
  EXPECT_EQ(d->editedUnit(), 1);
  EXPECT_TRUE(d->splAs1->isVisibleTo(d));
  EXPECT_FALSE(d->splAs1->isEnabled());  // unit 2 has no file of its own
  EXPECT_FALSE(d->scSpl->isEnabled());
  // The field's number is stored divided by 1000: 50 becomes 0.05, and 20 below becomes 0.02.
  Type(d->dX, "50");
  Enter(d->dX);
  EXPECT_DOUBLE_EQ(driver->current().units[1]->dX, 0.05);
  EXPECT_EQ(driver->current().units[0]->dX, 0);
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_SCHEMATIC);
  // Entry 0 means one unit. The editor must move back to unit 1 by itself, or the next number
  // typed would go into a unit that is no longer offered.
  Choose(d->nDriverUnits, 0);
  EXPECT_EQ(driver->current().nDriverUnits, 1);
  EXPECT_EQ(d->editedUnit(), 0);
  EXPECT_FALSE(d->nDriverNum->isVisibleTo(d));
  EXPECT_FALSE(d->connection->isVisibleTo(d->pages->widget(0)));
  EXPECT_FALSE(d->splAs1->isVisibleTo(d));
  Type(d->dX, "20");
  Enter(d->dX);
  EXPECT_DOUBLE_EQ(driver->current().units[0]->dX, 0.02);
  // Lowering the count does not clear unit 2: its entry stays in the units with the value typed
  // earlier.
  EXPECT_DOUBLE_EQ(driver->current().units[1]->dX, 0.05);
}

TEST_F(lsdlg_driver, ExtendedSplFileHidesTheOffAxisModel) {
  // The marker line starts a second curve for 30 degrees off axis, 3 below the first (87 against
  // 90). A file that brings such data makes the off-axis model needless, so its group is hidden.
  const std::string extended = File("ext.txt",
                                    "10 90 0\n30000 90 0\n## EXTENDED DATA ## OFF AXIS 30 0\n10 87 0\n30000 87 0\n");
  std::vector<TDriverEdit::FileKind> asked;
  std::string answer = extended;
  // The answer is captured by reference, so assigning to it later changes what the next Browse
  // gets without a new chooser.
  TDriverEdit::SetFileChooser([&](TDriverEdit::FileKind kind, const std::string&) {
    asked.push_back(kind);
    return std::optional<std::string>(answer);
  });
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->offAxisGroup->isVisibleTo(d));
  EXPECT_FALSE(d->isExtended->isVisibleTo(d));
  d->splBrowse->click();
  EXPECT_TRUE(driver->current().units[0]->splData->hasOffAxis);
  EXPECT_FALSE(d->offAxisGroup->isVisibleTo(d));
  EXPECT_FALSE(d->splSmooth->isVisibleTo(d));
  EXPECT_FALSE(d->enPhaseLag->isVisibleTo(d));
  EXPECT_TRUE(d->isExtended->isVisibleTo(d));
  EXPECT_EQ(d->splFilename->text().toStdString(), DriverFileField(extended, true));
  EXPECT_EQ(ctx.posted.back(), UPD_RESPONSE_REDRAW);
  // A flat file again: the model list, and with "Imp. txt" the file field.
  answer = Flat("flat.txt");
  d->splBrowse->click();
  EXPECT_TRUE(d->offAxisGroup->isVisibleTo(d));
  Choose(d->offAxisModel, 1);
  EXPECT_TRUE(d->offAxisFilename->isVisibleTo(d));
  EXPECT_FALSE(d->a->isVisibleTo(d));
  d->offAxisBrowse->click();
  // The model decides which kind of file Browse asks for. The answer is still the flat file, which
  // holds no off-axis data; only the kind recorded matters here.
  Choose(d->offAxisModel, 2);
  d->offAxisBrowse->click();
  // In order: two SPL files, the off-axis file under model 1, and the one under model 2, which
  // alone asks for the Praxis kind.
  EXPECT_EQ(asked, (std::vector<TDriverEdit::FileKind>{TDriverEdit::FileKind::Data, TDriverEdit::FileKind::Data,
                                                       TDriverEdit::FileKind::Data,
                                                       TDriverEdit::FileKind::PraxisPolar}));
  // A cancelled dialog changes nothing.
  TDriverEdit::SetFileChooser([](TDriverEdit::FileKind, const std::string&) { return std::nullopt; });
  ctx.posted.clear();
  d->impBrowse->click();
  EXPECT_TRUE(ctx.posted.empty());
}

// The SPL, impedance and transfer-function Browse buttons open the program's
// own file dialog with the curve patterns (.frd and .zma files among them)
// and all files; an unset name ("*.txt") is no pattern the dialog starts
// with.
TEST_F(lsdlg_driver, BrowseOffersTheCurveFilePatterns) {
  // Without a chooser the editor opens its real file dialog.
  TDriverEdit::SetFileChooser(nullptr);
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  for (QPushButton* browse : {d->splBrowse, d->impBrowse, d->tFuncBrowse}) {
    SCOPED_TRACE(browse->objectName().toStdString());
    QStringList filters, selected;
    bool seen = false;
    // Queued before the click, because the click does not return while the modal dialog is open.
    // The timer fires inside the dialog's own event loop, reads it and rejects it, which lets the
    // click return.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = true;
      filters = dialog->nameFilters();
      selected = dialog->selectedFiles();
      dialog->reject();
    });
    browse->click();
    // Stays false when no file dialog was the active modal widget, so the empty lists are not
    // judged by mistake.
    ASSERT_TRUE(seen);
    ASSERT_EQ(filters.size(), 2);
    for (const char* pattern : {"*.frd", "*.zma", "*.txt", "*.csv", "*.dat"})
      EXPECT_TRUE(filters[0].contains(pattern)) << filters[0].toStdString();
    EXPECT_EQ(filters[1], "All files (*)");
    for (const QString& file : selected) EXPECT_FALSE(file.contains('*')) << file.toStdString();
  }
}

// A measured file that holds no curve, or a wrong one, is named with its
// first offending line and not taken, through each of the three Browse
// buttons: the file in use stays, and nothing is marked or posted.
TEST_F(lsdlg_driver, CurveFilesThatHoldNoCurveAreRefusedWithTheirLine) {
  struct Bad {
    const char* name;
    // Null means that the file is never written, so its path leads nowhere.
    const char* text;
    const char* says;
  };
  const Bad bad[] = {
      {"empty.frd", "", "holds no curve data"},
      {"header.frd", "* Freq SPL Phase\n", "holds no curve data"},
      {"falling.frd", "20000 78 0\n1000 90 0\n20 80 0\n", "line 2: the frequency does not rise"},
      {"commas.frd", "20,5 80,5 0\n100,5 86,5 0\n", "line 1 is not frequency, magnitude and phase"},
      {"word.frd", "10 90 0\n20 eighty 0\n30000 90 0\n", "line 2 is not frequency, magnitude and phase"},
      {"missing.frd", nullptr, "Cannot open"},
  };
  std::string answer;
  TDriverEdit::SetFileChooser([&](TDriverEdit::FileKind, const std::string&) { return std::optional<std::string>(answer); });
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  TSpeaker& u = *driver->current().units[0];
  const std::string flat = Flat("flat.txt");
  struct Way {
    QPushButton* button;
    QLineEdit* field;
    TData* curve;
  };
  // The curves are held by plain pointer across all loads, so a load has to fill the existing
  // object and not put a new one in its place.
  const Way ways[] = {{d->splBrowse, d->splFilename, u.splData.get()},
                      {d->impBrowse, d->impFilename, u.impData.get()},
                      {d->tFuncBrowse, d->tFuncFilename, u.tFuncData.get()}};
  for (const Way& w : ways) {
    // Each button first takes a good file, so that there is a curve in use for the refusals to
    // leave alone.
    answer = flat;
    ctx.script().shown.clear();
    w.button->click();
    EXPECT_TRUE(ctx.script().shown.empty());
    ASSERT_TRUE(w.curve->valid);
    // A copy of the points, since an unchanged name and valid flag would not reveal data that was
    // partly overwritten.
    const std::vector<TComplex> before = w.curve->data;
    for (const Bad& b : bad) {
      SCOPED_TRACE(b.name);
      answer = b.text ? File(b.name, b.text) : dir + "/" + b.name;
      ctx.script().shown.clear();
      ctx.posted.clear();
      design->modified = false;
      w.button->click();
      ASSERT_EQ(ctx.script().shown.size(), 1u);
      const std::string& text = ctx.script().shown[0].text;
      EXPECT_EQ(ctx.script().shown[0].caption, kCurveFileCaption);
      EXPECT_NE(text.find("\"" + answer + "\""), std::string::npos) << text;
      EXPECT_NE(text.find(b.says), std::string::npos) << text;
      EXPECT_EQ(w.field->text().toStdString(), DriverFileField(flat, true));
      EXPECT_EQ(w.curve->fName, flat);
      EXPECT_TRUE(w.curve->valid);
      EXPECT_EQ(w.curve->data, before);
      EXPECT_FALSE(design->modified);
      EXPECT_TRUE(ctx.posted.empty());
    }
  }
}

// The off-axis Browse refuses a file without off-axis data as the curve
// Browse buttons do: a warning names it and what was looked for, the set
// in use stays, and nothing is marked or posted. The user's steps: the
// "Imp. txt" model, Browse, a file of the wrong kind.
TEST_F(lsdlg_driver, OffAxisFilesWithoutDataAreRefusedWithTheirReason) {
  std::string answer;
  TDriverEdit::SetFileChooser([&](TDriverEdit::FileKind, const std::string&) { return std::optional<std::string>(answer); });
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  TSpeaker& u = *driver->current().units[0];
  Choose(d->offAxisModel, 1);
  ASSERT_TRUE(d->offAxisBrowse->isVisibleTo(d));
  // One "F:" line makes one frequency, hence the count of 1 checked after each refusal.
  const std::string good = File("oa.txt", "F: 1000\nH: 30:-3 60:-9\nV: 30:-1\n");
  answer = good;
  ctx.script().shown.clear();
  d->offAxisBrowse->click();
  EXPECT_TRUE(ctx.script().shown.empty());
  ASSERT_TRUE(u.offAxis.loaded);
  EXPECT_EQ(d->offAxisFilename->text().toStdString(), DriverFileField(good, true));
  struct Bad {
    int model;  // 1 "Imp. txt", 2 "Imp. Praxis"
    const char* name;
    const char* text;
    const char* says;
  };
  // The last file has the form that model 1 accepts, but is refused under model 2: the chosen
  // model, not the content, decides how a file is read.
  const Bad bad[] = {
      {1, "curve.frd", "10 90 0\n30000 90 0\n", "holds no off-axis data (\"F:\" lines"},
      {1, "empty.frd", "", "holds no off-axis data"},
      {1, "nofreq.txt", "F: 0\nH: 30:-3\n", "line 1: a frequency must lie above 1 and below 100000 Hz"},
      {1, "missing.frd", nullptr, "Cannot open"},
      {2, "notpraxis.txt", "F: 1000\nH: 30:-3\n", "holds no off-axis data in the Praxis polar format"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    // Chosen before the resets below, so that anything the model change itself posts or marks is
    // not blamed on Browse.
    Choose(d->offAxisModel, b.model);
    answer = b.text ? File(b.name, b.text) : dir + "/" + b.name;
    ctx.script().shown.clear();
    ctx.posted.clear();
    design->modified = false;
    d->offAxisBrowse->click();
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    const std::string& text = ctx.script().shown[0].text;
    EXPECT_EQ(ctx.script().shown[0].caption, kCurveFileCaption);
    EXPECT_NE(text.find("\"" + answer + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(b.says), std::string::npos) << text;
    // Holds for the model 2 case too: switching the model must not drop the set already loaded.
    EXPECT_EQ(u.offAxis.fName, good);
    EXPECT_EQ(u.offAxis.Count(), 1);
    EXPECT_EQ(d->offAxisFilename->text().toStdString(), DriverFileField(good, true));
    EXPECT_FALSE(design->modified);
    EXPECT_TRUE(ctx.posted.empty());
  }
}

TEST_F(lsdlg_driver, SmoothingShapeAndHeating) {
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  Choose(d->splSmooth, 5);
  EXPECT_EQ(driver->current().units[0]->splData->splSmoooth, 5);
  EXPECT_EQ(ctx.posted.back(), UPD_RESPONSE_SCHEMATIC);
  // Written straight into the model and followed by a refill, to check the other direction: the
  // list must show what the data holds. Entry 5 is the last of six.
  driver->current().units[0]->splData->splSmoooth = 5;
  Send(d, UPD_DIALOG_VALUES);
  EXPECT_EQ(d->splSmooth->currentText(), "1 octave");
  Choose(d->dShape, 1);
  EXPECT_EQ(d->aLabel->text(), "Width");
  EXPECT_TRUE(d->h->isVisibleTo(d));
  Choose(d->dShape, 0);
  EXPECT_EQ(d->aLabel->text(), "Radius");
  EXPECT_FALSE(d->h->isVisibleTo(d));

  // A coefficient other than 0 takes the place of the increment, which then shows dashes and is
  // locked; 0 gives the field back.
  Type(d->vcHeatKperW, "0.001");
  Enter(d->vcHeatKperW);
  EXPECT_EQ(d->vcHeatIncrement->text(), "---");
  EXPECT_FALSE(d->vcHeatIncrement->isEnabled());
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_SCHEMATIC);
  Type(d->vcHeatKperW, "0");
  Enter(d->vcHeatKperW);
  EXPECT_TRUE(d->vcHeatIncrement->isEnabled());
  EXPECT_EQ(d->vcHeatIncrement->text(), "0");

  // The settings' thermal switch off: a warning; on: nothing.
  design->Settings().powerSettings.enable = false;
  d->vcHeatEnable->click();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Thermal modeling");
  // Takes the first click back, so that the third click switches heating on again, this time with
  // the settings' switch on. The count of warnings must stay at 1.
  d->vcHeatEnable->click();
  design->Settings().powerSettings.enable = true;
  d->vcHeatEnable->click();
  EXPECT_EQ(ctx.script().shown.size(), 1u);
}

TEST_F(lsdlg_driver, DriverSetsRecallTheirSetupsAfterADelete) {
  Names({"A", "B", "C"});
  design->driverSet.currentSet().AddComponent(driver);
  // A new set has to take over the entries of the one before, as entries[0] is used at once
  // without adding the driver again.
  design->driverSet.NewSet();  // S1 -> C
  design->driverSet.currentSet().entries[0].dIndex = 2;
  design->driverSet.NewSet();  // S2 -> B
  design->driverSet.currentSet().entries[0].dIndex = 1;
  design->driverSet.NewSet();  // the current set, where A is chosen
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  Choose(d->driverList, 1);
  Choose(d->driverList, 0);
  // Removes A, index 0, so the others move down: C from 2 to 1 and B from 1 to 0. The indices kept
  // in the sets must move with them; unchanged, S1 would point past the two setups left and S2
  // would recall C.
  d->deleteBtn->click();
  design->driverSet.SelectSet(1);
  EXPECT_EQ(driver->current().nickName, "C");
  design->driverSet.SelectSet(2);
  EXPECT_EQ(driver->current().nickName, "B");
}

TEST_F(lsdlg_driver, PagesAreRememberedInTheStateFile) {
  TDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  d->pages->setCurrentIndex(0);
  d->splPages->setCurrentIndex(1);
  d->close();
  Settle();
  // The file holds two four-byte numbers, low byte first: the outer page, then the SPL page, here
  // 0 and 1. The length is given because the text contains zero bytes and would otherwise end at
  // the first.
  EXPECT_EQ(FileBytes(StateFile()), std::string("\0\0\0\0\x01\0\0\0", 8));

  // Written after the close, which saves the file itself. Pages 7 and 9 do not exist, so the
  // editor falls back to 1 and 0, which also differ from the 0 and 1 saved before.
  std::ofstream(StateFile(), std::ios::binary) << std::string("\x07\0\0\0\x09\0\0\0", 8);
  TDriverEdit* again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pages->currentIndex(), 1);
  EXPECT_EQ(again->splPages->currentIndex(), 0);
}

}  // namespace
