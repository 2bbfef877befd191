#pragma once
// Test-only stand-ins for the enclosure kinds (types 80..85), registered in
// the factory with the real type ids: pins as the real kinds have them, the
// acoustic numbering, a reference resolved from refNum, one TRefPair each,
// "    refNum=%d" in their section and one parameter shown on the schematic.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/comp.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_kinds.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/number_text.h"

class EnclosureStandIn : public TComponentBase {
 public:
  EnclosureStandIn(int type, TGenFilter* owner)
      : TComponentBase(type, type == CT_TSDRIVER ? 6 : 2, 6, owner),
        volume(this, StepMode::FivePercent, "V", 0.001, 1e-7, 100, "%1.4f", "%1.5f", "l", 1000) {
    acoustic = true;
    pt[1] = {-4, 0};
    pt[2] = {4, 0};
    for (int pin = 3; pin <= 6; ++pin) pt[pin] = {pin - 7, 4};
    volume.showInLabel = true;
    UpdateGeometry();
  }

  // The kinds each reference, the kinds they may point at.
  bool Accepts(int target) const {
    switch (typeId) {
      case CT_BOXLOAD: return target == CT_TSDRIVER;
      case CT_RADIATION: return target == CT_TSDRIVER || target == CT_PORT || target == CT_ABR;
      case CT_PORT: case CT_ABR: return target == CT_BOX;
      default: return false;
    }
  }
  void ResolveReferences(bool followChain) override {
    ref = nullptr;
    if (refNum != -1 && owner)
      for (TComponentBase* c : owner->components.list(CL_ALL))
        if (c->num == refNum && Accepts(c->typeId)) {
          ref = c;
          break;
        }
    if (!ref) refNum = -1;
    ++resolveCount;
    if (followChain && next) next->ResolveReferences(true);
  }
  void CollectReferences(std::vector<TRefPair>& pairs) override {
    pairs.push_back({loadedNum, refNum});
    if (next) next->CollectReferences(pairs);
  }
  void RemapReferences(int* count, const std::vector<TRefPair>& pairs) override {
    const TRefPair pair = pairs.at(static_cast<std::size_t>((*count)++));
    if (pair.refNum != -1) {
      refNum = pair.refNum + num - pair.loadedNum;
    } else if (pair.loadedNum != -1) {
      refNum = -1;
    }
    if (next) next->RemapReferences(count, pairs);
  }
  std::vector<TComp*> Parameters() override { return {&volume}; }
  // Clicks count only on the symbol, as with the real kinds.
  void UpdateGeometry() override {
    TComponentBase::UpdateGeometry();
    const int g = gridScale;
    bounds = {(pt[0].x - 3) * g, (pt[0].y - 3) * g, (pt[0].x + 3) * g, (pt[0].y + 3) * g};
  }
  bool Click(int x, int y) override { return PtInBounds(x, y) && TComponentBase::Click(x, y); }
  bool Edit(int x, int y) override { return PtInBounds(x, y) && TComponentBase::Edit(x, y); }
  void Save(std::ostream& out) override {
    SaveHeader(out);
    out << "  {\n    refNum=" << FmtInt(refNum) << "\n  }\n }\n";
  }
  void Load(std::istream& in) override {
    if (!LoadHeader(in)) return;
    std::string line;
    while (ReadLine(in, line) && !line.starts_with(" }")) ReadKeyInt(line, "refNum", refNum);
  }

  TComp volume;
  TComponentBase* ref = nullptr;
  int resolveCount = 0;
};

// Registers the stand-ins for as long as it lives.
class EnclosureStandIns {
 public:
  EnclosureStandIns() : before_(SetTestKindMaker(&Make)) {}
  ~EnclosureStandIns() { SetTestKindMaker(before_); }
  EnclosureStandIns(const EnclosureStandIns&) = delete;
  EnclosureStandIns& operator=(const EnclosureStandIns&) = delete;

 private:
  static TComponentBase* Make(int type, TGenFilter* owner) {
    if (type >= CT_TSDRIVER && type <= CT_ABR) return new EnclosureStandIn(type, owner);
    return nullptr;
  }
  KindMaker before_;
};
