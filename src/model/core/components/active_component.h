#pragma once
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "component_base.h"
#include "core/document/given_records.h"
#include "core/document/response_phase.h"
#include "core/plot/curve.h"

// Base of the blocks that deliver a current of their own (generator, op-amp,
// gain, and later the transfer-function block and processor models): it
// keeps the impedance the block sees and the current it delivers, per grid
// point, with their curves for the impedance and current pages.
class TActiveComponent : public TComponentBase {
 public:
  TActiveComponent(int typeId, int lastPinIndex, int gridScale, TGenFilter* owner);
  ~TActiveComponent() override;

  // Header, "  {" and the active part; the block appends its own lines.
  void Save(std::ostream& out) override;
  // Header and active part, then the block's own lines up to the end of
  // the section (ReadBlockLines).
  void Load(std::istream& in) override;
  // Impedance of what the block drives and its current at grid index
  // freqIndex, read at currentIndex and outputNode.
  void PostSolve(const TComplex* result, int freqIndex) override;
  // 49: the impedance curves take the nickname as their titles.
  virtual void UpdateCurveNames();

  // Index of the block's current in the solved vector; set by the solver.
  int currentIndex = 1;
  // Node whose voltage PostSolve reads; each block sets it from its output
  // pin before the base runs.
  int outputNode = 1;

 protected:
  // The lines of the block's own sub-block (after the active part) that no
  // key of this release took: the block's writer writes them back before
  // the sub-block's closing line.
  KeptLines kindKept;
  // The block's own lines after the active part; `line` holds the line that
  // ended the active part. Reads up to the section's end.
  virtual void ReadBlockLines(std::string& line, std::istream& in);
  // Offered each line ReadBlockLines reads, before the block's own keys:
  // true when it opens the part's values again after they closed. The
  // values given twice are named (PartValuesBlocks), and the later block's
  // active part is read over the earlier's, up to the block's own opening
  // line, which is left to ReadBlockLines with the lines after it.
  bool ValuesGivenAgain(std::istream& in, const std::string& line);

 private:
  // Reads the active part; false when the section or the file ended first,
  // so that the block reads nothing more.
  bool LoadActivePart(std::string& line, std::istream& in);
  // True when a key took the line.
  bool OfferActiveKey(std::string& line, std::istream& in);
  // A gain block written by release 5.x or older has no active part.
  bool HasNoActivePart() const;

  // The part's values blocks while its section is read.
  PartValuesBlocks* valueBlocks_ = nullptr;

  // The impedance's phase (zPhase, PhaseDegreesNoOffset), made when first
  // read through its curve: a run nobody reads (the optimizer's, a
  // benchmark) costs no atan2, and a reader sees the bits PostSolve would
  // have written.
  class TPendingPhase final : public TCurveValues {
   public:
    explicit TPendingPhase(double* values) : values_(values) {}
    void Follow(int i, TComplex z) { followed_.Follow(i, z); }
    void Complete() const override { followed_.Complete(values_); }

   private:
    double* values_;
    TFollowedValues<TComplex, PhaseDegreesNoOffset> followed_;
  };

  std::unique_ptr<TPendingPhase> pendingPhase_;
  std::unique_ptr<TCurve> ownedCCurve_;
  std::unique_ptr<TCurve> ownedZCurveMag_;
  std::unique_ptr<TCurve> ownedZCurvePhase_;
};
