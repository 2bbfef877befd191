#pragma once
#include "value_spec.h"

// A part's number (TComponentBase::num), as every editor and the reader
// take it.
inline constexpr ValueSpec kPartNumber{"num", {1, 999}, "%1.0f", 1, 1};
