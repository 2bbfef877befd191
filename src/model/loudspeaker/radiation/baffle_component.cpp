/*
 * Holds a cabinet front's size and room position as an editable card, and turns those values into
 * text for the component list and the saved document. The values live in the BaffleParams base,
 * which Load fills and which Save, SimulationLines and CardWidth read. Clicks and edits both go
 * through OpenDialog, which tests them against the bounds that UpdateGeometry sets. The card's
 * width follows W / H, so the geometry has to be renewed after either value changes.
 */
#include "baffle_component.h"

#include <cmath>

#include "core/components/active_shared.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/settings_block.h"
#include "core/document/number_text.h"

namespace {

std::string Fmt1(double v) { return FmtFixed(v, 1).str(); }
std::string Fmt2(double v) { return FmtFixed(v, 2).str(); }
// "%2.0f": whole degrees, at least two characters wide.
std::string Degrees(double v) {
  std::string text = FmtFixed(v, 0).str();
  // A single character gets a leading blank: 5 becomes " 5", while 30 and -5 stay as they are.
  return text.size() < 2 ? " " + text : text;
}

}  // namespace

TBaffleComponent::TBaffleComponent(TGenFilter* design, int scale)
    : TComponentBase(CT_BAFFLE, 0, scale, design) {
  labelCount = 2;
  pt[9] = {-5, -18};
  pt[10] = {-5, 10};
  rot = 0;
  nickName = "Baffle/Near-boundary " + FmtInt(num).str();
  // Both bases are complete here, so CardWidth already finds the default W and H; inside a
  // constructor the virtual call runs this class's own version.
  UpdateGeometry();
}

void TBaffleComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  // The card is the baffle's body: clicks land anywhere on it.
  const int g = gridScale;
  // With the default W = 0.5 and H = 1 the card is 45 + 11.25 = 56.25 grid units wide; at scale 6
  // and pt[0].x = 0 the right side is 337.5, cut to 337.
  bounds = {pt[0].x * g, pt[0].y * g, static_cast<int>((pt[0].x + CardWidth()) * g),
            (pt[0].y + 50) * g};
}

double TBaffleComponent::CardWidth() const { return 45 + 0.45 * 50 * W / H; }

bool TBaffleComponent::OpenDialog(AppContext::EditAction action, int x, int y) {
  // False leaves the click unclaimed: the baffle has no design, lies on another page than the
  // design's current one, or was missed.
  if (!owner || page != owner->page || !PtInBounds(x, y)) return false;
  // The dialog opens at the card's top-left corner; headless nothing opens,
  // and the click still was the baffle's.
  context().closeActiveComponentDialog();
  context().openComponentEditor(*this, action, bounds.left, bounds.top);
  return true;
}

bool TBaffleComponent::Click(int x, int y) { return OpenDialog(AppContext::EditAction::Click, x, y); }

bool TBaffleComponent::Edit(int x, int y) { return OpenDialog(AppContext::EditAction::Edit, x, y); }

std::vector<std::string> TBaffleComponent::SimulationLines(const std::string& indent) const {
  std::vector<std::string> lines;
  const std::string value = indent + " ";
  if (enableDiffract) {
    lines.push_back(indent + "Diffraction simulation");
    lines.push_back(value + "Dim.       H = " + Fmt1(H * 1000) + ", W = " + Fmt1(W * 1000) + ", D = " +
                    Fmt1(D * 1000) + " [mm]");
    lines.push_back(value + "Origin.    X = " + Fmt1(xo * 1000) + ", Y = " + Fmt1(yo * 1000) + " [mm]");
  }
  if (enableNearBoundary) {
    lines.push_back(indent + "Near boundary simulation");
    lines.push_back(value + "Baffle pos X = " + Fmt2(posX) + ", Y = " + Fmt2(posY) + ", Z = " + Fmt2(posZ) +
                    " [m]");
    lines.push_back(value + "Obs. point Y = " + Fmt2(obsY) + "m, horiz angle = " + Degrees(obsPhiX) +
                    "deg");
    lines.push_back(value + "LP cutoff  " + Fmt1(nearBoundaryFc * 0.001) + "kHz");
    lines.push_back(value + "Refl coeff " + Fmt2(reflCoeff));
  }
  return lines;
}

std::vector<std::string> TBaffleComponent::Describe() {
  std::vector<std::string> lines;
  // With both simulations off not even the name is listed.
  if (!enableDiffract && !enableNearBoundary) return lines;
  lines.push_back(nickName);
  for (std::string& line : SimulationLines(" ")) lines.push_back(std::move(line));
  return lines;
}

void TBaffleComponent::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  // Load looks for these same key names, so a renamed key has to change on both sides.
  WriteKeyString(out, "   nickName", nickName, "   ");
  WriteKeyE9(out, "   W", W);
  WriteKeyE9(out, "   H", H);
  WriteKeyE9(out, "   D", D);
  WriteKeyE9(out, "   xo", xo);
  WriteKeyE9(out, "   yo", yo);
  WriteKeyE9(out, "   posX", posX);
  WriteKeyE9(out, "   posY", posY);
  WriteKeyE9(out, "   posZ", posZ);
  WriteKeyE9(out, "   obsY", obsY);
  WriteKeyE9(out, "   obsPhiX", obsPhiX);
  WriteKeyE9(out, "   nearBoundaryFc", nearBoundaryFc);
  WriteKeyInt(out, "   enableNearBoundary", enableNearBoundary);
  WriteKeyInt(out, "   enableDiffract", enableDiffract);
  WriteKeyE9(out, "   reflCoeff", reflCoeff);
  WriteBodyEnd(out);
}

void TBaffleComponent::Load(std::istream& in) {
  if (!LoadHeader(in)) return;
  ReadPartValues(in, bodyKept, [&](std::string& line) {
    std::string name;
    if (ReadKeyString(line, in, "nickName", name)) {
      SetNickName(name);
      return true;
    }
    // Longer keys first: a key matches as a prefix of the line.
    if (ReadKeyBool(line, "enableNearBoundary", enableNearBoundary) ||
        ReadKeyBool(line, "enableDiffract", enableDiffract))
      return true;
    // A value outside its range keeps its default and is named.
    for (const BaffleValue& v : kBaffleValues)
      if (ReadKeyChecked(line, v.description, this->*v.field)) return true;
    // False tells ReadPartValues that none of the keys above took the line.
    return false;
  });
  // W and H may have changed, and with them the card's width and bounds.
  UpdateGeometry();
}
