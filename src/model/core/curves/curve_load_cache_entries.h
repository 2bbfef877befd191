#pragma once
#include <string>
#include <vector>

#include "data.h"

// The entries of a load's curve cache (curve_load_cache.h): what a read of
// one file gave, as TData::LoadFromFile sets it.
class CurveLoadCache {
 public:
  struct Key {
    std::string name;        // as the design names the file
    std::string projectDir;  // where a moved file is looked for
    TDataKind kind;
    std::vector<double> grid;  // the grid points in use
    bool operator==(const Key&) const = default;
  };
  struct Result {
    std::string fName;  // the name that opened, or the name asked for
    bool valid = false;
    CurveFileProblem loadProblem;
    std::vector<TComplex> data;  // the grid points in use
    bool hasOffAxis = false;
    std::vector<TData::TDataOffAxis> offAxisH;
    std::vector<TData::TDataOffAxis> offAxisV;
  };
  struct Entry {
    Key key;
    Result result;
  };

  const Entry* Find(const Key& key) const;
  void Store(Key key, Result result);

 private:
  // A design names a handful of distinct files: a list is enough.
  std::vector<Entry> entries_;
};
