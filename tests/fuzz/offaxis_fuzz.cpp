// An imported off-axis file, read in both formats (the off-axis text form
// and the Praxis polar form) and interpolated over frequencies and
// directions, also as a second unit that uses the first one's data. A
// file is taken whole or refused with nothing kept; what is taken holds
// only levels within the curve bounds, so every gain is finite.
#include <cmath>
#include <cstdlib>

#include "fuzz_support.h"
#include "core/curves/data.h"
#include "loudspeaker/radiation/offaxis.h"

namespace {

class FuzzOffAxisOwner : public OffAxisOwner {
 public:
  FuzzOffAxisOwner(int model, const TOffAxis* first) : model_(model), first_(first) {}
  int OffAxisModel() const override { return model_; }
  bool IsUnit1() const override { return first_ == nullptr; }
  bool SplAs1() const override { return first_ != nullptr; }
  const TOffAxis* Unit1Set() const override { return first_; }
  DataContext* Context() const override { return nullptr; }

 private:
  int model_;
  const TOffAxis* first_;
};

void Interpolate(const TOffAxis& set) {
  for (double f : {0.0, 10.0, 100.0, 1234.5, 20000.0, 1e6})
    for (double h : {-3.2, -0.5, 0.0, 0.3, 1.6, 7.0})
      for (double v : {-1.6, 0.0, 0.8}) {
        const TComplex g = set.Interpolate(f, h, v);
        if (!std::isfinite(g.real()) || !std::isfinite(g.imag())) std::abort();
      }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string path = session.writeFile("offaxis.txt", AsText(data, size));
  for (int model : {1, 2}) {
    FuzzOffAxisOwner firstOwner(model, nullptr);
    TOffAxis first(&firstOwner);
    first.fName = path;
    first.LoadFromFile();
    if (first.loadProblem.refused() != first.records.empty()) std::abort();
    Interpolate(first);
    FuzzOffAxisOwner secondOwner(model, &first);
    TOffAxis second(&secondOwner);
    Interpolate(second);
  }
  return 0;
}
