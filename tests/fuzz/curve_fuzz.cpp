// A measured curve with off-axis blocks: read onto a grid as an SPL and as
// an impedance curve and looked up in every direction, then used by every
// consumer of a design (reference curve, power weighting, the radiation
// element's transfer function, the driver unit's HF merge) while the design
// is simulated and shown.
// The host design: see unit_fuzz.cpp.
#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "fuzz_support.h"
#include "core/curves/curve_check.h"
#include "core/curves/data.h"

namespace {

void LookUpEverywhere(const std::string& path, TDataKind kind) {
  GridDataContext grid;
  grid.SetLogGrid(20, 20000, 40);
  TData curve(&grid, kind);
  curve.LoadFromFile(path);
  CurveLoadFailureText(curve);
  for (int i = 0; i < grid.count; ++i) {
    for (double h : {-180.0, -45.0, 0.0, 7.5, 90.0, 400.0})
      for (double v : {-90.0, 0.0, 30.0}) curve.GetOffAxisValue(i, h, v);
  }
}

std::string DesignUsingCurve(FuzzSession& session, const std::string& curve) {
  std::string unit = TestDataText("loudspeaker/woofer17.unt");
  SetStringValue(unit, "hf.fName=", curve);
  ReplaceLine(unit, "hf.enable=0", "  hf.enable=1");
  const std::string unitPath = session.writeFile("unit.unt", unit);

  std::string project = TestDataText("loudspeaker/sealed_woofer17_host.kav");
  SetStringValue(project, "fileName=", curve, "RefSettings");
  SetStringValue(project, "fileName=", curve, "PowerSettings");
  ReplaceLine(project, "enable=0", "   enable=1", "PowerSettings");
  SetStringValue(project, "tFuncData->fName=", curve);
  ReplaceLine(project, "tFuncEnable=0", "    tFuncEnable=1");
  SetStringValue(project, "driver unit=", unitPath);
  return project;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string curve = session.writeFile("curve.frd", AsText(data, size));
  LookUpEverywhere(curve, TDataKind::Spl);
  LookUpEverywhere(curve, TDataKind::Impedance);
  for (auto& design : BuildDesigns(session, DesignUsingCurve(session, curve)))
    AbortUnlessSaveReadsBack(session, *design, ExerciseDesign(*design));
  return 0;
}
