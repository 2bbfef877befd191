#pragma once
#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

class ProjectSession;
class TGenFilter;

// What storing and recalling need of the windows, the simulation lock and
// the emulator. The schematic window implements it; every call does nothing
// by default.
class StoreAreaHooks {
 public:
  virtual ~StoreAreaHooks() = default;

  // The name box; `name` holds the text to start from and receives the
  // entered one. False when cancelled.
  virtual bool askName(const std::string& caption, const std::string& prompt, std::string& name) {
    return true;
  }
  // The store/recall buttons follow the design's areas again (the
  // schematic's Redraw); called whenever an area was filled or emptied.
  virtual void storeAreasChanged() {}
  virtual void disableRecallButtons() {}
  // The label under the buttons, shown in black.
  virtual void showCurrentSet(const std::string& text) {}
  virtual void updateModifiedLabel() {}
  virtual void setBusyCursor(bool busy) {}

  // The simulation lock, held while the shown design is replaced.
  virtual void lockSimulation() {}
  virtual void unlockSimulation() {}
  // The emulator's audio stream; the mute makes its next block silence.
  virtual void pauseStream() {}
  virtual void muteNextBlock() {}
  virtual void resumeStream() {}

  // The shown design's components are about to be replaced: windows drop
  // every pointer into them and close the dialogs bound to them.
  virtual void designReplacing(TGenFilter& design) {}
  // After a recall: the graph window takes the settings, a visible
  // optimizer and emulator refresh, the component list, the graphs and the
  // schematic are redrawn.
  virtual void designRecalled(TGenFilter& design) {}
};

// The eight store areas (1..8) of the shown design: alternative variants of
// the whole design, kept in its stored sets and saved with the project.
// Each variant is a copy made by the project-file writer and reader through
// memory, so a store or recall never touches the disk.
class StoreAreas {
 public:
  static constexpr std::size_t kMaxName = 47;
  static constexpr const char* kStoreCaption = "Store as...";
  static constexpr const char* kStorePrompt = "Enter a nickname";

  // How a design is written into a variant's text: TGenFilter::Save unless
  // a test puts another writer here. False when the text is not complete.
  using Writer = std::function<bool(TGenFilter& design, std::ostream& out)>;

  StoreAreas(ProjectSession& session, StoreAreaHooks& hooks);

  // Stores the shown design in the area, with askName after the name box.
  // The new variant is made completely before the old one goes, so a
  // failure (reported) keeps the area as it was. False when nothing was
  // stored.
  bool StoreSet(int area, bool askName);
  // Makes the area's variant the shown design: its content replaces the
  // design's in place, so the design keeps its place in the project list,
  // its file name, project directory, settings and other areas. The area
  // keeps the variant, which is a copy of what is shown now.
  bool RecallSet(int area);
  // A variant's text of the design ("GenFilter Set" block, no stored
  // sets, data-file names absolute). False when the text is not complete.
  bool WriteVariant(TGenFilter& design, std::ostream& out);
  // Replaces the design's content in place with a variant text, as a
  // recall does: simulation lock held, the audio stream paused and muted,
  // the component dialog closed, the windows told; `afterLoad` runs after
  // the network is rebuilt and before the design is simulated. False (the
  // design untouched) when the text is missing or not a variant.
  using AfterLoad = std::function<void(TGenFilter& design)>;
  bool ReplaceContent(TGenFilter& design, std::istream* text, const AfterLoad& afterLoad);
  // Empties a used area after the question. False when nothing changed.
  bool DeleteStoredSet(int area);

  // The rule of the recall buttons the schematic window follows: enabled
  // for the used areas, all disabled while the optimizer runs. Entry 0 is
  // no area.
  static std::array<bool, 9> RecallButtonsEnabled(const TGenFilter& design, bool optimizerRunning);
  // "Current : R%d".
  static std::string CurrentSetText(int area);

  Writer writer;

 private:
  std::unique_ptr<TGenFilter> MakeVariant(TGenFilter& design);
  void ReportFailure(int area);

  ProjectSession& session_;
  StoreAreaHooks& hooks_;
};
