#pragma once
#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "core/document/prompter.h"

// Answers questions from a queue (No when it runs dry) and records every
// text and caption shown; a dropped batch takes its warnings out of the
// record again, as the program's boxes never show them.
class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    bool isQuestion = false;
    std::string text;
    std::string caption;
    Buttons buttons = Buttons::YesNo;
  };

  void queue(Answer answer) { answers_.push_back(answer); }
  void warning(const std::string& text, const std::string& caption) override {
    shown.push_back({false, text, caption});
  }
  Answer question(const std::string& text, const std::string& caption, Buttons buttons) override {
    shown.push_back({true, text, caption, buttons});
    if (answers_.empty()) return Answer::No;
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  void beginBatch() override { batchStarts_.push_back(shown.size()); }
  void endBatch() override {
    if (!batchStarts_.empty()) batchStarts_.pop_back();
  }
  void dropBatch() override {
    if (batchStarts_.empty()) return;
    const auto start = shown.begin() + static_cast<std::ptrdiff_t>(batchStarts_.back());
    shown.erase(std::remove_if(start, shown.end(), [](const Shown& s) { return !s.isQuestion; }), shown.end());
  }
  int countCaption(const std::string& caption) const {
    int n = 0;
    for (const auto& s : shown) n += s.caption == caption;
    return n;
  }

  std::vector<Shown> shown;

 private:
  std::deque<Answer> answers_;
  std::vector<std::size_t> batchStarts_;  // the record's size as each open batch began
};
