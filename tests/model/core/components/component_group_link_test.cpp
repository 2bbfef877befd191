// Enclosure groups name and link their members by role.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/components/component_group.h"
#include "enclosure_stand_ins.h"
#include "recording_context.h"

namespace {

// One member of a table case: its kind, the nodes of its pins 1 and 2, the
// role it must get, and the member (by key) or "driver" it must reference
// ("" for none).
struct Member {
  std::string key;
  int type;
  int node1, node2;
  std::string role;
  std::string refersTo;
};

struct Case {
  int wizardType;
  std::vector<Member> members;
};

// The driver's pins 3..6 sit on nodes 10..13; pin 5 on node 12.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {7,
       {{"rad", CT_RADIATION, 30, 31, "Driver radiation", "driver"},
        {"box", CT_BOX, 40, 41, "Box", ""},
        {"load", CT_BOXLOAD, 10, 11, "Box load", "driver"}}},
      {8,
       {{"radDriver", CT_RADIATION, 30, 31, "Driver radiation", "driver"},
        {"radPort", CT_RADIATION, 20, 21, "Port radiation", "port"},
        {"box", CT_BOX, 40, 41, "Box", ""},
        {"port", CT_PORT, 40, 20, "Port", "box"},
        {"load", CT_BOXLOAD, 10, 11, "Box load", "driver"}}},
      {8,  // the port's radiation first in the list
       {{"radPort", CT_RADIATION, 20, 21, "Port radiation", "port"},
        {"radDriver", CT_RADIATION, 30, 31, "Driver radiation", "driver"},
        {"box", CT_BOX, 40, 41, "Box", ""},
        {"port", CT_PORT, 40, 20, "Port", "box"},
        {"load", CT_BOXLOAD, 10, 11, "Box load", "driver"}}},
      {9,
       {{"radDriver", CT_RADIATION, 30, 31, "Driver radiation", "driver"},
        {"radAbr", CT_RADIATION, 20, 21, "ABR radiation", "abr"},
        {"box", CT_BOX, 40, 41, "Box", ""},
        {"abr", CT_ABR, 20, 40, "ABR", "box"},
        {"load", CT_BOXLOAD, 10, 11, "Box load", "driver"}}},
      {10,
       {{"load1", CT_BOXLOAD, 10, 11, "Box load", "driver"},
        {"load2", CT_BOXLOAD, 12, 13, "Box load", "driver"},
        {"rad", CT_RADIATION, 50, 51, "Port radiation", "port"},
        {"rear", CT_BOX, 60, 61, "Rear box", ""},
        {"front", CT_BOX, 51, 62, "Front box", ""},
        {"port", CT_PORT, 70, 71, "Port", "front"}}},
      {10,  // the front box first in the list
       {{"load1", CT_BOXLOAD, 10, 11, "Box load", "driver"},
        {"load2", CT_BOXLOAD, 12, 13, "Box load", "driver"},
        {"rad", CT_RADIATION, 50, 51, "Port radiation", "port"},
        {"front", CT_BOX, 62, 50, "Front box", ""},
        {"rear", CT_BOX, 60, 61, "Rear box", ""},
        {"port", CT_PORT, 70, 71, "Port", "front"}}},
      {11,
       {{"load1", CT_BOXLOAD, 10, 11, "Box load", "driver"},
        {"load2", CT_BOXLOAD, 12, 13, "Box load", "driver"},
        {"radRear", CT_RADIATION, 95, 96, "Rear port radiation", "portRear"},
        {"radFront", CT_RADIATION, 12, 94, "Front port radiation", "portFront"},
        {"boxRear", CT_BOX, 80, 81, "Rear box", ""},
        {"boxFront", CT_BOX, 12, 82, "Front box", ""},
        {"portRear", CT_PORT, 81, 91, "Rear port", "boxRear"},
        {"portFront", CT_PORT, 82, 92, "Front port", "boxFront"}}},
      {12,
       {{"load1", CT_BOXLOAD, 10, 11, "Box load", "driver"},
        {"load2", CT_BOXLOAD, 12, 13, "Box load", "driver"},
        {"rad", CT_RADIATION, 95, 96, "Port radiation", "portFront"},
        {"boxFront", CT_BOX, 82, 12, "Front box", ""},
        {"boxRear", CT_BOX, 80, 81, "Rear box", ""},
        {"portFront", CT_PORT, 82, 92, "Front port", ""},
        {"portRear", CT_PORT, 81, 91, "Rear port", ""}}},
      // As drawn: every box and radiation element has a pin on ground
      // (node 0), so ground tells nothing apart; the members come in the
      // order that misleads a rule that counts it. The roles follow the
      // acoustic paths: the box the port vents, the port that vents the
      // front box alone, the radiation element on its own port.
      {10,
       {{"load1", CT_BOXLOAD, 10, 11, "Box load", "driver"},
        {"load2", CT_BOXLOAD, 12, 13, "Box load", "driver"},
        {"rad", CT_RADIATION, 50, 0, "Port radiation", "port"},
        {"rear", CT_BOX, 61, 0, "Rear box", ""},
        {"front", CT_BOX, 62, 0, "Front box", ""},
        {"port", CT_PORT, 62, 50, "Port", "front"}}},
      {11,
       {{"load1", CT_BOXLOAD, 10, 11, "Box load", "driver"},
        {"load2", CT_BOXLOAD, 13, 0, "Box load", "driver"},
        {"radRear", CT_RADIATION, 91, 0, "Rear port radiation", "portRear"},
        {"radFront", CT_RADIATION, 92, 0, "Front port radiation", "portFront"},
        {"boxRear", CT_BOX, 80, 0, "Rear box", ""},
        {"boxFront", CT_BOX, 12, 0, "Front box", ""},
        {"portRear", CT_PORT, 80, 91, "Rear port", "boxRear"},
        {"portFront", CT_PORT, 12, 92, "Front port", "boxFront"}}},
      {12,
       {{"load1", CT_BOXLOAD, 10, 11, "Box load", "driver"},
        {"load2", CT_BOXLOAD, 13, 0, "Box load", "driver"},
        {"rad", CT_RADIATION, 92, 0, "Port radiation", "portFront"},
        {"boxRear", CT_BOX, 80, 0, "Rear box", ""},
        {"boxFront", CT_BOX, 12, 0, "Front box", ""},
        {"portRear", CT_PORT, 80, 12, "Rear port", ""},
        {"portFront", CT_PORT, 12, 92, "Front port", ""}}},
  };
  return cases;
}

class GroupLink : public testing::Test {
 protected:
  explicit GroupLink(bool realKinds = false) {
    if (!realKinds) standIns.emplace();
    driver = Make(CT_TSDRIVER);
    design.components.Append(driver);
  }
  TComponentBase* Make(int type) { return CreateComponent(type, &design); }

  // An enclosure group of the case's members; without `withDriver` the
  // driver touches none of them. Nodes are set after filing, as the netlist
  // would have set them.
  TComponentGroup* Build(const Case& c, std::map<std::string, TComponentBase*>& byKey,
                         const std::string& leaveOut = "") {
    TComponentGroup* g = TComponentGroup::Create(&design);
    g->wizardType = static_cast<unsigned char>(c.wizardType);
    TComponentLList& list = g->AddList();
    design.components.Append(g);
    design.components.Rebuild();
    // Made one by one in the design, so each is numbered after the others.
    for (const Member& m : c.members) {
      if (m.key == leaveOut) continue;
      TComponentBase* e = Make(m.type);
      list.Append(e);
      byKey[m.key] = e;
      design.components.Rebuild();
    }
    for (const Member& m : c.members) {
      if (m.key == leaveOut) continue;
      byKey[m.key]->nodeOfPin[1] = m.node1;
      byKey[m.key]->nodeOfPin[2] = m.node2;
      // A reference set before must be replaced (or cleared) by the linking.
      byKey[m.key]->refNum = 9999;
    }
    byKey["driver"] = driver;
    return g;
  }
  void RunTable();
  void Wire(bool connected) {
    for (int pin = 3; pin <= 6; ++pin) driver->nodeOfPin[pin] = connected ? 7 + pin : 200 + pin;
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  std::optional<EnclosureStandIns> standIns;
  TComponentBase* driver = nullptr;
};

// The same table on the enclosure kinds themselves.
class GroupLinkRealKinds : public GroupLink {
 protected:
  GroupLinkRealKinds() : GroupLink(true) {}
};

void GroupLink::RunTable() {
  Wire(true);
  for (const Case& c : Cases()) {
    std::map<std::string, TComponentBase*> byKey;
    TComponentGroup* g = Build(c, byKey);
    design.components.head->LinkMembers();
    for (const Member& m : c.members) {
      SCOPED_TRACE("type " + std::to_string(c.wizardType) + " " + m.key);
      TComponentBase* e = byKey[m.key];
      EXPECT_EQ(e->gname, m.role);
      if (m.refersTo.empty()) {
        EXPECT_TRUE(e->refNum == -1 || e->refNum == 9999) << e->refNum;
      } else {
        EXPECT_EQ(e->refNum, byKey[m.refersTo]->num);
        if (standIns) {
          EXPECT_EQ(static_cast<EnclosureStandIn*>(e)->ref, byKey[m.refersTo]);
        }
      }
    }
    if (c.wizardType == 12) {
      for (const char* key : {"portFront", "portRear"}) {
        EXPECT_EQ(byKey[key]->refNum, -1);
        EXPECT_EQ(byKey[key]->visibleParamCount, 3);
        // The display limit leaves the writer alone.
        std::ostringstream out;
        byKey[key]->Save(out);
        EXPECT_NE(out.str().find("refNum=-1"), std::string::npos);
        if (!standIns) {
          // Every parameter of the port is written, not just the three shown.
          const std::vector<TComp*> params = byKey[key]->Parameters();
          EXPECT_GT(params.size(), 3u);
          for (TComp* param : params)
            EXPECT_NE(out.str().find(param->KeyStem() + ".val="), std::string::npos) << param->KeyStem();
        }
      }
    }
    // Out of the lists before it goes: the lists hold its members too.
    design.components.Unlink(g);
    design.components.Rebuild();
    delete g;
  }
}

TEST_F(GroupLink, groups_EveryTypeNamesAndLinksItsMembers) { RunTable(); }

TEST_F(GroupLinkRealKinds, groups_EveryTypeNamesAndLinksItsMembers) {
  ASSERT_EQ(dynamic_cast<EnclosureStandIn*>(driver), nullptr);
  RunTable();
}

TEST_F(GroupLink, groups_WithoutADriverOnlyNamesAndLaterGroupsStillLink) {
  Wire(false);
  std::map<std::string, TComponentBase*> first;
  Build(Cases()[0], first);
  std::map<std::string, TComponentBase*> bandpass;
  Build(Cases()[4], bandpass);
  std::map<std::string, TComponentBase*> later;
  TComponentGroup* plain = TComponentGroup::Create(&design);  // between them, not linking
  plain->AddList();
  design.components.Append(plain);
  Build(Cases()[1], later);

  // The last closed box's load is the one wired to the driver.
  for (int pin = 3; pin <= 6; ++pin) driver->nodeOfPin[pin] = 300 + pin;
  later["load"]->nodeOfPin[1] = 303;
  design.components.head->LinkMembers();

  for (const auto& [key, role] : std::map<std::string, std::string>{
           {"rad", "Driver radiation"}, {"box", "Box"}, {"load", "Box load"}}) {
    EXPECT_EQ(first[key]->gname, role);
    EXPECT_EQ(first[key]->refNum, 9999) << key;  // nothing set without a driver
  }
  // Bandpass I links all but its box loads.
  EXPECT_EQ(bandpass["rad"]->refNum, bandpass["port"]->num);
  EXPECT_EQ(bandpass["port"]->refNum, bandpass["front"]->num);
  EXPECT_EQ(bandpass["load1"]->refNum, 9999);
  EXPECT_EQ(bandpass["load2"]->refNum, 9999);
  // The bass-reflex group later in the chain found its driver.
  EXPECT_EQ(later["radDriver"]->refNum, driver->num);
  EXPECT_EQ(later["port"]->refNum, later["box"]->num);
}

TEST_F(GroupLink, groups_AMissingMemberIsNeverWrittenThrough) {
  Wire(true);
  for (const Case& c : Cases()) {
    for (const Member& missing : c.members) {
      SCOPED_TRACE("type " + std::to_string(c.wizardType) + " without " + missing.key);
      std::map<std::string, TComponentBase*> byKey;
      TComponentGroup* g = Build(c, byKey, missing.key);
      design.components.head->LinkMembers();
      // The members found keep a name of their kind of role.
      for (const Member& m : c.members) {
        if (m.key == missing.key) continue;
        EXPECT_FALSE(byKey[m.key]->gname.empty()) << m.key;
      }
      design.components.Unlink(g);
      design.components.Rebuild();
      delete g;
    }
  }
}

}  // namespace
