#pragma once
// Writing and reading single component sections, and a context that
// records the editor hooks, for the tests of the blocks and small parts.
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "recording_context.h"

// Records every editor the model asks the program to open.
class EditorRecordingContext : public RecordingContext {
 public:
  bool openComponentEditor(TComponentBase& c, EditAction action, int x, int y) override {
    const char* name = action == EditAction::Click  ? "click"
                       : action == EditAction::Edit ? "edit"
                                                    : "other";
    hooks.push_back(std::string("open ") + name + " type " + FmtInt(c.typeId).str() + " at " +
                    FmtInt(x).str() + "," + FmtInt(y).str());
    return false;
  }
};

// A design whose parts belong to its chain (and die with it).
struct PartsFixtureBase {
  EditorRecordingContext ctx;
  TGenFilter design{ctx, false};

  template <typename T = TComponentBase>
  T* Add(int typeId) {
    TComponentBase* c = CreateComponent(typeId, &design);
    design.components.Append(c);
    design.components.Rebuild();
    return dynamic_cast<T*>(c);
  }
};

inline std::string SectionOf(TComponentBase& c) {
  std::ostringstream out;
  c.Save(out);
  return out.str();
}

// Reads a section as the document does: its " Component N" line first.
inline void LoadSection(TComponentBase& c, const std::string& section) {
  std::istringstream in(section);
  std::string first;
  std::getline(in, first);
  LoadComponentSection(c, in);
}

// The rest of a stream after a component read its section.
inline std::string RestAfterLoad(TComponentBase& c, const std::string& text) {
  std::istringstream in(text);
  std::string first;
  std::getline(in, first);
  c.Load(in);
  std::ostringstream rest;
  rest << in.rdbuf();
  return rest.str();
}
