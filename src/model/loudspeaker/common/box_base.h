#pragma once
#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/components/comp.h"
#include "core/components/component_base.h"
#include "core/document/given_keys.h"
#include "core/document/given_records.h"
#include "core/document/kept_lines.h"
#include "core/document/lone_braces.h"
#include "core/document/lent_buffer.h"

class TCurve;

// The common base of the acoustic schematic elements (T/S driver, box load,
// radiation element, box, port, passive radiator): a list of parameters
// drawn under the symbol and offered to parameter grids, a reference to
// another element, pooled per-frequency arrays and the common part of the
// project-file block.
class TBoxComponentBase : public TComponentBase {
 public:
  static constexpr int kMaxParams = 100;
  static constexpr int kRealArrays = 7;
  static constexpr int kKeyLeft = kGridKeyLeft;
  static constexpr int kKeyRight = kGridKeyRight;

  TBoxComponentBase(int typeId, int lastPinIndex, int gridScale, TGenFilter* owner);
  ~TBoxComponentBase() override;

  void ReleaseData() override;
  void UpdateGeometry() override;
  void Rotate() override;
  void DrawLabels(Canvas& canvas, bool editMode) override;  // box_base_draw.cpp
  void FillGrid(std::vector<ParamRow>& rows, bool header) override;
  bool GridKeyDown(int row, int key, bool header) override;
  bool EditValue(int row, int x, int y, bool header) override;
  // The common block: framework header, "  {", showParam, nickName, the
  // parameters (not for the T/S driver), "   {". The kind follows.
  void Save(std::ostream& out) override;
  // Reads the common block up to the line that begins with "   {"; the
  // kind then reads its keys. False at the end of the file.
  void Load(std::istream& in) override;
  // The excursion (page 7, while showExcursion), air-speed (8) and in-box
  // pressure (15) curves of the kinds that have them.
  std::vector<TCurve*> PageCurves(int graphPage) override;

  // 49: the T/S driver applies its dependency rules; nothing here.
  virtual void ParameterChanged(int gridIndex) {}
  // A pass walks every parameter marked for the optimizer, all probes by
  // one factor, each walk followed by the kind's dependency rules when they
  // apply.
  // (Each kind that keeps its parameter list says so in its roles.)
  OptimizerStage optimizerStage() const override;
  void MoveOptimizerValues(OptimizerMoves& moves) override;
  // Whether the optimizer's changes run ParameterChanged: here always.
  virtual bool OptimizerFollowsRules() const { return true; }
  // 50: the kinds copy the nickname into their curve titles.
  virtual void UpdateCurveNames() {}

  // Opens the parameter dialog for parameter index; false when out of range.
  bool EditParameter(int index, int x, int y);
  // Appends a parameter; false (not added) when the list is full.
  bool AddParam(TComp* param);
  // Every parameter in grid order; the enclosure card limits them itself.
  std::vector<TComp*> Parameters() override;
  // How many of the parameters the schematic, the grids and Describe show:
  // the first visibleParamCount (all when it is -1). Files hold them all.
  int ShownParamCount() const;
  // The parameter a grid row stands for, or null.
  TComp* GridParam(int row, bool header);
  // " %s\t%s %s" for every parameter (name, shown value, unit).
  void DescribeParams(std::vector<std::string>& lines, bool onlySchematic) const;
  // Shown text of a parameter's value (value times scale, in its format).
  static std::string ValueText(const TComp& p);
  // The common block's reader result: false when the file ended early.
  bool commonBlockRead() const { return commonRead_; }

  std::array<TComp*, kMaxParams> params{};
  int paramCount = 0;
  bool showParam = true;
  bool recomputeOnStep = true;
  bool showExcursion = true;
  int firstRow = 0;
  TComponentBase* refComponent = nullptr;
  // Pool arrays: one complex (1+0j), seven real (the first 1.0, others 0).
  TComplex* complexArray = nullptr;
  std::array<double*, kRealArrays> realArrays{};
  // Curve slots the graph assignment reads; owned by the kinds.
  TCurve* cExCurveMag = nullptr;
  TCurve* aSpCurveMag = nullptr;
  TCurve* pressureCurve = nullptr;

 protected:
  // Half-width of the bounds across the pins, in grid units.
  virtual int BoundsHalfWidth() const { return 3; }
  // Writes the kind block's lines kept, then the closing lines "   }",
  // "  }", " }".
  void WriteClosing(std::ostream& out) const;
  // Reads key lines to the line that begins with " }" (or the end),
  // handing each to take, which answers whether a key took it; a line none
  // took is kept in `kept`; `keys` names a key given twice. A values block
  // given again is named (PartValuesBlocks) and its common lines read over
  // the earlier ones; its kind block's lines then come to take as before,
  // after `again` is called (a kind whose reader holds state of its block).
  template <class Take, class Again>
  void ReadKindBlock(std::istream& in, KeptLines& kept, Take take, Again again, GivenKeys keys);
  template <class Take>
  void ReadKindBlock(std::istream& in, KeptLines& kept, Take take, GivenKeys keys = GivenKeys()) {
    ReadKindBlock(in, kept, take, [] {}, std::move(keys));
  }
  // The reference line of the box load, port, radiator and radiation
  // element (simulate mode, showRef only).
  void DrawReferenceLine(Canvas& canvas, bool editMode, bool showRef);
  // The text extent of the label block (pixels).
  GridRect textExtent;

  // The kind block's lines no key took (ReadKindBlock). Its keys stand four
  // blanks in: a shallower one, written back first in the block, would make
  // the block's opening line read as a stray one on the next open.
  KeptLines kindBlockKept{4};

 private:
  // The common lines of the values block (showParam, the name, the
  // parameters) up to the kind block's opening line, read; `again`: of a
  // values block given again, read no further than the section's end.
  void ReadCommonLines(std::istream& in, bool again);

  bool commonRead_ = true;
  long long valuesAt_ = 0;  // the line the values block opens at
};

bool ReadLineForKind(std::istream& in, std::string& line);

// Opens a box-family dialog through the UI hook under the shared rules
// (not in an enclosure card, inside the bounds, on the current page).
bool OpenBoxFamilyEditor(TComponentBase& c, int x, int y, bool click);

// Reference pairs as every referencing box-family kind keeps them: its own
// loaded number and refNum, and after a paste or a group copy the refNum
// moved by as much as the part's number moved.
void AppendReferencePair(const TComponentBase& c, std::vector<TRefPair>& pairs);
void TakeReferencePair(TComponentBase& c, int* count, const std::vector<TRefPair>& pairs);


template <class Take, class Again>
void TBoxComponentBase::ReadKindBlock(std::istream& in, KeptLines& kept, Take take, Again again, GivenKeys keys) {
  Lent<std::string> lent;
  std::string& line = *lent;
  PartValuesBlocks blocks(valuesAt_);
  LoneBraces braces(kInOwnBlock);
  while (ReadLineForKind(in, line) && !line.starts_with(" }")) {
    if (braces.Stray(in, line)) continue;
    keys.See(in, line);
    if (blocks.See(in, line)) {
      ReadCommonLines(in, true);
      braces.Reopen(kInOwnBlock);
      again();
      continue;
    }
    if (!take(line)) kept.Keep(in, line);
  }
  braces.NoteAll();
  keys.NoteAll();
}

// Scans the design's components (CL_ALL order) for the first one whose num
// equals refNum and whose type passes accept; null when none or no design.
template <class Accept>
TComponentBase* FindReferenced(TGenFilter* design, int refNum, Accept accept);

#include "core/document/gen_filter.h"

template <class Accept>
TComponentBase* FindReferenced(TGenFilter* design, int refNum, Accept accept) {
  if (!design || refNum == -1) return nullptr;
  for (TComponentBase* c : design->components.list(CL_ALL)) {
    if (c->num == refNum && accept(c->typeId)) return c;
  }
  return nullptr;
}
