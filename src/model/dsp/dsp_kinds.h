#pragma once

// Registers the kinds of the filter blocks and processors with the kind
// factory (the transfer-function block, 42).
void RegisterDspKinds();
