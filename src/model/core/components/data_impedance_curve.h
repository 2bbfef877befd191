#pragma once
#include "impedance_curve.h"
#include "core/curves/curve_check.h"
#include "core/curves/data.h"

// The impedance-from-file part's curve: a measured impedance on the owning
// design's grid. The part reports a file it cannot read itself, so this
// curve passes everything to the design's context but the report.
class DataImpedanceCurve : public ImpedanceCurveSource, private DataContext {
 public:
  DataImpedanceCurve() : data_(this, TDataKind::Impedance) {}
  void SetDataContext(DataContext* context) override { design_ = context; }
  bool LoadFromFile(const std::string& path) override { return data_.LoadFromFile(path); }
  std::string LoadFailureText() const override { return CurveLoadFailureText(data_); }
  std::string LoadFailureReason() const override { return CurveLoadReason(data_.loadProblem); }
  void SetFlat() override { data_.Clear(); }
  TComplex At(int freqIndex) const override {
    return freqIndex >= 0 && freqIndex < TData::kPoints ? data_.data[freqIndex] : TComplex(1, 0);
  }
  const TData& Data() const { return data_; }

 private:
  const double* GridFrequencies() const override { return design_ ? design_->GridFrequencies() : nullptr; }
  int GridPointCount() const override { return design_ ? design_->GridPointCount() : 0; }
  std::string ProjectDirectory() const override { return design_ ? design_->ProjectDirectory() : ""; }
  void ReportMissingFile(const std::string&, const std::string& = {}) override {}

  DataContext* design_ = nullptr;
  TData data_;
};
