#pragma once
#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/circuit/complex.h"
#include "core/circuit/grid_version.h"
#include "core/plot/curve.h"
#include "driver_set.h"
#include "kept_lines.h"
#include "response_phase.h"
#include "core/plot/graph_assignment.h"
#include "core/plot/polar_map.h"
#include "core/circuit/simulation_lists.h"
#include "core/circuit/simulation_status.h"

class AppContext;
class Canvas;
class DataContext;
class TAdmittanceMatrices;
class TCompNode;
class TComponentBase;
class TGenSettings;
namespace gensettings {
struct OverlaySettings;
}

// One loudspeaker design: settings, components, netlist and matrices,
// result arrays and curves, graph annotations and up to eight stored
// alternative sets of itself ("GenFilter Set"), which share its settings.
class TGenFilter {
 public:
  static constexpr int kPoints = 1000;
  static constexpr int kGraphPages = 16;
  static constexpr int kSetSlots = 9;  // entry 0 is no slot
  static constexpr int kMaxSchematicPage = 9;
  static constexpr int kRadiators = 50;
  static constexpr std::size_t kMaxShortText = 49;
  static constexpr std::size_t kMaxDescription = 199;
  static constexpr std::size_t kMaxCallOut = 999;

  // A stored set (sharedSettings) takes the settings of `mainDesign`;
  // otherwise the design makes its own.
  TGenFilter(AppContext& owner, bool sharedSettings, TGenFilter* mainDesign = nullptr);
  ~TGenFilter();
  TGenFilter(const TGenFilter&) = delete;
  TGenFilter& operator=(const TGenFilter&) = delete;

  AppContext& context() const { return owner; }
  TGenSettings& Settings() const { return *settings; }
  // The grid, project directory and missing-file sink its measured curves
  // load through.
  DataContext& dataContext() const { return *dataContext_; }

  // How the last Load ended.
  enum class LoadEnd {
    Whole,
    // The user declined to open a block of a newer release: the design
    // keeps what was read before the release line.
    Declined,
    // The design, or one of its stored sets, came to a part past
    // TComponentArray::kCapacity: the reading stopped there, and the design
    // holds no part and no stored set of the block.
    PartLimit,
    StoredSetPartLimit,
  };

  // Reads one document block whose header line the caller has consumed:
  // builds its parts and its stored sets (each with its network); the
  // design's own network is not rebuilt and nothing is simulated. False
  // unless the block was read whole (loadEnd says why): the rest of the
  // file should then not be read. A design's block that ends without its
  // closing line (a file cut short) keeps what came before the cut, and
  // the cut is noted as kEndsEarlyNote (loaded_values.h) for the load's
  // warning; a stored set's cut is the design's.
  bool Load(std::istream& in);
  static constexpr const char* kEndsEarlyNote = "the file ends early, without the design's closing brace";
  // Writes the document block, header line included; with storeSets also
  // the used stored sets. Leaves `modified` alone: only a save that reached
  // the disk clears it (see project_file.h).
  void Save(std::ostream& out);

  // Data-file names as components write and read them (see project_paths.h);
  // while relativePaths is clear names are not rewritten, but a missing
  // shipped file is still found in the program's resource folder.
  void MakeRelativePath(std::string& path) const;
  void MakeAbsolutePath(std::string& path) const;

  // Category lists, netlist, enclosure links, matrices, then the settings
  // dialog is rebound.
  void RebuildNetwork();
  // Takes a component out of the chain and, with destroy, deletes it after
  // the question "Do you really want to delete the component(s)"; a caller
  // removing several passes the same confirmed flag so that it asks once.
  // False when nothing was removed.
  // A deleted group goes with every member of every list.
  bool RemoveComponent(TComponentBase* c, bool destroy, bool* confirmed);
  // Parts about to be destroyed (a deleted component with, for a group, all
  // its members; a deleted value set's members): takeOut takes them out of
  // the chain or their group's list. Afterwards no list files them, every
  // other part that referred to one has lost that reference (unless a part
  // that stays holds the same number and kind) and resolved it again, and
  // the radiator marks of the radiators that went close up. The caller then
  // destroys them.
  void DropParts(const std::vector<TComponentBase*>& doomed, const std::function<void()>& takeOut);
  // Makes the design the shown one.
  void Activate();
  // Curves and ranges of the 16 graph pages; computes nothing.
  GraphAssignment UpdateGraphs();
  // A node pair of the transfer function names a node that does not exist.
  bool IsTransferFunctionInvalid() const;
  // Every component draws itself, then (with drawNodes) the node marks,
  // then the components' references on top (schematic_draw.cpp).
  void DrawSchematic(Canvas& canvas, bool drawNodes);
  // Components reload their data files onto the current grid.
  void ReloadData();

  // The simulation road: component precompute, solve, totals. Nothing
  // happens in edit mode or on a stored set. Each step reports what it found; a singular solve
  // is also shown once by ComputeTotals unless the caller asks for quiet
  // (the optimizer and the tolerance analysis tell the user when they stop).
  SimulationStatus Simulate(bool quiet = false);
  SimulationStatus ComputeComponents();
  // node 0 solves every sub-circuit; another node only those holding it,
  // and only the components of the first of them read back.
  SimulationStatus SolveNetwork(int node = 0);
  SimulationStatus ComputeTotals(bool quiet = false);
  // The totals were computed once: the result arrays hold results, not the
  // zeros of a design made or opened in edit mode and never simulated.
  bool HasComputedTotals() const { return totalsComputed_; }
  // The next ComputeComponents computes every component anew, also those
  // whose values and grid did not change since their last computation.
  void ForgetComputedValues() { gridVersion_.Forget(); }

  // A stored set (made with sharedSettings and its main design) is kept to
  // be written and recalled: it is never simulated and its parts borrow no
  // per-point arrays (TComponentBase::ArrayPool). sharedSettings alone does
  // not tell, the shown design raises it while it is written or read as a
  // variant.
  bool IsStoredSet() const { return storedSet_; }
  // The stored set in slot k (1..8), or null.
  TGenFilter* StoredSet(int k) const;
  // Puts a design into slot k (1..8), freeing any set held there; its name
  // becomes the slot's name.
  void PutStoredSet(int k, std::unique_ptr<TGenFilter> set);

  AppContext& owner;
  std::unique_ptr<TCompNode> nodes;
  TComponentArray components;
  std::unique_ptr<TAdmittanceMatrices> matrices;
  TGenSettings* settings = nullptr;
  bool sharedSettings = false;

  std::array<TComplex, kPoints> impedanceSum{};
  std::array<double, kPoints> zMag{};
  TResponsePhase zPhase;  // of impedanceSum, left out by a tolerance run
  TCurve zCurveMag;
  TCurve zCurvePhase;
  std::array<TComplex, kPoints> pressureSum{};
  std::array<double, kPoints> splMag{};
  std::array<double, kPoints> splPhase{};
  std::array<double, kPoints> groupDelay{};
  TCurve hCurveMag;
  TCurve hCurvePhase;
  TCurve hCurveGDelay;
  std::array<int, 2> tfNum{0, 1};  // numerator V(second) - V(first)
  std::array<int, 2> tfDen{0, 1};
  bool tfShow = false;
  TResponseLevel tfMag;
  TResponsePhase tfPhase;
  TCurve tfCurveMag;
  TCurve tfCurvePhase;

  TDriverSet driverSet{components};
  bool editMode = true;
  std::string author;
  std::string description;  // lines separated by CR LF
  std::string nickName = "New project";
  std::string fileName;
  std::array<TRectD, kGraphPages> legend{};
  std::array<TRectD, kGraphPages> callout{};
  std::array<std::string, kGraphPages> callOutText{};
  // Horizontal (0) and vertical (1) polar map, computed by the graph window.
  std::array<TPolarMap, 2> polarMap{};
  std::array<int, 2> schematicScroll{};
  std::array<bool, kRadiators> radiator{};
  bool singular = false;
  int page = 0;  // schematic page shown, 0..9
  std::array<int, 4> release{};
  bool modified = false;
  bool toleranceRun = false;
  bool powerSweepPass = false;
  SimulationStatus simStatus;  // what the last solve found
  std::string projectDir;  // ends with the separator
  bool storeSets = false;
  std::string storeText;
  std::array<std::string, kSetSlots> setName{};
  std::array<bool, kSetSlots> setUsed{};
  std::array<std::unique_ptr<TGenFilter>, kSetSlots> sets{};
  int setNum = 0;
  // The design's own key lines no key of this release took, written back
  // after its keys.
  KeptLines keptLines;
  bool relativePaths = true;
  LoadEnd loadEnd = LoadEnd::Whole;

 private:
  // Offers a line to the design's own keys (release aside); true when one
  // took it.
  bool OfferDesignKey(std::string& line, std::istream& in);
  bool ReadStoredSet(std::istream& in, int* previousSlot);
  // A block refused at its part limit: its parts and stored sets go.
  void DropReadParts();
  // Simulation helpers (simulation.cpp, solve_network.cpp, compute_totals.cpp).
  bool SkipsSimulation() const { return editMode || storedSet_; }
  SimulationStatus SkippedStatus() const;
  void FillSolveLists(int node, int subCircuit);
  void SetTransferTitles(bool invalid);
  // The last position summed when it equals the on-axis total (see
  // compute_totals.cpp), else null.
  const gensettings::OverlaySettings* ComputeListeningPositions();
  void ComputePolarData();
  void ComputeOnAxisTotal(const gensettings::OverlaySettings* same);
  void ComputeTotalImpedance();
  void ComputeTimeResponse();
  // lazy: the owner of values made when read (a response's phase).
  void InitCurve(TCurve& curve, const double* data, int layer, int width, int style,
                 const char* title, const TCurveValues* lazy = nullptr);

  std::unique_ptr<TGenSettings> ownSettings_;
  std::unique_ptr<DataContext> dataContext_;
  SimulationLists simLists_;
  GridVersion gridVersion_;
  bool storedSet_ = false;
  bool totalsComputed_ = false;
};
