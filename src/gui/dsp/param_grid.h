#pragma once
// The parameter grid is shared by the component dialogs of every subsystem.
#include "core/param_grid.h"
