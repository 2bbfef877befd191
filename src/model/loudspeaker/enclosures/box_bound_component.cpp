/*
 * Gives elements tied to another element their shared handling of that reference, each step doing
 * the element's own part before the base class's.
 */
#include "box_bound_component.h"

#include "box_component.h"
#include "enclosure_parts.h"

void TBoxBoundComponent::ResolveOwnReference() { ResolveBoxReference(*this); }

void TBoxBoundComponent::ResolveReferences(bool followChain) {
  // Virtual, so a derived class can look for something other than a box and still keep this order.
  ResolveOwnReference();
  TComponentBase::ResolveReferences(followChain);
}

void TBoxBoundComponent::CollectReferences(std::vector<TRefPair>& pairs) {
  AppendReferencePair(*this, pairs);
  TComponentBase::CollectReferences(pairs);
}

// Counterpart of CollectReferences: it takes the new reference from the pairs gathered there.
void TBoxBoundComponent::RemapReferences(int* count, const std::vector<TRefPair>& pairs) {
  TakeReferencePair(*this, count, pairs);
  TComponentBase::RemapReferences(count, pairs);
}

void TBoxBoundComponent::DrawReference(Canvas& canvas, bool editMode) {
  DrawReferenceLine(canvas, editMode, showRef);
}

bool TBoxBoundComponent::Click(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, true); }
bool TBoxBoundComponent::Edit(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, false); }
