#pragma once
#include <string>

// How the model asks and warns the user; the GUI shows message boxes, tests
// script the answers.
class Prompter {
 public:
  enum class Buttons { YesNo, YesNoCancel };
  enum class Answer { Yes, No, Cancel };

  virtual ~Prompter() = default;
  virtual void warning(const std::string& text, const std::string& caption) = 0;
  virtual Answer question(const std::string& text, const std::string& caption,
                          Buttons buttons) = 0;
};
