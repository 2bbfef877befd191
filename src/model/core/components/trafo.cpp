#include "trafo.h"

#include <algorithm>
#include <cmath>

#include "active_shared.h"
#include "core/document/key_value.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"

namespace {

constexpr double kMinTurns = 1e-32;
constexpr double kMaxTurns = 1e32;

std::string Ratio(double n1, double n2) {
  return FmtFixed(n1, 4).str() + ":" + FmtFixed(n2, 4).str();
}

std::string NumberText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
    return FmtInt(static_cast<long long>(v)).str();
  return FmtE(v).str();
}

// Turns feed straight into the solver's ratios: a value no turns field
// could hold is brought into its range (a non-number takes the default),
// and the user hears of it.
void CheckTurns(TComponentBase& part, const char* key, double& turns, double fallback) {
  if (std::isfinite(turns) && turns >= kMinTurns && turns <= kMaxTurns) return;
  const double used = std::isfinite(turns) ? std::clamp(turns, kMinTurns, kMaxTurns) : fallback;
  if (part.owner)
    part.context().prompter().warning(part.nickName + ": the turns " + key + "=" + NumberText(turns) +
                                        " read from the file are unusable. " + NumberText(used) +
                                        " is used instead.",
                                      "Transformer");
  turns = used;
}

// Lead of pin k: from the pin down (or up) to the winding's level c, then
// across to the symbol's axis.
void SetWindingLead(TComponentBase& part, int pin, int level) {
  const GridPoint o = part.pt[0];
  const GridPoint p = part.pt[pin];
  auto at = [&](int x, int y) {
    const GridPoint r = part.RotatePoint(x, y);
    return GridPoint{o.x + r.x, o.y + r.y};
  };
  part.leads[pin] = {at(p.x, p.y), at(p.x, level), at(0, level)};
  part.leadCount[pin] = 3;
}

void WriteTurns(std::ostream& out, const char* key, double turns) {
  out << "   " << key << '=' << FmtE9(turns) << '\n';
}

void WriteClosing(std::ostream& out, const std::string& name) {
  WriteKeyString(out, "   nickName", name, "   ");
  out << "  }\n }\n";
}

// The older single-number form: a ratio 1 : value.
bool ReadRatio(std::string& line, double& n1, double& n2) {
  double value = n2;
  if (!ReadKeyDouble(line, "ratio", value)) return false;
  n1 = 1.0;
  n2 = value;
  return true;
}

template <typename Record>
bool ValidIndex(const Record& values, int index) {
  return index > 0 && index < static_cast<int>(values.size());
}

}  // namespace

// --- two windings --------------------------------------------------------

TTrafoComponent::TTrafoComponent(TGenFilter* design) : TComponentBase(CT_TRAFO, 4, 6, design) {
  pt[1] = {-4, 4};
  pt[2] = {4, 4};
  pt[3] = {-4, -4};
  pt[4] = {4, -4};
  labelCount = 2;
  minDrag = 4;
  maxDrag = 40;
  rot = 1;
  nickName = "Trafo " + FmtInt(num).str();
  UpdateGeometry();
}

void TTrafoComponent::StoreValues(int index) {
  if (ValidIndex(values, index)) values[index] = values[0];
}

void TTrafoComponent::RestoreValues(int index) {
  if (ValidIndex(values, index)) values[0] = values[index];
}

void TTrafoComponent::UpdateGeometry() {
  static constexpr int kLevel[] = {2, 2, -2, -2};
  for (int pin = 1; pin <= lastPinIndex; ++pin) SetWindingLead(*this, pin, kLevel[pin - 1]);
  SetBoundsAroundOrigin(*this, 3);
}

bool TTrafoComponent::Click(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Click, x, y);
}

bool TTrafoComponent::Edit(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y);
}

std::string TTrafoComponent::RatioText() const { return Ratio(values[0].N1, values[0].N2); }

std::vector<std::string> TTrafoComponent::Describe() { return {nickName, " ratio = " + RatioText()}; }

void TTrafoComponent::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  WriteTurns(out, "N1", values[0].N1);
  WriteTurns(out, "N2", values[0].N2);
  WriteClosing(out, nickName);
}

void TTrafoComponent::Load(std::istream& in) {
  if (!LoadHeader(in)) return;
  TCData& v = values[0];
  ReadSectionKeys(in, [&](std::string& line) {
    std::string name;
    if (ReadRatio(line, v.N1, v.N2) || ReadKeyDouble(line, "N1", v.N1) ||
        ReadKeyDouble(line, "N2", v.N2))
      return;
    if (ReadKeyString(line, in, "nickName", name)) SetNickName(std::move(name));
  });
  const TCData defaults;
  CheckTurns(*this, "N1", v.N1, defaults.N1);
  CheckTurns(*this, "N2", v.N2, defaults.N2);
}

// --- three windings ------------------------------------------------------

TTrafo3Component::TTrafo3Component(TGenFilter* design) : TComponentBase(CT_TRAFO3, 6, 6, design) {
  pt[1] = {-6, -5};
  pt[2] = {-6, -1};
  pt[3] = {-6, 1};
  pt[4] = {-6, 5};
  pt[5] = {6, -5};
  pt[6] = {6, 5};
  labelCount = 2;
  minDrag = 4;
  maxDrag = 40;
  nickName = "Trafo " + FmtInt(num).str();
  UpdateGeometry();
}

void TTrafo3Component::StoreValues(int index) {
  if (ValidIndex(values, index)) values[index] = values[0];
}

void TTrafo3Component::RestoreValues(int index) {
  if (ValidIndex(values, index)) values[0] = values[index];
}

void TTrafo3Component::UpdateGeometry() {
  static constexpr int kLevel[] = {-3, -1, 1, 3, -3, 3};
  for (int pin = 1; pin <= lastPinIndex; ++pin) SetWindingLead(*this, pin, kLevel[pin - 1]);
  SetBoundsAroundOrigin(*this, 3);
}

bool TTrafo3Component::Click(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Click, x, y);
}

bool TTrafo3Component::Edit(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y);
}

std::string TTrafo3Component::RatioText() const { return Ratio(values[0].N1, values[0].N2); }

std::vector<std::string> TTrafo3Component::Describe() { return {nickName, " ratio = " + RatioText()}; }

void TTrafo3Component::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  WriteTurns(out, "N1", values[0].N1);
  WriteTurns(out, "N2", values[0].N2);
  WriteTurns(out, "N3", values[0].N3);
  WriteClosing(out, nickName);
}

void TTrafo3Component::Load(std::istream& in) {
  if (!LoadHeader(in)) return;
  TCData& v = values[0];
  ReadSectionKeys(in, [&](std::string& line) {
    std::string name;
    if (ReadRatio(line, v.N1, v.N2) || ReadKeyDouble(line, "N1", v.N1) ||
        ReadKeyDouble(line, "N2", v.N2) || ReadKeyDouble(line, "N3", v.N3))
      return;
    if (ReadKeyString(line, in, "nickName", name)) SetNickName(std::move(name));
  });
  const TCData defaults;
  CheckTurns(*this, "N1", v.N1, defaults.N1);
  CheckTurns(*this, "N2", v.N2, defaults.N2);
  CheckTurns(*this, "N3", v.N3, defaults.N3);
}
