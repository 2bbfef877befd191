// The recent files at the end of the File menu, opened from the menu bar:
// a list file that names a file on several lines shows it once, and a file
// whose open was refused leaves the menu at once.
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>

#include "core/document/app_paths.h"
#include "main_window_support.h"

namespace {

class RecentFilesMenu : public MainWindowTest {
 protected:
  // The File menu, opened with a click on the menu bar.
  QMenu* OpenFileMenu() {
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    for (QAction* entry : bar->actions()) {
      if (entry->text() != "File" || !entry->menu()) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
      return entry->menu()->isVisible() ? entry->menu() : nullptr;
    }
    return nullptr;
  }
  // The entries after the menu's last separator.
  static std::vector<QAction*> RecentEntries(QMenu& menu) {
    std::vector<QAction*> entries;
    for (QAction* entry : menu.actions()) {
      if (entry->isSeparator()) {
        entries.clear();
      } else if (entry->isVisible()) {
        entries.push_back(entry);
      }
    }
    return entries;
  }

  std::string a, b;
};

TEST_F(RecentFilesMenu, ShowsEachFileOnceAndDropsOneThatWasRefused) {
  seedUserDir = [this](const std::string& user) {
    a = user + "/a.kav";
    b = user + "/b.kav";
    std::filesystem::copy_file(ShellData("series_rc.kav"), a);
    std::filesystem::copy_file(ShellData("series_rc.kav"), b);
    std::string list = "release=6 34 0 20080813\n";
    for (int i = 0; i < 8; ++i) list += a + "\n";
    list += b + "\n";
    std::ofstream(user + "/" + AppPaths::kRecentFiles) << list;
  };
  Start();
  window->show();
  QMenu* menu = OpenFileMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<QAction*> entries = RecentEntries(*menu);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0]->text().endsWith("a.kav"));
  EXPECT_TRUE(entries[1]->text().endsWith("b.kav"));

  // b is damaged since the start: its entry opens nothing, says why, and
  // is gone from the menu and from the list written at exit.
  std::ofstream(b, std::ios::trunc) << "no project\n";
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entries[1]).center());
  QCoreApplication::processEvents();
  Deliver();
  EXPECT_EQ(prompter.boxes.countCaption("Open project"), 1);
  menu = OpenFileMenu();
  ASSERT_NE(menu, nullptr);
  entries = RecentEntries(*menu);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0]->text().endsWith("a.kav"));
  EXPECT_EQ(window->recentFiles().recentOut, std::vector<std::string>{a});

  // a still opens from its entry.
  const int designs = session().Count();
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entries[0]).center());
  QCoreApplication::processEvents();
  Deliver();
  EXPECT_EQ(session().Count(), designs + 1);
}

}  // namespace
