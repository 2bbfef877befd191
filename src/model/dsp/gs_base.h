#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/circuit/complex.h"
#include "core/components/component_base.h"
#include "block_symbol.h"
#include "load_notes.h"

class TComp;
class TGsComponent;


// One parameter row of a kind in the block's grids: the parameter, how it
// is labelled and shown, and how the value editors and the optimizer treat it.
struct GsRow {
  TComp* param = nullptr;
  std::string label;  // with its prefix ("  fc[1]")
  std::string value;
  std::string unit;
  double step = 10;   // the value editor's arrow steps
  double bigStep = 1000;
  bool box = true;              // the optimise check box is shown
  bool returnedWhenAll = false; // GetOptParam(i, true) returns it unflagged
  bool returnedAlways = false;  // GetOptParam returns it whatever its flag
  std::string editFormat;       // the value editor's format; empty: the parameter's
  double editScale = 0;         // the value editor's display scale; 0: the parameter's
};

// Values a file held that no dialog could have produced, and what is used
// instead ("lpHp.N=20 (8 is used)"); the block reports them once.
using GsLoadNotes = LoadNotes;

// A filter kind of the transfer-function block. The kinds keep their own
// values for the block's lifetime; the block forwards the grid, file,
// compute and text operations to the current kind.
class GsBase {
 public:
  explicit GsBase(TGsComponent& owner) : owner(owner) {}
  virtual ~GsBase() = default;
  GsBase(const GsBase&) = delete;
  GsBase& operator=(const GsBase&) = delete;

  // Header row (block name, title), gain row and the kind's rows.
  virtual void FillGrid(std::vector<ParamRow>& rows, bool header);
  // 37 steps the row's value down, 39 up; the block then recomputes.
  virtual bool GridKeyDown(int row, int key, bool header);
  // The small value editor of the row's parameter at a screen point.
  virtual bool EditValue(int row, int x, int y, bool header);
  // The parameter dialog: row 0 the gain, row r the kind's parameter r − 1.
  virtual bool EditRange(int row, int x, int y);
  // The kind's key lines (indent four blanks).
  virtual void Save(std::ostream& out) {}
  // Offers one line to the kind's keys (a text key reads further lines).
  virtual bool Load(std::string& line, std::istream& in) { return false; }
  // After a section was read: values out of their range are put back in,
  // each noted.
  virtual void Repair(GsLoadNotes& notes) {}
  // H over the grid into the block's response, at the visited indices.
  virtual void Compute(const TComplex* s) {}
  virtual void SelectParams() {}
  // The kind's lines under the symbol.
  virtual void DrawLines(std::vector<GsDrawLine>& lines) {}
  // The gain line (kinds that apply the gain), then the kind's lines.
  virtual void Describe(std::vector<std::string>& lines);
  // Optimisable rows, the gain row included; 0 for kinds without rows.
  virtual int GetParamCount();
  // Row i's parameter when it is to be varied, else null; row 0 the gain.
  virtual TComp* GetOptParam(int i, bool all);
  // Appended to the kind name in the description (" Lowpass").
  virtual std::string GetTypeText() { return {}; }
  // Record 0 into record index, and back (then what depends on it).
  virtual void StoreValues(int index) {}
  virtual void RestoreValues(int index) {}
  // Whether the kind applies the block gain and shows its row and line.
  virtual bool UsesGain() const { return true; }

  TGsComponent& owner;
  int row = -1;       // parameter index of the row last addressed; −1 the gain
  std::string title;  // the header row's text

 protected:
  // The kind's rows after the gain row, in grid order; marked names when
  // the grid has a header.
  virtual std::vector<GsRow> Rows(bool header) { return {}; }
  // The gain row as the grid shows it.
  GsRow GainRow(bool header);
  // The parameter index of a grid row (−1 the gain).
  int ParamIndex(int gridRow, bool header) const;
  // The row of parameter index p (−1 the gain); false when there is none.
  bool RowAt(int p, bool header, GsRow& out);
  // Draw lines of the rows, in grid order.
  void DrawRows(std::vector<GsDrawLine>& lines);
  // Whether a value is shown bold: the block is an optimizer target and
  // the parameter is flagged.
  bool Bold(const TComp& p);
  // The design's sample rate (useGlobalFs) or the kind's own.
  double EffectiveFs(bool useGlobalFs, double ownFs) const;
};

// A row of a plain parameter: label prefix "  " and the parameter's name
// (marked under a header), the value in its format (dB for step mode 4).
GsRow ParamRowOf(TComp& p, bool header, double step, double bigStep);
// The value as the grids and lines show it: 20·log10 for step mode 4.
std::string ValueText(const TComp& p);

// A kind that keeps its values in two records, data[0] the current values
// and data[1] the stored set: storing and restoring copy what a record of the
// stored set holds (Kind::CopyRecord(to, from)).
template <typename Kind>
class GsStoredSetKind : public GsBase {
 public:
  using GsBase::GsBase;
  void StoreValues(int index) override {
    if (index == 1) Kind::CopyRecord(Self().data[1], Self().data[0]);
  }
  void RestoreValues(int index) override {
    if (index == 1) Kind::CopyRecord(Self().data[0], Self().data[1]);
  }

 private:
  Kind& Self() { return static_cast<Kind&>(*this); }
};
