#pragma once

class TStampTable;

// The acoustic kinds' entries of the stamp table: 26, 80..86, 100.
void AddLoudspeakerStamps(TStampTable& table);
