#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/tool_services.h"
#include "shell/tool_exclusion.h"
#include "tools/emulator/emulator_window_base.h"
#include "tools/lumo_form.h"
#include "tools/net_opt_window.h"
#include "tools/tolerance_window.h"

class AppContext;
class NetOptPresetList;
class ProjectSession;
class Prompter;
class StoreAreas;
class TGenFilter;
class TolAnalysis;

// The tool windows the main window opens from its Tools menu: made on first
// use, kept, and started only as the exclusion table allows.
class ToolWindowSet : public ToolWindows {
 public:
  struct Parts {
    QWidget* owner = nullptr;            // the main window
    EmulatorService* emulator = nullptr;  // the emulator core
    Prompter* prompter = nullptr;
    AppContext* context = nullptr;        // the merge tool's FFT cache and prompter
    TolAnalysis* tolerance = nullptr;     // the tolerance engine
    // The optimizer's presets and, for its undo, the project list.
    std::function<NetOptPresetList*()> presets;
    std::function<ProjectSession*()> session;
    std::function<StoreAreas*()> storeAreas;
    std::function<void()> refreshGraphs;
    std::function<void()> savePresets;
    std::function<void()> lockSimulation;
    std::function<void()> unlockSimulation;
    std::function<TGenFilter*()> currentDesign;
    std::function<void()> redrawSchematic;
    std::function<void(bool running)> toleranceRunChanged;
    std::function<void(bool running)> optimizerRunChanged;
    // Makes the emulator's window (owned by the main window).
    std::function<EmulatorWindowBase*(QWidget* owner)> makeEmulatorWindow;
  };
  explicit ToolWindowSet(Parts parts) : p_(std::move(parts)) {}

  // --- ToolWindows -------------------------------------------------------
  ToolState state() override;
  void hide(ToolWindow window) override;
  void warn(const std::string& text, const std::string& caption) override;
  void showOrCreateOptimizer() override;
  void collectDrivers() override;
  void showOrCreateEmulator() override;
  void showOrCreateTolerance() override;

  // "Lumo tool": shown, or made and shown.
  void showOrCreateMergeTool();

  NetOptWindow* optimizer() const { return optimizer_; }
  EmulatorWindowBase* emulatorWindow() const { return emulatorWindow_; }
  ToleranceWindow* tolerance() const { return tolerance_; }
  TLumoForm* mergeTool() const { return mergeTool_; }
  bool emulatorWindowVisible() const { return emulatorWindow_ && emulatorWindow_->isVisible(); }

  // At exit, the emulator window closes first of all.
  void closeEmulatorWindow();
  // Edit mode: a tolerance run ends; a running optimizer or emulator stream
  // is stopped, then both windows are destroyed (made again on next use).
  void closeOptimizerAndEmulator();

 private:
  Parts p_;
  QPointer<NetOptWindow> optimizer_;
  QPointer<EmulatorWindowBase> emulatorWindow_;
  QPointer<ToleranceWindow> tolerance_;
  QPointer<TLumoForm> mergeTool_;
};
