#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "recording_context.h"
#include "tools/merge/lumo_tool.h"
#include "core/support/angles.h"

// A merge tool on a recording context, with a directory of its own for the
// files a test writes.
class MergeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = MakeTestDir(std::string(info->test_suite_name()) + "_" + info->name());
  }

  LumoTool& tool() { return *tool_; }
  ScriptedPrompter& prompter() { return ctx.script(); }
  const TLumoSettings& settings() { return tool_->settings; }
  double f(int i) { return tool_->settings.f()[i]; }

  // Writes the text byte for byte into the test's directory; returns the path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A calculator item read from the file.
  TAddData& AddFile(const std::string& path) {
    EXPECT_TRUE(tool_->add.AddItem(path));
    return *tool_->add.list.items.back();
  }
  TAddData& AddText(const std::string& name, const std::string& text) {
    return AddFile(Write(name, text));
  }

  RecordingContext ctx;
  std::unique_ptr<LumoTool> tool_ = std::make_unique<LumoTool>(ctx);
  std::string dir;
};

inline double Db(TComplex z) { return 20 * std::log10(std::abs(z)); }
inline double Deg(TComplex z) { return std::atan2(z.imag(), z.real()) * kDegreesPerRadian; }
