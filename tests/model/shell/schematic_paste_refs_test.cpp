// Pasted acoustic elements: the copies are numbered after the existing
// ones, a reference to a copied element goes to its copy, any other keeps
// its target, and a pasted enclosure group takes a pasted T/S driver. Run
// on the test stand-ins and again on the enclosure kinds themselves.
#include <map>
#include <optional>
#include <vector>

#include "../core/components/enclosure_stand_ins.h"
#include "core/components/component_group.h"
#include "schematic_fixture.h"

namespace {

// Elements 1..11 on one page, boxes unless named otherwise.
struct Case {
  const char* name;
  std::map<int, int> types;  // number -> kind
  std::map<int, int> refs;   // number -> referenced number
  std::vector<int> copied;
  // The copies' numbers and references, in copy order.
  std::vector<int> newNums;
  std::vector<int> newRefs;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"driver, box and the driver's radiation",
       {{3, CT_TSDRIVER}, {5, CT_RADIATION}},
       {{5, 3}},
       {3, 4, 5},
       {12, 13, 14},
       {-1, -1, 12}},
      {"radiation alone keeps its driver",
       {{3, CT_TSDRIVER}, {5, CT_RADIATION}},
       {{5, 3}},
       {5},
       {12},
       {3}},
      {"numbers not consecutive",
       {{2, CT_PORT}, {5, CT_RADIATION}},
       {{2, 4}, {5, 2}},
       {2, 5},
       {12, 13},
       {4, 12}},
  };
  return cases;
}

class schematic_paste_refs : public SchematicFixture {
 protected:
  explicit schematic_paste_refs(bool realKinds = false) {
    if (!realKinds) standIns.emplace();
  }

  static GridPoint Spot(int number) { return {10 * number, 20}; }

  // Selects the components at the spots of the numbers, in chain order.
  void Select(const std::vector<int>& numbers) {
    bool first = true;
    for (int n : numbers) {
      Click(Spot(n).x * 6, Spot(n).y * 6, !first);
      first = false;
    }
  }
  TComponentBase* Numbered(int num) {
    for (TComponentBase* c = design.components.head; c; c = c->next)
      if (c->acoustic && c->num == num) return c;
    return nullptr;
  }
  std::vector<TComponentBase*> PasteAt(int x, int y) {
    const int before = ChainLength();
    controller.Press(Button::Left, false, x, y);
    controller.Release(Button::Left, false, x, y);
    controller.Paste();
    std::vector<TComponentBase*> pasted;
    int k = 0;
    for (TComponentBase* c = design.components.head; c; c = c->next)
      if (k++ >= before) pasted.push_back(c);
    return pasted;
  }

  void ReferenceTable();
  void DriverJoinsThePastedGroup();

  std::optional<EnclosureStandIns> standIns;
};

class schematic_paste_refs_real_kinds : public schematic_paste_refs {
 protected:
  schematic_paste_refs_real_kinds() : schematic_paste_refs(true) {}
};

void schematic_paste_refs::ReferenceTable() {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A fresh page for each case; nothing of the last one stays selected.
    controller.selection.clear();
    controller.selOrigin.clear();
    controller.selRect = {};
    design.components.Destroy();
    design.RebuildNetwork();
    for (int n = 1; n <= 11; ++n) {
      const auto type = c.types.find(n);
      TComponentBase* e = Add(type == c.types.end() ? CT_BOX : type->second, Spot(n).x, Spot(n).y);
      ASSERT_NE(e, nullptr);
      ASSERT_EQ(e->num, n);
    }
    for (const auto& [holder, target] : c.refs) Numbered(holder)->refNum = target;
    design.components.head->ResolveReferences(true);
    for (const auto& [holder, target] : c.refs) ASSERT_EQ(Numbered(holder)->refNum, target);

    Select(c.copied);
    ASSERT_EQ(controller.selection.size(), c.copied.size());
    ASSERT_TRUE(controller.Copy());
    const std::vector<TComponentBase*> pasted = PasteAt(600, 600);
    ASSERT_EQ(pasted.size(), c.newNums.size());
    for (std::size_t i = 0; i < pasted.size(); ++i) {
      EXPECT_EQ(pasted[i]->num, c.newNums[i]) << "copy " << i;
      EXPECT_EQ(pasted[i]->refNum, c.newRefs[i]) << "copy " << i;
    }
    // The originals keep theirs.
    for (const auto& [holder, target] : c.refs) EXPECT_EQ(Numbered(holder)->refNum, target);
  }
}

void schematic_paste_refs::DriverJoinsThePastedGroup() {
  TComponentBase* driver = Add(CT_TSDRIVER, 10, 20);
  TComponentGroup* group = TComponentGroup::Create(&design);
  TComponentLList& list = group->AddList();
  TComponentBase* radiation = CreateComponent(CT_RADIATION, &design);
  ASSERT_NE(radiation, nullptr);
  radiation->pt[0] = {30, 20};
  radiation->UpdateGeometry();
  list.Append(radiation);
  group->pt[0] = {30, 22};
  design.components.Append(group);
  design.components.Rebuild();
  group->UpdateGeometry();
  ASSERT_EQ(radiation->refNum, -1);

  Drag(6, 6, 400, 400);
  ASSERT_EQ(controller.selection.size(), 2u);
  ASSERT_TRUE(controller.Copy());
  const std::vector<TComponentBase*> pasted = PasteAt(600, 600);
  ASSERT_EQ(pasted.size(), 2u);
  TComponentBase* newDriver = pasted[0];
  ASSERT_EQ(newDriver->typeId, CT_TSDRIVER);
  EXPECT_NE(newDriver->num, driver->num);
  const std::vector<TComponentBase*> members = CurrentMembers(design, pasted[1]);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0]->typeId, CT_RADIATION);
  EXPECT_EQ(members[0]->refNum, newDriver->num);
  EXPECT_EQ(radiation->refNum, -1);  // the original group is untouched
}

TEST_F(schematic_paste_refs, ReferencesFollowTheirCopies) { ReferenceTable(); }
TEST_F(schematic_paste_refs_real_kinds, ReferencesFollowTheirCopies) { ReferenceTable(); }

TEST_F(schematic_paste_refs, APastedDriverJoinsThePastedEnclosure) { DriverJoinsThePastedGroup(); }
TEST_F(schematic_paste_refs_real_kinds, APastedDriverJoinsThePastedEnclosure) {
  DriverJoinsThePastedGroup();
}

}  // namespace
