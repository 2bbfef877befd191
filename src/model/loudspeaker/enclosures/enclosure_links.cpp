#include "enclosure_links.h"

#include <utility>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/kind_roles.h"
#include "core/document/gen_filter.h"

namespace {

using Role = AcousticRole;

bool OnNodeOf(const TComponentBase& c, int node) {
  return c.nodeOfPin[1] == node || c.nodeOfPin[2] == node;
}

// Pin 1 or 2 of one on the node of pin 1 or 2 of the other. Ground counts
// like any node.
bool SharesNode(const TComponentBase* a, const TComponentBase* b) {
  return a && b && (OnNodeOf(*b, a->nodeOfPin[1]) || OnNodeOf(*b, a->nodeOfPin[2]));
}

// Pin 1 or 2 of one on the node of pin 1 or 2 of the other, ground left
// out: an acoustic path between the two. Every box, port and radiation
// element of a drawing has a pin on ground, so ground says nothing of which
// box a port vents or which port a radiation element radiates.
bool SharesLiveNode(const TComponentBase* a, const TComponentBase* b) {
  if (!a || !b) return false;
  for (int pin = 1; pin <= 2; ++pin)
    if (a->nodeOfPin[pin] != 0 && OnNodeOf(*b, a->nodeOfPin[pin])) return true;
  return false;
}

// Role names are stored whole: "Front port radiation" is one character
// longer than a name typed by the user may be.
void Name(TComponentBase* c, const char* role) {
  if (c) c->gname = role;
}

// The component resolves its own pointer from refNum; null sets "none".
void Refer(TComponentBase* from, const TComponentBase* to) {
  if (!from) return;
  from->refNum = to ? to->num : -1;
  from->ResolveReferences(false);
}

struct Members {
  std::vector<TComponentBase*> all;
  std::vector<TComponentBase*> OfRole(Role role) const {
    std::vector<TComponentBase*> out;
    for (TComponentBase* m : all)
      if (m->roles().acousticRole == role) out.push_back(m);
    return out;
  }
  // The last of a role in list order.
  TComponentBase* Last(Role role) const {
    auto found = OfRole(role);
    return found.empty() ? nullptr : found.back();
  }
  // The first two of a role, each null when missing.
  std::pair<TComponentBase*, TComponentBase*> Two(Role role) const {
    auto found = OfRole(role);
    return {found.size() > 0 ? found[0] : nullptr, found.size() > 1 ? found[1] : nullptr};
  }
};

// Of two candidates, the first when it passes, else the second; the other
// one is returned as the rest.
template <class Test>
std::pair<TComponentBase*, TComponentBase*> Pick(std::pair<TComponentBase*, TComponentBase*> two,
                                                  Test test) {
  if (two.first && test(two.first)) return {two.first, two.second};
  return {two.second, two.first};
}

// The one of two candidates the drawing tells apart by `path` (an acoustic
// connection only one of them has); when it tells neither or both, Pick by
// `test`. So the roles follow the drawing, not the order in which the
// members happen to be listed.
template <class Path, class Test>
std::pair<TComponentBase*, TComponentBase*> PickByPath(std::pair<TComponentBase*, TComponentBase*> two,
                                                        Path path, Test test) {
  const bool first = two.first && path(two.first);
  const bool second = two.second && path(two.second);
  if (first != second) return first ? two : std::pair{two.second, two.first};
  return Pick(two, test);
}

// The last T/S driver of the design with pin 3..6 on a node of the box
// load's pin 1 or 2.
TComponentBase* DriverOf(TGenFilter* design, const TComponentBase* load) {
  if (!design || !load) return nullptr;
  TComponentBase* driver = nullptr;
  for (TComponentBase* c : design->components.list(CL_ALL)) {
    if (c->roles().acousticRole != Role::Driver) continue;
    for (int pin = 3; pin <= 6; ++pin)
      if (OnNodeOf(*load, c->nodeOfPin[pin])) {
        driver = c;
        break;
      }
  }
  return driver;
}

}  // namespace

void LinkEnclosureMembers(TComponentGroup& group) {
  const Members list{group.CurrentList()->Members()};
  const auto loads = list.Two(Role::BoxLoad);
  switch (group.wizardType) {
    case TComponentGroup::WT_CLOSED_BOX: {
      TComponentBase* radiation = list.Last(Role::Radiation);
      TComponentBase* box = list.Last(Role::Box);
      TComponentBase* load = list.Last(Role::BoxLoad);
      Name(radiation, "Driver radiation");
      Name(box, "Box");
      Name(load, "Box load");
      TComponentBase* driver = DriverOf(group.owner, load);
      if (!driver) return;
      Refer(radiation, driver);
      Refer(load, driver);
      return;
    }
    case TComponentGroup::WT_BASS_REFLEX:
    case TComponentGroup::WT_PASSIVE_RADIATOR: {
      const bool reflex = group.wizardType == TComponentGroup::WT_BASS_REFLEX;
      TComponentBase* vent = list.Last(reflex ? Role::Port : Role::PassiveRadiator);
      TComponentBase* box = list.Last(Role::Box);
      TComponentBase* load = list.Last(Role::BoxLoad);
      auto [ventRadiation, driverRadiation] =
          Pick(list.Two(Role::Radiation), [vent](TComponentBase* r) { return SharesNode(r, vent); });
      Name(ventRadiation, reflex ? "Port radiation" : "ABR radiation");
      Name(driverRadiation, "Driver radiation");
      Name(box, "Box");
      Name(vent, reflex ? "Port" : "ABR");
      Name(load, "Box load");
      TComponentBase* driver = DriverOf(group.owner, load);
      if (!driver) return;
      Refer(driverRadiation, driver);
      Refer(load, driver);
      if (vent) Refer(ventRadiation, vent);
      if (box) Refer(vent, box);
      return;
    }
    case TComponentGroup::WT_BANDPASS_1: {
      TComponentBase* radiation = list.Last(Role::Radiation);
      TComponentBase* port = list.Last(Role::Port);
      // The front box is the one the port vents.
      auto [front, rear] =
          PickByPath(list.Two(Role::Box), [port](TComponentBase* b) { return SharesLiveNode(b, port); },
                     [radiation](TComponentBase* b) { return SharesNode(b, radiation); });
      Name(front, "Front box");
      Name(rear, "Rear box");
      Name(radiation, "Port radiation");
      Name(loads.first, "Box load");
      Name(loads.second, "Box load");
      Name(port, "Port");
      if (port) Refer(radiation, port);
      if (front) Refer(port, front);
      TComponentBase* driver = DriverOf(group.owner, loads.first);
      if (!driver) return;
      Refer(loads.first, driver);
      Refer(loads.second, driver);
      return;
    }
    case TComponentGroup::WT_BANDPASS_3:
    case TComponentGroup::WT_BANDPASS_2: {
      TComponentBase* driver = DriverOf(group.owner, loads.first);
      if (!driver) return;
      const int frontNode = driver->nodeOfPin[5];
      auto [front, rear] =
          Pick(list.Two(Role::Box), [frontNode](TComponentBase* b) { return OnNodeOf(*b, frontNode); });
      // Type II's rear port vents into the front box: the front port is the
      // one on the front box alone.
      auto [frontPort, rearPort] = PickByPath(
          list.Two(Role::Port),
          [frontBox = front, rearBox = rear](TComponentBase* p) {
            return SharesLiveNode(p, frontBox) && !SharesLiveNode(p, rearBox);
          },
          [frontBox = front](TComponentBase* p) { return SharesNode(p, frontBox); });
      Name(front, "Front box");
      Name(rear, "Rear box");
      Name(frontPort, "Front port");
      Name(rearPort, "Rear port");
      Name(loads.first, "Box load");
      Name(loads.second, "Box load");
      if (group.wizardType == TComponentGroup::WT_BANDPASS_3) {
        // Each radiation element on the port it radiates.
        auto [frontRadiation, rearRadiation] = PickByPath(
            list.Two(Role::Radiation), [port = frontPort](TComponentBase* r) { return SharesLiveNode(r, port); },
            [frontBox = front](TComponentBase* r) { return SharesNode(r, frontBox); });
        Name(frontRadiation, "Front port radiation");
        Name(rearRadiation, "Rear port radiation");
        if (frontPort) Refer(frontRadiation, frontPort);
        if (rearPort) Refer(rearRadiation, rearPort);
        if (front) Refer(frontPort, front);
        if (rear) Refer(rearPort, rear);
      } else {
        TComponentBase* radiation = list.Last(Role::Radiation);
        Name(radiation, "Port radiation");
        if (frontPort) Refer(radiation, frontPort);
        for (TComponentBase* port : {frontPort, rearPort}) {
          Refer(port, nullptr);
          if (port) port->visibleParamCount = 3;
        }
      }
      Refer(loads.first, driver);
      Refer(loads.second, driver);
      return;
    }
    default:
      return;
  }
}
