#pragma once
#include <memory>

#include "app_context.h"
#include "app_paths.h"
#include "prompter.h"

// Writes warnings to a stream and gives a fixed answer to every question;
// for headless programs.
class StreamPrompter : public Prompter {
 public:
  explicit StreamPrompter(Answer answer = Answer::Yes) : answer_(answer) {}
  void warning(const std::string& text, const std::string& caption) override;
  Answer question(const std::string& text, const std::string& caption, Buttons buttons) override;

 private:
  Answer answer_;
};

// The running program without windows: owns the FFT cache (made first) and
// the array pool; posted updates and UI hooks go nowhere.
class HeadlessContext : public AppContext {
 public:
  HeadlessContext(AppPaths paths, Prompter& prompter);
  ~HeadlessContext() override;

  TDPoZeFiltList& pool() override { return *pool_; }
  TFFT& fft() override { return *fft_; }
  Prompter& prompter() override { return prompter_; }
  const AppPaths& paths() const override { return paths_; }
  void postUpdate(int code) override {}

 private:
  AppPaths paths_;
  Prompter& prompter_;
  std::unique_ptr<TFFT> fft_;
  std::unique_ptr<TDPoZeFiltList> pool_;
};
