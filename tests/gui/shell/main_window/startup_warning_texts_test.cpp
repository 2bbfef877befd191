// The boxes the program shows at start for the per-user files it read with
// values replaced, and the box of a design opened by File > Open, name the
// file, the key, the text as the file held it and the value used.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/document/app_paths.h"
#include "core/settings/gen_settings.h"
#include "main_window_support.h"

namespace {

class StartupWarningTexts : public MainWindowTest {
 protected:
  // The program's own emulator (it reads its settings file), on the Null
  // back end.
  void SetUp() override {
    ::setenv("QUENOR6_AUDIO_BACKEND", "null", 1);
    standInEmulator = false;
  }
  void TearDown() override { ::unsetenv("QUENOR6_AUDIO_BACKEND"); }

  // The box that names `note`, with the file's path; fails when none does.
  void ExpectNamed(const std::string& path, const std::string& note) {
    std::string all;
    for (const auto& shown : prompter.boxes.shown) {
      all += shown.text + "\n";
      if (shown.text.find(note) != std::string::npos && shown.text.find("\"" + path + "\"") != std::string::npos)
        return;
    }
    ADD_FAILURE() << note << " with " << path << " in:\n" << all;
  }
};

std::string DefaultSettingsWith(const std::string& key, const std::string& value) {
  TGenSettings settings;
  std::ostringstream out;
  settings.Save(out);
  std::string text = out.str();
  const std::size_t at = text.find(key + "=");
  text.replace(at + key.size() + 1, text.find('\n', at) - at - key.size() - 1, value);
  return text;
}

TEST_F(StartupWarningTexts, EveryStartUpBoxSaysWhatTheFileHeldAndWhatIsUsed) {
  struct Seeded {
    const char* name;
    std::string text;
    std::string note;
  };
  const Seeded files[] = {
      {AppPaths::kOptimizerPresets, "NetOptSettings\n{\n hp.fc=1e-320\n}\n", "hp.fc=1e-320 (5.500000000e+01 is used)"},
      {AppPaths::kSnapshots, "SnapShot\n{\n fLow=1e-320\n}\n", "fLow=1e-320 (5.000000000e+00 is used)"},
      {AppPaths::kEmulatorSettings, "EmulatorIOSettings\n{\n gain=1e-320\n}\n", "gain=1e-320 (1.000000000e-10 is used)"},
      {AppPaths::kDefaultSettings, DefaultSettingsWith("mDist", "abc"), "mDist=abc (1.000000000e+00 is used)"},
  };
  std::string dir;
  seedUserDir = [&](const std::string& userDir) {
    dir = userDir;
    for (const Seeded& file : files) std::ofstream(userDir + "/" + file.name, std::ios::binary) << file.text;
  };
  Start(true);
  for (const Seeded& file : files) {
    SCOPED_TRACE(file.name);
    ExpectNamed(dir + "/" + file.name, file.note);
  }
}

// A design opened by File > Open whose part holds a number that is none:
// the part's box names the part, the line and the file.
TEST_F(StartupWarningTexts, APartBoxOfAnOpenedDesignNamesItsFile) {
  Start();
  std::string text = FileBytes(ShellData("series_rc.kav"));
  const std::size_t at = text.find("  num=");
  text.replace(at, text.find('\n', at) - at, "  num=abc");
  const std::string path = MakeTestDir("startup_warning_texts") + "/series_rc.kav";
  std::ofstream(path, std::ios::binary) << text;
  prompter.boxes.shown.clear();
  prompter.openPaths.push_back(path);
  window->action("Open...")->trigger();
  Deliver();
  ExpectNamed(path, "num=abc (1 is used)");
  for (const auto& shown : prompter.boxes.shown)
    EXPECT_EQ(shown.text.find("The component  holds"), std::string::npos) << shown.text;
}

}  // namespace
