#pragma once
#include <string>

#include "schematic_window.h"
#include "schematic_window_factory.h"
#include "shell/store_areas.h"

// The schematic editor as the program runs it: the window with its eight
// store areas, whose effects it carries out on the shell (the name box,
// the simulation lock, the emulator stream, the other windows).
class ShellSchematicWindow : public TSchematic, private StoreAreaHooks {
 public:
  explicit ShellSchematicWindow(const SchematicWindowParts& parts);
  ~ShellSchematicWindow() override;

  StoreAreas& storeAreas() { return areas_; }
  StoreAreas* storeAreaSet() override { return &areas_; }

 private:
  // --- StoreAreaHooks -------------------------------------------------------
  bool askName(const std::string& caption, const std::string& prompt, std::string& name) override;
  void storeAreasChanged() override { syncControls(); }
  void disableRecallButtons() override;
  void showCurrentSet(const std::string& text) override { ShowCurrentSet(text); }
  void updateModifiedLabel() override;
  void setBusyCursor(bool busy) override;
  void lockSimulation() override;
  void unlockSimulation() override;
  void pauseStream() override;
  void muteNextBlock() override;
  void resumeStream() override;
  void designReplacing(TGenFilter& design) override;
  void designRecalled(TGenFilter& design) override;

  SchematicWindowParts shell_;
  StoreAreas areas_;
  bool busy_ = false;
};
