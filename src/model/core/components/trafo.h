#pragma once
#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "component_base.h"
#include "value_description.h"

// The turns of one winding, as its dialog edits them and the file holds
// them: any ratio a solver can stamp.
inline constexpr ValueDescription TurnsOf(const char* key) {
  return {key, {1e-32, 1e32}, "%2.4f", 0.01, 0.1};
}

// The turns of a two-winding transformer and how the windings' leads run.
struct TwoWindings {
  double N1 = 1.0;
  double N2 = 2.0;

  static constexpr std::array<double TwoWindings::*, 2> kTurns{&TwoWindings::N1, &TwoWindings::N2};
  static constexpr std::array<ValueDescription, 2> kTurnsValues{TurnsOf("N1"), TurnsOf("N2")};
  static constexpr std::array<int, 4> kLeadLevels{2, 2, -2, -2};
};

// The turns of a three-winding transformer and how the windings' leads run.
struct ThreeWindings {
  double N1 = 1.0;
  double N2 = 1.0;
  double N3 = 1.0;

  static constexpr std::array<double ThreeWindings::*, 3> kTurns{&ThreeWindings::N1, &ThreeWindings::N2,
                                                                 &ThreeWindings::N3};
  static constexpr std::array<ValueDescription, 3> kTurnsValues{TurnsOf("N1"), TurnsOf("N2"), TurnsOf("N3")};
  static constexpr std::array<int, 6> kLeadLevels{-3, -1, 1, 3, -3, 3};
};

// Ideal, lossless transformers. The solver stamps them from the turns of
// the current record: two windings (type 25: primary pins 1-2, secondary
// 3-4) or three (type 27: pins 1-2, 3-4 and 5-6). They compute nothing.
// What both kinds share: the turns' records, the leads, the dialog, the
// description and the file section (one key a winding; the older "ratio"
// key reads as 1 : value).
template <class Windings>
class TWindingsComponent : public TComponentBase {
 public:
  using TCData = Windings;

  TWindingsComponent(int typeId, int lastPin, TGenFilter* owner);

  void StoreValues(int index) override;
  void RestoreValues(int index) override;
  void UpdateGeometry() override;
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  std::vector<std::string> Describe() override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;

  // "%2.4f:%2.4f" of N1 and N2 (a third winding is never shown).
  std::string RatioText() const;

  std::array<TCData, 2> values{};  // [0] current, [1] stored copy
};

class TTrafoComponent : public TWindingsComponent<TwoWindings> {
 public:
  explicit TTrafoComponent(TGenFilter* owner);
  void Draw(Canvas& canvas, bool editMode) override;  // small_parts_draw.cpp
};

class TTrafo3Component : public TWindingsComponent<ThreeWindings> {
 public:
  explicit TTrafo3Component(TGenFilter* owner);
  void Draw(Canvas& canvas, bool editMode) override;  // small_parts_draw.cpp
};
