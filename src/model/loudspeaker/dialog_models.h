#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TComponentBase;
class TGenFilter;

// What the loudspeaker dialogs show, computed without a window: the
// reference lists, and the two-page state the editors keep between
// sessions.

// One entry of a reference list: the text shown and the component number
// it stands for (-1: none).
struct ReferenceEntry {
  std::string label;
  int num = -1;
  int units = 1;  // radiating units (radiation list)
};

struct ReferenceList {
  std::vector<ReferenceEntry> entries;
  int selected = -1;  // the entry of the current reference; -1 when none matches
};

// "N/A" followed by every box of the design (group members included), for
// a port or a passive radiator.
ReferenceList BoxReferenceList(const TGenFilter& design, int refNum);
// Every Thiele/Small driver of the design, for a box load; no "N/A".
ReferenceList DriverReferenceList(const TGenFilter& design, int refNum);
// Every T/S driver, port, passive radiator and horn, with its radiating
// units (1 for a horn), for a radiation element; no "N/A".
ReferenceList RadiatorReferenceList(const TGenFilter& design, int refNum);
// Every baffle, for a radiation element or a measured-data driver.
ReferenceList BaffleList(const TGenFilter& design, int baffleNum);
// The number an entry stands for; -1 for an index outside the list.
int ReferenceAt(const ReferenceList& list, int index);

// The pages an editor was left on: two little-endian int32 (8 bytes).
struct DialogState {
  int outer = 0;
  int inner = 0;
};
std::array<std::uint8_t, 8> EncodeDialogState(const DialogState& state);
// Each index outside 0..outerCount-1 / 0..innerCount-1, and a buffer that
// is not 8 bytes, gives the default page.
DialogState DecodeDialogState(const std::string& bytes, int outerCount, int innerCount,
                              DialogState defaults = {});

// A driver unit in the editor's list: "%2d %s" of the 1-based position and
// the unit's file name, of which only the last 38 bytes are shown.
std::string UnitListLabel(int position, const std::string& fileName);
