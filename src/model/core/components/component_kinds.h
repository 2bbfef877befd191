#pragma once
#include "kind_roles.h"

class TComponentBase;
class TGenFilter;

// The component kinds that have their own class; null for an id whose kind
// is still kept as an opaque stand-in.
TComponentBase* CreateBuiltKind(int typeId, TGenFilter* owner);

// A subsystem above this one adds its kinds at start-up (see
// RegisterAllKinds), each with what it is (KindRoles), which the core asks
// instead of naming the kind; an id registered twice takes the later maker
// and roles.
using KindFactory = TComponentBase* (*)(TGenFilter* owner);
void RegisterKind(int typeId, KindFactory make, KindRoles roles = {});

// Tests stand in for kinds that are not built yet: a maker set here is asked
// first and may answer null to leave an id to the built kinds. Returns the
// maker set before.
using KindMaker = TComponentBase* (*)(int typeId, TGenFilter* owner);
KindMaker SetTestKindMaker(KindMaker maker);
