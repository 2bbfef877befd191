#pragma once
#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "component_base.h"

// Ideal, lossless transformers. The solver stamps them from the turns of
// the current record: two windings (type 25: primary pins 1-2, secondary
// 3-4) or three (type 27: pins 1-2, 3-4 and 5-6). They compute nothing.
class TTrafoComponent : public TComponentBase {
 public:
  struct TCData {
    double N1 = 1.0;
    double N2 = 2.0;
  };

  explicit TTrafoComponent(TGenFilter* owner);

  void StoreValues(int index) override;
  void RestoreValues(int index) override;
  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;  // small_parts_draw.cpp
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;

  // "%2.4f:%2.4f" of N1 and N2.
  std::string RatioText() const;

  std::array<TCData, 2> values{};  // [0] current, [1] stored copy
};

class TTrafo3Component : public TComponentBase {
 public:
  struct TCData {
    double N1 = 1.0;
    double N2 = 1.0;
    double N3 = 1.0;
  };

  explicit TTrafo3Component(TGenFilter* owner);

  void StoreValues(int index) override;
  void RestoreValues(int index) override;
  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;  // small_parts_draw.cpp
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;

  // "%2.4f:%2.4f" of N1 and N2; N3 is never shown.
  std::string RatioText() const;

  std::array<TCData, 2> values{};  // [0] current, [1] stored copy
};
