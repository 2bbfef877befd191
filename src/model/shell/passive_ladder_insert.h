#pragma once

struct LadderSpec;
class SchematicController;

// Draws the ladder into the controller's design at its insertion point, on
// the current page: the parts are numbered after the design's own, appended,
// selected and wired by their pin positions; the design is marked modified
// and its circuit rebuilt. With spec.group the parts become the one member
// list of a new group (wizard type 13), which is then the only selected
// component. A redraw is requested. Nothing is inserted when both orders
// are 0 (false), or when the design cannot take every part within its
// component limit (false, one message).
bool InsertLadder(SchematicController& schematic, const LadderSpec& spec);
