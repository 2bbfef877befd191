#pragma once
#include "value_description.h"

// A part's number (TComponentBase::num), as every editor and the reader
// take it.
inline constexpr ValueDescription kPartNumber{"num", {1, 999}, "%1.0f", 1, 1};
