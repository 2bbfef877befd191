#include "gen_filter.h"

#include "component_base.h"

// Minimal constructor: the full document (settings, curves, sets, file
// block) is being built on top of this.
TGenFilter::TGenFilter(AppContext& ctx, bool shared, TGenFilter* mainDesign)
    : owner(ctx), sharedSettings(shared) {
  if (shared && mainDesign) settings = mainDesign->settings;
}

TGenFilter::~TGenFilter() { components.Destroy(); }
