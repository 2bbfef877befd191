/*
 * Passes the notes of repaired values on to the block's warning.
 */
#include "load_notes.h"

#include "core/components/component_base.h"

void WarnRepairedValues(TComponentBase& block, const LoadNotes& notes) { ReportPartNotes(block, notes); }
