#pragma once

// Teaches the component factory every kind of every subsystem. The program,
// the test mains, the harnesses and the benchmarks call it once at start-up,
// before any design is read; calling it again changes nothing.
void RegisterAllKinds();
