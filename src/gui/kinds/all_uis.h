#pragma once

// Registers every subsystem's component windows (the circuit parts', the
// loudspeaker kinds', the filter blocks') in the program-wide registry,
// as RegisterAllKinds does for the kinds themselves. The program, the GUI
// test main and the GUI benchmarks call it once at start-up; calling it
// again changes nothing.
void RegisterAllUis();
