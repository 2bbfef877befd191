#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/components/comp.h"

class TComponentGroup;

// The design wizard of a component group: the design targets of each
// wizard type (filter cut-off and Q, resonance circuits, enclosure
// alignments, crossover ladders) and the step that computes the group's
// member values from them. The window shows the targets and the messages;
// everything else happens here.

// The two choice lists of the enclosure types (the alignment or ripple item
// and the box-Q or sensitivity item).
struct WizardChoices {
  int a = 0;
  int b = 0;
};

struct WizardMessage {
  std::string text;
  std::string caption;
};

struct WizardOutcome {
  bool solve = false;    // the design is to be solved and shown again
  std::vector<std::string> written;  // member names whose values were set
  std::vector<WizardMessage> messages;
};

class WizardDesign {
 public:
  static constexpr int kTypeCount = 14;
  static const char* TypeName(int type);
  // The list items of an enclosure type: labels, items and initial indices.
  struct ChoiceList {
    std::string label;
    std::vector<std::string> items;
    int initial = 0;
  };
  static ChoiceList AList(int type);
  static ChoiceList BList(int type);
  static WizardChoices InitialChoices(int type);

  // Creates the targets; counts the passive ladder's parts (silently).
  explicit WizardDesign(TComponentGroup& group);
  ~WizardDesign();

  // The targets of a type in grid order (none for the enclosure types).
  std::vector<TComp*> targets(int type);
  // Derives the targets from the group's current parts for its type and
  // sets paramCount.
  void loadFromGroup();
  // Computes and writes the members of `type` from the targets and choices.
  WizardOutcome apply(int type, const WizardChoices& choices);

  TComponentGroup& group;
  int paramCount = 0;
  int lpPartCount = 0;
  int hpPartCount = 0;

 private:
  TComp& target(int type, const std::string& name);
  void setPart(WizardOutcome& out, const std::string& name, double value);
  void applyFilter(int type, WizardOutcome& out);
  void applyLadder(WizardOutcome& out);
  void applyEnclosure(int type, const WizardChoices& choices, WizardOutcome& out);

  std::array<std::vector<std::unique_ptr<TComp>>, kTypeCount> targets_;
};
