#pragma once
#include <string>
#include <vector>

#include "core/plot/geometry.h"
#include "core/document/headless_context.h"
#include "scripted_prompter.h"

// A headless context whose prompter is scripted and which records posted
// updates and hook calls. Its directories live under the test's temp dir.
struct ScriptedPrompterHolder {
  ScriptedPrompter scriptedPrompter;
};

class RecordingContext : private ScriptedPrompterHolder, public HeadlessContext {
 public:
  RecordingContext();
  explicit RecordingContext(AppPaths paths);

  void postUpdate(int code) override { posted.push_back(code); }
  bool optimizerVisible() const override { return optimizerShown; }
  void closeActiveComponentDialog() override { hooks.push_back("closeDialog"); }
  void rebindSettingsDialog() override { hooks.push_back("rebindSettings"); }
  void designBecameCurrent(TGenFilter&) override { hooks.push_back("becameCurrent"); }

  // The UI requests of simulate-mode clicks, with the part's bounds then.
  struct EditorRequest {
    TComponentBase* component;
    EditAction action;
    int x, y;
    GridRect bounds;
  };
  bool openComponentEditor(TComponentBase& component, EditAction action, int x, int y) override;
  // The group windows asked for.
  struct GroupDialogRequest {
    TComponentGroup* group;
    GroupDialog which;
  };
  void openGroupDialog(TComponentGroup& group, GroupDialog which, int, int) override {
    groupDialogRequests.push_back({&group, which});
  }
  std::vector<GroupDialogRequest> groupDialogRequests;

  void componentAboutToBeDestroyed(TComponentBase& component) override {
    destroyed.push_back(&component);
  }

  // The value editors and parameter dialogs asked for, with their arguments.
  struct ValueEditorRequest {
    TComp* param;
    int x, y;
    double step, bigStep;
    int mode;
    void* notifyTarget;
    void* ownerWindow;
    ValueView view;
  };
  bool openParameterValueEditor(TComp& param, int screenX, int screenY, double step,
                                double bigStep, int mode, void* notifyTarget, void* ownerWindow,
                                const ValueView& view = {}) override {
    valueEditorRequests.push_back(
        {&param, screenX, screenY, step, bigStep, mode, notifyTarget, ownerWindow, view});
    return false;
  }
  struct ParameterDialogRequest {
    TComponentBase* component;
    TComp* param;
    int x, y;
    bool valueOnly;
  };
  bool openParameterEditor(TComponentBase& component, TComp& param, int x, int y,
                           bool valueOnly) override {
    parameterDialogRequests.push_back({&component, &param, x, y, valueOnly});
    return false;
  }

  ScriptedPrompter& script() { return scriptedPrompter; }

  std::vector<ValueEditorRequest> valueEditorRequests;
  std::vector<ParameterDialogRequest> parameterDialogRequests;

  std::vector<EditorRequest> editorRequests;
  std::vector<TComponentBase*> destroyed;

  std::vector<int> posted;
  std::vector<std::string> hooks;
  bool optimizerShown = false;
};

// A fresh directory under the test temp directory, removed by the caller's
// fixture if it wishes; unique per call.
std::string MakeTestDir(const std::string& name);
// Path of a hand-written fixture in tests/data.
std::string TestDataPath(const std::string& name);
