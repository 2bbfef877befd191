// A per-user file read with values out of range replaced, or cut short (the
// emulator's I/O settings, the optimizer presets), is not written over with
// the replacements: saved unchanged it stays as it was; saved after a change
// it is kept aside as "<name>.bad" first. The warning names the values and
// says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "file_bytes.h"
#include "core/document/user_file_guard.h"
#include "recording_context.h"
#include "tools/emulator/emulator_inout.h"
#include "tools/emulator/emulator_settings_file.h"
#include "tools/optimizer/net_opt_presets_file.h"
#include "tools/optimizer/net_opt_settings.h"

namespace {

// One kind of file: its damaged text, the keys its warning names, and a
// load, a save and a change of what the program holds.
struct FileCase {
  std::string name;
  std::string damaged;
  std::vector<std::string> keys;
  // Loads path, saves it (after a change when asked); true when the save succeeded.
  std::function<bool(const std::string& path, Prompter& prompter, bool change)> loadAndSave;
};

bool LoadAndSaveEmulator(const std::string& path, Prompter& prompter, bool change) {
  TEmulatorInOut io;
  LoadEmulatorSettings(path, io, prompter);
  if (change) io.fs_ = 48000;
  return SaveEmulatorSettings(path, io, prompter);
}

bool LoadAndSavePresets(const std::string& path, Prompter& prompter, bool change) {
  NetOptPresetList list;
  LoadNetOptPresets(path, list, prompter);
  if (change) list.current().nickName = "changed";
  return SaveNetOptPresets(path, list, prompter);
}

// Values out of range, and a file cut before its block's closing line (a
// partial copy, a full disk).
std::vector<FileCase> Cases() {
  return {
      {"Quenor_emulatorIOsettings.kav",
       "EmulatorIOSettings\n{\n fs_=2147483648\n gain=nan\n}\n",
       {"fs_=2147483648", "gain"},  // the value as the file holds it
       LoadAndSaveEmulator},
      {"Quenor_emulatorIOsettings.kav",
       "EmulatorIOSettings\n{\n fs_=44100\n padsio.",
       {TEmulatorInOut::kEndsEarlyNote},
       LoadAndSaveEmulator},
      {"Quenor_netoptsettings.kav", "NetOptSettings\n{\n hp.fc=1e308\n}\n", {"hp.fc"}, LoadAndSavePresets},
      {"Quenor_netoptsettings.kav",
       "NetOptSettings\n{\n hp.order=4\n xoPoint[3].f_",
       {NetOptSettings::kEndsEarlyNote},
       LoadAndSavePresets},
  };
}

TEST(ReplacedValuesFile, AFileWithReplacedValuesIsNotWrittenOverUnseen) {
  for (const FileCase& c : Cases()) {
    for (bool change : {false, true}) {
      SCOPED_TRACE(c.name + ": " + c.damaged + (change ? ", changed" : ", unchanged"));
      const std::string path = MakeTestDir(change ? "changed" : "unchanged") + "/" + c.name;
      std::ofstream(path, std::ios::binary) << c.damaged;
      RecordingContext ctx;
      ASSERT_TRUE(c.loadAndSave(path, ctx.script(), change));

      ASSERT_EQ(ctx.script().shown.size(), 1u);
      const std::string& text = ctx.script().shown[0].text;
      EXPECT_NE(text.find("The file \"" + path + "\" holds values that cannot be used: "), std::string::npos) << text;
      for (const std::string& key : c.keys) EXPECT_NE(text.find(key), std::string::npos) << key;
      EXPECT_NE(text.find(KeptAsidePath(path)), std::string::npos) << text;
      if (change) {
        EXPECT_EQ(FileBytes(KeptAsidePath(path)), c.damaged);
        EXPECT_NE(FileBytes(path), c.damaged);
      } else {
        EXPECT_EQ(FileBytes(path), c.damaged);
        EXPECT_FALSE(std::filesystem::exists(KeptAsidePath(path)));
      }
    }
  }
}

}  // namespace
