#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TComponentBase;

// Category lists, rebuilt on demand from the chain.
enum ComponentList : int {
  CL_ALL = 0,
  CL_TOPLEVEL,
  CL_RLC,
  CL_SIGNAL_BLOCKS,
  CL_GENERATORS,
  CL_DRIVERS,
  CL_GS_BLOCKS,
  CL_NAIM_BIQUADS,
  CL_GAINS,
  CL_DELAYS,
  CL_RADIATORS,
  CL_IMPEDANCE,
  CL_LOUDSPEAKERS,
  CL_BAFFLES,
  CL_BOXES,
  CL_GEN_OP_GAIN,
  CL_COUNT
};

// A design's chain of top-level components in creation order (group members
// hang in their groups) and its 16 category lists.
class TComponentArray {
 public:
  static constexpr int kCapacity = 1000;

  TComponentArray() = default;
  ~TComponentArray();
  TComponentArray(const TComponentArray&) = delete;
  TComponentArray& operator=(const TComponentArray&) = delete;

  // First of the chain. The chain changes only through Append, Unlink and
  // Destroy, which keep the end of the chain at hand.
  TComponentBase* head = nullptr;

  const std::vector<TComponentBase*>& list(int which) const { return lists_[which]; }
  int count(int which) const { return static_cast<int>(lists_[which].size()); }
  TComponentBase* at(int which, int index) const { return lists_[which][index]; }

  void Append(TComponentBase* component);
  // Takes a component out of the chain; false when it is not in it.
  bool Unlink(TComponentBase* component);
  void Rebuild();
  // A component of the design is being destroyed: no list keeps it, so a
  // walk of the lists never meets a freed part.
  void Forget(TComponentBase* component);
  // Moves whenever a component of the design is destroyed or a rebuild
  // files other components than before. Whoever keeps pointers to parts
  // (a tool's run, a window) compares it and reads them again when it moved.
  std::uint64_t generation() const { return generation_; }
  void ClearSelection();
  // Radiator k was deleted: flags k+1..49 move down, flag 49 clears.
  void RemoveRadiator(int k);
  // Releases and deletes every component of the chain; empties the lists.
  void Destroy();
  // Files a component into a list; false (nothing written) when full.
  bool File(int which, TComponentBase* component);

  // Components alive in this design (chain, group members, value sets);
  // the factory's capacity check counts these. A reader of a file counts
  // with it too: it builds no part past kCapacity.
  int liveCount = 0;
  // Set when a reader met a part past kCapacity (CreateReadComponent); the
  // readers stop there and what they read is refused whole. Cleared by the
  // reader as it begins.
  bool readPastCapacity = false;
  // Set when a reference that files into the lists changed while resolving;
  // the simulation road rebuilds once after the resolve walk.
  bool listsStale = false;

 private:
  std::array<std::vector<TComponentBase*>, CL_COUNT> lists_;
  std::array<std::vector<TComponentBase*>, CL_COUNT> previous_;  // a rebuild's comparison
  std::uint64_t generation_ = 0;
  TComponentBase* tail_ = nullptr;  // last of the chain, or null to look it up
};

class TGenFilter;
// How a design makes a part: a new component of the type from its kind's
// factory (component_kinds.h), or null after a message (unknown id, or the
// design holds 1000 components already). The component is not filed
// anywhere; the caller appends it and rebuilds.
TComponentBase* CreateComponent(int typeId, TGenFilter* owner);
// The factory for the readers of files: as CreateComponent, but a design
// that holds kCapacity parts already gets no warning for a part of a known
// kind; readPastCapacity is set instead, and the reader stops.
TComponentBase* CreateReadComponent(int typeId, TGenFilter* owner);
// The same for a section's header line as a file holds it ("Component 23"),
// the one reader of its type id: an id that is not a whole number
// (readFileInteger) is named and the part left out.
// `lineNumber` (0: none) is the header's line, for the warnings.
TComponentBase* CreateReadComponent(std::string_view headerLine, TGenFilter* owner, long long lineNumber = 0);
// The warning for such an id, naming it as the file holds it, with the
// file being read (ReadingFile) and the line when known.
std::string UnreadableComponentTypeText(std::string_view typeText, long long lineNumber = 0);
// The warning for a section of a kind not known here: a statement, since
// the user can only take note of it.
std::string UnknownComponentText(int typeId, long long lineNumber = 0);
