// The T/S driver editor: its boxes and derived texts, the edit rules, unit
// files, imports and the pages it remembers.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_bytes.h"
#include "../lsdlg_fixture.h"
#include "core/components/component_types.h"
#include "core/document/app_paths.h"
#include "core/param_grid.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_driver_edit.h"

namespace {

using S = TTSSpeaker;

// Each test starts with a design that holds one driver card and opens the editor on it with
// Open(). The tests work from both sides: they operate widgets and look at the unit, or change the
// unit and send the dialog an update code. What the dialog posts is read from ctx.posted; its
// message boxes are answered and recorded by ctx.script().
class lsdlg_tsdriver : public LsDialogFixture {
 protected:
  void SetUp() override {
    LsDialogFixture::SetUp();
    driver = Add<TTSDriverComponent>(CT_TSDRIVER);
  }
  void TearDown() override {
    // The chooser is set through a static call, so it would outlive the test, and the lambdas
    // below capture locals of the test body by reference. Clearing it here keeps a later test from
    // calling into a dead stack frame.
    TTSDriverEdit::SetFileChooser(nullptr);
    LsDialogFixture::TearDown();
  }
  // This Open hides the fixture's template of the same name, so the call has to be qualified.
  TTSDriverEdit* Open() { return LsDialogFixture::Open<TTSDriverEdit>(*driver); }
  // Tells whether the cell has a box at all, not whether it is ticked; that is checkState(). The
  // cell must hold an item, since item() gives null for an empty one.
  static bool Boxed(ParamGrid* g, int row, int column) {
    return g->item(row, column)->flags() & Qt::ItemIsUserCheckable;
  }
  std::string StateFile() const { return ctx.paths().userDir() + "/" + TTSDriverEdit::kStateFile; }

  TTSDriverComponent* driver = nullptr;
};

TEST_F(lsdlg_tsdriver, OpeningShowsAndChangesNothing) {
  // A second unit on the card, which is why the driver list must show 2 below.
  driver->AddUnit(nullptr);
  // Cleared after the set-up, so that the check at the end sees only what the dialog did.
  design->modified = false;
  const std::string before = Saved();
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Loudspeaker unit");
  // A refresh that wrote the widgets' rounded values back into the unit would show up in the
  // comparison of Saved() below.
  Send(d, UPD_DIALOG_VALUES);
  EXPECT_EQ(d->grid->rowCount(), 24);
  // Optimise and fix boxes as the parameter table says.
  EXPECT_TRUE(Boxed(d->grid, 0, d->grid->optColumn()));
  EXPECT_TRUE(Boxed(d->grid, 0, d->grid->fixColumn()));
  // Rows 0, 1, 5 and 18 cover the four combinations: both boxes, optimise only, fix only and
  // neither.
  EXPECT_TRUE(Boxed(d->grid, 1, d->grid->optColumn()));
  EXPECT_FALSE(Boxed(d->grid, 1, d->grid->fixColumn()));
  EXPECT_FALSE(Boxed(d->grid, 5, d->grid->optColumn()));
  EXPECT_TRUE(Boxed(d->grid, 5, d->grid->fixColumn()));
  EXPECT_FALSE(Boxed(d->grid, 18, d->grid->optColumn()));
  EXPECT_FALSE(Boxed(d->grid, 18, d->grid->fixColumn()));
  EXPECT_EQ(d->driverList->count(), 2);
  // Two units in the list do not give a choice of connection: that follows nUnits, as the next
  // test shows.
  EXPECT_FALSE(d->config->isEnabled());
  EXPECT_EQ(d->config->count(), 0);
  EXPECT_EQ(d->pages->currentIndex(), 1);
  EXPECT_EQ(d->paramPages->currentIndex(), 0);
  Grab(d, "lsdlg_tsdriver");
  d->close();
  Settle();
  // Compared after close and Settle, so a write made while closing is caught too. The text
  // comparison also finds a change that left the modified flag alone.
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(lsdlg_tsdriver, DerivedTextsAndConnections) {
  // The values are set before the dialog opens, so loading alone has to derive the texts, without
  // any edit.
  driver->unit().vcHeatKperW = 0.001;
  driver->unit().acDelay = 100e-6;
  driver->nUnits = 4;
  driver->config = 2;
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  // A figure as small as 0.001 K/W yields no increment: the box shows dashes and is disabled.
  EXPECT_EQ(d->vcHeatIncrement->text(), "---");
  EXPECT_FALSE(d->vcHeatIncrement->isEnabled());
  // The distance sound travels in the delay: 100e-6 s at 340 m/s is 0.034 m, shown as 34.0 mm. A
  // speed of 344 m/s would give 34.4 and fail.
  EXPECT_EQ(d->acMillimeters->text(), "34.0");
  ASSERT_EQ(d->config->count(), 3);
  EXPECT_EQ(d->config->currentText(), "2-2");
  // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so the
  // signal is emitted by hand.
  d->nUnits->setCurrentIndex(2);
  emit d->nUnits->activated(2);
  // The connection chosen for four units does not carry over to another count: index 2 falls back
  // to 0.
  EXPECT_EQ(driver->config, 0);
  EXPECT_EQ(d->config->currentText(), "Series");
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);
  EXPECT_FALSE(d->computeMissingBtn->isEnabled());
}

// Which rule runs depends on the row last opened for editing, not on which value differs. The test
// therefore sends the same code 2 twice with the same Qes, first without an edited row and then
// with one.
TEST_F(lsdlg_tsdriver, AValueEditRunsTheRulesOfItsRow) {
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->editedRow(), -1);
  // A report before any edit was opened derives nothing.
  const double qts = driver->unit().V(S::kQts);
  driver->unit().P(S::kQes).val = 1.0;
  Send(d, 2);
  EXPECT_EQ(driver->unit().V(S::kQts), qts);
  // Qes edited on its row: Qts follows.
  emit d->grid->cellDoubleClicked(S::kQes, ParamGrid::kValueColumn);
  // The emitted signal stands in for a double click on the value cell. Qes still holds the 1.0
  // written above, so this time the report finds a row to work from.
  EXPECT_EQ(d->editedRow(), S::kQes);
  Send(d, 2);
  // The two Q values combine like parallel resistors: Qes 1.0 with a Qms of 4 would give a Qts of
  // 0.8.
  EXPECT_NEAR(driver->unit().V(S::kQts), 1 / (1 / 1.0 + 1 / driver->unit().V(S::kQms)), 1e-12);
  // isVisibleTo(d) asks whether the label would show along with the dialog, so the answer does not
  // depend on the window being on screen.
  EXPECT_TRUE(d->modifiedLabel->isVisibleTo(d));
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);
}

TEST_F(lsdlg_tsdriver, SaveAsksForANameForThePlaceholder) {
  const std::string dir = TestOutputDir();
  std::vector<int> asked;
  std::optional<std::string> answer;
  // The lambda reads answer by reference, so the test changes the user's reply between saves
  // without installing a new chooser. An empty optional is a cancelled dialog.
  TTSDriverEdit::SetFileChooser([&](TTSDriverEdit::FileKind kind, const std::string&) {
    asked.push_back(static_cast<int>(kind));
    return answer;
  });
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  // A new unit carries a file pattern as its name, so there is no real file to save to yet.
  ASSERT_EQ(driver->unit().fileName, "*.unt");
  d->fileSave();  // cancelled
  EXPECT_EQ(asked.size(), 1u);
  // The path is relative: a save under the literal name would have left a file in the working
  // directory.
  EXPECT_FALSE(std::filesystem::exists("*.unt"));
  answer = dir + "/saved.unt";
  d->fileSave();
  EXPECT_TRUE(std::filesystem::exists(*answer));
  EXPECT_EQ(driver->unit().fileName, *answer);
  EXPECT_FALSE(driver->unit().modified);
  EXPECT_FALSE(d->modifiedLabel->isVisibleTo(d));
  d->fileSave();  // has a name now: no question
  // Two questions in all: the cancelled one and the answered one.
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(lsdlg_tsdriver, ImportFillsTheUnit) {
  TTSDriverEdit::SetFileChooser([](TTSDriverEdit::FileKind, const std::string&) {
    return std::optional<std::string>(TestDataPath("ts_import/klippel.txt"));
  });
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  d->importFile(ImportKind::Klippel);
  EXPECT_DOUBLE_EQ(driver->unit().V(S::kFs), 41.5);
  // An imported value arrives marked as fixed, both in the unit and in the fix column of the grid.
  EXPECT_TRUE(driver->unit().P(S::kFs).fixed);
  // An import posts a different code from a value edit, which posts UPD_RESIMULATE_REDRAW.
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_GRAPHS);
  EXPECT_EQ(d->grid->item(S::kFs, 1)->text(), "41.50");
  EXPECT_EQ(d->grid->item(S::kFs, d->grid->fixColumn())->checkState(), Qt::Checked);
}

TEST_F(lsdlg_tsdriver, PagesAreRememberedInTheStateFile) {
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  d->pages->setCurrentIndex(1);
  d->paramPages->setCurrentIndex(2);
  d->close();
  Settle();
  // Two 32-bit little-endian numbers, first the page and then the parameter page. The length 8
  // must be given because the literal contains zero bytes, at which the string would otherwise
  // end.
  EXPECT_EQ(FileBytes(StateFile()), std::string("\x01\0\0\0\x02\0\0\0", 8));

  // The stored indexes 7 and 9 are not taken over: the dialog falls back to page 1 and parameter
  // page 0. The temporary stream closes at the end of the statement, so the bytes are in the file
  // before Open reads it.
  std::ofstream(StateFile(), std::ios::binary) << std::string("\x07\0\0\0\x09\0\0\0", 8);
  TTSDriverEdit* again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pages->currentIndex(), 1);
  EXPECT_EQ(again->paramPages->currentIndex(), 0);
}

// The boxes take percent while the unit stores fractions: "60" becomes 0.6 and is shown as
// "+60.0", "-20" becomes -0.2 with its sign kept. In these arrays index 1 is Mmd, 2 is Cms and 3
// is Bl.
TEST_F(lsdlg_tsdriver, ToleranceEditsChangeTheUnitOnly) {
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->zeroLe->isVisibleTo(d));
  EXPECT_FALSE(d->hfOffset->isVisibleTo(d));
  EXPECT_FALSE(d->hfOffsetAuto->isVisibleTo(d));
  // Asked relative to its own page: the editor opens on page 1, and a widget on a page that is not
  // current is not visible to the dialog.
  EXPECT_TRUE(d->tolerances->isVisibleTo(d->pages->widget(0)));
  design->modified = false;
  // Emptied so that the last check counts only what the tolerance edits post.
  ctx.posted.clear();
  Type(d->tolUp[2], "60");  // Cms may grow by up to 100 %
  Enter(d->tolUp[2]);
  EXPECT_DOUBLE_EQ(driver->unit().P(S::kCms).tol.tup, 0.6);
  Type(d->tolDown[3], "-20");
  Enter(d->tolDown[3]);
  EXPECT_DOUBLE_EQ(driver->unit().P(S::kBl).tol.tdown, -0.2);
  d->tolBox[1]->click();
  EXPECT_TRUE(driver->unit().P(S::kMmd).tol.enable);
  EXPECT_TRUE(driver->unit().modified);
  EXPECT_TRUE(d->modifiedLabel->isVisibleTo(d));
  // The unit is marked as changed but no update code goes out, unlike after a value edit.
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_EQ(d->tolUp[2]->text(), "+60.0");
}

TEST_F(lsdlg_tsdriver, HfReferenceIsBrowsed) {
  const std::string hf = TestDataPath("curves/woofer17_hf.txt");
  TTSDriverEdit::SetFileChooser([&](TTSDriverEdit::FileKind kind, const std::string&) {
    // Checked inside the chooser, where the kind is known. If the chooser were not called at all,
    // the file name check below would fail instead.
    EXPECT_EQ(kind, TTSDriverEdit::FileKind::HfReference);
    return std::optional<std::string>(hf);
  });
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->hfFileName->text(), "---");
  d->hfBrowse->click();
  EXPECT_EQ(driver->unit().hf.fName, hf);
  EXPECT_EQ(d->hfFileName->text().toStdString(), hf);
  EXPECT_TRUE(driver->unit().modified);
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_GRAPHS);
}

// An import names the unit after its source; a unit file of that name may
// belong to another driver.
TEST_F(lsdlg_tsdriver, FirstSaveAfterAnImportAsksBeforeReplacing) {
  const std::string dir = TestOutputDir();
  // The unit takes its file name from the source, with .unt in the same folder. Importing a copy
  // keeps the later saves out of the test data folder.
  const std::string source = dir + "/klippel.txt";
  std::filesystem::copy_file(TestDataPath("ts_import/klippel.txt"), source,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string existing = dir + "/klippel.unt";
  std::vector<TTSDriverEdit::FileKind> asked;
  std::optional<std::string> saveAs;
  TTSDriverEdit::SetFileChooser([&](TTSDriverEdit::FileKind kind, const std::string&) {
    asked.push_back(kind);
    // Only the import gets a file. Any other question returns saveAs, which stays empty and so
    // counts as cancelled.
    return kind == TTSDriverEdit::FileKind::ImportText ? std::optional<std::string>(source) : saveAs;
  });
  struct Case {
    Prompter::Answer answer;
    bool replaced;
  };
  // The order matters: No leaves the unit unsaved and the next round imports again, while Yes
  // comes last so that the save after the loop finds a unit already saved.
  for (const Case& c : {Case{Prompter::Answer::No, false}, Case{Prompter::Answer::Yes, true}}) {
    std::ofstream(existing) << "another driver\n";
    TTSDriverEdit* d = Open();
    ASSERT_NE(d, nullptr);
    d->importFile(ImportKind::Klippel);
    ASSERT_EQ(driver->unit().fileName, existing);
    ctx.script().shown.clear();
    ctx.script().queue(c.answer);
    // The import went through the same chooser, so its entry has to go before the save is counted.
    asked.clear();
    d->fileSave();
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_EQ(ctx.script().shown[0].text, "\"" + existing + "\" already exists.\nReplace it?");
    EXPECT_EQ(FileBytes(existing) != "another driver\n", c.replaced);
    // No: the save dialog, here cancelled; the unit stays modified.
    EXPECT_EQ(asked, c.replaced ? std::vector<TTSDriverEdit::FileKind>{}
                                : std::vector<TTSDriverEdit::FileKind>{TTSDriverEdit::FileKind::SaveUnit});
    EXPECT_EQ(driver->unit().modified, !c.replaced);
    d->close();
    Settle();
  }
  // Saved once: the next save asks nothing.
  TTSDriverEdit* d = Open();
  // This is a newly opened dialog, so the knowledge that the file now belongs to the unit must
  // outlive the window that saved it.
  ASSERT_NE(d, nullptr);
  ctx.script().shown.clear();
  d->fileSave();
  EXPECT_TRUE(ctx.script().shown.empty());
}

// The File menu's item of that text, as the user picks it.
void Pick(QWidget* d, const QString& text) {
  // Triggers the first action whose text matches exactly, trailing dots included. A wrong text
  // records a failure but does not stop the calling test.
  for (QAction* a : d->findChildren<QAction*>()) {
    if (a->text() == text) {
      a->trigger();
      return;
    }
  }
  ADD_FAILURE() << "no menu item " << text.toStdString();
}

// File > Open takes only a driver unit: anything else gets a message naming
// it, the unit shown stays, and the file is left byte for byte.
TEST_F(lsdlg_tsdriver, OpenTakesOnlyDriverUnitFiles) {
  const std::string dir = TestOutputDir();
  const std::string project = dir + "/design.kav";
  std::filesystem::copy_file(TestDataPath("emu_twoway.kav"), project,
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(dir + "/empty.unt", std::ios::binary);
  // The length 15 is four leading bytes plus the 11 of the text; without it the string would end
  // at the zero byte.
  std::ofstream(dir + "/garbage.unt", std::ios::binary) << std::string("\x64\0\x13\x37 not a unit", 15);
  // Readable text under the right extension: the name alone must not be enough to open a file.
  std::filesystem::copy_file(TestDataPath("curves/woofer17_hf.txt"), dir + "/curve.unt",
                             std::filesystem::copy_options::overwrite_existing);
  // Gives the unit a file of its own, so that Save in the loop has somewhere to write and asks
  // nothing.
  ASSERT_TRUE(driver->unit().SaveToFile(dir + "/shown.unt"));
  std::string chosen;
  TTSDriverEdit::SetFileChooser([&](TTSDriverEdit::FileKind kind, const std::string&) {
    EXPECT_EQ(kind, TTSDriverEdit::FileKind::OpenUnit);
    return std::optional<std::string>(chosen);
  });
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  // The address is kept so that a unit replaced by an equal one is noticed as well.
  const TTSSpeaker* shown = &driver->unit();
  const std::string unitText = d->driverList->currentText().toStdString();
  design->modified = false;
  for (const std::string name : {"design.kav", "empty.unt", "garbage.unt", "curve.unt"}) {
    SCOPED_TRACE(name);
    chosen = dir + "/" + name;
    // Read before the attempt to open and compared only after the save that follows, so one check
    // covers both steps.
    const std::string before = FileBytes(chosen);
    ctx.script().shown.clear();
    Pick(d, "Open...");
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_EQ(ctx.script().shown[0].text, "\"" + chosen + "\" is not a driver unit file: it was not opened.");
    EXPECT_EQ(driver->units.size(), 1u);
    EXPECT_EQ(&driver->unit(), shown);
    EXPECT_EQ(d->driverList->count(), 1);
    EXPECT_EQ(d->driverList->currentText().toStdString(), unitText);
    EXPECT_FALSE(design->modified);
    // Save writes the unit shown to its own file, never to the refused one.
    Pick(d, "Save...");
    EXPECT_EQ(FileBytes(chosen), before);
    EXPECT_EQ(driver->unit().fileName, dir + "/shown.unt");
  }
  // A file that cannot be opened gets another message than one that was read and refused.
  chosen = dir + "/missing.unt";
  ctx.script().shown.clear();
  Pick(d, "Open...");
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, "Cannot open \"" + chosen + "\"");
  EXPECT_EQ(driver->units.size(), 1u);
  // A unit file opens as the second unit.
  chosen = TestDataPath("loudspeaker/w40.unt");
  ctx.script().shown.clear();
  Pick(d, "Open...");
  EXPECT_TRUE(ctx.script().shown.empty());
  // Opening adds a unit and selects it; the one shown before stays on the card as the first.
  EXPECT_EQ(driver->units.size(), 2u);
  EXPECT_EQ(d->driverList->currentIndex(), 1);
  EXPECT_TRUE(design->modified);
}

// A design that named a project as its unit's file: Save asks before
// writing over it, and No leaves it byte for byte (Save As, cancelled).
TEST_F(lsdlg_tsdriver, SaveAsksBeforeWritingOverAFileThatWasNoUnit) {
  const std::string project = TestOutputDir() + "/design.kav";
  std::filesystem::copy_file(TestDataPath("emu_twoway.kav"), project,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string before = FileBytes(project);
  // The load fails, yet the unit keeps the project's path as its file name. Save would write
  // there; loaded being false is what sets this unit apart from a properly read one.
  driver->unit().LoadFromFile(project);
  ASSERT_FALSE(driver->unit().loaded);
  std::vector<TTSDriverEdit::FileKind> asked;
  TTSDriverEdit::SetFileChooser([&](TTSDriverEdit::FileKind kind, const std::string&) {
    // Always cancels, so answering No must end with nothing written.
    asked.push_back(kind);
    return std::optional<std::string>();
  });
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  // Queued before the save, because the question is asked while the menu action is still running.
  ctx.script().queue(Prompter::Answer::No);
  Pick(d, "Save...");
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, "\"" + project + "\" was not read as a driver unit.\nReplace it?");
  // Replacing a file of another kind destroys it: Enter answers No.
  EXPECT_EQ(ctx.script().shown[0].buttons, Prompter::Buttons::YesNoDefaultNo);
  EXPECT_EQ(asked, std::vector<TTSDriverEdit::FileKind>{TTSDriverEdit::FileKind::SaveUnit});
  EXPECT_EQ(FileBytes(project), before);
  // Yes is the user's word: the unit is written there and is its file now.
  ctx.script().queue(Prompter::Answer::Yes);
  Pick(d, "Save...");
  EXPECT_NE(FileBytes(project), before);
  // The save turns loaded on, and the next save to the same path goes through without a question.
  EXPECT_TRUE(driver->unit().loaded);
  ctx.script().shown.clear();
  Pick(d, "Save...");
  EXPECT_TRUE(ctx.script().shown.empty());
}

// A unit read from a file the program ships (the Templates' woofer) is
// never saved over it: Save asks for a name, offered in the project's
// folder after the model, and a name in the program's folder is refused.
TEST_F(lsdlg_tsdriver, SaveNeverWritesAShippedUnitFile) {
  const std::string shipped = ctx.paths().resourceDir() + "/Quenor_templates_woofer.unt";
  std::filesystem::copy_file(TestDataPath("loudspeaker/woofer17.unt"), shipped,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string before = FileBytes(shipped);
  const std::string dir = TestOutputDir();
  design->projectDir = dir + "/";
  ASSERT_TRUE(driver->unit().LoadFromFile(shipped).unitRead);
  // An unsaved edit, so that the refused save has something to keep and the accepted one something
  // to clear.
  driver->unit().P(S::kRe).val = 6.4;
  std::vector<std::string> starts;
  std::optional<std::string> answer = shipped;
  TTSDriverEdit::SetFileChooser([&](TTSDriverEdit::FileKind, const std::string& start) {
    starts.push_back(start);
    return answer;
  });
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  Pick(d, "Save...");  // the shipped file chosen again: refused
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Save driver unit");
  EXPECT_NE(ctx.script().shown[0].text.find("one of the program's own files"), std::string::npos);
  EXPECT_EQ(FileBytes(shipped), before);
  EXPECT_TRUE(driver->unit().HasUnsavedEdits());
  answer = dir + "/own_woofer.unt";
  Pick(d, "Save...");
  // Both saves were offered the same name, project folder plus model: the refusal did not change
  // the suggestion.
  EXPECT_EQ(starts, std::vector<std::string>(2, dir + "/W17-08.unt"));
  EXPECT_EQ(FileBytes(shipped), before);
  EXPECT_EQ(driver->unit().fileName, *answer);
  EXPECT_FALSE(driver->unit().HasUnsavedEdits());
}

TEST_F(lsdlg_tsdriver, FailedSaveKeepsTheUnitModified) {
  // A directory under the chosen name makes the write fail without any change of permissions.
  const std::string inTheWay = TestOutputDir() + "/a_directory.unt";
  std::filesystem::create_directories(inTheWay);
  TTSDriverEdit::SetFileChooser([&](TTSDriverEdit::FileKind, const std::string&) {
    return std::optional<std::string>(inTheWay);
  });
  TTSDriverEdit* d = Open();
  ASSERT_NE(d, nullptr);
  driver->unit().modified = true;
  d->fileSaveAs();
  EXPECT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_TRUE(driver->unit().modified);
  EXPECT_TRUE(d->modifiedLabel->isVisibleTo(d));
  // The failed save must not have removed or replaced what stood in its way.
  EXPECT_TRUE(std::filesystem::is_directory(inTheWay));
}

}  // namespace
