#pragma once
#include <vector>

#include "loudspeaker/common/box_base.h"

// A box-family element tied to the element it references (the port and the
// passive radiator to their box, the box load to its T/S driver): it
// resolves, copies and draws that reference, and a click opens the box
// family's editor.
class TBoxBoundComponent : public TBoxComponentBase {
 public:
  using TBoxComponentBase::TBoxComponentBase;

  void ResolveReferences(bool followChain) override;
  void CollectReferences(std::vector<TRefPair>& pairs) override;
  void RemapReferences(int* count, const std::vector<TRefPair>& pairs) override;
  void DrawReference(Canvas& canvas, bool editMode) override;
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;

  bool showRef = false;

 protected:
  // Finds what refNum names, or drops a reference that names nothing of the
  // right kind; the port and the passive radiator look for their box.
  virtual void ResolveOwnReference();
};
