#pragma once
// Stand-ins for component kinds that record what the simulation road asks of
// them. They have no pins, so they take no part in the netlist: tests that
// use them alone never build matrices, and the solve sees only ground.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"

struct SimCall {
  std::string what;  // "Compute", "PostSolve", "Position", "Resolve"
  int type = 0;
  int num = 0;
  double level = 0;        // PowerSweepLevel at the call
  bool sweepPass = false;  // the design's powerSweepPass at the call
  int index = 0;
  bool diffract = false;
  double a = 0, b = 0;
};

class SimFake : public TComponentBase {
 public:
  // The pressure a fake radiates at angles (a, b) and a grid index.
  using Pressure = std::function<TComplex(double a, double b, int index)>;

  SimFake(TGenFilter& design, int type, std::vector<SimCall>* log)
      : TComponentBase(type, 0, 6, &design), design_(design), log_(log) {
    positionResponse = response.data();
    response.fill(TComplex(0, 0));
  }

  bool IsNonlinear() override {
    ++nonlinearAsked;
    return levelDependent;
  }
  void Compute(const TComplex*) override { Note("Compute", 0); }
  void PostSolve(const TComplex*, int index) override {
    ++postSolves;
    if (index == 0) Note("PostSolve", 0);
  }
  void ComputeAtPosition(double a, double b, int index) override {
    SimCall& call = Note("Position", index);
    call.a = a;
    call.b = b;
    if (!pressure) return;
    if (index >= 0) {
      response[index] = pressure(a, b, index);
      return;
    }
    for (int i = 0; i < GetFreqPointCount(); i += GetFreqStep()) response[i] = pressure(a, b, i);
  }
  void ResolveReferences(bool followChain) override {
    Note("Resolve", 0);
    TComponentBase::ResolveReferences(followChain);
  }
  // A radiation element answers with what it radiates for.
  TComponentBase* RadiatorEntry() override { return typeId == CT_RADIATION ? reference : this; }

  bool levelDependent = false;
  int nonlinearAsked = 0;
  int postSolves = 0;
  TComponentBase* reference = nullptr;
  Pressure pressure;
  std::array<TComplex, 1000> response{};

 protected:
  SimCall& Note(const char* what, int index) {
    static SimCall scratch;
    if (!log_) return scratch = SimCall{};
    log_->push_back(SimCall{what, typeId, num, GetPowerSweepLevel(), design_.powerSweepPass, index,
                            offAxisDiffract});
    return log_->back();
  }

 private:
  TGenFilter& design_;
  std::vector<SimCall>* log_;
};

// A group whose members are filed into CL_ALL before the group itself, as
// the category lists do for real groups.
class SimFakeGroup : public SimFake {
 public:
  SimFakeGroup(TGenFilter& design, std::vector<SimCall>* log) : SimFake(design, CT_GROUP, log) {}
  ~SimFakeGroup() override {
    while (members) {
      TComponentBase* following = members->next;
      delete members;
      members = following;
    }
  }

  void AddMember(TComponentBase* member) {
    member->inGroup = true;
    TComponentBase** link = &members;
    while (*link) link = &(*link)->next;
    *link = member;
  }
  void AddToArray(TComponentArray* array) override {
    for (TComponentBase* m = members; m; m = m->next) array->File(CL_ALL, m);
    array->File(CL_ALL, this);
    array->File(CL_TOPLEVEL, this);
  }

  TComponentBase* members = nullptr;
};
