#pragma once
#include <string>

// How the model asks and warns the user; the GUI shows message boxes, tests
// script the answers.
class Prompter {
 public:
  // YesNoDefaultNo: Yes destroys something (writes over a file of another
  // kind), so Enter answers No.
  enum class Buttons { YesNo, YesNoCancel, YesNoDefaultNo };
  enum class Answer { Yes, No, Cancel };

  virtual ~Prompter() = default;
  virtual void warning(const std::string& text, const std::string& caption) = 0;
  virtual Answer question(const std::string& text, const std::string& caption,
                          Buttons buttons) = 0;
  // The warnings between beginBatch and the matching endBatch come from one
  // operation (reading a file): a prompter may hold them and show them as
  // one report at the outermost end. Questions are asked at once.
  virtual void beginBatch() {}
  virtual void endBatch() {}
  // The operation of the innermost open batch was refused whole: a prompter
  // that holds warnings drops those given since that batch began, so the
  // refusal is all the user is told of it. Questions were asked already.
  virtual void dropBatch() {}
};

// One batch for the scope's lifetime.
class PrompterBatch {
 public:
  explicit PrompterBatch(Prompter& prompter) : prompter_(prompter) { prompter_.beginBatch(); }
  ~PrompterBatch() { prompter_.endBatch(); }
  void drop() { prompter_.dropBatch(); }
  PrompterBatch(const PrompterBatch&) = delete;
  PrompterBatch& operator=(const PrompterBatch&) = delete;

 private:
  Prompter& prompter_;
};
