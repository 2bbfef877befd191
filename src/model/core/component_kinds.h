#pragma once

class TComponentBase;
class TGenFilter;

// The component kinds that have their own class; null for an id whose kind
// is still kept as an opaque stand-in.
TComponentBase* CreateBuiltKind(int typeId, TGenFilter* owner);
