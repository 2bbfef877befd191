#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/document/app_context.h"
#include "core/document/app_paths.h"

// The running program as the model sees it: owns the FFT cache (made first)
// and the array pool, posts update codes to the main window as UpdateEvents
// and routes the UI hooks to the component UI registry, which keeps the one
// open component dialog.
class GuiContext : public AppContext {
 public:
  // updateReceiver gets the posted update codes; dialogOwner owns the
  // component dialogs (both are the main window in the program).
  GuiContext(AppPaths paths, Prompter& prompter, QObject* updateReceiver, QWidget* dialogOwner);
  ~GuiContext() override;
  GuiContext(const GuiContext&) = delete;
  GuiContext& operator=(const GuiContext&) = delete;

  TDPoZeFiltList& pool() override { return *pool_; }
  TFFT& fft() override { return *fft_; }
  Prompter& prompter() override { return prompter_; }
  const AppPaths& paths() const override { return paths_; }

  // Queued, never sent: the receiver handles it after the caller returns.
  void postUpdate(int code) override;

  bool openComponentEditor(TComponentBase& component, EditAction action, int x, int y) override;
  bool openComponentValueEditor(TComponentBase& component, int screenX, int screenY,
                                void* ownerWindow) override;
  bool openParameterValueEditor(TComp& param, int screenX, int screenY, double step,
                                double bigStep, int mode, void* notifyTarget,
                                void* ownerWindow, const ValueView& view = {}) override;
  void closeActiveComponentDialog() override;
  void postToActiveComponentDialog(int code) override;
  // Solves the current design and refreshes the graphs, the emulation and
  // the schematic at once, posting nothing (a parameter grid's arrow step).
  // Without a main window it does nothing.
  virtual void solveAndRefreshNow() {}
  void openGroupDialog(TComponentGroup& group, GroupDialog which, int x, int y) override;
  void showGroupFocusFrame(int left, int top, int right, int bottom) override;
  bool hasActiveComponentDialog() const override;
  void componentAboutToBeDestroyed(TComponentBase& component) override;
  void partsAboutToBeFreed(TGenFilter& design, const std::vector<TComponentBase*>& parts) override;

  // Set by a dialog when it opens; a dialog that closes clears it only when
  // it is still the one named (another may have taken its place).
  void setActiveComponentDialog(QWidget* dialog);
  void clearActiveComponentDialog(QWidget* dialog);
  QWidget* activeComponentDialog() const;

 private:
  AppPaths paths_;
  Prompter& prompter_;
  QPointer<QObject> updateReceiver_;
  QPointer<QWidget> dialogOwner_;
  std::unique_ptr<TFFT> fft_;
  std::unique_ptr<TDPoZeFiltList> pool_;
};
