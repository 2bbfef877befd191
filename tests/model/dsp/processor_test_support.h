#pragma once
// A design holding processor blocks on a hand-set frequency grid.
#include <string>

#include "core/components/component_array.h"
#include "gs_test_support.h"

class ProcessorFixture : public GsFixture {
 protected:
  template <class Block>
  Block* AddBlock(int typeId) {
    TComponentBase* c = CreateComponent(typeId, &design);
    design.components.Append(c);
    design.components.Rebuild();
    return dynamic_cast<Block*>(c);
  }

  // The block's section with its own lines (after "   {") replaced.
  static std::string WithOwnLines(TComponentBase& block, const std::string& own) {
    const std::string text = SectionOf(block);
    const std::size_t cut = text.find("   {\n");
    return text.substr(0, cut + 5) + own + "   }\n  }\n }\n";
  }
};
