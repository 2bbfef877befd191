/*
 * Turns design data into plain values a dialog can show, without touching a window: reference
 * lists, saved page numbers, list labels, a horn outline and the layout of an enclosure window.
 * For an enclosure, FindMembers looks up the group's parts by role name and collects a message for
 * each one it misses. The pointers it returns are borrowed, and RecomputeAfterEdit works through
 * them once a value has changed. AdvBoxLayout needs only the kind, so captions and buttons do not
 * depend on which members exist.
 */
#include "dialog_models.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "abr_component.h"
#include "box_component.h"
#include "core/components/component_group.h"
#include "horn_model.h"
#include "port_component.h"
#include "loudspeaker/radiation/radiation_source.h"
#include "core/components/kind_roles.h"

namespace {

// Entries keep the design's list order, after N/A when asked for. N/A carries -1, so a refNum of
// -1 selects it; without N/A, selected stays -1 unless a component has the number.
template <class Accept>
ReferenceList ListOf(const TGenFilter& design, Accept accept, int refNum, bool withNone) {
  ReferenceList list;
  if (withNone) list.entries.push_back({"N/A", -1});
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (!accept(c->typeId)) continue;
    int units = 1;
    // A horn keeps 1 without being asked, even if it is a RadiationSource.
    if (c->typeId != CT_HORN) {
      if (auto* source = dynamic_cast<RadiationSource*>(c)) units = source->RadiatingUnits();
    }
    list.entries.push_back({c->nickName, c->num, units});
  }
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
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
  // What a radiation element radiates for, as the kinds' roles say.
  auto radiating = [](int t) { return RoleRefersTo(AcousticRole::Radiation, RolesOfKind(t).acousticRole); };
  return ListOf(design, radiating, refNum, false);
}

ReferenceList BaffleList(const TGenFilter& design, int baffleNum) {
  return ListOf(design, [](int t) { return t == CT_BAFFLE; }, baffleNum, false);
}

int ReferenceAt(const ReferenceList& list, int index) {
  // The sign is tested before the cast to size_t, so the -1 of a list with no selection comes back
  // as -1, the same as N/A.
  if (index < 0 || index >= static_cast<int>(list.entries.size())) return -1;
  return list.entries[static_cast<std::size_t>(index)].num;
}

std::array<std::uint8_t, 8> EncodeDialogState(const DialogState& state) {
  std::array<std::uint8_t, 8> out{};
  const std::uint32_t values[2] = {static_cast<std::uint32_t>(state.outer),
                                   static_cast<std::uint32_t>(state.inner)};
  for (int k = 0; k < 2; ++k) {
    // Shifting instead of copying memory fixes the byte order on any machine: outer 1 and inner
    // 258 give 1 0 0 0 2 1 0 0.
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
    // Bytes are taken from the highest down, each through uint8_t first: a plain char may be
    // signed, and a byte of 0x80 or above would then set the higher bits of v.
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<std::uint8_t>(bytes[4 * k + b]);
    return static_cast<std::int32_t>(v);
  };
  const int outer = at(0), inner = at(1);
  // Each index is judged alone, so a bad inner page does not lose a good outer one. With
  // outerCount 3, a stored 3 or -1 leaves the default.
  if (outer >= 0 && outer < outerCount) state.outer = outer;
  if (inner >= 0 && inner < innerCount) state.inner = inner;
  return state;
}

std::string UnitListLabel(int position, const std::string& fileName) {
  constexpr std::size_t kShown = 38;
  const std::string number = std::to_string(position);
  // The end of the name is kept: a 50-byte name loses its first 12 bytes.
  const std::string tail = fileName.size() > kShown ? fileName.substr(fileName.size() - kShown) : fileName;
  return std::string(number.size() < 2 ? 2 - number.size() : 0, ' ') + number + " " + tail;
}

// --- the horn's profile picture ------------------------------------------------

HornOutline HornProfileOutline(const horn::Profile& p, int width, int height) {
  HornOutline out;
  const double length = p.length;
  const double widest = std::max(horn::Radius(p, 0), horn::Radius(p, length));
  // Written as !(x > 0) so that a NaN length fails too; the tests also keep the divisions below
  // away from zero.
  if (!(length > 0) || !std::isfinite(widest) || !(widest > 0) || width <= 0 || height <= 0) return out;
  const double b = width / (1.1 * length);
  // For length 1, widest radius 1 and a 220 x 210 picture, b is 200 and scale is 210 / 2.1 = 100:
  // the mouth lands at x = 11 + 200, its contours at y = 105 + 100 and 105 - 100. With radius 0.5
  // both scales are 200.
  const double scale = std::min(b, height / (2.1 * widest));
  const int x0 = width / 20;
  const int y0 = height / 2;
  constexpr int kSteps = 50;  // every 2 % of the length
  for (int k = 0; k <= kSteps; ++k) {
    const double x = k == kSteps ? length : length * k / kSteps;
    const double r = horn::Radius(p, x);
    // Radii between the ends are first seen here, and so is a NaN at the mouth, which std::max can
    // pass over. Points already collected are dropped, so the outline is whole or empty.
    if (!std::isfinite(r)) return {};
    const int px = x0 + static_cast<int>(std::lround(b * x));
    const int dy = static_cast<int>(std::lround(scale * r));
    out.lower.push_back({px, y0 + dy});
    out.upper.push_back({px, y0 - dy});
  }
  return out;
}

// --- the enclosure window ---------------------------------------------------

namespace {

// A range test, so it relies on the bandpass kinds having neighbouring values with type II the
// last.
bool IsBandpass(int kind) {
  return kind >= TComponentGroup::WT_BANDPASS_1 && kind <= TComponentGroup::WT_BANDPASS_2;
}

// The role must match exactly. FindMembers uses this to tell a missing box load from one that is
// there but leads to no driver.
bool HasMember(const TComponentGroup& group, int type, const std::string& role) {
  if (!group.CurrentList()) return false;
  for (TComponentBase* c : group.CurrentList()->Members())
    if (c->typeId == type && c->gname == role) return true;
  return false;
}

}  // namespace

std::vector<TComponentBase*> EnclosureMembers::Parts() const {
  std::vector<TComponentBase*> parts;
  for (TComponentBase* c : std::initializer_list<TComponentBase*>{box1, box2, port1, port2, abr})
    if (c) parts.push_back(c);
  return parts;
}

EnclosureMembers FindMembers(const TComponentGroup& group) {
  EnclosureMembers m;
  const int kind = group.wizardType;
  // A group of another kind gives null members and an empty missing list, so ReportMissingMembers
  // then says nothing.
  if (kind < TComponentGroup::WT_CLOSED_BOX || kind > TComponentGroup::WT_BANDPASS_2) return m;
  auto missing = [&m](const std::string& role) { m.missing.push_back("Cannot find component " + role); };
  const std::string load = "Box load";
  m.driver = group.FindBoxLoadDriverQuiet(load);
  if (!m.driver) {
    if (HasMember(group, CT_BOXLOAD, load)) {
      m.missing.push_back("Cannot find loudspeaker unit");
    } else {
      missing(load);
    }
  }
  auto box = [&](const char* role) {
    // dynamic_cast of null is null, so a role not found and a role held by another class are both
    // reported as missing.
    auto* b = dynamic_cast<TBoxComponent*>(group.FindBoxQuiet(role));
    if (!b) missing(role);
    return b;
  };
  auto port = [&](const char* role) {
    auto* p = dynamic_cast<TPortComponent*>(group.FindPortQuiet(role));
    if (!p) missing(role);
    return p;
  };
  if (IsBandpass(kind)) {
    m.box1 = box("Front box");
    m.box2 = box("Rear box");
  } else {
    m.box1 = box("Box");
  }
  if (kind == TComponentGroup::WT_BASS_REFLEX || kind == TComponentGroup::WT_BANDPASS_1) m.port1 = port("Port");
  if (kind == TComponentGroup::WT_BANDPASS_3 || kind == TComponentGroup::WT_BANDPASS_2) {
    m.port1 = port("Front port");
    m.port2 = port("Rear port");
  }
  if (kind == TComponentGroup::WT_PASSIVE_RADIATOR) {
    m.abr = dynamic_cast<TABRComponent*>(group.FindABRQuiet("ABR"));
    if (!m.abr) missing("ABR");
  }
  return m;
}

std::string MissingMembersText(const EnclosureMembers& members) {
  std::string text;
  for (const std::string& line : members.missing) text += (text.empty() ? "" : "\n") + line;
  return text;
}

void ReportMissingMembers(TComponentGroup& group, const EnclosureMembers& members) {
  if (!members.missing.empty()) group.ReportOncePerLoad(MissingMembersText(members));
}

// Null members are skipped, so an incomplete enclosure can still be edited. The row argument
// matters for the ports alone.
void RecomputeAfterEdit(const EnclosureMembers& m, EnclosureEditTarget target, int row, const TComplex* s) {
  auto retune = [s](TPortComponent* port, int editedRow) {
    if (!port) return;
    if (editedRow == 3) {
      port->TuneLength();
    } else {
      port->UpdateTuning();
    }
    port->Compute(s);
  };
  switch (target) {
    case EnclosureEditTarget::Box:
      // Boxes come first because the ports and the passive radiator follow the volume of their
      // box.
      for (TBoxComponent* b : {m.box1, m.box2})
        if (b) b->Compute(s);
      for (TPortComponent* p : {m.port1, m.port2})
        if (p) p->UpdateTuning();
      if (m.abr) {
        // Passes -1 rather than a row, since the change came from the box; the Abr case passes the
        // row the radiator itself remembers.
        m.abr->UpdateDependentParameters(-1);
        m.abr->Compute(s);
      }
      return;
    case EnclosureEditTarget::Port:
      retune(m.port1, row);
      return;
    case EnclosureEditTarget::RearPort:
      retune(m.port2, row);
      return;
    case EnclosureEditTarget::Abr:
      if (m.abr) {
        m.abr->UpdateDependentParameters(m.abr->lastEdited);
        m.abr->Compute(s);
      }
      return;
  }
}

TComponentBase* FindRadiationMember(const TComponentGroup& group, EnclosureRadiation which) {
  const TComponentLList* list = group.CurrentList();
  if (!list) return nullptr;
  auto holds = [](const std::string& name, const char* role) { return name.find(role) != std::string::npos; };
  for (TComponentBase* c : list->Members()) {
    if (c->typeId != CT_RADIATION) continue;
    const std::string& role = c->gname;
    bool match = false;
    switch (which) {
      case EnclosureRadiation::Driver: match = holds(role, "Driver radiation"); break;
      case EnclosureRadiation::Port:
        // The search is case-sensitive: "Front port radiation" does not hold "Port radiation", so
        // it needs its own test, and "Rear port radiation" passes neither.
        match = holds(role, "Port radiation") || holds(role, "Front port radiation");
        break;
      case EnclosureRadiation::RearPort: match = holds(role, "Rear port radiation"); break;
      case EnclosureRadiation::Abr: match = holds(role, "ABR radiation"); break;
    }
    if (match) return c;
  }
  return nullptr;
}

EnclosureLayout AdvBoxLayout(int kind) {
  EnclosureLayout l;
  switch (kind) {
    case TComponentGroup::WT_CLOSED_BOX:
      l.caption = "Closed box";
      l.driverRadiation = true;
      break;
    case TComponentGroup::WT_BASS_REFLEX:
      l.caption = "Bass reflex box";
      l.port1 = l.driverRadiation = l.portRadiation = true;
      break;
    case TComponentGroup::WT_PASSIVE_RADIATOR:
      l.caption = "Passive radiator (ABR) box";
      l.abr = l.driverRadiation = l.abrRadiation = true;
      break;
    case TComponentGroup::WT_BANDPASS_1:
      l.caption = "Bandpassbox type I";
      l.box2 = l.port1 = l.portRadiation = true;
      break;
    case TComponentGroup::WT_BANDPASS_2:
      l.caption = "Bandpassbox type II";
      // Type II has two ports but one port button, since its rear port vents into the front box;
      // in type III both ports radiate.
      l.box2 = l.port1 = l.port2 = l.portRadiation = true;
      break;
    case TComponentGroup::WT_BANDPASS_3:
      l.caption = "Bandpassbox type III";
      l.box2 = l.port1 = l.port2 = l.portRadiation = l.rearPortRadiation = true;
      l.portRadiationText = "Front port radiation";
      break;
    default:
      // An unknown kind still gets a usable layout: a general caption and box 1 alone.
      l.caption = "Enclosure";
      break;
  }
  if (IsBandpass(kind)) l.box1Caption = "Front box";
  if (kind == TComponentGroup::WT_BANDPASS_3 || kind == TComponentGroup::WT_BANDPASS_2) {
    l.port1Caption = "Front port";
    l.rearranged = true;
  }
  return l;
}
