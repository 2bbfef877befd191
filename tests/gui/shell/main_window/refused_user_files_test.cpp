// A per-user file the program refused to read at start (not recognised, or
// over the size limit) is told in one line and is still the same file,
// byte for byte, after the program started and ended: the defaults that
// stood in for it were never written over it.
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "core/components/component_array.h"
#include "core/document/app_paths.h"
#include "core/document/data_file.h"
#include "main_window_support.h"
#include "shell/settings/settings_dialog.h"

namespace fs = std::filesystem;

namespace {

struct RefusedFile {
  const char* name;
  const char* content;  // a file of the kind, or not
  bool padded;          // grown past the size limit (the tail reads as zeros)
};

void PrintTo(const RefusedFile& file, std::ostream* out) {
  *out << file.name << (file.padded ? ", padded" : ", not of its kind");
}

class RefusedUserFiles : public MainWindowTest, public testing::WithParamInterface<RefusedFile> {
 protected:
  // The program's own emulator (it reads and writes its settings file),
  // on the Null back end.
  void SetUp() override {
    ::setenv("QUENOR6_AUDIO_BACKEND", "null", 1);
    standInEmulator = false;
  }
  void TearDown() override { ::unsetenv("QUENOR6_AUDIO_BACKEND"); }
};

TEST_P(RefusedUserFiles, StaysAsItWasAfterAStartAndAnExit) {
  const RefusedFile& file = GetParam();
  std::string path;
  seedUserDir = [&](const std::string& userDir) {
    path = userDir + "/" + file.name;
    std::ofstream(path, std::ios::binary) << file.content;
    if (file.padded) fs::resize_file(path, kMaxDataFileBytes + 1);
  };
  Start(true);
  const std::string before = FileBytes(path);
  ASSERT_EQ(before.size(), file.padded ? kMaxDataFileBytes + 1 : std::string(file.content).size());
  // One line says which file was not read.
  int told = 0;
  for (const auto& shown : prompter.boxes.shown)
    if (shown.text.find(path) != std::string::npos) {
      ++told;
      EXPECT_EQ(shown.text.find('\n'), std::string::npos) << shown.text;
    }
  EXPECT_EQ(told, 1);

  window.reset();
  EXPECT_TRUE(FileBytes(path) == before);
  EXPECT_FALSE(fs::exists(path + ".bad"));
}

INSTANTIATE_TEST_SUITE_P(
    , RefusedUserFiles,
    testing::Values(
        RefusedFile{AppPaths::kRecentFiles, "not a list\n", false},
        RefusedFile{AppPaths::kRecentFiles, "release=6 34 0 20080813\n/tmp/x.kav\n", true},
        RefusedFile{AppPaths::kSnapshots, "not snapshots\n", false},
        RefusedFile{AppPaths::kSnapshots, "SnapShot\n", true},
        RefusedFile{AppPaths::kOptimizerPresets, "hp.fc=77.7\n", false},
        RefusedFile{AppPaths::kOptimizerPresets, "NetOptSettings\n{\n hp.fc=7.770000000e+01\n}\n", true},
        RefusedFile{AppPaths::kEmulatorSettings, "fs_=48000\n", false},
        RefusedFile{AppPaths::kEmulatorSettings, "EmulatorIOSettings\n{\n fs_=48000\n}\n", true},
        RefusedFile{AppPaths::kDefaultSettings, "GenSettings\n{\n}\n", true},
        RefusedFile{AppPaths::kDefaultSettings, "not settings\n", false}),
    [](const testing::TestParamInfo<RefusedFile>& test) {
      std::string name = std::string(test.param.name).substr(7);  // after "Quenor_"
      name = name.substr(0, name.find('.'));
      return name + (test.param.padded ? "_padded" : "_unrecognised");
    });

// A per-user templates file of more parts than a design may hold is refused
// in one box; its entry stays "User defined templates", not named from the
// refused file as if it were one of the user's new projects.
TEST_F(MainWindowTest, ARefusedTemplatesFileLeavesTheEntryItsName) {
  std::string path;
  seedUserDir = [&](const std::string& userDir) {
    path = userDir + "/" + AppPaths::kUserTemplates;
    std::ofstream file(path, std::ios::binary);
    file << "GenFilter\n{\n nickName=\nNew project\n <##++--ENDOFSTRING--++##> \n";
    for (int k = 0; k <= TComponentArray::kCapacity; ++k)
      file << " Component 21\n {\n  release=6 34 0 20080813\n  pt[0]=14 10\n  {\n   val=8\n  }\n }\n";
    file << "}\n";
  };
  Start(true);
  int told = 0;
  for (const auto& shown : prompter.boxes.shown) told += shown.text.find(path) != std::string::npos;
  EXPECT_EQ(told, 1);
  QStringList items;
  for (int i = 0; i < window->filterComboBox()->count(); ++i) items << window->filterComboBox()->itemText(i);
  EXPECT_EQ(items, QStringList({" 1 Templates", " 2 User defined templates", " 3 Scratch pad", " 4 New project"}));
  emit window->filterComboBox()->activated(1);
  EXPECT_EQ(session().currentFilter()->nickName, "User defined templates");
  EXPECT_EQ(session().currentFilter()->components.liveCount, 0);
  // Its Save button greys as its File > Save items do, and says why: its
  // click did nothing and said nothing.
  auto* save = window->findChild<QPushButton*>("saveCurBtn");
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(window->action("current project")->isEnabled());
  EXPECT_TRUE(save->toolTip().contains("not saved")) << save->toolTip().toStdString();
  emit window->filterComboBox()->activated(3);
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(save->toolTip(), "Save current project");
}

// "Save as default" is the user's own request: it writes the file even when
// the settings are the defaults that stood in for a refused file, which is
// kept aside as "<name>.bad" first; the next start reads it without a word.
TEST_F(MainWindowTest, SaveAsDefaultWritesOverARefusedDefaultsFileKeepingItAside) {
  for (const RefusedFile& file : {RefusedFile{AppPaths::kDefaultSettings, "not settings\n", false},
                                  RefusedFile{AppPaths::kDefaultSettings, "GenSettings\n{\n}\n", true}}) {
    SCOPED_TRACE(file.padded ? "padded" : "not settings");
    std::string path;
    seedUserDir = [&](const std::string& userDir) {
      path = userDir + "/" + file.name;
      std::ofstream(path, std::ios::binary) << file.content;
      if (file.padded) fs::resize_file(path, kMaxDataFileBytes + 1);
    };
    Start(true);
    const std::string before = FileBytes(path);
    window->action("Settings")->trigger();
    ASSERT_NE(window->settingsDialog(), nullptr);
    prompter.boxes.shown.clear();
    window->settingsDialog()->SaveAsDefaultClick();
    EXPECT_TRUE(prompter.boxes.shown.empty());
    EXPECT_TRUE(FileBytes(path + ".bad") == before);
    const std::string saved = FileBytes(path);
    EXPECT_EQ(saved.rfind(" GenSettings\n", 0), 0u) << saved.substr(0, 40);
    window.reset();

    // The next start reads it without a word.
    seedUserDir = [&](const std::string& fresh) { std::ofstream(fresh + "/" + file.name, std::ios::binary) << saved; };
    prompter.boxes.shown.clear();
    Start(true);
    for (const auto& shown : prompter.boxes.shown) EXPECT_EQ(shown.text.find(file.name), std::string::npos) << shown.text;
    window.reset();
  }
}

// A recent-files list that cannot be written (a directory in its place) is
// told in a window at exit, not on stderr alone.
TEST_F(MainWindowTest, RecentFilesThatCannotBeWrittenAreToldInAWindow) {
  std::string path;
  seedUserDir = [&](const std::string& userDir) {
    path = userDir + "/" + AppPaths::kRecentFiles;
    fs::create_directories(path + "/inside");
  };
  Start(true);
  ASSERT_TRUE(session().Open(ShellData("series_rc.kav")));
  prompter.boxes.shown.clear();
  window.reset();
  ASSERT_EQ(prompter.boxes.shown.size(), 1u);
  EXPECT_EQ(prompter.boxes.shown[0].caption, "Recent files");
  EXPECT_NE(prompter.boxes.shown[0].text.find(path), std::string::npos) << prompter.boxes.shown[0].text;
  EXPECT_NE(prompter.boxes.shown[0].text.find("it is a directory"), std::string::npos) << prompter.boxes.shown[0].text;
  EXPECT_TRUE(fs::is_directory(path + "/inside"));
}

}  // namespace

namespace {

// A file of its kind that the reader takes only in part: a snapshot store
// whose first group holds 101 items (99 are kept), a recent-files list of
// twelve paths (ten are kept).
std::string StoreOf101Items() {
  std::string text = "SnapShot\n{\n SnapShotGroup\n {\n  N=101\n";
  for (int i = 0; i < 101; ++i) {
    text += "  SnapShotItem\n  {\n   nickName=\n item " + std::to_string(i) +
            "\n   <##++--ENDOFSTRING--++##> \n   data=\n";
    for (int j = 0; j < 1000; ++j) text += "8.0e+01\n";
    text += "   <##++--ENDOFDATA--++##> \n  }\n";
  }
  return text + " }\n}\n";
}

class PartlyReadUserFiles : public MainWindowTest {
 protected:
  void SetUp() override {
    ::setenv("QUENOR6_AUDIO_BACKEND", "null", 1);
    standInEmulator = false;
  }
  void TearDown() override { ::unsetenv("QUENOR6_AUDIO_BACKEND"); }
};

TEST_F(PartlyReadUserFiles, StayByteIdenticalAfterAStartAndAnExit) {
  std::string store, recent;
  seedUserDir = [&](const std::string& userDir) {
    store = userDir + "/" + AppPaths::kSnapshots;
    std::ofstream(store, std::ios::binary) << StoreOf101Items();
    recent = userDir + "/" + AppPaths::kRecentFiles;
    std::ofstream list(recent, std::ios::binary);
    list << "release=6 34 0 20080813\n";
    for (int i = 0; i < 12; ++i) {
      const std::string project = userDir + "/p" + std::to_string(i) + ".kav";
      std::ofstream(project) << "GenFilter\n";
      list << project << '\n';
    }
  };
  Start(true);
  const std::string storeBytes = FileBytes(store);
  const std::string recentBytes = FileBytes(recent);
  ASSERT_EQ(storeBytes, StoreOf101Items());
  for (const std::string& path : {store, recent}) {
    int told = 0;
    for (const auto& shown : prompter.boxes.shown)
      if (shown.text.find(path) != std::string::npos && shown.text.find("only in part") != std::string::npos) ++told;
    EXPECT_EQ(told, 1) << path;
  }

  window.reset();
  EXPECT_TRUE(FileBytes(store) == storeBytes);
  EXPECT_TRUE(FileBytes(recent) == recentBytes);
  EXPECT_FALSE(fs::exists(store + ".bad"));
  EXPECT_FALSE(fs::exists(recent + ".bad"));
}

}  // namespace
