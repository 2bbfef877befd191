#pragma once
// Parts appended to a design in code, each numbered as a project file
// numbers them, so that references (a radiation element's source, a port's
// box) find their targets by number. Nothing is drawn or connected.
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"

class PartAppender {
 public:
  explicit PartAppender(TGenFilter& design) : design_(design) {}

  TComponentBase* Add(int type, const char* nick) {
    TComponentBase* c = CreateComponent(type, &design_);
    c->num = ++lastNum_;
    c->SetNickName(nick);
    design_.components.Append(c);
    return c;
  }

 private:
  TGenFilter& design_;
  int lastNum_ = 0;
};
