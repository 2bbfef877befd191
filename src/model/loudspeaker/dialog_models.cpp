/*
 * Builds the choice lists of the loudspeaker dialogs from the design's components, and packs the
 * editors' page state into bytes and back. The four list functions differ only in the component
 * types they accept and in whether an "N/A" entry leads; ListOf does the work. A dialog shows the
 * entries and turns the chosen index back into a component number with ReferenceAt.
 */
#include "dialog_models.h"

#include <string>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "radiation_source.h"

namespace {

// Entries follow the order of the design's component list. The accept test sees only the type id.
template <class Accept>
ReferenceList ListOf(const TGenFilter& design, Accept accept, int refNum, bool withNone) {
  ReferenceList list;
  if (withNone) list.entries.push_back({"N/A", -1});
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (!accept(c->typeId)) continue;
    int units = 1;
    // A horn counts as one unit without being asked. Other components that are not a
    // RadiationSource also keep 1.
    if (c->typeId != CT_HORN) {
      if (auto* source = dynamic_cast<RadiationSource*>(c)) units = source->RadiatingUnits();
    }
    list.entries.push_back({c->nickName, c->num, units});
  }
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    // The first match wins. Where "N/A" leads the list, a reference of -1 selects it, as its
    // number is -1 too.
    if (list.entries[i].num == refNum) {
      list.selected = static_cast<int>(i);
      break;
    }
  }
  return list;
}

}  // namespace

ReferenceList BoxReferenceList(const TGenFilter& design, int refNum) {
  return ListOf(design, [](int t) { return t == CT_BOX; }, refNum, true);
}

ReferenceList DriverReferenceList(const TGenFilter& design, int refNum) {
  return ListOf(design, [](int t) { return t == CT_TSDRIVER; }, refNum, false);
}

ReferenceList RadiatorReferenceList(const TGenFilter& design, int refNum) {
  auto radiating = [](int t) { return t == CT_TSDRIVER || t == CT_PORT || t == CT_ABR || t == CT_HORN; };
  return ListOf(design, radiating, refNum, false);
}

ReferenceList BaffleList(const TGenFilter& design, int baffleNum) {
  return ListOf(design, [](int t) { return t == CT_BAFFLE; }, baffleNum, false);
}

int ReferenceAt(const ReferenceList& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.entries.size())) return -1;
  return list.entries[static_cast<std::size_t>(index)].num;
}

std::array<std::uint8_t, 8> EncodeDialogState(const DialogState& state) {
  std::array<std::uint8_t, 8> out{};
  const std::uint32_t values[2] = {static_cast<std::uint32_t>(state.outer),
                                   static_cast<std::uint32_t>(state.inner)};
  for (int k = 0; k < 2; ++k) {
    // Lowest byte first, whatever the machine's byte order: outer 1 and inner 258 give 1 0 0 0 2 1
    // 0 0.
    for (int b = 0; b < 4; ++b) out[4 * k + b] = static_cast<std::uint8_t>(values[k] >> (8 * b));
  }
  return out;
}

DialogState DecodeDialogState(const std::string& bytes, int outerCount, int innerCount,
                              DialogState defaults) {
  DialogState state = defaults;
  if (bytes.size() != 8) return state;
  auto at = [&](int k) {
    std::uint32_t v = 0;
    // Built from the highest byte down. The cast to an unsigned byte keeps a char of 0x80 or more
    // from being sign-extended over the other bits.
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<std::uint8_t>(bytes[4 * k + b]);
    return static_cast<std::int32_t>(v);
  };
  const int outer = at(0), inner = at(1);
  // The pages are checked separately, so a bad outer page does not discard a good inner one.
  if (outer >= 0 && outer < outerCount) state.outer = outer;
  if (inner >= 0 && inner < innerCount) state.inner = inner;
  return state;
}

std::string UnitListLabel(int position, const std::string& fileName) {
  constexpr std::size_t kShown = 38;
  const std::string number = std::to_string(position);
  const std::string tail = fileName.size() > kShown ? fileName.substr(fileName.size() - kShown) : fileName;
  // Position 7 gives " 7 " before the name and 12 gives "12 ". The size test keeps the unsigned
  // subtraction from wrapping for three digits or more.
  return std::string(number.size() < 2 ? 2 - number.size() : 0, ' ') + number + " " + tail;
}
