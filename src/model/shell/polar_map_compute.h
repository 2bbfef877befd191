#pragma once
#include <functional>

#include "core/circuit/complex.h"
#include "core/plot/polar_map.h"

class AppContext;
class TGenFilter;

// Layout of a map over the grid window [first, last): about 600 pixels of
// at most 599 columns, each `step` grid indices wide, plus 120 pixels of
// scales.
struct PolarMapGeometry {
  int first = 0;
  int last = 0;
  int step = 1;
  int columns = 1;
  double columnWidth = 1.0;
  int imageWidth = 0;
};
PolarMapGeometry polarMapGeometry(int first, int last);

// The radiating components the map sums. Collect asks each for its pressure
// at the observation angles (degrees) over the whole grid and hands each
// response that counts to add; tests supply fakes.
class PolarMapSources {
 public:
  using Add = std::function<void(const TComplex*)>;
  virtual ~PolarMapSources() = default;
  virtual void Collect(double horizontal, double vertical, const Add& add) = 0;
};

// The design's components in CL_ALL order: measured-data drivers (26) by
// their own combine flag; radiation elements (82) that refer to an element
// by the referred element's flag, adding the referred element's response,
// or their own when it is a Thiele/Small driver (80); Klippel elements (100)
// by their own flag. Drivers and radiation elements compute with the polar
// settings' diffraction switch on.
class DesignPolarSources : public PolarMapSources {
 public:
  explicit DesignPolarSources(TGenFilter& design) : design_(design) {}
  void Collect(double horizontal, double vertical, const Add& add) override;

 private:
  TGenFilter& design_;
};

// What a map is computed over: the grid and the displayed range.
struct PolarMapGrid {
  const double* freq = nullptr;  // grid frequencies (Hz)
  int count = 0;                 // FreqPointCount
  double fLow = 0;               // displayed range (Hz)
  double fHigh = 0;
};

inline constexpr const char* kPolarMapFastModeText = "Cannot compute polar map when optimizer is in fastmode";
inline constexpr const char* kPolarMapCaption = "Polar map";

// Computes the horizontal (angles (a, 0)) or vertical ((0, a)) map for
// a = +90, +88 ... -90: each cell is 20 log10(|kLevelFloor + sum| + 1e-12) of the
// sources' responses. QuickSimulation is on meanwhile and restored on every
// way out; afterwards UPD_RESIMULATE_GRAPHS is posted so that the design's
// own results are computed again. In the optimizer's fast mode (FreqStep
// not 1) the user is told and the map stays as it was; false then.
bool ComputePolarMap(TPolarMap& map, bool horizontal, const PolarMapGrid& grid,
                     PolarMapSources& sources, AppContext& context);
// The same for one of the design's maps over its grid and displayed range;
// the map keeps what the design was then. Nothing (false) for a design
// without sound (PolarMapHasSound).
bool ComputePolarMap(TGenFilter& design, bool horizontal);

// A computed map no longer shows the design: a part was deleted or added
// since it was computed.
bool PolarMapOutOfDate(const TPolarMap& map, const TGenFilter& design);
inline constexpr const char* kPolarMapOutOfDateText =
    "The design changed since this map was computed: press Compute to show it as it is now.";
