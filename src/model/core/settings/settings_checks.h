#pragma once

class Prompter;
class TGenSettings;

// Replaces values read from a file that no settings dialog could have
// produced and that would break the grid, the time view or the print
// scale: each one is set to a safe value. While a file is read (a
// RefusedValuesScope is open) they join its one load warning; otherwise
// they make one warning through the prompter (may be null). Valid settings
// are left alone.
void RepairLoadedSettings(TGenSettings& settings, Prompter* prompter);
