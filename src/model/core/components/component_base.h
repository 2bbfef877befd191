#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/document/app_context.h"
#include "core/circuit/complex.h"
#include "component_types.h"
#include "core/plot/geometry.h"
#include "core/document/kept_lines.h"
#include "optimizer_moves.h"

class Canvas;
struct KindRoles;
class TComp;
class TComponentArray;
class TDPoZeFilt;
class TDPoZeFiltList;
class TComponentGroup;
class TCurve;
class TGenFilter;
struct ToleranceItem;

// (number the component had in the file, number it references), collected
// and consumed in the same order so that copied references move with their
// renumbered holders.
struct TRefPair {
  int loadedNum = -1;
  int refNum = -1;
};

// The arrow keys a parameter grid hands to GridKeyDown: left steps the
// row's value down, right steps it up.
inline constexpr int kGridKeyLeft = 37;
inline constexpr int kGridKeyRight = 39;

// One row of a component's parameter grid, as the dialogs show it.
struct ParamRow {
  std::string name;
  std::string value;
  std::string unit;
  bool bold = false;  // an optimizer target's optimised value
  bool* opt = nullptr;  // the row's optimise flag for its check box; null hides the box
};

// The base of every schematic element. Virtual operations are declared in
// their fixed slot order; an operation that "forwards" calls the same
// operation on `next`, so a call on a chain head reaches the whole chain.
class TComponentBase {
 public:
  static constexpr int kMaxPins = 8;
  static constexpr int kMaxRadiators = 50;
  static constexpr std::size_t kMaxGName = 19;
  static constexpr std::size_t kMaxNickName = 49;

  // Sets type, pins, scale and owner and the defaults; with an owner also
  // takes the next running number of its type and borrows workArray
  // (ArrayPool).
  TComponentBase(int typeId, int lastPinIndex, int gridScale, TGenFilter* owner);
  TComponentBase(const TComponentBase&) = delete;
  TComponentBase& operator=(const TComponentBase&) = delete;

  // 0: gives workArray back to the pool.
  virtual ~TComponentBase();
  // 1: raises *max to the highest num among the owner's CL_ALL that shares
  // the numbering of typeId (SharesNumbering); the caller starts it at 0.
  virtual void GetMaxNumber(int typeId, int* max);
  virtual void StoreValues(int index) {}                           // 2
  virtual void RestoreValues(int index) {}                         // 3
  virtual void ResolveReferences(bool followChain);                // 4, forwards
  virtual void CollectReferences(std::vector<TRefPair>& pairs);    // 5, forwards
  virtual void RemapReferences(int* count, const std::vector<TRefPair>& pairs);  // 6, forwards
  virtual void ReleaseData() {}                                    // 7
  virtual void ReloadData();                                       // 8, forwards
  // 9, forwards. The group hands itself back as a component; a group kind
  // may narrow the result type (covariant override).
  virtual TComponentBase* FindGroupOf(TComponentBase* member);
  virtual void UpdateGeometry();                                   // 10
  virtual int HitTest(int x, int y);                               // 11, pixels
  virtual bool PtInBounds(int x, int y);                           // 12, pixels
  virtual void UpdateExtent() {}                                   // 13
  virtual void UnionBounds(GridRect* r, bool followChain);         // 14
  virtual void MoveBy(int dx, int dy);                             // 15
  virtual void SetValue(double value) {}                           // 16
  virtual bool IsSelected();                                       // 17
  virtual int GetSelectedItem();                                   // 18
  virtual void SetDriverIndex(int index) {}                        // 19
  virtual GridPoint GetPinPos(int pin);                            // 20
  virtual bool IsNonlinear() { return false; }                     // 21
  virtual void Draw(Canvas& canvas, bool editMode);                // 22, component_draw.cpp
  virtual void DrawLabels(Canvas& canvas, bool editMode) {}        // 23
  virtual void DrawReference(Canvas& canvas, bool editMode) {}     // 24
  virtual bool SelectAt(int x, int y);                             // 25, pixels
  virtual bool DragSelected(int x, int y);                         // 26, pixels
  virtual void ShiftMembers(int dx, int dy) {}                     // 27
  virtual bool ClearSelection();                                   // 28
  virtual void Rotate() {}                                         // 29
  virtual GridPoint RotatePoint(int x, int y);                     // 30
  virtual TComponentBase* Ungroup() { return nullptr; }            // 32
  virtual void LinkMembers();                                      // 33, forwards
  // 34..37: simulate-mode clicks at a pixel point; they go through the
  // context's editor hooks (nothing happens headless).
  virtual bool Click(int x, int y);                                // 34
  virtual bool EditName(int x, int y);                             // 35
  virtual bool Edit(int x, int y);                                 // 36
  virtual bool ShiftEdit(int x, int y);                            // 37
  virtual void SetPage(int newPage) { page = newPage; }            // 38
  virtual std::vector<std::string> Describe() { return {}; }       // 39
  virtual void FillGrid(std::vector<ParamRow>& rows, bool header) {}  // 40
  virtual bool GridKeyDown(int row, int key, bool header) { return false; }  // 41
  virtual bool EditValue(int row, int x, int y, bool header) { return false; }  // 42
  virtual void Save(std::ostream& out);                            // 43: common header
  virtual void Load(std::istream& in);                             // 44: common header
  virtual void Compute(const TComplex* s) {}                       // 45
  virtual void PostSolve(const TComplex* result, int freqIndex) {} // 46
  // False when PostSolve would do nothing throughout the coming solve, which
  // then leaves this component out.
  virtual bool ReadsBack() const { return true; }
  virtual void ComputeAtPosition(double a, double b, int freqIndex) {}  // 47
  // 48: files this component into its category lists; does not forward.
  // TComponentArray::Rebuild calls it for every part of ForEachPart.
  virtual void AddToArray(TComponentArray* array);
  // ComputeComponents' call: Compute, which a kind whose per-frequency data
  // follows from its values and the grid alone may skip while neither
  // changed. `gridVersion` changes whenever the design's grid does.
  virtual void ComputeUnlessCurrent(const TComplex* s, std::uint64_t gridVersion) { Compute(s); }
  // Curves this kind hands to a graph page beyond the common ones (cone
  // excursion, air speed, throat impedance, in-box pressure, per-unit SPL).
  virtual std::vector<TCurve*> PageCurves(int graphPage) { return {}; }
  // The component a part with sound files into CL_RADIATORS: itself here;
  // a kind that radiates for another (KindSound::ForEntry) answers with it.
  virtual TComponentBase* RadiatorEntry() { return this; }
  // A group answers true while it is an enclosure group shown as a card.
  virtual bool ShownAsEnclosureCard() { return false; }
  // The parameters of a kind that keeps a parameter list (the box-type
  // kinds), in grid order; the enclosure card shows those marked for the
  // schematic. None here.
  virtual std::vector<TComp*> Parameters() { return {}; }
  // Appends the values a tolerance run varies (those whose tolerance is
  // enabled), each with this part as owner, in the kind's own order. None
  // here.
  virtual void AppendToleranceItems(std::vector<ToleranceItem>& items) {}
  // The emulator's filter of a driver kind that the emulator plays (the
  // measured-data and the Thiele/Small driver); none here.
  virtual TDPoZeFilt* EmulatorFilter() { return nullptr; }
  // How the network optimizer treats the kind's values, as
  // AppendToleranceItems says it for the tolerance run: the group of a pass
  // that moves them (None here: nothing to move), the moves themselves, the
  // sub-circuit a trial solves (the node of pin 1, else of pin 2), and the
  // snap onto the device's grid when a run stops (nothing here).
  virtual OptimizerStage optimizerStage() const { return OptimizerStage::None; }
  virtual void MoveOptimizerValues(OptimizerMoves& moves) {}
  virtual int OptimizerNode() const { return nodeOfPin[1] != 0 ? nodeOfPin[1] : nodeOfPin[2]; }
  virtual void SnapOptimizerValues() {}
  // The schematic symbol Draw shows, empty for none; here the circuit
  // kinds' (component_draw.cpp), a kind of a subsystem names its own.
  virtual std::string SymbolName() const;

  // Non-virtual operations.
  // What the part's kind is (kind_roles.h), as its kind registered it.
  const KindRoles& roles() const { return *roles_; }
  // An even number of quarter turns: the symbol lies along the x axis.
  bool LiesHorizontal() const { return rot % 2 == 0; }
  void SetNumber(int newNum);
  // Whether `other` counts for the running number of a new component of
  // forType asked through this one: the same type, or any acoustic kind for
  // a kind with an acoustic role or when asked through a driver of that
  // role (a Klippel element counts only Klippel elements).
  bool SharesNumbering(const TComponentBase& other, int forType) const;
  bool IsInEnclosureCard(TGenFilter* design);
  int FindPinOnLead(int x, int y, int onPage);
  void ExtendRect(GridRect* r);
  bool IsOptimizerTarget();
  // Holds values the optimizer can move once the part is marked.
  bool HasOptimizerValues() const { return optimizerStage() != OptimizerStage::None; }
  void SetGName(std::string text);     // cut to 19 bytes
  void SetNickName(std::string text);  // cut to 49 bytes
  AppContext& context() const;
  // The pool that lends the part its per-point arrays and its emulator
  // filter; null without a design and for a part of a stored set, which is
  // never simulated (a recall builds the shown design's parts anew).
  TDPoZeFiltList* ArrayPool() const;

  // Reads the common header lines up to the line that begins with "  {"
  // (consumed) or the end of the file. Returns false at end of file.
  bool LoadHeader(std::istream& in);
  // Offers one header line to the common keys; true when one matched.
  // Points past the drawing range are clamped and kept for the warning.
  bool LoadHeaderLine(std::string& line, std::istream& in);
  // Names a header key the kind does not keep (a ground's number, a
  // group's rotation) and takes nothing of it; true when the line held one.
  bool RefusesKeyItsKindLacks(std::string& line, std::istream& in);
  // The same, keeping a line that holds no key of the header (a newer
  // release's) in headerKept.
  void ReadOrKeepHeaderLine(std::string& line, std::istream& in);
  // Warns once about the points the header lines clamped (LoadHeader does
  // it itself).
  void ReportClampedPoints();
  // Writes the common header lines (no "  {"), stamping `release` with
  // kRelease first.
  void SaveHeader(std::ostream& out);
  // The same lines with `release` as it stands (a stand-in keeps the stamp
  // it read), the header lines kept last.
  void WriteHeaderLines(std::ostream& out) const;
  // Ends a body written after the header's "  {": the body lines kept, then
  // the body's and the section's closing lines.
  void WriteBodyEnd(std::ostream& out) const;
  // Position of label k (0..2) in grid units, rotated.
  GridPoint GetLabelPos(int k);

  void* notifyTarget = nullptr;  // window a value dialog notifies (GUI handle)
  int lastPinIndex = 0;
  std::array<std::array<GridPoint, 3>, kMaxPins + 1> leads{};  // per pin 1..8
  std::array<int, kMaxPins + 1> leadCount{};
  int minDrag = 1;
  int maxDrag = 100;
  int gridScale = 6;
  std::array<int, 10> nodeOfPin{};  // node of pins 1..8
  bool inGroup = false;
  int labelCount = 1;
  std::string gname;
  std::array<bool, 9> selected{};  // body (0) and pins 1..8
  std::array<bool, 3> labelSelected{};
  int dIndex = 0;
  int dCount = 0;
  int refNum = -1;
  // How many of its parameters a kind shows on the schematic; -1 all. Only
  // the display reads it: the writer always saves every parameter.
  int visibleParamCount = -1;
  GridRect bounds;     // pixels
  GridRect extent;     // grid units (groups)
  GridRect labelRect;  // pixels
  bool acoustic = false;
  int loadedNum = 0;
  std::array<int, 4> release{};
  int typeId = 0;
  std::array<GridPoint, 12> pt{};  // 0 origin, 1..8 pins, 9..11 labels T0..T2
  int page = 0;
  int rot = 0;
  // A ground's and a generator's rotation as made: their pin above.
  static constexpr int kUprightRot = 1;
  int num = 0;
  bool optM = false;
  bool optToImpedance = false;
  bool optToTransferFunction = false;
  std::array<bool, kMaxRadiators> optToRadiator{};
  std::string nickName;
  // The header lines no key of this release took (LoadHeader), and the
  // body's, which a kind's reader keeps and its writer writes back.
  KeptLines headerKept;
  KeptLines bodyKept{3};
  std::array<bool, 3> showh{true, true, true};
  std::array<bool, 3> showg{true, true, true};
  bool showz = false;
  bool showi = false;
  bool combineR = true;
  bool combineZ = false;
  TComplex* positionResponse = nullptr;
  double* zMag = nullptr;
  double* zPhase = nullptr;
  double* hMag = nullptr;
  double* hPhase = nullptr;
  double* hGDelay = nullptr;
  double* gMag = nullptr;
  double* gPhase = nullptr;
  double* iMag = nullptr;
  TCurve* cCurve = nullptr;
  TCurve* hCurveMag = nullptr;
  TCurve* hCurvePhase = nullptr;
  TCurve* hCurveGDelay = nullptr;
  TCurve* gCurveMag = nullptr;
  TCurve* gCurvePhase = nullptr;
  TCurve* zCurveMag = nullptr;
  TCurve* zCurvePhase = nullptr;
  TComplex* workArray = nullptr;  // complex impedance per grid point, from ArrayPool()
  bool offAxisDiffract = false;  // set by the totals around ComputeAtPosition

  TComponentBase* next = nullptr;
  TGenFilter* owner = nullptr;

 private:
  // The keys of the common header, as the kind has them.
  void WriteHeaderKeys(std::ostream& out) const;

  const KindRoles* roles_;
  std::vector<std::string> clampedPoints_;  // header points the last load clamped
};

// Reads a component's section (Load); the numbers refused while it was read
// that the kind's own reader did not note itself make one "Load component"
// warning naming the component, the line its section begins at and the
// file (PartValuesWarningText, loaded_values.h), and each value as
// "key=<text as held> (<used> is used)".
void LoadComponentSection(TComponentBase& c, std::istream& in);
// The part as its load warning names it: its name, else its kind's id and
// its number ("Component 4 (number 1)").
std::string PartNameForWarning(const TComponentBase& c);
// What a kind's reader could not use: joins the one warning of the section
// LoadComponentSection reads, else makes the part's own "Load component"
// warning.
void ReportPartNotes(TComponentBase& c, const std::vector<std::string>& notes);
