#pragma once
#include <cstdint>
#include <initializer_list>

#include "component_array.h"
#include "core/plot/geometry.h"

// What a kind is, in the questions the core asks of every part. A kind of a
// subsystem above the core says it when it registers (RegisterKind); the
// core asks the part (TComponentBase::roles) or the id (RolesOfKind) and
// never names the kind. The circuit kinds made in the core answer with the
// defaults: no sound, no acoustic role, nothing filed beyond their own lists.

// How a kind's sound enters the listening positions, the polar data and the
// on-axis total.
enum class KindSound : std::uint8_t {
  None,
  // Asked for its pressure; its own flag (combineR) and array count
  // (measured-data drivers, Klippel elements).
  Own,
  // Asked for the pressure of the part it radiates for (RadiatorEntry),
  // which it files into the radiator list in its place; radiates nothing
  // without one (the radiation element).
  ForEntry,
};

// A part's place among the acoustic kinds: the enclosure groups name and link
// their members by it, the references between the kinds follow it, and every
// part with a role shares one running number.
enum class AcousticRole : std::uint8_t {
  None,
  Driver,  // the Thiele/Small driver
  BoxLoad,
  Radiation,
  Box,
  Port,
  PassiveRadiator,
  Horn,
};

// What ComputeComponents asks of a kind before the solve.
enum class KindPreparation : std::uint8_t {
  Nothing,
  ComputeOnce,   // ComputeUnlessCurrent
  ComputeTwice,  // the second computation sees the results of the first
};

// A set of component lists, one bit per ComponentList.
using ComponentListSet = std::uint32_t;
static_assert(CL_COUNT <= 32);
constexpr bool InListSet(ComponentListSet set, int list) { return (set >> list) & 1U; }
constexpr ComponentListSet ListsOf(std::initializer_list<ComponentList> lists) {
  ComponentListSet set = 0;
  for (ComponentList list : lists) set |= ComponentListSet{1} << list;
  return set;
}

struct KindRoles {
  KindSound sound = KindSound::None;
  // The listening positions' and the polar data's diffraction flag is set
  // (offAxisDiffract) while the part computes its pressure.
  bool takesDiffraction = false;
  // Its sound leaves only through the radiation elements radiating for it:
  // the m-th of them holds the flags and the pressure of the part's m-th
  // radiator entry (the Thiele/Small driver).
  bool soundThroughElement = false;
  // Component lists the part is filed into besides CL_ALL and CL_TOPLEVEL;
  // a part with sound is filed into CL_RADIATORS as well.
  ComponentListSet lists = 0;
  // Counts in the running numbers of the kinds with an acoustic role, and
  // its references move with it when parts are pasted or a group copied.
  bool acoustic = false;
  AcousticRole acousticRole = AcousticRole::None;
  // The enclosure card draws it in its place: the schematic leaves it out
  // while its group shows as a card (outside edit mode).
  bool drawnByEnclosureCard = false;
  KindPreparation preparation = KindPreparation::Nothing;
  // Reads its results back in the first round after the solve, in list
  // order, before the measured-data drivers (CL_DRIVERS) and signal blocks.
  bool readsBackFirst = false;
  // Holds loudspeaker units the driver sets choose from.
  bool holdsDriverUnits = false;
  // Its impedance never counts in the design's total impedance, whatever
  // its combine flag (the measured-data driver).
  bool outsideTotalImpedance = false;
  // How far its drawing reaches right of and below its last pin, in grid
  // units (the baffle's card).
  GridPoint drawingReach{0, 0};
  // Its values are a list of parameters (the acoustic elements' base), each
  // of which the optimizer may move.
  bool parameterList = false;
  // The pin it drives as an ideal voltage source, 0 for none; a signal block
  // drives it in the last of the drivers' rounds (connection_faults.h).
  int drivenOutputPin = 0;
};

// The roles registered for a type id; the defaults for any other.
const KindRoles& RolesOfKind(int typeId);
// RegisterKind's: an id registered again takes the later roles.
void SetKindRoles(int typeId, KindRoles roles);

// Whether a part of role `holder` may refer to one of role `target`: box
// loads to their driver, ports and passive radiators to their box,
// radiation elements to the driver, port, passive radiator or horn they
// radiate for.
bool RoleRefersTo(AcousticRole holder, AcousticRole target);
