#pragma once
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/circuit/complex.h"
#include "core/support/fft_work.h"
#include "core/gui_context.h"
#include "shell_prompter.h"

class TComp;
class TCurve;

// The running program as the model sees it, over the main window: the
// context of every dialog (pool, FFT cache, update posting, the one open
// component dialog) plus the shell's own shared services: the FFT work
// buffers, the simulation lock, the dialog last opened among the
// loudspeaker editors, and the hooks that open the small shared editors.
// The editors belong to their own windows; they register themselves here,
// and until they do, opening one does nothing.
class ShellContext : public GuiContext {
 public:
  ShellContext(AppPaths paths, ShellPrompter& prompter, QWidget* mainWindow);

  ShellPrompter& shellPrompter() { return prompter_; }

  // The seven work buffers (zeroed when made): 0 and 1 for the emulator's
  // real-time path, 3 to 6 for its filter design.
  void allocateFftBuffers();
  TFftWorkBuffers& fftWork() { return *fftWork_; }
  bool fftBuffersAllocated() const { return fftWork_ != nullptr; }

  // The one lock between the GUI and the audio thread. Recursive: a set
  // recall holds it while it pauses and resumes the stream, which take it
  // again. The audio side only tries it.
  std::recursive_mutex simulationLock;

  // The measured-driver, baffle, passive-radiator or box dialog last opened
  // (none at start); separate from the active component dialog.
  QPointer<QWidget> lastComponentDialog;

  // --- AppContext -------------------------------------------------------
  bool optimizerVisible() const override { return optimizerVisibleHook ? optimizerVisibleHook() : false; }
  bool optimizerPhaseTargetEnabled() const override {
    return phaseTargetHook ? phaseTargetHook() : false;
  }
  void redraw() override {
    if (onRedraw) onRedraw();
  }
  void solveAndRefreshNow() override {
    if (onSolveAndRefreshNow) onSolveAndRefreshNow();
  }
  void rebindSettingsDialog() override {
    if (onRebindSettings) onRebindSettings();
  }
  void designBecameCurrent(TGenFilter& design) override {
    if (onDesignBecameCurrent) onDesignBecameCurrent(design);
  }
  void partsAboutToBeFreed(TGenFilter& design, const std::vector<TComponentBase*>& parts) override {
    GuiContext::partsAboutToBeFreed(design, parts);
    if (onPartsAboutToBeFreed) onPartsAboutToBeFreed(parts);
  }
  // A parameter of a component's grid at a screen point: the small value
  // editor (valueOnly) or the value-and-range dialog, limited to the
  // parameter's arrow-key limits. Both notify the component's notifyTarget
  // (its open dialog), else the main window.
  bool openParameterEditor(TComponentBase& component, TComp& param, int x, int y,
                           bool valueOnly) override;

  std::function<bool()> optimizerVisibleHook;
  // Whether the optimizer's current preset has its phase target on.
  std::function<bool()> phaseTargetHook;
  std::function<void()> onRedraw;
  std::function<void()> onSolveAndRefreshNow;
  std::function<void()> onRebindSettings;
  std::function<void(TGenFilter&)> onDesignBecameCurrent;
  std::function<void(const std::vector<TComponentBase*>&)> onPartsAboutToBeFreed;

  // --- the small shared editors ----------------------------------------
  // Each opens its editor and tells notifyTarget (the main window) what
  // changed through posted update codes.
  // The pen and callout editors open at a screen point (where the plot was
  // clicked).
  using PenEditor = std::function<void(TCurve& curve, QPoint at, QWidget* owner, QObject* notifyTarget)>;
  using CalloutEditor = std::function<void(std::string& text, QPoint at, QWidget* owner, QObject* notifyTarget)>;
  // limits, when given, bound the value and range edits.
  struct ParameterLimits {
    double minimum = 0;
    double maximum = 0;
  };
  // Returns the window it opened.
  using ParameterEditor =
      std::function<QWidget*(TComp& parameter, QWidget* owner, int left, int top, QObject* notifyTarget,
                             const ParameterLimits* limits)>;

  void registerPenEditor(PenEditor editor) { penEditor_ = std::move(editor); }
  void registerCalloutEditor(CalloutEditor editor) { calloutEditor_ = std::move(editor); }
  void registerParameterEditor(ParameterEditor editor) { parameterEditor_ = std::move(editor); }

  void openPenDialog(TCurve& curve, QPoint at, QWidget* owner);
  void openCalloutEditor(std::string& text, QPoint at, QWidget* owner);

  // The main window: owner of message boxes and target of update codes.
  QWidget* mainWindow() const { return mainWindow_; }

 private:
  ShellPrompter& prompter_;
  QPointer<QWidget> mainWindow_;
  std::unique_ptr<TFftWorkBuffers> fftWork_;
  PenEditor penEditor_;
  CalloutEditor calloutEditor_;
  ParameterEditor parameterEditor_;
};
