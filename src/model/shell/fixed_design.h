#pragma once
#include <string>

class TGenFilter;

// The fixed designs ("Templates", "User defined templates", "Scratch pad")
// are ordinary one-design project files that the program only reads. The
// reader skips a first line holding "GenFilter" and otherwise takes the
// first line as the block's "{" line, so a file written by TGenFilter::Save
// and a headerless one both load. Data-file names resolve against the
// file's directory. The network is rebuilt; nothing is simulated. The
// file's warnings make one report. False, with the design untouched, when
// the file does not open; false too, after one warning that names the file,
// the count reached and the limit, when the design or a stored set of it
// holds more parts than a design may: the design is then left without
// parts and stored sets, under the name it had before.
bool ReadFixedDesign(TGenFilter& design, const std::string& path);
inline constexpr const char* kFixedDesignCaption = "Read design";
