#pragma once
#include <deque>
#include <string>
#include <vector>

#include "core/document/prompter.h"

// Answers questions from a queue (No when it runs dry) and records every
// text and caption shown.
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
  int countCaption(const std::string& caption) const {
    int n = 0;
    for (const auto& s : shown) n += s.caption == caption;
    return n;
  }

  std::vector<Shown> shown;

 private:
  std::deque<Answer> answers_;
};
