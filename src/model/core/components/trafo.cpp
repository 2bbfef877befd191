/*
 * Gives both transformer kinds their common behaviour through one template, whose record type
 * supplies the turns, their keys and the lead levels. Saving and loading walk those tables, so
 * neither names a winding itself, while the ratio text uses only the first two. The first record
 * is the one shown, saved and loaded; the second is a copy filled and read back on request. The
 * constructors at the end place the pins and then lay out the leads, which are computed from the
 * pin positions.
 */
#include "trafo.h"

#include <vector>

#include "active_shared.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/number_text.h"

namespace {

std::string Ratio(double n1, double n2) {
  return FmtFixed(n1, 4).str() + ":" + FmtFixed(n2, 4).str();
}

// Lead of pin k: from the pin down (or up) to the winding's level c, then
// across to the symbol's axis.
void SetWindingLead(TComponentBase& part, int pin, int level) {
  const GridPoint o = part.pt[0];
  const GridPoint p = part.pt[pin];
  // Pins and levels are given before rotation, relative to the part's origin; each point is
  // rotated first and then moved there.
  auto at = [&](int x, int y) {
    const GridPoint r = part.RotatePoint(x, y);
    return GridPoint{o.x + r.x, o.y + r.y};
  };
  // For pin 1 of the two-winding kind, at (-4, 4) with level 2, the unrotated points are (-4, 4),
  // (-4, 2) and (0, 2).
  part.leads[pin] = {at(p.x, p.y), at(p.x, level), at(0, level)};
  part.leadCount[pin] = 3;
}

// The older single-number form: a ratio 1 : value, held to the turns'
// range like N2. A refused ratio keeps both windings as they were.
bool ReadRatio(std::string& line, double& n1, double& n2) {
  double value = n2;
  std::vector<std::string> refused;
  {
    // A true result says only that the key was found. The notes gathered in this scope tell a
    // refused ratio from an accepted one.
    const RefusedValuesScope scope(refused);
    if (!ReadKeyChecked(line, "ratio", value, TurnsOf("ratio").range)) return false;
  }
  // The inner scope has closed by now, so the notes are passed on instead of being gathered here
  // again.
  for (std::string& note : refused) NoteRefusal(std::move(note));
  if (!refused.empty()) return true;
  // A ratio of 2.5 becomes N1 = 1 and N2 = 2.5. The third winding of the larger kind is left
  // alone.
  n1 = 1.0;
  n2 = value;
  return true;
}

}  // namespace

template <class Windings>
TWindingsComponent<Windings>::TWindingsComponent(int typeId, int lastPin, TGenFilter* design)
    : TComponentBase(typeId, lastPin, 6, design) {
  labelCount = 2;
  minDrag = 4;
  maxDrag = 40;
  nickName = "Trafo " + FmtInt(num).str();
}

template <class Windings>
void TWindingsComponent<Windings>::StoreValues(int index) {
  // Record 0 is the source itself, and an index outside the array is ignored, which leaves 1 as
  // the one slot that takes a copy.
  if (index > 0 && index < static_cast<int>(values.size())) values[index] = values[0];
}

template <class Windings>
void TWindingsComponent<Windings>::RestoreValues(int index) {
  if (index > 0 && index < static_cast<int>(values.size())) values[0] = values[index];
}

template <class Windings>
void TWindingsComponent<Windings>::UpdateGeometry() {
  // Pins count from 1 and the level table from 0, so the table needs one entry for each pin up to
  // lastPinIndex.
  for (int pin = 1; pin <= lastPinIndex; ++pin) SetWindingLead(*this, pin, Windings::kLeadLevels[pin - 1]);
  SetBoundsAroundOrigin(*this, 3);
}

template <class Windings>
bool TWindingsComponent<Windings>::Click(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Click, x, y);
}

template <class Windings>
bool TWindingsComponent<Windings>::Edit(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y);
}

template <class Windings>
std::string TWindingsComponent<Windings>::RatioText() const {
  return Ratio(values[0].N1, values[0].N2);
}

template <class Windings>
std::vector<std::string> TWindingsComponent<Windings>::Describe() {
  return {nickName, " ratio = " + RatioText()};
}

template <class Windings>
void TWindingsComponent<Windings>::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  // The turns and their descriptions are paired by index; both tables must keep the same order,
  // here and in Load.
  for (std::size_t k = 0; k < Windings::kTurns.size(); ++k)
    WriteKeyE9(out, std::string("   ") + Windings::kTurnsValues[k].key, values[0].*Windings::kTurns[k]);
  WriteKeyString(out, "   nickName", nickName, "   ");
  WriteBodyEnd(out);
}

template <class Windings>
void TWindingsComponent<Windings>::Load(std::istream& in) {
  if (!LoadHeader(in)) return;
  TCData& v = values[0];
  // Returning true marks the line as taken; false tells ReadPartValues that no key here wanted it.
  ReadPartValues(in, bodyKept, [&](std::string& line) {
    if (ReadRatio(line, v.N1, v.N2)) return true;
    for (std::size_t k = 0; k < Windings::kTurns.size(); ++k)
      if (ReadKeyChecked(line, Windings::kTurnsValues[k], v.*Windings::kTurns[k])) return true;
    std::string name;
    if (!ReadKeyString(line, in, "nickName", name)) return false;
    SetNickName(std::move(name));
    return true;
  });
}

// The member bodies are in this source file, so a further record type needs its own line here
// before other sources can link against it.
template class TWindingsComponent<TwoWindings>;
template class TWindingsComponent<ThreeWindings>;

TTrafoComponent::TTrafoComponent(TGenFilter* design) : TWindingsComponent(CT_TRAFO, 4, design) {
  pt[1] = {-4, 4};
  pt[2] = {4, 4};
  pt[3] = {-4, -4};
  pt[4] = {4, -4};
  rot = 1;
  // Comes after the pins and the rotation, since the leads are laid out from them.
  UpdateGeometry();
}

// Pins 1 to 4 put two windings one above the other on the left; pins 5 and 6 span the third on the
// right.
TTrafo3Component::TTrafo3Component(TGenFilter* design) : TWindingsComponent(CT_TRAFO3, 6, design) {
  pt[1] = {-6, -5};
  pt[2] = {-6, -1};
  pt[3] = {-6, 1};
  pt[4] = {-6, 5};
  pt[5] = {6, -5};
  pt[6] = {6, 5};
  UpdateGeometry();
}
