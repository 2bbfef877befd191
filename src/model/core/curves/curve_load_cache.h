#pragma once
#include <memory>

class CurveLoadCache;

// While a design loads, the measured curves it reads are kept, keyed by the
// file's name, the project directory, the kind of curve and the grid: parts
// that name one file read and resample it once (200 impedance-from-file
// parts naming one 42 MB curve read it once, not 200 times). The outermost
// scope open on this thread holds the cache; inner scopes (the stored sets
// of a design) share it; it is dropped when the outermost scope closes, so
// a later load reads the file as it then is.
class CurveLoadScope {
 public:
  CurveLoadScope();
  ~CurveLoadScope();
  CurveLoadScope(const CurveLoadScope&) = delete;
  CurveLoadScope& operator=(const CurveLoadScope&) = delete;

  // The cache of the open scope, or null when none is open.
  static CurveLoadCache* Current();

 private:
  std::unique_ptr<CurveLoadCache> owned_;
};
