#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <utility>

#include <sys/stat.h>

#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "shell_test_support.h"
#include "core/support/angles.h"

namespace fs = std::filesystem;

TEST_F(SessionTest, FreshSessionListsTheFixedDesignsAndANewProject) {
  EXPECT_EQ(session.ComboItems(), (std::vector<std::string>{" 1 Templates", " 2 User defined templates",
                                                            " 3 Scratch pad", " 4 New project"}));
  EXPECT_EQ(session.currentIndex(), 3);
  EXPECT_TRUE(session.currentIsUserDesign());
  EXPECT_TRUE(session.currentFilter()->editMode);
  EXPECT_EQ(session.currentFilter()->settings->activeRange->nPoint, 500);
}

TEST_F(SessionTest, OpeningASessionAppendsEveryDesignWithoutFileName) {
  ASSERT_TRUE(session.Open(ShellData("session3.kav")));
  ASSERT_EQ(session.Count(), 7);
  EXPECT_EQ(session.Design(4).nickName, "Woofer section");
  EXPECT_EQ(session.Design(5).nickName, "Tweeter section");
  EXPECT_EQ(session.Design(6).nickName, "Notes only");
  EXPECT_EQ(session.currentIndex(), 6);
  for (int i = 4; i < 7; ++i) EXPECT_TRUE(session.Design(i).fileName.empty()) << i;
  EXPECT_EQ(recent.recentOut, std::vector<std::string>{ShellData("session3.kav")});
  // The windows follow the new current design once.
  EXPECT_EQ(hooks.count("show:Notes only"), 1);
  EXPECT_EQ(hooks.count("pause"), 1);
  EXPECT_EQ(hooks.count("resume"), 1);
}

TEST_F(SessionTest, OpeningOneDesignGivesItsPathAndDirectory) {
  const std::string path = ShellData("series_rc.kav");
  ASSERT_TRUE(session.Open(path));
  TGenFilter& d = *session.currentFilter();
  EXPECT_EQ(d.nickName, "Series RC");
  EXPECT_EQ(d.fileName, path);
  EXPECT_EQ(d.projectDir, fs::path(path).parent_path().string() + "/");
  EXPECT_FALSE(d.editMode);
  EXPECT_EQ(d.zCurveMag.pen, (TPen{255, 0, 2}));
  EXPECT_EQ(GetFreqPointCount(), 200);
  // Simulated on opening: the generator sees 8 ohm in series with 10 uF
  // (the totals add 1e-9 S to every admittance sum).
  for (int i = 0; i < 200; ++i) {
    const double f = d.settings->f[i];
    const std::complex<double> z = 8.0 + 1.0 / std::complex<double>(0, 2 * kPiRounded * f * 10e-6);
    const double expected = std::abs(1.0 / (1.0 / z + 1e-9));
    EXPECT_NEAR(d.zMag[i], expected, 1e-9 * expected) << f;
  }
  EXPECT_NEAR(d.zMag[0], 795.8, 0.1);
  EXPECT_GE(hooks.count("graphs"), 1);
}

TEST_F(SessionTest, FilesThatAreNoProjectAddNothing) {
  // Each says why it opened nothing, and none joins the recent files.
  EXPECT_FALSE(session.Open(ShellData("not_a_project.txt")));
  EXPECT_EQ(session.Count(), 4);
  EXPECT_EQ(session.currentIndex(), 3);
  EXPECT_FALSE(session.Open(dir + "/no_such_file.kav"));
  EXPECT_FALSE(session.Open(dir));  // a directory
  EXPECT_EQ(session.Count(), 4);
  EXPECT_TRUE(recent.recentOut.empty());
  EXPECT_EQ(ctx.script().countCaption("Open project"), 3);
}

// A FIFO, a device or a directory named as a project is refused with the
// reason, without blocking; the open designs stay, nothing joins the recent
// list.
TEST_F(SessionTest, APathThatIsNoRegularFileIsRefusedWithTheReason) {
  ASSERT_EQ(::mkfifo((dir + "/fifo.kav").c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {dir + "/fifo.kav", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir, "a directory"}};
  for (const auto& [path, reason] : cases) {
    ctx.script().shown.clear();
    EXPECT_FALSE(session.Open(path)) << path;
    EXPECT_EQ(session.Count(), 4) << path;
    ASSERT_EQ(ctx.script().countCaption("Open project"), 1) << path;
    EXPECT_NE(ctx.script().shown.back().text.find(reason), std::string::npos)
        << ctx.script().shown.back().text;
  }
  EXPECT_TRUE(hooks.missingShown.empty());
  EXPECT_TRUE(recent.recentOut.empty());
}

// A recent file whose open is refused is offered no more: it leaves the
// menu's list and the one written at exit, and the menu is told; the other
// entries stay in their order.
TEST_F(SessionTest, ARefusedRecentFileLeavesTheList) {
  const std::string gone = dir + "/gone.kav";
  for (const std::string& refused : {ShellData("not_a_project.txt"), gone, dir}) {
    SCOPED_TRACE(refused);
    recent.recentFiles = {"/elsewhere/a.kav", refused, "/elsewhere/b.kav"};
    recent.recentOut = recent.recentFiles;
    hooks.calls.clear();
    EXPECT_FALSE(session.Open(refused));
    const std::vector<std::string> left = {"/elsewhere/a.kav", "/elsewhere/b.kav"};
    EXPECT_EQ(recent.recentFiles, left);
    EXPECT_EQ(recent.recentOut, left);
    EXPECT_EQ(hooks.count("recentFiles"), 1);
  }
  // A refused file that was no recent one changes nothing, and says nothing.
  hooks.calls.clear();
  EXPECT_FALSE(session.Open(gone));
  EXPECT_EQ(hooks.count("recentFiles"), 0);
}

TEST_F(SessionTest, OpeningTwiceGivesTwoDesignsAndOneRecentEntry) {
  const std::string path = ShellData("series_rc.kav");
  recent.recentOut = {"/elsewhere/a.kav", path, "/elsewhere/b.kav"};
  ASSERT_TRUE(session.Open(path));
  ASSERT_TRUE(session.Open(path));
  EXPECT_EQ(session.Count(), 6);
  EXPECT_EQ(session.Design(4).nickName, session.Design(5).nickName);
  EXPECT_EQ(recent.recentOut, (std::vector<std::string>{path, "/elsewhere/a.kav", "/elsewhere/b.kav"}));
}

TEST_F(SessionTest, OpenDialogCancelledDoesNothing) {
  EXPECT_FALSE(session.OpenWithDialog());
  EXPECT_EQ(session.Count(), 4);
  hooks.openPaths.push_back(ShellData("session3.kav"));
  EXPECT_TRUE(session.OpenWithDialog());
  EXPECT_EQ(session.Count(), 7);
  EXPECT_EQ(ctx.hooks.front(), "closeDialog");
}

TEST_F(SessionTest, MissingDataFilesAreShownOnceEach) {
  ctx.reportMissingFiles = false;  // as start-up leaves it
  ASSERT_TRUE(session.Open(ShellData("missing_data.kav")));
  EXPECT_FALSE(ctx.reportMissingFiles);
  ASSERT_EQ(hooks.missingShown.size(), 1u);
  const std::string absent = fs::path(ShellData("missing_data.kav")).parent_path().string() +
                             "/absent/impedance_data.txt";
  EXPECT_EQ(hooks.missingShown[0], std::vector<std::string>{absent});
  // The list lives only while a file is read.
  EXPECT_TRUE(ctx.missingFiles.empty());

  ASSERT_TRUE(session.Open(ShellData("series_rc.kav")));
  EXPECT_EQ(hooks.missingShown.size(), 1u);
}

// A 3200-part design opened its first 1000 parts, with one "Max number of
// components reached" per part dropped: the file is refused whole in one
// box that names the file, the count reached and the limit, the open
// designs stay and the file does not join the recent list.
TEST_F(SessionTest, ADesignOfMorePartsThanItMayHoldOpensNothing) {
  std::string text = FileBytes(ShellData("parts_in_groups_and_sets.kav"));
  const std::size_t section = text.find(" Component 21\n");
  const std::string resistor = text.substr(section, text.find("\n }\n", section) + 4 - section);
  std::string parts;
  for (int k = 0; k < 3194; ++k) parts += resistor;
  text.insert(section, parts);
  const std::string path = dir + "/large.kav";
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  EXPECT_FALSE(session.Open(path));
  EXPECT_EQ(session.Count(), 4);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Open project");
  EXPECT_EQ(ctx.script().shown[0].text,
            "Cannot open \"" + path +
                "\":\ndesign 1 holds more than the 1000 parts a design may hold: reading stopped at its part 1001");
  EXPECT_TRUE(recent.recentOut.empty());
}
