// The settings dialog driven by keys, clicks and choices on a real design.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <cmath>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "core/settings/settings_ranges.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/curves/curve_check.h"
#include "recording_context.h"
#include "scripted_prompter.h"
#include "settings_block_diff.h"
#include "shell/settings/import_settings_dialog.h"
#include "shell/settings/settings_dialog.h"
#include "test_environment.h"
#include "file_bytes.h"

namespace {

// Drives a real SettingsDialog on a design read from a project file and checks what reaches the
// design, the widgets and the message queue. The fixture owns the design and hands the dialog
// callbacks that write back into the fixture: codes sent at once land in sent, posted ones in
// ctx.posted, data reloads in reloads. A test opens the dialog with Open, works it through Type,
// Choose or mouse clicks, and compares settings, widget texts and codes. Whatever is written
// straight into the settings reaches the widgets through BindSettings, so the tests call that
// before they type.
class settings_gui : public testing::Test {
 protected:
  // Reading the file may leave traces in ctx and in the modified flag, so both are cleared at the
  // end of the load. Each test can then take any posted code or set flag as the work of the
  // dialog.
  settings_gui() {
    ProjectReadResult read = ReadProjectFile(TestDataPath("shell/series_rc.kav"), ctx);
    design = std::move(read.designs.at(0));
    design->modified = false;
    ctx.posted.clear();
    // The callback reads current when it is called, so a test can offer the dialog another design,
    // or none, without touching the services.
    services.currentDesign = [this] { return current; };
    services.sendNow = [this](int code) { sent.push_back(code); };
    services.reloadDataFiles = [this] { ++reloads; };
    services.prompter = &prompter;
    services.paths = &paths;
    current = design.get();
  }
  // The body runs before the members are destroyed, so the dialog goes while its design, prompter
  // and services still exist. A test that never opened a dialog deletes a null pointer, which does
  // nothing.
  ~settings_gui() override { delete dialog; }

  // Overwrites the dialog pointer without deleting what it held, so a test that opens a second
  // dialog deletes the first one itself. The wait is there because focus and key events need a
  // window that is really on screen.
  SettingsDialog& Open() {
    dialog = new SettingsDialog(services, nullptr);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    return *dialog;
  }
  template <typename T>
  T* Find(const char* name) {
    // An ASSERT cannot stand in a function that returns a value, so a wrong name is reported here
    // with its text and the caller gets null.
    T* w = dialog->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Select all, type, Enter: as a user commits an edit.
  void Type(const char* name, const QString& text) {
    auto* edit = Find<TEditNum>(name);
    // An edit on a page behind the current one is not visible and cannot hold the keyboard focus,
    // so its page comes to the front before setFocus.
    dialog->findChild<QTabWidget*>("pages")->setCurrentWidget(PageOf(edit));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // Finds the tab page whose widget tree holds w, at whatever depth. The result is null when w
  // lies outside the pages.
  QWidget* PageOf(QWidget* w) {
    auto* pages = dialog->findChild<QTabWidget*>("pages");
    for (int i = 0; i < pages->count(); ++i) {
      if (pages->widget(i)->isAncestorOf(w)) return pages->widget(i);
    }
    return nullptr;
  }
  // A choice in a combo box, as the user's pick delivers it.
  void Choose(const char* name, const QString& text) {
    auto* combo = Find<QComboBox>(name);
    // The first item that starts with the text wins, so a short text depends on the order of the
    // list: "50" finds "50" at index 0 although "500" starts the same way.
    const int index = combo->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex from code does not emit activated, which Qt keeps for choices made by the
    // user. Without this line, a handler connected to that signal would not run.
    emit combo->activated(index);
  }
  // The whole design as it would be written to file. Comparing two of these texts finds a changed
  // stored value even where the modified flag stayed false.
  std::string SavedText() {
    std::ostringstream out;
    design->Save(out);
    return out.str();
  }
  // Goes through design and not through current, so in tests that point current at another design
  // this still gives the settings of the fixture's own.
  TGenSettings& S() { return *design->settings; }

  RecordingContext ctx;
  ScriptedPrompter prompter;
  AppPaths paths = AppPaths::FromEnvironment(".");
  std::unique_ptr<TGenFilter> design;
  TGenFilter* current = nullptr;
  SettingsDialogServices services;
  SettingsDialog* dialog = nullptr;
  std::vector<int> sent;
  int reloads = 0;
};

}  // namespace

TEST_F(settings_gui, OpeningPostsNothingAndShowsTheDesign) {
  const std::string before = SavedText();
  SettingsDialog& d = Open();
  EXPECT_EQ(d.windowTitle(), "Settings");
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_FALSE(design->modified);
  auto* pages = Find<QTabWidget>("pages");
  ASSERT_EQ(pages->count(), 10);
  EXPECT_EQ(pages->tabText(0), "General");
  EXPECT_EQ(pages->tabText(9), "Voltage/Current");
  auto* ranges = Find<QComboBox>("rangeSet");
  ASSERT_EQ(ranges->count(), 8);
  // The text is built from the set number counted from 1, the point count, fLow to fHigh, a second
  // range in brackets and the input voltage.
  EXPECT_EQ(ranges->itemText(0), "1 200pt 20-20000Hz (20-20000Hz) 1.000V");
  EXPECT_EQ(Find<QComboBox>("nPoints")->currentText(), "200");
  // Binding again and refilling the list set widget values from code. That must not be taken for
  // an edit, so the posted codes, the flag and the saved text all have to stay as they were.
  d.BindSettings();
  d.RefreshRangeList();
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(SavedText(), before);
  d.grab().save(QString::fromStdString(TestOutputPath("settings_general.png")));
}

TEST_F(settings_gui, EditsStoreRefuseAndPost) {
  Open();
  auto& range = *S().activeRange;
  range.fHigh = 10000;
  dialog->BindSettings();
  // 9950 lies only 50 below fHigh = 10000. It is not refused but moved to 9900, and the edit and
  // the range list must both show the stored number instead of the typed one.
  Type("fLow", "9950");
  EXPECT_EQ(range.fLow, 9900);
  EXPECT_EQ(Find<TEditNum>("fLow")->text(), "9900");
  EXPECT_EQ(Find<QComboBox>("rangeSet")->itemText(0), "1 200pt 9900-10000Hz (20-20000Hz) 1.000V");
  EXPECT_EQ(ctx.posted, (std::vector<int>{3}));
  EXPECT_TRUE(design->modified);

  ctx.posted.clear();
  design->modified = false;
  range.fLowW = 1;
  dialog->BindSettings();
  // Both numbers are above fLowW = 1 and are still refused: the edit goes back to 20000, nothing
  // is posted and the design does not count as modified. The 150 further down is moved to an
  // allowed value instead.
  for (const char* text : {"30", "60"}) {
    Type("fHighW", text);
    EXPECT_EQ(range.fHighW, 20000) << text;
    EXPECT_EQ(Find<TEditNum>("fHighW")->text(), "20000");
  }
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_FALSE(design->modified);

  range.fLowW = 100;
  dialog->BindSettings();
  // With fLowW = 100 the typed 150 becomes 200, twice the lower end. The change also rebuilds the
  // grid, whose 200 points now run from f[0] = 100 to f[199] = 200, and reloads the data files
  // once.
  Type("fHighW", "150");
  EXPECT_EQ(range.fHighW, 200);
  EXPECT_EQ(ctx.posted, (std::vector<int>{31}));
  EXPECT_EQ(reloads, 1);
  EXPECT_DOUBLE_EQ(S().f[0], 100);
  EXPECT_NEAR(S().f[199], 200, 1e-9);

  ctx.posted.clear();
  S().impedanceSettings.minZ = 0.1;
  dialog->BindSettings();
  // 0.5 is above minZ = 0.1 but too close to it, so maxZ is stored as 1.1, which is minZ plus 1.
  Type("maxZ", "0.5");
  EXPECT_DOUBLE_EQ(S().impedanceSettings.maxZ, 1.1);
  EXPECT_EQ(ctx.posted, (std::vector<int>{2}));

  // A decimal comma in the input voltage: 2.83 V, not 2 V.
  Type("vIn", "2,83");
  EXPECT_DOUBLE_EQ(range.vIn, 2.83);

  ctx.posted.clear();
  // A negative node number leaves n1 at 0 and posts nothing. The 3 after it is taken, posts 31 and
  // renames the first entry of the voltage list.
  Type("voltageNode1", "-5");
  EXPECT_EQ(S().voltageSettings[0].n1, 0);
  EXPECT_TRUE(ctx.posted.empty());
  Type("voltageNode1", "3");
  EXPECT_EQ(S().voltageSettings[0].n1, 3);
  EXPECT_EQ(ctx.posted, (std::vector<int>{31}));
  EXPECT_EQ(Find<QListWidget>("voltageShowList")->item(0)->text(), "node 3");

  ctx.posted.clear();
  // A number without a matching transfer function is stored all the same and posts 26 like a good
  // one; only the label tells the user. The label must be empty again once a valid number follows.
  Type("tfNum1", "99");
  EXPECT_EQ(design->tfNum[1], 99);
  EXPECT_EQ(Find<QLabel>("tfErr")->text(), "Invalid transferfunction");
  Type("tfNum1", "2");
  EXPECT_EQ(design->tfNum[1], 2);
  EXPECT_EQ(Find<QLabel>("tfErr")->text(), "");
  EXPECT_EQ(ctx.posted, (std::vector<int>{26, 26}));
}

TEST_F(settings_gui, ChoicesAndBoxes) {
  Open();
  // ND starts above the N that is picked next, so choosing 256 has to pull ND down from 1024 to
  // 256 as well, with a single code posted for both.
  S().timedomainSettings.ND = 1024;
  dialog->BindSettings();
  Choose("timedomainN", "256");
  EXPECT_EQ(S().timedomainSettings.N_, 256);
  EXPECT_EQ(S().timedomainSettings.ND, 256);
  EXPECT_EQ(Find<TEditNum>("timedomainND")->text(), "256");
  EXPECT_EQ(ctx.posted, (std::vector<int>{18}));
  EXPECT_TRUE(design->modified);

  ctx.posted.clear();
  S().infDist = false;
  dialog->BindSettings();
  auto* infinite = Find<TICheckBox>("infDist");
  dialog->findChild<QTabWidget*>("pages")->setCurrentWidget(PageOf(infinite));
  // The click goes 8 pixels in from the left edge, not to the middle: in a check box wider than
  // its text, the middle can lie beyond the part that reacts to clicks.
  QTest::mouseClick(infinite, Qt::LeftButton, {}, QPoint(8, infinite->height() / 2));
  EXPECT_TRUE(S().infDist);
  EXPECT_FALSE(Find<TEditNum>("mDist")->isEnabled());
  EXPECT_TRUE(Find<TICheckBox>("excessPhase")->isHidden());
  EXPECT_EQ(ctx.posted, (std::vector<int>{19}));

  ctx.posted.clear();
  Choose("schemaPrecision", "4");
  EXPECT_EQ(S().schemaPrecision, 4);
  EXPECT_EQ(ctx.posted, (std::vector<int>{1}));
  S().schemaPrecision = 5;
  dialog->BindSettings();
  EXPECT_EQ(Find<QComboBox>("schemaPrecision")->currentText(), "5");

  ctx.posted.clear();
  Choose("polarMapNormalize", "To 0 deg");
  EXPECT_EQ(S().polarSettings.mapNormalize, 1);
  EXPECT_TRUE(ctx.posted.empty());
  // isHidden asks for the widget's own flag, so the answer does not depend on which page is in
  // front. isVisible would be false for a widget on a page behind.
  EXPECT_FALSE(Find<TEditNum>("polarMapMargin")->isHidden());
  Choose("polarMapNormalize", "To strongest");
  EXPECT_TRUE(Find<TEditNum>("polarMapMargin")->isHidden());

  // Sets 1 and 3 get different counts, 1000 and 200, so that the point list has to change when the
  // set does. The grid is rebuilt first to carry the 1000 points.
  S().rangeSettings[0].nPoint = 1000;
  S().rangeSettings[2].nPoint = 200;
  S().BuildFrequencyGrid();
  dialog->BindSettings();
  EXPECT_EQ(Find<QComboBox>("nPoints")->currentText(), "1000");
  ctx.posted.clear();
  reloads = 0;
  // The list counts sets from 1 and numSetting from 0, so "3 200pt" gives 2. activeRange has to
  // move along with it, since it points into rangeSettings.
  Choose("rangeSet", "3 200pt");
  EXPECT_EQ(S().numSetting, 2);
  EXPECT_EQ(S().activeRange, &S().rangeSettings[2]);
  EXPECT_EQ(Find<QComboBox>("nPoints")->currentText(), "200");
  EXPECT_EQ(ctx.posted, (std::vector<int>{31}));
  EXPECT_EQ(reloads, 1);
}

TEST_F(settings_gui, PointsAndWorkingRangeBuildTheGrid) {
  Open();
  ctx.posted.clear();
  // The design already has 200 points, yet the pick still posts 30. The two typed ends follow with
  // 31 each.
  Choose("nPoints", "200");
  Type("fLowW", "20");
  Type("fHighW", "20000");
  EXPECT_EQ(ctx.posted, (std::vector<int>{30, 31, 31}));
  for (int i = 0; i < 200; ++i) {
    // 200 points make 199 equal steps on a log scale across a ratio of 20000 / 20 = 1000, so i = 0
    // gives 20 and i = 199 gives 20000.
    const double expected = 20 * std::pow(1000.0, i / 199.0);
    ASSERT_NEAR(S().f[static_cast<std::size_t>(i)], expected, 1e-12 * expected) << i;
  }
  auto* log = Find<TICheckBox>("logFScale");
  dialog->findChild<QTabWidget*>("pages")->setCurrentWidget(PageOf(log));
  QTest::mouseClick(log, Qt::LeftButton, {}, QPoint(8, log->height() / 2));
  EXPECT_FALSE(S().activeRange->logFScale);
  for (int i = 0; i < 200; ++i) {
    // With the log scale off, the same ends are joined in equal steps of 19980 / 199, about 100.4
    // Hz: f[1] is about 120.4 and f[199] is 20000.
    const double expected = 20 + i * (19980.0 / 199.0);
    ASSERT_NEAR(S().f[static_cast<std::size_t>(i)], expected, 1e-12 * expected) << i;
  }
}

// A design whose grid has a count the list does not offer (400 points): the
// list names that count, in its place by size, opening changes nothing, and
// the count changes only when the user picks another, after which the list
// offers its own five again.
TEST_F(settings_gui, PointsListNamesTheGridsOwnCount) {
  ProjectReadResult read = ReadProjectFile(TestDataPath("loudspeaker/sealed_woofer17.kav"), ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  // The move destroys the design from the constructor, to which current still points until the
  // next line. Doing this before Open means that no dialog is bound to the old design.
  design = std::move(read.designs[0]);
  current = design.get();
  design->modified = false;
  ctx.posted.clear();
  const std::string before = SavedText();
  Open();
  auto* points = Find<QComboBox>("nPoints");
  auto* ranges = Find<QComboBox>("rangeSet");
  const auto items = [points] {
    QStringList texts;
    for (int i = 0; i < points->count(); ++i) texts << points->itemText(i);
    return texts;
  };
  EXPECT_TRUE(ranges->currentText().startsWith("1 400pt")) << ranges->currentText().toStdString();
  EXPECT_EQ(points->currentText(), "400");
  EXPECT_EQ(items(), QStringList({"50", "100", "200", "400", "500", "1000"}));
  EXPECT_EQ(S().activeRange->nPoint, 400);
  // GetFreqPointCount takes no design, so it shows that the count in force follows the active
  // range and not merely that the setting was stored.
  EXPECT_EQ(GetFreqPointCount(), 400);
  EXPECT_EQ(SavedText(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
  dialog->findChild<QTabWidget*>("pages")->setCurrentWidget(PageOf(points));
  dialog->grab().save(QString::fromStdString(TestOutputPath("points_400.png")));
  std::printf("picture: %s\n", TestOutputPath("points_400.png").c_str());

  // Another range set: its own count; back: 400 again.
  Choose("rangeSet", "2 500pt");
  EXPECT_EQ(points->currentText(), "500");
  EXPECT_EQ(items(), QStringList({"50", "100", "200", "500", "1000"}));
  // The 400 left the list when set 2 was chosen, so it has to be put back from what the range set
  // itself holds.
  Choose("rangeSet", "1 400pt");
  EXPECT_EQ(points->currentText(), "400");
  EXPECT_EQ(S().activeRange->nPoint, 400);

  // The count the user picks.
  Choose("nPoints", "50");
  EXPECT_EQ(S().activeRange->nPoint, 50);
  EXPECT_EQ(GetFreqPointCount(), 50);
  EXPECT_EQ(points->currentText(), "50");
  EXPECT_EQ(items(), QStringList({"50", "100", "200", "500", "1000"}));
  EXPECT_TRUE(ranges->currentText().startsWith("1 50pt")) << ranges->currentText().toStdString();
}

TEST_F(settings_gui, CombinedImpedanceRunsAtOnceOthersPost) {
  Open();
  auto* list = Find<QListWidget>("impedanceShowList");
  ASSERT_GE(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "Combined");
  const bool total = S().impedanceSettings.showTotal;
  // The state is flipped from whatever the file holds, because setting a check state that is
  // already there is no change and would not reach the dialog.
  list->item(0)->setCheckState(total ? Qt::Unchecked : Qt::Checked);
  EXPECT_NE(S().impedanceSettings.showTotal, total);
  EXPECT_EQ(sent, (std::vector<int>{26}));
  EXPECT_TRUE(ctx.posted.empty());
  list->item(1)->setCheckState(list->item(1)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  EXPECT_EQ(ctx.posted, (std::vector<int>{2}));
}

TEST_F(settings_gui, ImportAndSaveAsDefault) {
  // A source whose SPL range and general keys differ.
  TGenFilter source(ctx, false);
  // The range belongs to the group that gets checked below, mDist and infDist to one that does
  // not. Later infDist must still be true in the target, which shows that unchecked groups are
  // left alone.
  source.settings->splSettings.range = 55;
  source.settings->mDist = 0.3;
  source.settings->infDist = false;
  const std::string path = TestOutputPath("source.kav");
  {
    // The stream closes at the end of this inner block, so the file is complete before the dialog
    // reads it.
    std::ofstream out(path);
    source.Save(out);
  }
  services.chooseProjectFile = [&] { return path; };
  bool answer = true;
  ImportChoices asked{};
  // Keeps what the dialog offered, then writes its own choices even when it answers false, so the
  // cancelled run also shows that those are ignored. answer is read by reference, which lets one
  // dialog serve both runs.
  services.chooseImportGroups = [&](ImportChoices& choices) {
    asked = choices;
    choices.fill(false);
    choices[kImportSpl] = true;
    return answer;
  };
  Open();
  answer = false;
  const std::string before = SavedText();
  dialog->ImportClick();
  EXPECT_EQ(SavedText(), before);
  EXPECT_TRUE(ctx.posted.empty());
  for (bool b : asked) EXPECT_TRUE(b);  // all ten offered checked

  answer = true;
  dialog->ImportClick();
  EXPECT_EQ(S().splSettings.range, 55);
  EXPECT_TRUE(S().infDist);
  EXPECT_EQ(ctx.posted, (std::vector<int>{26}));
  EXPECT_EQ(Find<TEditNum>("splRange")->text(), "55");

  services.chooseProjectFile = [] { return std::string("/nonexistent/x.kav"); };
  // The services are handed over when a dialog is built, so a new one is made after
  // chooseProjectFile was replaced. Open only overwrites the pointer, hence the delete.
  delete dialog;
  ctx.posted.clear();
  Open();
  dialog->ImportClick();
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].caption, "Import settings");
  EXPECT_TRUE(ctx.posted.empty());

  dialog->SaveAsDefaultClick();
  const std::string saved = paths.seededUserFile(AppPaths::kDefaultSettings);
  std::ostringstream block;
  S().Save(block);
  // The default file is the bare settings block, byte for byte what the settings write themselves,
  // and not a whole design.
  EXPECT_EQ(FileBytes(saved), block.str());
}

// The menu's Import of a file whose observation angle is no number: the
// angle keeps its default and one warning names the file and the key.
TEST_F(settings_gui, ImportThroughTheMenuNamesNumbersItRefused) {
  TGenFilter source(ctx, false);
  std::ostringstream text;
  source.Save(text);
  std::string file = text.str();
  // The search for the key starts at SplSettings, so the same key in an earlier block cannot be
  // hit. The replacement stops before the line end and leaves the other lines intact.
  const std::size_t at = file.find("phiX=", file.find("SplSettings"));
  file.replace(at, file.find('\n', at) - at, "phiX=nan");
  const std::string path = TestOutputPath("angle_nan.kav");
  {
    std::ofstream out(path, std::ios::binary);
    out << file;
  }
  services.chooseProjectFile = [&] { return path; };
  // Leaves the choices as they are offered, which is all groups checked.
  services.chooseImportGroups = [](ImportChoices&) { return true; };
  Open();
  QAction* import = nullptr;
  for (QAction* action : dialog->findChild<QMenuBar*>()->actions()) {
    if (action->text() == "Import") import = action;
  }
  ASSERT_NE(import, nullptr);
  import->trigger();
  EXPECT_EQ(S().splSettings.phiX, 0.0);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].caption, "Import settings");
  EXPECT_EQ(prompter.shown[0].text, "The file \"" + path +
                                        "\" holds values that cannot be used: phiX=nan (0.000000000e+00 is used).");
}

// tests/data/shell/settings_all.kav (from `quenor_xcheck_dump
// settings_all_fixture`) differs from a new design in every key: importing
// it into a new design through the menu changes exactly the checked groups.
TEST_F(settings_gui, ImportFromAFileThatDiffersEverywhere) {
  services.chooseProjectFile = [] { return TestDataPath("shell/settings_all.kav"); };
  const std::vector<std::set<std::string>> expected = ImportChoiceParts();
  const auto settingsText = [](TGenFilter& d) {
    std::ostringstream out;
    d.settings->Save(out);
    return out.str();
  };
  // Opens a fresh dialog on target, runs one import and returns the names of the settings parts
  // whose saved text changed. Codes and reloads are cleared after Open, so the counts cover the
  // import alone.
  const auto importInto = [&](TGenFilter& target, const ImportChoices& checked) {
    current = &target;
    delete dialog;
    dialog = nullptr;
    // The stored callback refers to the caller's checked, so it is good only during this call; the
    // next call replaces it before it opens a dialog.
    services.chooseImportGroups = [&checked](ImportChoices& choices) {
      choices = checked;
      return true;
    };
    Open();
    ctx.posted.clear();
    reloads = 0;
    const std::string before = settingsText(target);
    dialog->ImportClick();
    return ChangedSettingsParts(before, settingsText(target));
  };
  for (int choice = 0; choice < kImportChoices; ++choice) {
    SCOPED_TRACE(choice);
    TGenFilter target(ctx, false);
    ImportChoices checked{};
    checked[static_cast<std::size_t>(choice)] = true;
    EXPECT_EQ(importInto(target, checked), expected[static_cast<std::size_t>(choice)]);
    // Only the range group touches the grid, so it alone posts 31 and reloads the data files. The
    // other groups post 26.
    const bool ranges = choice == kImportRange;
    EXPECT_EQ(ctx.posted, (std::vector<int>{ranges ? 31 : 26}));
    EXPECT_EQ(reloads, ranges ? 1 : 0);
    EXPECT_TRUE(target.modified);
    if (choice == kImportGeneral) {
      EXPECT_DOUBLE_EQ(target.settings->mDist, 0.5);  // 0.3 in the file
    }
    // target ends with this round, so the dialog bound to it has to go first. The null keeps the
    // delete in the next importInto from hitting a dead object.
    delete dialog;
    dialog = nullptr;
  }

  // All ten: everything but the power record, the probes and the other
  // main keys.
  TGenFilter target(ctx, false);
  ImportChoices all;
  all.fill(true);
  std::set<std::string> everything;
  for (const auto& parts : expected) everything.insert(parts.begin(), parts.end());
  EXPECT_EQ(importInto(target, all), everything);
  // One code for the whole import, not one for each group: with the range among them, 31 is posted
  // and 26 is not.
  EXPECT_EQ(ctx.posted, (std::vector<int>{31}));
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(Find<TEditNum>("splRange")->text(), "50");  // the dialog shows what came in
  // target is a local and dies before the fixture's destructor runs, so the dialog on it is
  // deleted here.
  delete dialog;
  dialog = nullptr;
  current = design.get();
}

// The window manager's close button under X brings the close, then the
// focus leaving the window as it goes: "5" typed into the input voltage
// and not taken goes with the window, as in every other window.
TEST_F(settings_gui, TheCloseButtonDropsTypedText) {
  Open();
  auto* vIn = Find<TEditNum>("vIn");
  const double before = S().activeRange->vIn;
  vIn->setFocus();
  vIn->selectAll();
  QTest::keyClicks(vIn, "5");
  // Both events are sent by hand to fix their order. When the focus leaves after the close, the
  // edit must already be back to its stored text, so that no value is left to take.
  QCloseEvent closing;
  QCoreApplication::sendEvent(dialog, &closing);
  QFocusEvent left(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(vIn, &left);
  EXPECT_EQ(S().activeRange->vIn, before);
  EXPECT_EQ(vIn->text().toStdString(), vIn->field().text());
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(settings_gui, ClosingTheBoundDesignUnbinds) {
  Open();
  // The dialog is told while the design still exists, and only then is the design destroyed.
  // current is null from then on, so the later BindSettings finds nothing to bind.
  dialog->DesignClosing(*design);
  current = nullptr;
  design.reset();
  EXPECT_EQ(dialog->boundDesign(), nullptr);
  // Typing into an edit of the closed design touches nothing.
  Type("fLow", "100");
  dialog->BindSettings();
  EXPECT_EQ(dialog->boundDesign(), nullptr);
}

TEST(settings_import_dialog, OkCopiesTheChecksCloseLeavesThem) {
  ImportChoices choices;
  choices.fill(true);
  {
    ImportSettingsDialog d(choices, nullptr);
    EXPECT_EQ(d.windowTitle(), "Import settings");
    ASSERT_EQ(d.list()->count(), 10);
    EXPECT_EQ(d.list()->item(0)->text(), "General (infDist,snapType...)");
    EXPECT_EQ(d.list()->item(1)->text(), "Working/display range #points, selected set");
    // The rows stand in the order of the choices, so row 2 belongs to choices[2]. Unchecking it
    // changes only the list; the caller's array waits for OK.
    d.list()->item(2)->setCheckState(Qt::Unchecked);
    d.reject();
  }
  EXPECT_TRUE(choices[2]);
  ImportSettingsDialog d(choices, nullptr);
  d.list()->item(2)->setCheckState(Qt::Unchecked);
  d.OKBtnClick();
  EXPECT_FALSE(choices[2]);
  EXPECT_TRUE(choices[3]);
}

// The reference and weighting curves through their Browse buttons: a file
// that holds no usable curve is named with its line; a good one says nothing.
TEST_F(settings_gui, BrowsedCurvesThatAreNotReadAreNamed) {
  const std::string dir = MakeTestDir("settings_curves");
  const std::string falling = dir + "/falling.frd";
  const std::string good = dir + "/good.frd";
  std::ofstream(falling) << "20000 78 0\n1000 90 0\n";
  std::ofstream(good) << "20 80 0\n20000 80 0\n";
  std::string chosen;
  // chosen is read at each click, so the same dialog can be given the bad file first and the good
  // one after it.
  services.chooseDataFile = [&](const std::string&) { return chosen; };
  Open();
  for (const char* button : {"refBrowse", "powerBrowse"}) {
    SCOPED_TRACE(button);
    chosen = falling;
    prompter.shown.clear();
    Find<QPushButton>(button)->click();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, kCurveFileCaption);
    EXPECT_NE(prompter.shown[0].text.find("\"" + falling + "\", line 2"), std::string::npos);
    chosen = good;
    prompter.shown.clear();
    Find<QPushButton>(button)->click();
    EXPECT_TRUE(prompter.shown.empty());
  }
}

// The cone excursion page holds nothing but its list: a design without a
// part that moves a cone says so there instead of an empty box; a design
// with a T/S driver lists it without a word.
TEST_F(settings_gui, ConeExcursionPageSaysWhyItsListIsEmpty) {
  const struct {
    const char* file;
    int listed;
  } cases[] = {{"shell/series_rc.kav", 0}, {"loudspeaker/sealed_woofer17.kav", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ProjectReadResult read = ReadProjectFile(TestDataPath(c.file), ctx);
    ASSERT_FALSE(read.designs.empty());
    std::unique_ptr<TGenFilter> shown = std::move(read.designs.front());
    current = shown.get();
    // In the first round this deletes null; in the later one the pointer was set to null at the
    // end of the round before.
    delete dialog;
    Open();
    auto* pages = Find<QTabWidget>("pages");
    QTabBar* bar = pages->tabBar();
    int tab = 0;
    while (tab < pages->count() && pages->tabText(tab) != "Cone excursion") ++tab;
    ASSERT_LT(tab, pages->count());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    ASSERT_EQ(pages->currentIndex(), tab);
    EXPECT_EQ(Find<QListWidget>("coneExShowList")->count(), c.listed);
    auto* note = Find<QLabel>("coneExNote");
    // isVisible is right here because the click brought the page to the front: the note must
    // really be on screen, and only when the list is empty.
    EXPECT_EQ(note->isVisible(), c.listed == 0);
    if (c.listed == 0) {
      EXPECT_EQ(note->text().toStdString(),
                "No Thiele/Small driver, passive radiator or Klippel element in the design: no cone excursion "
                "to show.");
    }
    // shown dies with this round, so the dialog goes first and current returns to the fixture's
    // design.
    delete dialog;
    dialog = nullptr;
    current = design.get();
  }
}

// Each field takes both ends of the range its file key is read with, and
// refuses a value just past either, keeping what it held.
TEST_F(settings_gui, FieldsTakeTheReadersRanges) {
  Open();
  // mDist is disabled while infDist is on, and the margin is hidden under some normalize choices.
  // These settings open the fields, and the BindSettings in the loop brings them to the widgets.
  S().infDist = false;
  S().splSettings._lock = true;
  S().polarSettings.mapNormalize = 1;
  struct Case {
    const char* field;
    ValueRange range;
    double step;  // past an end by this much
    // Points at the stored setting itself, so a check reads what the design holds and not what the
    // edit shows.
    double* value;
  };
  const Case cases[] = {
      {"splLockValue", kSplLockRange, 1, &S().splSettings.lockValue},
      {"refOffset", kReferenceOffsetRange, 0.1, &S().refSettings.offset},
      {"polarMapMargin", kMapMarginRange, 0.1, &S().polarSettings.mapMargin},
      {"mDist", kDistanceFieldRange, 0.01, &S().mDist},
      {"splRange", kSplRangeRange, 1, &S().splSettings.range},
      {"splHeadRoom", kHeadRoomRange, 0.1, &S().splSettings.headRoom},
  };
  for (const Case& c : cases) {
    for (const double end : {c.range.lo, c.range.hi}) {
      SCOPED_TRACE(std::string(c.field) + " " + std::to_string(end));
      dialog->BindSettings();
      // QString::number writes six significant digits, so an end of a range has to fit in six for
      // the exact comparison to hold.
      Type(c.field, QString::number(end));
      EXPECT_DOUBLE_EQ(*c.value, end);
      // Steps outward from whichever end is tested: lo minus step or hi plus step. The end was
      // stored just before, so a refused value leaves exactly that end in place.
      const double past = end == c.range.lo ? end - c.step : end + c.step;
      Type(c.field, QString::number(past));
      EXPECT_DOUBLE_EQ(*c.value, end) << past;
    }
  }
}
