#pragma once
#include <memory>
#include <string>
#include <vector>

class TGenFilter;
struct FuzzSession;

// The designs a project text builds in the session's directory, as the
// program's reader builds them, before anything is simulated; none when the
// text is refused (then aborts if any was built anyway, or if the reader
// built more than its limits allow).
std::vector<std::unique_ptr<TGenFilter>> BuildDesigns(FuzzSession& session, const std::string& text);

// What the program does with a design it has read: simulates it on a grid
// of at most 40 points (edit mode or not), computes every graph page's
// curves, draws every schematic page, and saves it to memory. Returns the
// saved text.
std::string ExerciseDesign(TGenFilter& design);

// Taken or named: the text a design saved (ExerciseDesign) reads back to a
// design that saves the same text, with nothing named when nothing was
// named so far.
// What a read could not use it named, and the save writes what was used;
// so a value, line or part lost without a word shows as a difference.
// Returns the design read back.
// Saved as `design` was (its stored sets or not).
std::unique_ptr<TGenFilter> AbortUnlessSaveReadsBack(FuzzSession& session, const TGenFilter& design,
                                                     const std::string& saved);

// Aborts unless every SPL and impedance point (magnitude and phase) of the
// design's last simulation (the grid ExerciseDesign set) is a finite
// number: no NaN reaches a curve from a file.
void AbortUnlessSplFinite(const TGenFilter& design);
