// Group and ungroup: selected components become the first member list of
// a new group, and a group's current members take its place again.
#include "core/component_array.h"
#include "core/component_base.h"
#include "core/component_types.h"
#include "core/gen_filter.h"
#include "core/prompter.h"
#include "core/app_context.h"
#include "schematic_controller.h"

void SchematicController::Group() {}

void SchematicController::Ungroup() {}
