// Every per-user file the program changed on reading follows one rule: the
// warning names each value replaced as "key=value" the way the file holds
// it; the file is not written over with the replacements while what the
// program holds is unchanged; once it is written, what the file held is
// kept as "<name>.bad" first; and the file written reads back without a
// warning. One table over every per-user file, each damaged in each way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/app_paths.h"
#include "core/document/default_settings_file.h"
#include "core/document/user_file_guard.h"
#include "core/settings/gen_settings.h"
#include "file_bytes.h"
#include "loudspeaker/driver_edit_model.h"
#include "loudspeaker/enclosures/dialog_models.h"
#include "recording_context.h"
#include "scripted_prompter.h"
#include "shell/recent_files.h"
#include "shell/snapshot_store.h"
#include "snapshot_fixtures.h"
#include "tools/emulator/emulator_inout.h"
#include "tools/emulator/emulator_settings_file.h"
#include "tools/optimizer/net_opt_presets_file.h"
#include "tools/optimizer/net_opt_settings.h"

namespace {

// What the program holds of one per-user file: read, changed, written.
class Holder {
 public:
  virtual ~Holder() = default;
  // Reads the file; the warnings the user is shown.
  virtual std::vector<std::string> Load(const std::string& path) = 0;
  virtual void Change() = 0;
  virtual bool Save(const std::string& path) = 0;
};

std::vector<std::string> Shown(const ScriptedPrompter& prompter) {
  std::vector<std::string> texts;
  for (const auto& shown : prompter.shown) texts.push_back(shown.text);
  return texts;
}

std::vector<std::string> NonEmpty(const std::string& warning) {
  return warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{warning};
}

class SnapshotHolder : public Holder {
 public:
  std::vector<std::string> Load(const std::string& path) override {
    return NonEmpty(LoadSnapshotStoreFile(store_, path));
  }
  void Change() override { store_.fLow = 30; }
  bool Save(const std::string& path) override { return SaveSnapshotFile(store_, path).ok; }
  SnapshotStore store_;
};

class PresetsHolder : public Holder {
 public:
  std::vector<std::string> Load(const std::string& path) override {
    LoadNetOptPresets(path, list_, prompter_);
    return Shown(prompter_);
  }
  void Change() override { list_.current().nickName = "changed"; }
  bool Save(const std::string& path) override { return SaveNetOptPresets(path, list_, prompter_); }
  NetOptPresetList list_;
  ScriptedPrompter prompter_;
};

class EmulatorHolder : public Holder {
 public:
  std::vector<std::string> Load(const std::string& path) override {
    LoadEmulatorSettings(path, io_, prompter_);
    return Shown(prompter_);
  }
  void Change() override { io_.fs_ = 48000; }
  bool Save(const std::string& path) override { return SaveEmulatorSettings(path, io_, prompter_); }
  TEmulatorInOut io_;
  ScriptedPrompter prompter_;
};

// Written only when the user saves the settings as default.
class DefaultSettingsHolder : public Holder {
 public:
  std::vector<std::string> Load(const std::string& path) override {
    LoadDefaultSettings(*settings_, Paths(path), &prompter_);
    return Shown(prompter_);
  }
  void Change() override {}
  bool Save(const std::string& path) override { return SaveDefaultSettings(*settings_, Paths(path)).ok; }

 private:
  static AppPaths Paths(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return AppPaths(dir, dir, dir);
  }
  std::unique_ptr<TGenSettings> settings_ = std::make_unique<TGenSettings>();
  ScriptedPrompter prompter_;
};

class RecentFilesHolder : public Holder {
 public:
  std::vector<std::string> Load(const std::string& path) override { return NonEmpty(recent_.LoadRecentFiles(path)); }
  void Change() override { recent_.AddRecentFile("/tmp/another.kav"); }
  bool Save(const std::string& path) override { return recent_.SaveRecentFiles(path).ok; }
  RecentFiles recent_;
};

// The pages an editor was left on: read and written without a word.
class PagesHolder : public Holder {
 public:
  std::vector<std::string> Load(const std::string& path) override {
    state_ = ReadDialogStateFile(path, 2, 3, {});
    return {};
  }
  void Change() override { state_.inner = 2; }
  bool Save(const std::string& path) override { return WriteDialogStateFile(path, state_); }
  DialogState state_;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The whole line that begins with `key` ("<indent><key>=") replaced.
std::string WithLine(std::string text, const std::string& key, const std::string& line) {
  const std::size_t at = text.find("\n" + key);
  EXPECT_NE(at, std::string::npos) << key;
  if (at == std::string::npos) return text;
  text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
  return text;
}

std::string ReplacedEverywhere(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string Written(const std::function<void(std::ostream&)>& write) {
  std::ostringstream out;
  write(out);
  return out.str();
}

// The line number of the first line that begins with `start`.
long long LineOf(const std::string& text, const std::string& start) {
  const std::size_t at = text.find("\n" + start);
  EXPECT_NE(at, std::string::npos) << start;
  return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at) + 1, '\n') + 1;
}

const std::string kMegabyte(1 << 20, 'A');
// How a megabyte's text is named: its two ends and its length, then what
// is used.
const std::string kMegabyteNamed = std::string(18, 'A') + "..." + std::string(18, 'A') + " (1048576 characters, ";

struct Damage {
  std::string what;
  std::string text;                // the damaged file
  std::vector<std::string> named;  // what its warning names
  std::string saved = {};          // a line the file written holds (none when empty)
};

// The file with the line of `key` ("<indent><key>=") given again right
// after it with `later`: the damage a key given twice is, the later value
// used, the earlier line named.
Damage GivenTwice(const std::string& text, const std::string& key, const std::string& later,
                  const std::string& saved) {
  const std::size_t at = text.find("\n" + key + "=");
  EXPECT_NE(at, std::string::npos) << key;
  if (at == std::string::npos) return {};
  const std::size_t end = text.find('\n', at + 1);
  const long long line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at) + 1, '\n') + 1;
  const std::string earlier = text.substr(at + 1 + key.size() + 1, end - at - 1 - key.size() - 1);
  const std::string name = key.substr(key.find_first_not_of(' '));
  return {"a key given twice", text.substr(0, end + 1) + key + "=" + later + text.substr(end),
          {name + "=" + earlier + " (line " + std::to_string(line) + ", given again at line " +
           std::to_string(line + 1) + ", " + later + " is used)"},
          saved};
}

struct PerUserFile {
  std::string name;
  std::function<std::unique_ptr<Holder>()> make;
  std::vector<Damage> damages;
  bool writtenUnasked = true;  // false: written only when the user asks
  bool warns = true;           // false: refused or mended without a word
};

std::vector<PerUserFile> Files() {
  const std::string store = StoreWithOneSnapshot();
  NetOptPresetList presets;
  const std::string preset = Written([&](std::ostream& out) { presets.Write(out); });
  const TEmulatorInOut io;
  const std::string emulator = Written([&](std::ostream& out) { io.SaveSettings(out); });
  auto settings = std::make_unique<TGenSettings>();
  const std::string defaults = Written([&](std::ostream& out) { settings->Save(out); });
  const auto pages = [](std::int32_t outer, std::int32_t inner) {
    const auto bytes = EncodeDialogState({outer, inner});
    return std::string(bytes.begin(), bytes.end());
  };
  return {
      {"Quenor_snapshot.kav",
       [] { return std::make_unique<SnapshotHolder>(); },
       {{"ranges no numbers",
         Replaced(Replaced(Replaced(store, " minZ=0.000000000e+00", " minZ=nan"), " maxZ=3.000000000e+01",
                           " maxZ=inf"),
                  " minGd=-1.000000000e+00", " minGd=-inf"),
         {"minZ=nan", "maxZ=inf", "minGd=-inf"}},
        {"a megabyte's author", Replaced(store, "   author=\nme\n", "   author=\n" + kMegabyte + "\n"),
         {"author=" + kMegabyteNamed}},
        {"offset far out", Replaced(store, "   offset=0.000000000e+00", "   offset=1e308"), {"offset=1e308"}},
        GivenTwice(store, " fHigh", "1e4", " fHigh=1.000000000e+04\n"),
        // An item's text given twice: each text is named.
        {"an item's text given twice",
         Replaced(store, "   author=\nme\n   <##++--ENDOFSTRING--++##> \n",
                  "   author=\nme\n   <##++--ENDOFSTRING--++##> \n   author=\nyou\n   <##++--ENDOFSTRING--++##> \n"),
         {"author=me (line " + std::to_string(LineOf(store, "   author=")) + ", given again at line " +
          std::to_string(LineOf(store, "   author=") + 3) + ", \"you\" is used)"},
         "   author=\nyou\n"}}},
      {"Quenor_netoptsettings.kav",
       [] { return std::make_unique<PresetsHolder>(); },
       {{"values out of range",
         WithLine(WithLine(WithLine(preset, " hp.order=", " hp.order=99"), " lp.fc=", " lp.fc=1e308"), " level_=",
                  " level_=nan"),
         {"hp.order=99", "lp.fc=1e308", "level_=nan"}},
        {"a megabyte's name", Replaced(preset, " nickName=\nPreset\n", " nickName=\n" + kMegabyte + "\n"),
         {"nickName=" + kMegabyteNamed}},
        GivenTwice(preset, " level_", "3", " level_=3.000000000e+00\n")}},
      {"Quenor_emulatorIOsettings.kav",
       [] { return std::make_unique<EmulatorHolder>(); },
       {{"values out of range",
         Replaced(Replaced(emulator, " fs_=44100", " fs_=2147483648"), " gain=1.000000000e+00", " gain=1e308"),
         {"fs_=2147483648", "gain=1e308"}},
        {"no number", Replaced(emulator, " gain=1.000000000e+00", " gain=nan"), {"gain=nan"}},
        GivenTwice(emulator, " gain", "2", " gain=2.000000000e+00\n")}},
      {AppPaths::kDefaultSettings,
       [] { return std::make_unique<DefaultSettingsHolder>(); },
       {{"ranges no numbers", ReplacedEverywhere(defaults, "   fLow=2.000000000e+01", "   fLow=nan"),
         {"RangeSettings0 fLow=nan", "RangeSettings7 fLow=nan"}},
        GivenTwice(defaults, "  mDist", "2", "  mDist=2.000000000e+00\n")},
       /*writtenUnasked=*/false},
      {"Quenor_init.kav",
       [] { return std::make_unique<RecentFilesHolder>(); },
       {{"a line longer than a path", "release=6 34 0 20080813\n" + std::string(2000, 'x') + "\n",
         {"a line longer than 998 characters left out"}}}},
      {"driveredits.cfg",
       [] { return std::make_unique<PagesHolder>(); },
       {{"a page the editor lacks", pages(7, 1), {}}},
       true,
       /*warns=*/false},
  };
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PerUserFiles, OneRuleForEveryFileMendedOnReading) {
  int run = 0;
  for (const PerUserFile& file : Files()) {
    for (const Damage& damage : file.damages) {
      SCOPED_TRACE(file.name + ": " + damage.what);
      for (bool changed : {false, true}) {
        if (!changed && !file.writtenUnasked) continue;  // every write is asked for
        const std::string path = MakeTestDir("file" + std::to_string(run++)) + "/" + file.name;
        std::ofstream(path, std::ios::binary) << damage.text;

        auto holder = file.make();
        const std::vector<std::string> warnings = holder->Load(path);
        if (file.warns) {
          ASSERT_EQ(warnings.size(), 1u);
          const std::string& warning = warnings[0];
          EXPECT_TRUE(Contains(warning, path)) << warning.substr(0, 400);
          for (const std::string& named : damage.named)
            EXPECT_TRUE(Contains(warning, "\n" + named) || Contains(warning, ": " + named) ||
                        Contains(warning, ", " + named) || Contains(warning, "(" + named))
                << named << " in\n"
                << warning.substr(0, 600);
          EXPECT_TRUE(Contains(warning, KeptAsidePath(path)) || Contains(warning, "left as it was"))
              << warning.substr(0, 600);
          EXPECT_LT(warning.size(), 2000u) << "a megabyte's text is not shown whole";
        } else {
          EXPECT_TRUE(warnings.empty());
        }

        if (changed) holder->Change();
        ASSERT_TRUE(holder->Save(path));
        if (!changed) {
          // Unchanged, the file stays as it was: nothing to keep aside.
          EXPECT_TRUE(FileBytes(path) == damage.text);
          EXPECT_FALSE(std::filesystem::exists(KeptAsidePath(path)));
          continue;
        }
        // Written, what the file held is kept first, byte for byte.
        EXPECT_TRUE(FileBytes(KeptAsidePath(path)) == damage.text);
        EXPECT_FALSE(FileBytes(path) == damage.text);
        // The file written reads back without a word.
        EXPECT_TRUE(file.make()->Load(path).empty());
        if (!damage.saved.empty()) {
          EXPECT_TRUE(Contains(FileBytes(path), damage.saved)) << damage.saved;
        }
      }
    }
  }
}

}  // namespace
